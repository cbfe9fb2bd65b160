#include "scene/escena_mallas.h"

#include <new>

#include "platform/fichero.h"
#include "scene/encuadre.h"
#include "scene/mallas.h"

std::string RutaDeMalla(const std::string& nombre, const std::string& fichero) {
    const bool absoluta = fichero[0] == '/' || fichero[0] == '\\' || (fichero.size() > 1 && fichero[1] == ':');
    const std::size_t barra = nombre.find_last_of("/\\");
    if (absoluta || barra == std::string::npos) return fichero;
    return nombre.substr(0, barra + 1) + fichero;
}

namespace {

CargaMallas Fallida(const std::string& nombre, const std::string& clave, const std::string& que) {
    return CargaMallas{false, nombre + ": " + clave + ": " + que, {}, {}};
}

CargaMallas Cargar(EscenaFichero& e, const std::string& nombre) {
    CargaMallas carga{true, "", {}, {}};
    if (e.degenerados > 0)
        carga.avisos.push_back(nombre + ": " + std::to_string(e.degenerados) + " degenerate triangles skipped");
    for (const MallaPedida& p : e.pedidas) {
        const std::string ruta = RutaDeMalla(nombre, p.fichero);
        std::vector<unsigned char> bytes;
        if (const int codigo = LeerFicheroEntero(ruta, bytes, static_cast<std::size_t>(MAX_BYTES_OBJ)); codigo != 0)
            return Fallida(nombre, p.clave, ruta + ": " + TextoDeError(codigo));
        const std::string texto(bytes.begin(), bytes.end());
        bytes = {};
        Malla& malla = e.mallas[p.indice];
        const LecturaObj l = LeerObjDeTexto(texto, ruta, p.colocacion, malla.material, malla);
        if (!l.ok) return Fallida(nombre, p.clave, l.error);
        if (!l.aviso.empty()) carga.avisos.push_back(l.aviso);
        if (e.encuadrada) {
            EncuadrarMalla(e.encuadre, e.alto, malla);
            if (const std::string f = NoFinito(malla, texto, ruta, "in the look_at camera's frame"); !f.empty())
                return Fallida(nombre, p.clave, f);
        }
        carga.huellas.push_back(HuellaDeTexto(texto));
    }
    // Added once here for their checks, the limits of the whole scene among them.
    MallasEscena prueba;
    std::string error;
    for (std::size_t i = 0; i < e.mallas.size() && carga.ok; ++i)
        if (!AnadirMalla(prueba, e.mallas[i], error)) {
            std::string clave = "objects";
            for (const MallaPedida& p : e.pedidas)
                if (p.indice == i) clave = p.clave;
            carga = Fallida(nombre, clave, error);
        }
    return carga;
}

}  // namespace

CargaMallas CargarMallas(EscenaFichero& e, const std::string& nombre) {
    try {
        return Cargar(e, nombre);
    } catch (const std::bad_alloc&) {
        return CargaMallas{false, nombre + ": not enough memory for its meshes", {}, {}};
    }
}
