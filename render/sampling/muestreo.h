// Where the samples draw from: in a shared-out pass each shaded point's own
// generator (sorteos.h), or scrambled Sobol points (sobol.h); in the default
// mode the one generator's draws in pixel order, read from a tape (cinta.h).
#pragma once

enum class Muestreo { aleatorio, sobol, cinta };
