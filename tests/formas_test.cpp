// The shapes beyond the described two, each hit test against the same
// question answered in long double from the definitions: a quad is corner +
// a edge1 + b edge2 for a, b in [0, 1], a disk the points of its plane
// within its radius of the centre.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "scene/formas.h"

namespace {

using Largo = long double;

struct P3 {
    Largo x, y, z;
};
P3 Menos(P3 a, P3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
P3 Cruz(P3 a, P3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
Largo Por(P3 a, P3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
P3 L(Punto p) { return {p.x, p.y, p.z}; }

// The exact answer: whether the ray meets the shape ahead of its origin, and
// how far from the shape's edge the point is (in units of the shape's size),
// so that a float answer may differ only where it is within rounding of it.
struct Referencia {
    bool hay;
    Largo t, margen;
    Largo coseno;  // of the ray with the plane's normal: t's rounding grows as 1 / coseno
};

Referencia RefCuadro(Punto o, Punto d, const Cuadro& c) {
    const P3 n = Cruz(L(c.lado1), L(c.lado2));
    const Largo den = Por(L(d), n);
    if (den == 0) return {false, 0, 0, 0};
    const Largo t = Por(Menos(L(c.esquina), L(o)), n) / den;
    const P3 q = Menos(P3{o.x + t * d.x, o.y + t * d.y, o.z + t * d.z}, L(c.esquina));
    const Largo nn = Por(n, n);
    const Largo a = Por(q, Cruz(L(c.lado2), n)) / nn, b = Por(q, Cruz(n, L(c.lado1))) / nn;
    const Largo margen = std::min({std::fabs(a), std::fabs(1 - a), std::fabs(b), std::fabs(1 - b)});
    return {t > 0 && a >= 0 && a <= 1 && b >= 0 && b <= 1, t, margen, std::fabs(den) / std::sqrt(Por(n, n))};
}

Referencia RefDisco(Punto o, Punto d, const Disco& k) {
    const P3 n = L(k.normal);
    const Largo den = Por(L(d), n);
    if (den == 0) return {false, 0, 0, 0};
    const Largo t = Por(Menos(L(k.centro), L(o)), n) / den;
    const P3 q = Menos(P3{o.x + t * d.x, o.y + t * d.y, o.z + t * d.z}, L(k.centro));
    const Largo r = std::sqrt(Por(q, q));
    return {t > 0 && r <= k.radio, t, std::fabs(r - k.radio) / k.radio, std::fabs(den) / std::sqrt(Por(n, n))};
}

// Rays from around a shape of size about 1 towards points of its plane
// about it (apuntar), edges and all; each one's float answer against the
// exact one. A disagreement is allowed only within rounding of the edge, or
// for a hit at t within rounding of 0.
template <class Forma, class Registro, class Hacer, class Apuntar, class Ref>
void CompararConReferencia(const char* nombre, Hacer hacer, Apuntar apuntar, Ref ref) {
    std::mt19937 g(7);
    std::uniform_real_distribution<float> u(-2.0f, 2.0f);
    int dentro = 0, fuera = 0, fallos = 0;
    std::string primero;
    for (int k = 0; k < 200000; ++k) {
        const Registro r = hacer(g);
        const Objeto ob = [&] {
            Objeto o{Forma::tipo, Esfera{}, Plano{}, Material{}};
            PonerRegistro(o, r);
            return o;
        }();
        ObjetoBusqueda b{};
        Forma::Preparar(ob, b);
        const Punto o{u(g) * 3, u(g) * 3, u(g) * 3};
        const Punto objetivo = apuntar(r, g);
        const Punto d = VectorDirector(o, objetivo);
        Punto h{};
        const bool hay = Forma::Chocar(h, o, d, b);
        const Referencia e = ref(o, d, r);
        (e.hay ? dentro : fuera) += 1;
        // Within rounding of the edge, of the origin, or along the plane.
        const Largo holgura = 1e-6 / std::max(e.coseno, Largo(1e-9));
        const bool dudoso = e.margen < holgura || std::fabs(e.t) < holgura;
        if (hay != e.hay && !dudoso && fallos++ == 0)
            primero = std::string(hay ? "a hit" : "a miss") + " at k = " + std::to_string(k);
        if (hay && e.hay) {
            const Largo ex = o.x + e.t * d.x, ey = o.y + e.t * d.y, ez = o.z + e.t * d.z;
            const Largo lejos = std::fabs(ex - h.x) + std::fabs(ey - h.y) + std::fabs(ez - h.z);
            if (lejos > holgura * (1 + std::fabs(e.t)) && fallos++ == 0)
                primero = "a hit point off at k = " + std::to_string(k) + " by " + std::to_string(double(lejos)) +
                          ", t " + std::to_string(double(e.t)) + ", margin " + std::to_string(double(e.margen));
        }
    }
    EXPECT_EQ(fallos, 0) << nombre << ": first " << primero;
    EXPECT_GT(dentro, 50000) << nombre;
    EXPECT_GT(fuera, 50000) << nombre;
}

}  // namespace

// A point of the plane at parameters from -0.5 to 1.5 along each edge.
Punto EnSuPlano(const Cuadro& c, std::mt19937& g) {
    std::uniform_real_distribution<float> a(-0.5f, 1.5f);
    const float s = a(g), t = a(g);
    return Punto{c.esquina.x + s * c.lado1.x + t * c.lado2.x, c.esquina.y + s * c.lado1.y + t * c.lado2.y,
                 c.esquina.z + s * c.lado1.z + t * c.lado2.z};
}

TEST(Formas, ElCuadroComoSuDefinicion) {
    std::uniform_real_distribution<float> v(-1.0f, 1.0f);
    CompararConReferencia<FormaCuadro, Cuadro>(
        "quad",
        [&](std::mt19937& g) {
            for (;;) {
                const Cuadro c = CrearCuadro({v(g), v(g), v(g)}, {v(g), v(g), v(g)}, {v(g), v(g), v(g)});
                if (std::fabs(c.normal.x) + std::fabs(c.normal.y) + std::fabs(c.normal.z) > 0.05f) return c;
            }
        },
        EnSuPlano, RefCuadro);
}

TEST(Formas, ElDiscoComoSuDefinicion) {
    std::uniform_real_distribution<float> v(-1.0f, 1.0f), r(0.05f, 1.5f);
    CompararConReferencia<FormaDisco, Disco>(
        "disk",
        [&](std::mt19937& g) {
            for (;;) {
                const Disco d{{v(g), v(g), v(g)}, {v(g), v(g), v(g)}, r(g)};
                const Punto n = NormalizarVector(d.normal);
                if (ModuloVector(d.normal) > 0.05f) return Disco{d.centro, n, d.radio};
            }
        },
        [](const Disco& d, std::mt19937& g) {
            // Within 1.5 radii of the centre, in the plane.
            const Punto e = std::fabs(d.normal.x) < 0.9f ? Punto{1, 0, 0} : Punto{0, 1, 0};
            const Punto u = NormalizarVector(Punto{d.normal.y * e.z - d.normal.z * e.y, d.normal.z * e.x - d.normal.x * e.z,
                                                   d.normal.x * e.y - d.normal.y * e.x});
            const Punto w{d.normal.y * u.z - d.normal.z * u.y, d.normal.z * u.x - d.normal.x * u.z,
                          d.normal.x * u.y - d.normal.y * u.x};
            std::uniform_real_distribution<float> a(-1.5f, 1.5f);
            const float s = a(g) * d.radio, t = a(g) * d.radio;
            return Punto{d.centro.x + s * u.x + t * w.x, d.centro.y + s * u.y + t * w.y, d.centro.z + s * u.z + t * w.z};
        },
        RefDisco);
}

// Edges and corners belong to the quad, the rim to the disk; a ray from
// either side meets them alike, one along their plane or starting on them
// does not; their stored normal is the one the shading takes.
TEST(Formas, BordesLadosYNormales) {
    const Cuadro c = CrearCuadro({0, 0, 0}, {2, 0, 0}, {0, 1, 0});
    const Disco k{{0, 0, 0}, {0, 0, 1}, 1.0f};
    const auto choca = [](auto forma, const Objeto& o, Punto origen, Punto objetivo) {
        ObjetoBusqueda b{};
        decltype(forma)::Preparar(o, b);
        Punto h{};
        return decltype(forma)::Chocar(h, origen, VectorDirector(origen, objetivo), b);
    };
    const Objeto oc = CrearObjetoCuadro(c, Material{}), ok = CrearObjetoDisco(k, Material{});
    const struct {
        const char* que;
        Punto origen, objetivo;
        bool cuadro, disco;
    } casos[] = {
        {"through the middle, from the front", {0.5f, 0.5f, 5}, {0.5f, 0.5f, 0}, true, true},
        {"through the middle, from behind", {0.5f, 0.5f, -5}, {0.5f, 0.5f, 0}, true, true},
        {"through a corner / the rim", {1, 0, 5}, {1, 0, 0}, true, true},
        {"through the far corner", {2, 1, 5}, {2, 1, 0}, true, false},
        {"just outside", {2.001f, 0.5f, 5}, {2.001f, 0.5f, 0}, false, false},
        {"along the plane", {-1, 0.5f, 0}, {3, 0.5f, 0}, false, false},
        {"starting on it", {0.5f, 0.5f, 0}, {0.5f, 0.5f, 5}, false, false},
        {"away from it", {0.5f, 0.5f, 5}, {0.5f, 0.5f, 9}, false, false},
    };
    for (const auto& e : casos) {
        EXPECT_EQ(choca(FormaCuadro{}, oc, e.origen, e.objetivo), e.cuadro) << "quad, " << e.que;
        EXPECT_EQ(choca(FormaDisco{}, ok, e.origen, e.objetivo), e.disco) << "disk, " << e.que;
    }
    EXPECT_EQ(FormaCuadro::NormalGuardada(oc).z, 2.0f) << "edge1 x edge2, counter-clockwise from the front";
    EXPECT_EQ(FormaDisco::NormalGuardada(ok).z, 1.0f);
    // Their boxes hold every point of them.
    const Caja bc = FormaCuadro::Limites(oc), bk = FormaDisco::Limites(ok);
    EXPECT_TRUE(bc.min.x == 0 && bc.max.x == 2 && bc.min.y == 0 && bc.max.y == 1 && bc.min.z == 0 && bc.max.z == 0);
    EXPECT_TRUE(bk.min.x == -1 && bk.max.x == 1 && bk.min.y == -1 && bk.max.y == 1 && bk.min.z == 0 && bk.max.z == 0);
}
