// The progress a pass shows on the console.
#pragma once

#include <cstdint>

// One dot for every 16 finished rows (37 for the scenes' 600).
constexpr int32_t FILAS_POR_MARCA = 16;
