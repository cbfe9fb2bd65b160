/*
 * Loads a scene file with the meshes and sky it names, and builds a print that tells whether a
 * later run reads the same data. In CargarEscena each step runs only if the one before succeeded,
 * and error carries the failure to the single message at the end. MallaCambiada takes that print
 * apart to name the mesh that changed, while ImprimirEscena goes the other way, from built-in
 * scene to file text.
 */
#include "app/escena_cargada.h"

#include <cstdio>
#include <ostream>
#include <vector>

#include "app/dialogo.h"
#include "platform/fichero.h"
#include "render/checkpoint/punto_control_planos.h"
#include "scene/entorno_pedido.h"
#include "scene/escena_mallas.h"

int CargarEscena(const std::string& nombre, EscenaCargada& c) {
    c.nombre = nombre;
    EscenaFichero& escenaFichero = c.fichero;
    std::vector<unsigned char> bytes;
    std::string error;
    if (const int codigo = LeerFicheroEntero(nombre, bytes, BYTES_MAXIMOS_ESCENA, Origen::Orden); codigo != 0)
        error = nombre + ": " + TextoDeError(codigo);
    else if (const std::string texto(bytes.begin(), bytes.end()); LeerEscena(texto, nombre, escenaFichero, error)) {
        CargaMallas carga = CargarMallas(escenaFichero, nombre);
        uint64_t cielo = 0;
        if (carga.ok && !CargarEntorno(escenaFichero, nombre, carga.error, &cielo)) carga.ok = false;
        if (carga.ok) {
            for (const std::string& aviso : carga.avisos) std::fprintf(stderr, "zorvpath: %s\n", aviso.c_str());
            c.huella = Hex(HuellaDeTexto(texto));
            // MallaCambiada relies on this order: the text's print, the meshes' in turn, then the
            // sky's, each after one space. A cielo of 0 adds nothing.
            for (const uint64_t h : carga.huellas) c.huella.append(1, ' ').append(Hex(h));
            if (cielo != 0) c.huella.append(1, ' ').append(Hex(cielo));
        }
        error = carga.error;
    }
    if (error.empty()) return 0;
    std::fprintf(stderr, "zorvpath: %s\n", error.c_str());
    return 1;
}

void ImprimirEscena(std::ostream& salida, const std::string& cual) {
    Escena escena;
    EscenaPropia(escena, cual == "mirrors" ? 0 : 1);
    EscenaFichero e;
    TomarEscena(e, escena, ANCHO_ESCENAS, ALTO_ESCENAS);
    salida << EscribirEscena(e) << std::flush;
}

std::string MallaCambiada(const EscenaCargada& c, const std::string& antes) {
    const std::string& ahora = c.huella;
    const std::size_t fin = ahora.find(' ');
    if (fin == std::string::npos || antes.size() != ahora.size() || antes.compare(0, fin, ahora, 0, fin) != 0)
        return "";
    // The same scene text names the same files, so their prints line up.
    std::size_t k = 0;
    // A step of 17 is a space and 16 hex digits. With fin = 16, the entry at 33 has k = 1 and
    // names pedidas[1]; the sky's, past the last mesh, names none.
    for (std::size_t i = fin; i < ahora.size(); i += 17, ++k)
        if (antes.compare(i, 17, ahora, i, 17) != 0 && k < c.fichero.pedidas.size())
            return RutaDeMalla(c.nombre, c.fichero.pedidas[k].fichero);
    return "";
}
