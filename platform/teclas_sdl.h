// SDL's key symbols as the layer's key codes.
#pragma once

#include <cstdint>

// 0 for keys the layer does not pass on.
uint32_t TeclaDeSdl(int32_t simbolo);
