/*
 * Prints both lines itself, so callers can return its result directly.
 */
#include "app/uso.h"

#include "app/opciones.h"
#include "platform/consola.h"

int ErrorDeUso(const std::string& linea) {
    Avisar(linea);
    Avisar(PRUEBA_AYUDA);
    return 2;
}
