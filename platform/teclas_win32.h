// Win32's virtual keys as the layer's key codes.
#pragma once

#include <cstdint>

// 0 for keys the layer does not pass on. The layer's codes are the virtual
// keys themselves, so the known ones pass unchanged.
uint32_t TeclaDeWin32(uintptr_t teclaVirtual);
