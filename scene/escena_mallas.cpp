/*
 * Fills the scene's empty meshes from the OBJ files it names. Each file is streamed once, its
 * chunks feeding both a running hash and the parser, which then writes the placed mesh into
 * e.mallas; a look_at scene also moves it into the camera's frame. Once all files are in, the
 * meshes are added to a throwaway scene. The first failure ends the load and may leave e partly
 * filled.
 */
#include "scene/escena_mallas.h"

#include <new>

#include "platform/fichero.h"
#include "scene/encuadre.h"
#include "scene/lector_obj.h"
#include "scene/mallas.h"

std::string RutaDeMalla(const std::string& nombre, const std::string& fichero) {
    // A colon in second place marks a drive, as in C:\m.obj. An empty fichero is harmless, since
    // its [0] is the null character.
    const bool absoluta = fichero[0] == '/' || fichero[0] == '\\' || (fichero.size() > 1 && fichero[1] == ':');
    const std::size_t barra = nombre.find_last_of("/\\");
    if (absoluta || barra == std::string::npos) return fichero;
    // The separator is kept: scenes/a.json with b.obj gives scenes/b.obj.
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
        // Read as it comes off the disk, never whole in memory.
        LectorObj lector(ruta);
        uint64_t huella = HUELLA_INICIAL;
        const int codigo = LeerFicheroPorTrozos(ruta, static_cast<std::size_t>(MAX_BYTES_OBJ), Origen::Fichero,
                                                [&](const unsigned char* d, std::size_t n) {
                                                    const char* t = reinterpret_cast<const char*>(d);
                                                    // Each chunk continues from the last hash, so the
                                                    // print does not depend on where the chunks are cut.
                                                    huella = HuellaDeTexto(std::string_view(t, n), huella);
                                                    return lector.Tomar(t, n);
                                                });
        if (codigo != 0) return Fallida(nombre, p.clave, ruta + ": " + TextoDeError(codigo));
        Malla& malla = e.mallas[p.indice];
        const LecturaObj l = lector.Terminar(p.colocacion, malla.material, malla);
        if (!l.ok) return Fallida(nombre, p.clave, l.error);
        if (!l.aviso.empty()) carga.avisos.push_back(l.aviso);
        if (e.encuadrada) {
            // Must precede the check, as the move itself can push finite coordinates out of the
            // float range.
            EncuadrarMalla(e.encuadre, e.alto, malla);
            if (const std::string f = lector.NoFinito(malla, "in the look_at camera's frame"); !f.empty())
                return Fallida(nombre, p.clave, f);
        }
        carga.huellas.push_back(huella);
    }
    // Added once here for their checks, the limits of the whole scene among them.
    MallasEscena prueba;
    std::string error;
    for (std::size_t i = 0; i < e.mallas.size() && carga.ok; ++i)
        if (!AnadirMalla(prueba, e.mallas[i], error)) {
            // A mesh with no entry in pedidas has no key path of its own, so its error keeps this
            // general one.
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
