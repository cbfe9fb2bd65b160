/*
 * Renders one sample per pixel into the film's running sums, with a recursive shader over the
 * plain search. RayTracing aims a jittered ray through each pixel and hands its hit to Sombrear,
 * which combines shadow samples, diffuse paths and direct light, then calls itself for mirrored
 * and refracted rays. Secondary directions are passed as target points one unit away, because the
 * search takes an origin and a target. The random draws share one generator, so adding, dropping
 * or reordering a draw changes the samples after it.
 */
#include "render_literal.h"

#include <algorithm>
#include <cmath>

#include "interseccion_literal.h"
#include "platform/aleatorio.h"
#include "scene/ajustes.h"
#include "scene/escena.h"

namespace literal {

namespace {

constexpr Punto NEGRO{0.0f, 0.0f, 0.0f};

double Sorteo() { return Aleatorio() / 32767.0; }

// Calls in this namespace reach the plain search directly, whichever global Intersec the binary
// links.
int32_t Intersec(Punto& impacto, Punto origen, Punto objetivo, int32_t excluido) {
    return IntersecLiteral(impacto, origen, objetivo, excluido);
}

// Fraction of NSOM light points that see P, each drawn in a cube of side 30 about LuzPos: a draw
// of 0 gives an offset of -15, a draw of 1 gives +15. With NSOM = 4 and three seen, the result is
// 0.75.
float sombras(Punto P, int32_t i) {
    if (NSOM < 1) return 0.0f;
    int32_t vistas = 0;
    for (int32_t k = 0; k < NSOM; ++k) {
        const double r1 = Sorteo();
        const double r2 = Sorteo();
        const double r3 = Sorteo();
        const Punto S{static_cast<float>(r1 * 30.0 - 15.0 + LuzPos.x), static_cast<float>(r2 * 30.0 - 15.0 + LuzPos.y),
                      static_cast<float>(r3 * 30.0 - 15.0 + LuzPos.z)};
        Punto impacto;
        // The ray runs from the light to P, so the point is lit when the first object met is i
        // itself. Nothing is excluded, or i could not be found.
        if (Intersec(impacto, S, P, -1) == i) ++vistas;
    }
    return static_cast<float>(double(vistas) / NSOM);
}

float IluDifusa(Punto P, Punto L, Punto N) { return Ilu(VectorDirector(L, P), N); }

float IluEspecular(Punto P, Punto L, Punto N, float e) {
    const Punto u = VectorDirector(L, P);
    // The view direction is fixed at (0, 0, -1), so the highlight does not depend on where the ray
    // came from.
    const Punto H{u.x + 0.0f, u.y + 0.0f, u.z - 1.0f};
    return static_cast<float>(std::pow(double(Ilu(H, N)), double(e)));
}

Punto Iluminacion(Punto K, Punto P, Punto L, Punto N, float a, float e, float f, Punto I) {
    const float D = static_cast<float>(double(IluDifusa(P, L, N)) * f + a);
    const float S = IluEspecular(P, L, N, e) * f;
    return Punto{static_cast<float>((double(I.x) + D) * K.x + S), static_cast<float>((double(I.y) + D) * K.y + S),
                 static_cast<float>((double(I.z) + D) * K.z + S)};
}

// Mirrors the direction back to O about N. With N = (0,1,0) and v = (0.6,0.8,0), R is
// (-0.6,0.8,0). Flipping N gives the same R, since N enters twice.
Punto Reflexion(Punto P, Punto N, Punto O) {
    const Punto v = VectorDirector(P, O);
    const float c = Dot(v, N);
    const Punto R{static_cast<float>(2.0 * c * N.x - v.x), static_cast<float>(2.0 * c * N.y - v.y),
                  static_cast<float>(2.0 * c * N.z - v.z)};
    return SumaVectores(P, NormalizarVector(R));
}

Punto Refraccion(Punto P, Punto N) {
    // The incoming direction is taken from Foco, also when the ray arrived by a bounce.
    const Punto i = VectorDirector(Foco, P);
    const Punto M{-N.x, -N.y, -N.z};
    // Rounding can push the cosine just past 1, where acos would give NaN. A cosine of zero makes
    // inv infinite, and the ray then goes straight on.
    const float c = std::clamp(Dot(i, M), -1.0f, 1.0f);
    const float inv = 1.0f / c;
    if (!std::isfinite(inv)) return SumaVectores(P, i);
    const Punto a{i.x * inv, i.y * inv, i.z * inv};
    const Punto u = NormalizarVector(RestaVectores(a, M));
    const float s = static_cast<float>(std::sin(std::acos(double(c))) / 1.33);
    // Offset along the surface for one unit along M. With c = 0.6, the length of a is 1.667 and s
    // is 0.8 / 1.33 = 0.602, so g is about 1.003.
    const float g = ModuloVector(a) * s;
    if (!std::isfinite(g)) return SumaVectores(P, i);
    const Punto r{static_cast<float>(M.x + double(g) * u.x), static_cast<float>(M.y + double(g) * u.y),
                  static_cast<float>(M.z + double(g) * u.z)};
    return SumaVectores(P, NormalizarVector(r));
}

// One diffuse bounce: a jittered direction about N, the light reaching the surface it meets, and,
// while depth remains, the mean of VECES further paths from there. A miss is black.
Punto path(Punto P, Punto N, int32_t objeto, int32_t profundidad) {
    const double u = Sorteo();
    const double v = Sorteo();
    const double w = Sorteo();
    const Punto J{static_cast<float>(N.x + (u - 0.5)), static_cast<float>(N.y + (v - 0.5)),
                  static_cast<float>(N.z + (w - 0.5))};
    const Punto T = SumaVectores(P, NormalizarVector(J));
    Punto H;
    // Excluding the surface being left keeps rounding from making the ray hit its own start.
    const int32_t indice = Intersec(H, P, T, objeto);
    if (indice < 0) return NEGRO;
    const Objeto& o = objetos[indice];
    const Punto C = o.material.color2;
    Punto N2;
    if (o.tipo == TIPO_ESFERA)
        N2 = NormalizarVector(RestaVectores(H, o.esfera.centro));
    else if (o.tipo == TIPO_PLANO)
        N2 = NormalizarVector(o.plano.normal);
    else
        return NEGRO;
    Punto H2;
    // Aims at the light's centre, without jitter, so this visibility test takes no draws.
    const int32_t indice2 = Intersec(H2, LuzPos, H, -1);
    const float c1 = Ilu(N2, VectorDirector(LuzPos, H));
    const float d1 = DistanciaVectores(H, LuzPos);
    const float d2 = DistanciaVectores(H, P);
    const float c2 = Ilu(N2, VectorDirector(P, H));
    Punto E = NEGRO;
    if (indice2 == indice) {
        const float F = static_cast<float>(double(Atenuacion(d1, 1.0f, 0.0f, 0.0000001f)) * c1 * c2 *
                                           Atenuacion(d2, 1.0f, 0.0f, 0.0000001f));
        E = Punto{C.x * F, C.y * F, C.z * F};
    }
    // The calls multiply with depth: VECES = 2 and depth 3 make up to 1 + 2 + 4 = 7 calls from one
    // first path.
    if (profundidad - 1 > 0 && VECES > 0) {
        const float inv = static_cast<float>(1.0 / VECES);
        Punto S = NEGRO;
        for (int32_t k = 0; k < VECES; ++k) S = SumaVectores(S, path(H, N2, indice, profundidad - 1));
        return Punto{S.x * inv + E.x, S.y * inv + E.y, S.z * inv + E.z};
    }
    return E;
}

// Averages VECES first bounces. The early return also avoids dividing by zero, and a depth of 0 or
// less still gets one bounce. The cap of 10000 bounds the recursion.
Punto recupath(Punto P, Punto N, int32_t objeto, int32_t profundidad) {
    if (VECES <= 0) return NEGRO;
    const float inv = static_cast<float>(1.0 / VECES);
    Punto S = NEGRO;
    for (int32_t k = 0; k < VECES; ++k) S = SumaVectores(S, path(P, N, objeto, std::min(profundidad, 10000)));
    return Punto{S.x * inv, S.y * inv, S.z * inv};
}

// Linear blend: k = 0.25 with C = 0.8 and R = 0.4 gives 0.6 + 0.1 = 0.7.
Punto Mezclar(Punto C, Punto R, float k) {
    return Punto{static_cast<float>((1.0 - k) * C.x + double(k) * R.x),
                 static_cast<float>((1.0 - k) * C.y + double(k) * R.y),
                 static_cast<float>((1.0 - k) * C.z + double(k) * R.z)};
}

// A NaN or infinity added to the film's sums would stay there through later passes, so such a
// channel becomes 0.
float Finito(float v) { return std::isfinite(v) ? v : 0.0f; }

}  // namespace

Punto Sombrear(int32_t objeto, int32_t nivel, Punto impacto, float peso, Punto origen) {
    // Levels 0 to 3 are shaded. The weight may stop the chain sooner: a reflexion of 0.2 gives
    // weights 1, 0.2, 0.04 and 0.008, so the fourth level is black. Both cuts come before any
    // draw.
    if (nivel + 1 > 4 || double(peso) < 0.01) return NEGRO;
    const Objeto& o = objetos[objeto];
    const Material& m = o.material;
    if (o.tipo != TIPO_ESFERA && o.tipo != TIPO_PLANO) return NEGRO;
    // The shadow draws come before the path draws, and both before those of the recursive calls;
    // this order is part of the result.
    const float s = sombras(impacto, objeto);
    const Punto N = o.tipo == TIPO_ESFERA ? VectorDirector(o.esfera.centro, impacto) : NormalizarVector(o.plano.normal);
    const Punto I = VECES != 0 ? recupath(impacto, N, objeto, RECU) : NEGRO;
    const float d = DistanciaVectores(impacto, LuzPos);
    const float f = static_cast<float>(double(s) * Atenuacion(d, 1.0f, 0.0f, 0.0000001f));
    Punto C = Iluminacion(m.color1, impacto, LuzPos, N, 0.0f, m.brillo, f, I);
    if (m.reflexion > 0.0f) {
        const Punto T = Reflexion(impacto, N, origen);
        Punto Q;
        const int32_t j = Intersec(Q, impacto, T, objeto);
        const Punto R = j >= 0 ? Sombrear(j, nivel + 1, Q, peso * m.reflexion, impacto) : NEGRO;
        C = Mezclar(C, R, m.reflexion);
    }
    // Blends over the colour that already holds the reflection: with both at 0.5 the surface keeps
    // 0.25, the reflection 0.25 and the refraction 0.5.
    if (m.refraccion > 0.0f) {
        const Punto T = Refraccion(impacto, N);
        Punto Q;
        const int32_t j = Intersec(Q, impacto, T, objeto);
        const Punto R = j >= 0 ? Sombrear(j, nivel + 1, Q, peso * m.refraccion, impacto) : NEGRO;
        C = Mezclar(C, R, m.refraccion);
    }
    return Punto{Finito(C.x), Finito(C.y), Finito(C.z)};
}

void RayTracing(Pelicula& p) {
    for (int y = 0; y < p.alto; ++y) {
        for (int x = 0; x < p.ancho; ++x) {
            // The draws precede the search, so a pixel that misses still uses two. Column 10 with
            // u = 0.75 aims at Esquina.x + 10.25.
            const double u = Sorteo();
            const double v = Sorteo();
            const Punto T{static_cast<float>(((u - 0.5) + x) + Esquina.x), static_cast<float>(((v - 0.5) + y) + Esquina.y),
                          Esquina.z};
            Punto impacto;
            const int32_t indice = Intersec(impacto, Foco, T, -1);
            if (indice < 0) continue;
            const Punto color = Sombrear(indice, 0, impacto, 1.0f, Foco);
            Punto& celda = p.Suma(x, y);
            celda.x += color.x;
            celda.y += color.y;
            celda.z += color.z;
        }
    }
}

}  // namespace literal
