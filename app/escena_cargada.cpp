#include "app/escena_cargada.h"

#include <cstdio>
#include <ostream>
#include <vector>

#include "app/dialogo.h"
#include "platform/fichero.h"
#include "render/checkpoint/punto_control_planos.h"
#include "scene/escena_mallas.h"

EscenaFichero escenaFichero;
std::string nombreEscena;

int CargarEscena(const std::string& nombre) {
    nombreEscena = nombre;
    std::vector<unsigned char> bytes;
    std::string error;
    if (const int codigo = LeerFicheroEntero(nombre, bytes, BYTES_MAXIMOS_ESCENA); codigo != 0)
        error = nombre + ": " + TextoDeError(codigo);
    else if (const std::string texto(bytes.begin(), bytes.end()); LeerEscena(texto, nombre, escenaFichero, error)) {
        const CargaMallas carga = CargarMallas(escenaFichero, nombre);
        if (carga.ok) {
            for (const std::string& aviso : carga.avisos) std::fprintf(stderr, "zorvpath: %s\n", aviso.c_str());
            huellaEscena = Hex(HuellaDeTexto(texto));
            for (const uint64_t h : carga.huellas) huellaEscena.append(1, ' ').append(Hex(h));
        }
        error = carga.error;
    }
    if (error.empty()) return 0;
    std::fprintf(stderr, "zorvpath: %s\n", error.c_str());
    return 1;
}

void ImprimirEscena(std::ostream& salida, const std::string& cual) {
    if (cual == "mirrors")
        IniciarObjetos2();
    else
        IniciarObjetos();
    EscenaFichero e;
    TomarEscena(e, ANCHO_ESCENAS, ALTO_ESCENAS);
    salida << EscribirEscena(e) << std::flush;
}

std::string MallaCambiada(const std::string& antes) {
    const std::string& ahora = huellaEscena;
    const std::size_t fin = ahora.find(' ');
    if (fin == std::string::npos || antes.size() != ahora.size() || antes.compare(0, fin, ahora, 0, fin) != 0)
        return "";
    // The same scene text names the same files, so their prints line up.
    std::size_t k = 0;
    for (std::size_t i = fin; i < ahora.size(); i += 17, ++k)
        if (antes.compare(i, 17, ahora, i, 17) != 0 && k < escenaFichero.pedidas.size())
            return RutaDeMalla(nombreEscena, escenaFichero.pedidas[k].fichero);
    return "";
}
