// Batches of independent rays, searched by the lane search
// (scene/interseccion_carriles.h) a native vector at a time, three vectors
// side by side: each answer is the one Intersec gives its ray alone, bit for
// bit. Rays and answers are kept one array per coordinate, so that a
// vector's rays load and store as one.
#pragma once

#include <cstdint>

#include "scene/escena.h"
#include "scene/interseccion_tabla.h"
#include "scene/punto.h"

constexpr int32_t MAX_LOTE = 1024;

struct LoteRayos {
    alignas(32) float ox[MAX_LOTE], oy[MAX_LOTE], oz[MAX_LOTE];
    alignas(32) float tx[MAX_LOTE], ty[MAX_LOTE], tz[MAX_LOTE];
    alignas(32) int32_t excluido[MAX_LOTE];  // -1 excludes nothing
    // The answers: the object index, -1 for none, and the hit point, which
    // means something only where the index is 0 or more.
    alignas(32) int32_t indice[MAX_LOTE];
    alignas(32) float hx[MAX_LOTE], hy[MAX_LOTE], hz[MAX_LOTE];
    int32_t n = 0;

    // The ray's place in the batch; a batch holds at most MAX_LOTE rays.
    int32_t Poner(Punto origen, Punto objetivo, int32_t excluido_) {
        ox[n] = origen.x, oy[n] = origen.y, oz[n] = origen.z;
        tx[n] = objetivo.x, ty[n] = objetivo.y, tz[n] = objetivo.z;
        excluido[n] = excluido_;
        return n++;
    }
    Punto Impacto(int32_t k) const { return Punto{hx[k], hy[k], hz[k]}; }
};

// Every ray of the batch: indice[k] = Intersec(impacto k, origen k, objetivo k, excluido k).
void IntersecLote(LoteRayos& lote);

// The same for rays that all start at origen.origen; the origins of the
// batch are not read.
void IntersecLoteDesde(const OrigenComun& origen, LoteRayos& lote);

// The instances of the two for each instruction set; the two above pick
// one at start-up.
void IntersecLoteBase(LoteRayos& lote);
void IntersecLoteDesdeBase(const OrigenComun& origen, LoteRayos& lote);
void IntersecLoteAvx2(LoteRayos& lote);
void IntersecLoteDesdeAvx2(const OrigenComun& origen, LoteRayos& lote);
