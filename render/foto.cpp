/*
 * Packs Buffer into a PPM held in a static array, hands it to ReemplazarFichero, then reports the
 * outcome.
 */
#include "render/foto.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/fichero.h"
#include "render/buffers.h"
#include "render/consola.h"

namespace {

constexpr char CABECERA[] = "P6 800 600 255\n";
static_assert(sizeof(CABECERA) - 1 + ANCHO * ALTO * 3 == BYTES_FOTO);

// One array of 1,440,015 bytes, kept off the stack and reused by every call, so two calls must not
// overlap.
unsigned char bytesFoto[BYTES_FOTO];

void LlenarBytesFoto() {
    std::memcpy(bytesFoto, CABECERA, sizeof(CABECERA) - 1);
    unsigned char* p = bytesFoto + sizeof(CABECERA) - 1;
    // The last row goes first, since a PPM runs from top to bottom.
    for (int y = ALTO - 1; y >= 0; --y) {
        for (int x = 0; x < ANCHO; ++x) {
            *p++ = Buffer[x][y].r;
            *p++ = Buffer[x][y].g;
            *p++ = Buffer[x][y].b;
        }
    }
}

}  // namespace

void HacerFoto() {
    LlenarBytesFoto();
    std::string error;
    if (!ReemplazarFichero(NOMBRE_FOTO, bytesFoto, BYTES_FOTO, error)) {
        // Laid out like the progress lines, which start with their newline.
        std::fprintf(consolaErrores, "\nzorvpath: could not save %s: %s", NOMBRE_FOTO, error.c_str());
        std::fflush(consolaErrores);
        return;
    }
    Escribir("\nGuardando ZorvRay.ppm...");
}
