#include "shading/sombrear.h"

// Placeholder until surface shading lands.
Punto Sombrear(int32_t, int32_t, Punto, float, Punto) { return Punto{0, 0, 0}; }
