/*
 * Checks that TeclaDeWin32 turns virtual-key codes into the program's own key codes and gives 0
 * for the rest. Letters arrive as capitals, so a lower-case value must not match.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include "platform/teclas.h"
#include "platform/teclas_win32.h"

TEST(TeclasWin32, LasQueElProgramaAtiende) {
    struct Caso {
        uintptr_t virtual_;
        uint32_t tecla;
    } casos[] = {
        {VK_ESCAPE, TECLA_ESCAPE}, {VK_SPACE, TECLA_ESPACIO}, {'Q', TeclaLetra('Q')}, {'S', TeclaLetra('S')},
        {'A', TeclaLetra('A')},    {'Z', TeclaLetra('Z')},    {VK_RETURN, 0},         {VK_F1, 0},
        {'0', 0},                  {VK_NUMPAD1, 0},           {'q', 0},  // 0x71 is F2, not a letter
    };
    for (const Caso& c : casos) EXPECT_EQ(TeclaDeWin32(c.virtual_), c.tecla) << c.virtual_;
}
