// Bounds of a scene file's values that keep a pixel's float sums finite over
// the most passes a picture holds: docs/scene-format.md works out the
// brightest sample they allow.
#pragma once

#include <cstdio>
#include <string>

constexpr float LUZ_MAXIMA = 1e9f;           // ambient, a light's intensity, an emission's component
constexpr float COLOR_MAXIMO = 1000.0f;      // a colour's component
constexpr float ATENUACION_MINIMA = 0.001f;  // attenuation[0]

// A bound as the messages write it: 1000, 1e9, 0.001.
inline std::string TextoDeLimite(float v) {
    char texto[32];
    std::snprintf(texto, sizeof texto, "%g", static_cast<double>(v));
    std::string r = texto;
    if (const std::size_t e = r.find("e+"); e != std::string::npos) {
        std::size_t cifras = e + 2;
        while (cifras + 1 < r.size() && r[cifras] == '0') ++cifras;
        r = r.substr(0, e + 1) + r.substr(cifras);
    }
    return r;
}
