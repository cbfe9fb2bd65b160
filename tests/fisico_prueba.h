// Physical scenes for the tests: one made from a scene file's text, and the
// mean and spread of a pixel's samples.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/aleatorio.h"
#include "scene/entorno_pedido.h"
#include "scene/escena_fichero.h"
#include "render/kernel/fisico/camino.h"

namespace prueba_fisica {

inline bool EscenaDe(const std::string& texto, Escena& e) {
    EscenaFichero f;
    std::string error;
    if (!LeerEscena(texto, "f.json", f, error) || !CargarEntorno(f, "f.json", error)) {
        ADD_FAILURE() << error;
        return false;
    }
    AplicarEscena(f, e);
    return true;
}

struct Medida {
    V3 media;
    double varianza = 0.0;  // of a sample's luminance
    double error = 0.0;     // the standard error of the mean luminance
};

// n samples, passes 1 to n, of a 16-pixel-wide picture.
inline Medida MedirPixel(const Escena& e, const ModoFisico& modo, int32_t x, int32_t y, int n, uint64_t semilla = 1) {
    Medida m;
    double suma = 0.0, suma2 = 0.0;
    for (int i = 0; i < n; ++i) {
        Punto c{};
        MuestraFisica(e, modo, x, y, SorteoFisico::De(static_cast<uint32_t>(semilla), i + 1, y * 16 + x, modo.sobol), c,
                      nullptr);
        const V3 v{c.x, c.y, c.z};
        m.media += v;
        const double l = Luminancia(v);
        suma += l;
        suma2 += l * l;
    }
    m.media = m.media / n;
    const double media = suma / n;
    m.varianza = suma2 / n - media * media;
    m.error = std::sqrt(m.varianza / n);
    return m;
}

}  // namespace prueba_fisica
