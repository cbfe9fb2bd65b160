#include "platform/teclas_sdl.h"

#include <SDL.h>

#include "platform/teclas.h"

// SDL gives the letter of the layout in use, so Q is Q on an AZERTY keyboard too.
uint32_t TeclaDeSdl(int32_t simbolo) {
    if (simbolo == SDLK_ESCAPE) return TECLA_ESCAPE;
    if (simbolo == SDLK_SPACE) return TECLA_ESPACIO;
    if (simbolo >= SDLK_a && simbolo <= SDLK_z) return TeclaLetra(static_cast<char>('A' + (simbolo - SDLK_a)));
    return 0;
}
