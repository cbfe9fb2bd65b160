// Shapes as lights: the irradiance their samples estimate against the closed
// forms, and their densities against the solid angle the shape covers,
// found by casting rays at it here, apart from the samplers.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "scene/formas/triangulo.h"
#include "scene/luces/area.h"

namespace {

constexpr double PI = 3.14159265358979323846;

Punto P(double x, double y, double z) { return Punto{float(x), float(y), float(z)}; }
V3 Unit(V3 v) { return Unidad(v); }

Objeto Esferica(V3 c, double r) { return CrearObjetoE(CrearEsfera(P(c.x, c.y, c.z), float(r)), Material{}); }
Objeto Cuadrada(V3 p, V3 u, V3 v) {
    return CrearObjetoCuadro(CrearCuadro(P(p.x, p.y, p.z), P(u.x, u.y, u.z), P(v.x, v.y, v.z)), Material{});
}
Objeto Circular(V3 c, V3 n, double r) { return CrearObjetoDisco(Disco{P(c.x, c.y, c.z), P(n.x, n.y, n.z), float(r)}, Material{}); }
Objeto Triangular(V3 a, V3 b, V3 c) {
    Objeto o{TIPO_TRIANGULO, Esfera{}, Plano{}, Material{}};
    PonerRegistro(o, TrianguloLuz{P(a.x, a.y, a.z), P(b.x, b.y, b.z), P(c.x, c.y, c.z)});
    return o;
}

// Lambert: a polygon of radiance L, wholly above the receiver's horizon,
// gives E = L/2 |sum_i angle_i (n . unit normal of the plane through x and edge i)|.
double IrradianciaPoligono(const std::vector<V3>& esquinas, V3 x, V3 n, double L) {
    double suma = 0.0;
    for (std::size_t i = 0; i < esquinas.size(); ++i) {
        const V3 a = Unit(esquinas[i] - x), b = Unit(esquinas[(i + 1) % esquinas.size()] - x);
        suma += std::acos(std::clamp(Punto3(a, b), -1.0, 1.0)) * Punto3(n, Unit(Cruz(a, b)));
    }
    return 0.5 * L * std::fabs(suma);
}

struct CasoIrradiancia {
    std::string nombre;
    Objeto luz;
    V3 x, n;
    double exacta;  // for L = 1
};

std::vector<CasoIrradiancia> CasosIrradiancia() {
    const V3 esquina{-1, -0.5, 3}, l1{2, 0, 0}, l2{0, 1.5, 0};
    const std::vector<V3> cuadro = {esquina, esquina + l1, esquina + l1 + l2, esquina + l2};
    const V3 arriba{0, 0, 1};
    const V3 inclinada = Unit(V3{0.3, -0.2, 1});
    const V3 ta{0.5, 0.2, 2}, tb{2.5, 0.4, 2.5}, tc{1.0, 2.0, 1.5};
    const V3 centroEsfera{0.4, -0.3, 5};
    const double r = 1.2, h = 2.5, rs = 0.8;
    const V3 haciaEsfera = Unit(centroEsfera);
    // The sphere's cone stays above a horizon tilted by beta while alpha + beta < 90°.
    const V3 deLado = Unit(haciaEsfera + V3{0.5, 0, 0});
    const double d = Largo(centroEsfera);
    return {
        {"quad on its axis", Cuadrada(esquina, l1, l2), {0, 0.25, 0}, arriba, IrradianciaPoligono(cuadro, {0, 0.25, 0}, arriba, 1)},
        {"quad beyond its edge", Cuadrada(esquina, l1, l2), {2.5, -1, 0}, arriba, IrradianciaPoligono(cuadro, {2.5, -1, 0}, arriba, 1)},
        {"quad, receiver tilted", Cuadrada(esquina, l1, l2), {0.7, 0.9, 1}, inclinada, IrradianciaPoligono(cuadro, {0.7, 0.9, 1}, inclinada, 1)},
        {"quad seen from behind", Cuadrada(esquina + l2, l1, l2 * -1.0), {-0.3, 0, 0.5}, arriba,
         IrradianciaPoligono(cuadro, {-0.3, 0, 0.5}, arriba, 1)},
        {"triangle off its axis", Triangular(ta, tb, tc), {0, 0, 0}, arriba, IrradianciaPoligono({ta, tb, tc}, {0, 0, 0}, arriba, 1)},
        {"disk on its axis", Circular({0, 0, h}, {0, 0, -1}, r), {0, 0, 0}, arriba, PI * r * r / (r * r + h * h)},
        {"sphere faced", Esferica(centroEsfera, rs), {0, 0, 0}, haciaEsfera, PI * rs * rs / (d * d)},
        {"sphere aslant", Esferica(centroEsfera, rs), {0, 0, 0}, deLado, PI * rs * rs / (d * d) * Punto3(deLado, haciaEsfera)},
        {"inside a sphere", Esferica({0.1, 0.2, 0.3}, 2), {0.5, -0.4, 0.2}, Unit(V3{1, 1, 1}), PI},
    };
}

TEST(LucesDeArea, MuestrasEstimanLaIrradianciaExacta) {
    std::mt19937_64 azar(12345);
    std::uniform_real_distribution<double> uni(0.0, 1.0);
    constexpr int kMuestras = 200000;
    for (const CasoIrradiancia& c : CasosIrradiancia()) {
        SCOPED_TRACE(c.nombre);
        double suma = 0.0, suma2 = 0.0;
        for (int i = 0; i < kMuestras; ++i) {
            PuntoEnLuz s;
            double f = 0.0;
            if (MuestrearArea(c.luz, c.x, uni(azar), uni(azar), s)) {
                ASSERT_GT(s.pdf, 0.0);
                ASSERT_NEAR(Largo(s.normal), 1.0, 1e-9);
                f = std::max(0.0, Punto3(c.n, Unit(s.punto - c.x))) / s.pdf;
            }
            suma += f;
            suma2 += f * f;
        }
        const double media = suma / kMuestras;
        const double error = std::sqrt(std::max(0.0, suma2 / kMuestras - media * media) / kMuestras);
        EXPECT_LT(error, 0.01 * c.exacta);  // the test can tell a wrong density apart
        EXPECT_NEAR(media, c.exacta, 4.5 * error + 1e-12 * c.exacta);
    }
}

// The first hit along o + t d of the shape as the test sees it: a point and
// its normal, none behind the origin.
bool Golpe(const Objeto& luz, V3 o, V3 d, V3& p, V3& n) {
    double t = -1.0;
    if (luz.tipo == TIPO_ESFERA) {
        const V3 c = DePunto(luz.esfera.centro), w = o - c;
        const double r = luz.esfera.radio, b = Punto3(w, d), disc = b * b - (Punto3(w, w) - r * r);
        if (disc < 0.0) return false;
        t = -b - std::sqrt(disc);
        if (t <= 0.0) t = -b + std::sqrt(disc);
        p = o + d * t;
        n = Unit(p - c);
        return t > 0.0;
    }
    // The flat kinds: their plane, then whether the point lies within.
    V3 q, u, v;
    if (luz.tipo == TIPO_CUADRO || luz.tipo == TIPO_TRIANGULO) {
        if (luz.tipo == TIPO_CUADRO) {
            const Cuadro k = RegistroDe<Cuadro>(luz);
            q = DePunto(k.esquina), u = DePunto(k.lado1), v = DePunto(k.lado2);
        } else {
            const TrianguloLuz k = RegistroDe<TrianguloLuz>(luz);
            q = DePunto(k.a), u = DePunto(k.b) - q, v = DePunto(k.c) - q;
        }
        n = Unit(Cruz(u, v));
    } else {
        const Disco k = RegistroDe<Disco>(luz);
        q = DePunto(k.centro), n = Unit(DePunto(k.normal));
    }
    const double den = Punto3(d, n);
    if (den == 0.0) return false;
    t = Punto3(q - o, n) / den;
    if (t <= 0.0) return false;
    p = o + d * t;
    const V3 e = p - q;
    if (luz.tipo == TIPO_DISCO) return Largo(e) <= RegistroDe<Disco>(luz).radio;
    const V3 m = Cruz(u, v);
    const double a = Punto3(Cruz(e, v), m) / Punto3(m, m), b = Punto3(Cruz(u, e), m) / Punto3(m, m);
    return luz.tipo == TIPO_CUADRO ? (a >= 0 && a <= 1 && b >= 0 && b <= 1) : (a >= 0 && b >= 0 && a + b <= 1);
}

struct CasoDensidad {
    std::string nombre;
    Objeto luz;
    V3 desde;
    V3 centro;     // of a ball holding the shape: rays go only into its cone
    double radio;  // 0: rays go everywhere
};

std::vector<CasoDensidad> CasosDensidad() {
    return {
        {"sphere near", Esferica({0, 1, 3}, 1.5), {0.2, 0, 0}, {0, 1, 3}, 1.5},
        {"sphere far and small", Esferica({30, -20, 40}, 0.5), {0, 0, 0}, {30, -20, 40}, 0.5},
        {"inside a sphere", Esferica({0, 0, 0}, 2), {0.3, 1.1, -0.9}, {}, 0},
        {"quad aslant", Cuadrada({-1, 0, 2}, {2, 0, 1}, {0, 1.5, 0.2}), {0.1, 0.2, -0.5}, {0, 0.75, 2.6}, 1.6},
        {"disk from the side", Circular({0, 0, 2}, {1, 0, 0.3}, 1), {2, 0.5, 0}, {0, 0, 2}, 1.0},
        {"triangle", Triangular({0, 0, 2}, {2, 0, 3}, {0.5, 2, 2.5}), {0.4, -0.5, -0.2}, {0.8, 0.7, 2.5}, 1.7},
    };
}

TEST(LucesDeArea, DensidadDeUnGolpeEsLaDeSuMuestra) {
    std::mt19937_64 azar(777);
    std::uniform_real_distribution<double> uni(0.0, 1.0);
    for (const CasoDensidad& c : CasosDensidad()) {
        SCOPED_TRACE(c.nombre);
        for (int i = 0; i < 2000; ++i) {
            PuntoEnLuz s;
            ASSERT_TRUE(MuestrearArea(c.luz, c.desde, uni(azar), uni(azar), s));
            EXPECT_NEAR(PdfArea(c.luz, c.desde, s.punto, s.normal), s.pdf, 1e-9 * s.pdf);
            // The point is on the shape, and what a ray towards it meets first.
            V3 p, n;
            const V3 d = Unit(s.punto - c.desde);
            ASSERT_TRUE(Golpe(c.luz, c.desde, d, p, n));
            EXPECT_NEAR(Largo(p - s.punto), 0.0, 1e-6 * (1.0 + Largo(s.punto - c.desde)));
        }
    }
}

// Over the directions that meet the shape the density sums to 1: rays on a
// grid of equal solid angles across a cone holding it.
TEST(LucesDeArea, DensidadSumaUnoSobreElAnguloSolido) {
    constexpr int kAnillos = 1000, kRayos = 1000;
    for (const CasoDensidad& c : CasosDensidad()) {
        SCOPED_TRACE(c.nombre);
        const V3 eje = c.radio > 0.0 ? Unit(c.centro - c.desde) : V3{0, 0, 1};
        const double d = Largo(c.centro - c.desde);
        const double cosMax = c.radio > 0.0 ? std::sqrt(1.0 - c.radio * c.radio / (d * d)) : -1.0;
        const Marco m = Marco::De(eje);
        double suma = 0.0;
        for (int i = 0; i < kAnillos; ++i) {
            const double z = 1.0 - (1.0 - cosMax) * (i + 0.5) / kAnillos, rho = std::sqrt(1.0 - z * z);
            for (int j = 0; j < kRayos; ++j) {
                const double fi = 2.0 * PI * (j + 0.5) / kRayos;
                const V3 dir = m.AMundo(V3{rho * std::cos(fi), rho * std::sin(fi), z});
                V3 p, n;
                if (Golpe(c.luz, c.desde, dir, p, n)) suma += PdfArea(c.luz, c.desde, p, n);
            }
        }
        EXPECT_NEAR(suma * 2.0 * PI * (1.0 - cosMax) / (double(kAnillos) * kRayos), 1.0, 0.005);
    }
}

TEST(LucesDeArea, SoloLasFormasAcotadasSonLuces) {
    Objeto plano = CrearObjetoP(CrearPlano(P(0, 0, 0), P(1, 0, 0), P(0, 1, 0), P(0, 0, 1)), Material{});
    PuntoEnLuz s{};
    EXPECT_FALSE(TieneArea(TIPO_PLANO));
    EXPECT_FALSE(MuestrearArea(plano, {0, 0, 1}, 0.5, 0.5, s));
    EXPECT_EQ(PdfArea(plano, {0, 0, 1}, {0, 0, 0}, {0, 0, 1}), 0.0);
    for (const int32_t tipo : {TIPO_ESFERA, TIPO_CUADRO, TIPO_DISCO, TIPO_TRIANGULO}) EXPECT_TRUE(TieneArea(tipo)) << tipo;
    // A point on the light's own plane sees it edge on: no direction reaches it.
    const Objeto cuadro = Cuadrada({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    EXPECT_FALSE(MuestrearArea(cuadro, {2, 0.5, 0}, 0.3, 0.6, s));
    EXPECT_DOUBLE_EQ(AreaDe(cuadro), 1.0);
    EXPECT_NEAR(AreaDe(Triangular({0, 0, 0}, {2, 0, 0}, {0, 3, 0})), 3.0, 1e-12);
}

}  // namespace
