/*
 * Checks that TeclaDeSdl turns SDL key symbols into the program's own key codes and gives 0 for
 * keys without one; built only when ZORV_CON_SDL is nonzero.
 */
#include <gtest/gtest.h>

#if ZORV_CON_SDL
#include <SDL.h>

#include "platform/teclas.h"
#include "platform/teclas_sdl.h"

TEST(TeclasSdl, LasQueElProgramaAtiende) {
    struct Caso {
        int32_t simbolo;
        uint32_t tecla;
    } casos[] = {
        {SDLK_ESCAPE, TECLA_ESCAPE}, {SDLK_SPACE, TECLA_ESPACIO}, {SDLK_q, TeclaLetra('Q')},
        {SDLK_s, TeclaLetra('S')},   {SDLK_a, TeclaLetra('A')},   {SDLK_z, TeclaLetra('Z')},
        {SDLK_RETURN, 0},            {SDLK_F1, 0},                {SDLK_0, 0},
    };
    for (const Caso& c : casos) EXPECT_EQ(TeclaDeSdl(c.simbolo), c.tecla) << c.simbolo;
}
#endif
