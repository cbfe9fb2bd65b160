// The physical model's paths against what the light gives in closed form,
// its sampling strategies against each other, and the white furnace.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>

#include "fisico_prueba.h"
#include "scene/materiales/fisico.h"
#include "shading/fisico/bsdf.h"
#include "render/sampling/sorteo_fisico.h"

namespace {

using prueba_fisica::EscenaDe;
using prueba_fisica::MedirPixel;

constexpr double PI = std::numbers::pi;

// A floor at z = 0 seen from (0, 0, 1000) through 16 x 16 unit pixels whose
// plane is the floor itself: pixel (8, 8) is the floor's square at x0, y0.
// The floor a quad, or an unbounded plane (plano), which spans nothing a
// distant light's power can be measured by.
std::string Suelo(const std::string& material, double x0, const std::string& luces, const std::string& objetos,
                  bool plano = false) {
    const std::string suelo =
        plano ? R"({"type": "plane", "point": [0, 0, 0], "dir1": [1, 0, 0], "dir2": [0, 1, 0], "normal": [0, 0, 1], "material": "suelo"})"
              : R"({"type": "quad", "corner": [-4000, -4000, 0], "edge1": [8000, 0, 0], "edge2": [0, 8000, 0], "material": "suelo"})";
    return R"({"shading": "physical", "width": 16, "height": 16,
      "camera": {"eye": [0, 0, 1000], "corner": [)" +
           std::to_string(x0 - 8) + R"(, -8, 0]},
      "lights": [)" + luces + R"(],
      "materials": {"suelo": )" + material + R"(, "luz": {"base_color": [0, 0, 0], "ior": 1, "emission": [1, 1, 1], "emission_strength": 40}},
      "objects": [)" + suelo + objetos + "]}";
}

// The mean over pixel (8, 8) of g at each of its points, p = (x, y, 0).
double SobreElPixel(double x0, const std::function<double(V3)>& g) {
    constexpr int N = 8;
    double s = 0.0;
    for (int i = 0; i < N; ++i)
        for (int j = 0; j < N; ++j) s += g(V3{x0 + (i + 0.5) / N, (j + 0.5) / N, 0.0});
    return s / (N * N);
}

// f cos at p for light arriving from q, by the material's own BSDF.
double FCoseno(const MaterialFisico& m, V3 p, V3 q) {
    const V3 wo = Unidad(V3{0, 0, 1000} - p), wi = Unidad(q - p);
    return Luminancia(EvaluarBsdf(m, wo, wi)) * wi.z;  // the floor's frame is the world's
}

const char* const SUELO = R"({"base_color": [0.5, 0.5, 0.5], "roughness": 0.6})";

TEST(LuzFisica, CadaLuzDaSuFormaCerrada) {
    MaterialFisico m;
    m.base = V3{0.5, 0.5, 0.5};
    m.rugosidad = 0.6;
    const double x0 = 600.0;
    const V3 sobre{x0 + 0.5, 0.5, 50.0};
    struct Caso {
        const char* nombre;
        std::string luces, objetos;
        std::function<double(V3)> esperado;
        bool plano = false;
    } casos[] = {
        {"point: I / d²", R"({"type": "point", "position": [600.5, 0.5, 50], "intensity": [900, 900, 900]})", "",
         [&](V3 p) {
             const V3 d = sobre - p;
             return FCoseno(m, p, sobre) * 900.0 / Punto3(d, d);
         }},
        {"directional: E, no disc", R"({"type": "directional", "direction": [0, 0, -1], "irradiance": [3, 3, 3], "angle_degrees": 0})",
         "", [&](V3 p) { return FCoseno(m, p, p + V3{0, 0, 1}) * 3.0; }},
        {"directional over an unbounded plane alone",
         R"({"type": "directional", "direction": [0, 0, -1], "irradiance": [3, 3, 3], "angle_degrees": 0})", "",
         [&](V3 p) { return FCoseno(m, p, p + V3{0, 0, 1}) * 3.0; }, true},
        {"directional: E, the sun's disc", R"({"type": "directional", "direction": [0, 0, -1], "irradiance": [3, 3, 3]})", "",
         [&](V3 p) { return FCoseno(m, p, p + V3{0, 0, 1}) * 3.0; }},
        {"disk: its radiance over its solid angle", "",
         R"(, {"type": "disk", "center": [600.5, 0.5, 50], "normal": [0, 0, -1], "radius": 10, "material": "luz"})",
         [&](V3 p) {
             // Midpoints of rings and sectors of the disk.
             constexpr int R = 48, F = 96;
             double s = 0.0;
             for (int i = 0; i < R; ++i)
                 for (int j = 0; j < F; ++j) {
                     const double r = 10.0 * (i + 0.5) / R, fi = 2.0 * PI * (j + 0.5) / F;
                     const V3 q = sobre + V3{r * std::cos(fi), r * std::sin(fi), 0.0};
                     const V3 d = q - p;
                     const double d2 = Punto3(d, d), cosLuz = d.z / std::sqrt(d2);
                     const double area = r * (10.0 / R) * (2.0 * PI / F);
                     s += FCoseno(m, p, q) * 40.0 * cosLuz * area / d2;
                 }
             return s;
         }},
    };
    for (const Caso& c : casos) {
        Escena e;
        ASSERT_TRUE(EscenaDe(Suelo(SUELO, x0, c.luces, c.objetos, c.plano), e));
        const double esperado = SobreElPixel(x0, c.esperado);
        // Ray tracing, path tracing, and for a light a ray can meet, BSDF samples alone.
        const bool tocable = !c.objetos.empty();
        for (int k = 0; k < (tocable ? 3 : 2); ++k) {
            SCOPED_TRACE(std::string(c.nombre) + (k == 0 ? ", ray tracing" : k == 1 ? ", path tracing" : ", BSDF samples alone"));
            ModoFisico modo;
            modo.caminos = k > 0;
            if (k == 2) modo.estrategia = EstrategiaLuz::soloBsdf;
            const auto r = MedirPixel(e, modo, 8, 8, k == 2 ? 200000 : 8192);
            EXPECT_NEAR(Luminancia(r.media), esperado, 4.0 * r.error + 0.004 * esperado);
        }
    }
}

// A bright disk over a glossy metal floor, seen where it shines: each
// strategy alone and both together agree, and together they are the least
// noisy (light samples alone miss the narrow lobe, BSDF samples the disk).
TEST(LuzFisica, LasEstrategiasConvergenALoMismoYLaMezclaEsLaMenosRuidosa) {
    const double x0 = 571.0;  // the light's mirror image seen from the eye
    Escena e;
    ASSERT_TRUE(EscenaDe(Suelo(R"({"base_color": [0.9, 0.9, 0.9], "metallic": 1, "roughness": 0.15})", x0, "",
                               R"(, {"type": "disk", "center": [600, 0.5, 50], "normal": [0, 0, -1], "radius": 4, "material": "luz"})"),
                         e));
    prueba_fisica::Medida r[3];
    const EstrategiaLuz estrategias[] = {EstrategiaLuz::soloLuz, EstrategiaLuz::soloBsdf, EstrategiaLuz::mis};
    for (int k = 0; k < 3; ++k) {
        ModoFisico modo;
        modo.estrategia = estrategias[k];
        r[k] = MedirPixel(e, modo, 8, 8, 40000, 3 + k);
    }
    ASSERT_GT(Luminancia(r[2].media), 1.0);
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k == 0 ? "light samples alone" : "BSDF samples alone");
        const double entre = std::hypot(r[k].error, r[2].error);
        EXPECT_NEAR(Luminancia(r[k].media), Luminancia(r[2].media), 4.0 * entre);
        EXPECT_LT(r[2].varianza, 0.8 * r[k].varianza);
    }
}

// Inside a white sky of radiance 1 a sphere shows what its BSDF keeps of
// the light: all of it for a perfect mirror or glass, its directional
// albedo (at most 1) for an opaque one, which light meets once; rough
// glass, met at every crossing, loses a few per cent more.
TEST(LuzFisica, HornoBlanco) {
    enum Espera { todo, albedo, menos };
    const struct {
        const char* material;
        Espera espera;
    } casos[] = {
        {R"({"base_color": [1, 1, 1], "transmission": 1, "roughness": 0, "ior": 1.5})", todo},
        {R"({"base_color": [1, 1, 1], "metallic": 1, "roughness": 0})", todo},
        {R"({"base_color": [1, 1, 1], "roughness": 0.5})", albedo},
        {R"({"base_color": [1, 1, 1], "metallic": 1, "roughness": 0.8})", albedo},
        {R"({"base_color": [1, 1, 1], "transmission": 1, "roughness": 0.4})", menos},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.material);
        Escena e;
        ASSERT_TRUE(EscenaDe(std::string(R"({"shading": "physical", "width": 16, "height": 16,
          "camera": {"eye": [0, 0, 1000], "corner": [-8, -8, 0]}, "environment": {"color": [1, 1, 1]},
          "materials": {"m": )") + c.material + R"(},
          "objects": [{"type": "sphere", "center": [0, 0, -200], "radius": 150, "material": "m"}]})",
                             e));
        const auto r = MedirPixel(e, ModoFisico{}, 8, 8, 20000);
        const double l = Luminancia(r.media);
        if (c.espera == todo) {
            EXPECT_NEAR(l, 1.0, 0.005 + 4.0 * r.error);
        } else if (c.espera == menos) {
            EXPECT_LT(l, 1.0 + 4.0 * r.error);
            EXPECT_GT(l, 0.9);
        } else {
            // The pixel looks at the sphere head on: its albedo there, from the BSDF's own samples.
            const MaterialFisico m = FisicoDe(ObjetoDe(e, 0).material);
            double albedo = 0.0;
            constexpr int N = 200000;
            for (int i = 0; i < N; ++i) {
                MuestraBsdf s;
                double u[3];
                SorteoFisico::De(9, i + 1, 0, false).Grupo(0, GRUPO_F_BSDF, 3, u);
                if (MuestrearBsdf(m, V3{0, 0, 1}, u[0], u[1], u[2], s)) albedo += Luminancia(s.peso);
            }
            albedo /= N;
            EXPECT_LE(albedo, 1.0 + 1e-3);
            EXPECT_NEAR(l, albedo, 0.01 + 4.0 * r.error);
        }
    }
}

}  // namespace
