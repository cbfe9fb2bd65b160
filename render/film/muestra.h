// The one way a sample enters the film, in every mode and every part of a
// split render.
#pragma once

#include <cstddef>

#include "render/film/pelicula.h"
#include "shading/rasgos.h"

inline void SumarPunto(Punto& celda, Punto v) {
    celda.x += v.x;
    celda.y += v.y;
    celda.z += v.z;
}

// Who counts a sample: the sample itself, or its pass, which takes one of
// every pixel and counts them in one sweep after it (ContarPase). A row's
// counts lie a column apart, so counting each sample as it comes costs the
// single render thread a cache miss per sample.
enum class Cuenta { porMuestra, porPase };

// A sample of cell c: the pixel's count, and where its ray met something
// (hay) its colour into the sums, into the half sum where mitad (ruido.h),
// and its features where the film records them.
[[gnu::always_inline]] inline void AnadirMuestra(Pelicula& p, std::size_t c, bool hay, const Punto& color,
                                                 const Rasgo& rasgo, bool mitad, Cuenta cuenta = Cuenta::porMuestra) {
    if (cuenta == Cuenta::porMuestra) p.muestras.datos[c] += 1.0f;
    if (!hay) return;
    SumarPunto(p.suma.datos[c], color);
    if (mitad) SumarPunto(p.mitad.datos[c], color);
    if (p.rasgos) {
        SumarPunto(p.albedo.datos[c], rasgo.albedo);
        SumarPunto(p.normal.datos[c], rasgo.normal);
    }
}
