#include "app/escena_cargada.h"

#include <cstdio>
#include <ostream>
#include <vector>

#include "app/dialogo.h"
#include "platform/fichero.h"
#include "render/punto_control_planos.h"

EscenaFichero escenaFichero;

int CargarEscena(const std::string& nombre) {
    std::vector<unsigned char> bytes;
    std::string error;
    if (const int codigo = LeerFicheroEntero(nombre, bytes, BYTES_MAXIMOS_ESCENA); codigo != 0)
        error = nombre + ": " + TextoDeError(codigo);
    else if (const std::string texto(bytes.begin(), bytes.end()); LeerEscena(texto, nombre, escenaFichero, error))
        huellaEscena = Hex(HuellaDeTexto(texto));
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
