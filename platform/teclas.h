// Key codes of the window layer's Tecla messages: Win32's virtual-key codes,
// so a Win32 back end hands its own on unchanged.
#pragma once

#include <cstdint>

constexpr uint32_t TECLA_ESCAPE = 0x1B;
constexpr uint32_t TECLA_ESPACIO = 0x20;
// Letters are their upper-case ASCII codes, whatever the shift state.
constexpr uint32_t TeclaLetra(char mayuscula) { return static_cast<uint32_t>(mayuscula); }
