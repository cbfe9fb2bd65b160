// std::fmax and std::fmin against a bound that is a number, with their
// answer for NaN (the bound): without -ffinite-math-only GCC leaves those as
// libm calls, and the BSDF makes several per direction.
#pragma once

inline double AlMenos(double x, double cota) { return x > cota ? x : cota; }
inline double AlMas(double x, double cota) { return x < cota ? x : cota; }
