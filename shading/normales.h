// Unit normals at a hit point, for every kind that has one (scene/formas.h):
// a stored normal the same at every point, normalised once per object and
// redone only when the stored bits change (a test or a scene builder
// rewrites the table); one from a centre; or the kind's own.
#pragma once

#include <bit>
#include <cstdint>

#include "scene/escena.h"
#include "scene/formas.h"
#include "scene/punto.h"

struct NormalGuardada {
    uint32_t clave[3];  // the stored normal's bits
    Punto unidad;       // NormalizarVector of it
    float modulo;       // ModuloVector(unidad)
};

// Zero bits are the key of (0, 0, 0), whose normalisation is (0, 0, 0) of
// length 0: an untouched entry is already right. Objects whose indices
// share an entry take turns in it: kept small, as every thread holds the table.
constexpr int32_t NORMALES_GUARDADAS = MAX_PLANOS;
static_assert((NORMALES_GUARDADAS & (NORMALES_GUARDADAS - 1)) == 0);
inline thread_local NormalGuardada normalesGuardadas[NORMALES_GUARDADAS];

inline const NormalGuardada& UnidadGuardada(int32_t indice, Punto normal) {
    NormalGuardada& g = normalesGuardadas[indice & (NORMALES_GUARDADAS - 1)];
    const uint32_t x = std::bit_cast<uint32_t>(normal.x), y = std::bit_cast<uint32_t>(normal.y),
                   z = std::bit_cast<uint32_t>(normal.z);
    if (g.clave[0] != x || g.clave[1] != y || g.clave[2] != z) [[unlikely]] {
        const Punto u = NormalizarVector(normal);
        g = NormalGuardada{{x, y, z}, u, ModuloVector(u)};
    }
    return g;
}

struct Normal {
    Punto unidad;
    float modulo;
};

// Whether a ray can shade what it met: only what has a normal.
inline bool TieneNormal(int32_t tipo) { return FormasConNormal::Tiene(tipo); }

// A radial normal is made from the exact difference from the centre where
// a surface is shaded, from the float one where a path bounces: the two
// may differ in the last bit.
enum class UsoNormal { sombra, camino };

// The unit normal at P on o (object indice, of a kind with a normal) and
// its length. Never turned towards the arriving ray.
template <UsoNormal uso>
inline Normal NormalDe(const Escena& e, const Objeto& o, int32_t indice, Punto P) {
    Normal n{};
    FormasConNormal::Segun(o.tipo, [&]<class F>() {
        if constexpr (F::normal == ClaseNormal::fija) {
            const NormalGuardada& g = UnidadGuardada(indice, F::NormalGuardada(o));
            n = Normal{g.unidad, g.modulo};
        } else {
            Punto u;
            if constexpr (F::normal == ClaseNormal::radial)
                u = APunto(uso == UsoNormal::sombra ? F::template Normal<double>(Uno(F::Centro(o)), Uno(P))
                                                    : F::template NormalDeCamino<double>(Uno(F::Centro(o)), Uno(P)));
            else
                u = F::NormalPropia(e.mallas, indice, P);
            n = Normal{u, ModuloVector(u)};
        }
    });
    return n;
}
