// The physical material's BSDF: its sampling against its density, the
// density against its integral, and f against energy and reciprocity.
#include "shading/fisico/bsdf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <span>
#include <string>
#include <vector>

#include "esfera_prueba.h"
#include "scene/material_fisico.h"
#include "shading/fisico/fresnel.h"

using namespace esfera_prueba;

namespace {

constexpr double kGrado = std::numbers::pi / 180.0;
const V3 kBlanco{1.0, 1.0, 1.0};

MaterialFisico Material(V3 base, double metalico, double rugosidad, double transmision = 0.0, double ior = 1.5) {
    MaterialFisico m;
    m.base = base;
    m.metalico = metalico;
    m.rugosidad = rugosidad;
    m.transmision = transmision;
    m.ior = ior;
    return m;
}

// Incidence theta from the normal, on the far side for theta > 90 degrees.
V3 Incidente(double grados) { return Direccion(grados * kGrado, 0.7); }

bool Finito(V3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

double Relativo(double a, double b) { return std::fabs(a - b) / std::fmax(std::fabs(b), 1e-300); }

struct Caso {
    const char* nombre;
    MaterialFisico m;
};

const Caso kRugosos[] = {
    {"Lambertian (ior 1: no interface)", Material({0.8, 0.8, 0.8}, 0.0, 0.5, 0.0, 1.0)},
    {"plastic 0.3", Material({0.6, 0.3, 0.2}, 0.0, 0.3)},
    {"plastic 0.7", Material({0.6, 0.3, 0.2}, 0.0, 0.7)},
    {"metal 0.2", Material({0.9, 0.6, 0.3}, 1.0, 0.2)},
    {"metal 0.6", Material({0.9, 0.6, 0.3}, 1.0, 0.6)},
    {"rough glass 0.3", Material({0.9, 0.9, 0.8}, 0.0, 0.3, 1.0)},
    {"mixed: half metal, half glass", Material({0.7, 0.7, 0.5}, 0.5, 0.5, 0.5)},
    // No interface: its light through goes straight on, a delta lobe apart.
    {"half clear at ior 1", Material({0.8, 0.8, 0.8}, 0.0, 0.5, 0.5, 1.0)},
};
// Glass is seen from inside too.
const double kAngulos[] = {10.0, 50.0, 80.0};
const double kAngulosVidrio[] = {10.0, 50.0, 80.0, 170.0, 130.0, 100.0};

}  // namespace

// Mitsuba 3's check of a BSDF's sampling: sampled directions binned on the
// sphere against the density integrated over each bin. Also the density's
// total, which must be the share of samples that came out.
TEST(BsdfMuestreo, DireccionesSiguenLaDensidad) {
    constexpr int kMuestras = 1000000;
    const Rejilla rejilla;
    const auto angulos = [](const Caso& c) {
        return c.m.transmision > 0.0 ? std::span<const double>(kAngulosVidrio) : std::span<const double>(kAngulos);
    };
    size_t pruebas = 0;
    for (const Caso& c : kRugosos) pruebas += angulos(c).size();
    // Sidak's correction: 1 % for the whole table.
    const double umbral = 1.0 - std::pow(0.99, 1.0 / static_cast<double>(pruebas));
    Azar azar(20270103);
    for (const Caso& c : kRugosos)
        for (double a : angulos(c)) {
            SCOPED_TRACE(::testing::Message() << c.nombre << " at " << a << " degrees");
            const MaterialFisico& m = c.m;
            const V3 wo = Incidente(a);
            std::vector<double> observado(rejilla.Celdas(), 0.0);
            int salidas = 0;
            for (int i = 0; i < kMuestras; ++i) {
                MuestraBsdf s;
                if (!MuestrearBsdf(m, wo, azar(), azar(), azar(), s) || s.especular) continue;
                ++salidas;
                observado[rejilla.Celda(s.wi)] += 1.0;
            }
            std::vector<double> esperado = rejilla.Integrar([&](V3 wi) { return PdfBsdf(m, wo, wi); });
            double total = 0.0;
            for (double& e : esperado) {
                total += e;
                e *= kMuestras;
            }
            const double fraccion = static_cast<double>(salidas) / kMuestras;
            EXPECT_LE(total, 1.0 + 1e-4);
            EXPECT_NEAR(total, fraccion, 5.0 * std::sqrt(fraccion * (1.0 - fraccion) / kMuestras) + 1e-4);
            const ChiCuadrado chi = Pearson(observado, esperado);
            EXPECT_GT(chi.p, umbral) << "chi2 " << chi.estadistico << " on " << chi.grados << " degrees of freedom";
        }
}

namespace {

// What is wrong with one sample, or nothing: unit wi, finite non-negative
// weight, and either a delta direction (the mirror of wo, or Snell's in the
// plane of incidence) or weight and pdf as EvaluarBsdf and PdfBsdf give them.
std::string Defecto(const MaterialFisico& m, V3 wo, const MuestraBsdf& s) {
    if (std::fabs(Largo(s.wi) - 1.0) > 1e-12) return "wi is not unit";
    if (!Finito(s.peso) || std::fmin(s.peso.x, std::fmin(s.peso.y, s.peso.z)) < 0.0)
        return "weight not finite or negative";
    if (s.especular) {
        if (s.pdf != 0.0) return "delta sample with a pdf";
        if (s.wi.z * wo.z > 0.0) return Largo(s.wi - V3{-wo.x, -wo.y, wo.z}) < 1e-12 ? "" : "not the mirror direction";
        const double eta = wo.z > 0.0 ? m.ior : 1.0 / m.ior;
        if (std::fabs(std::hypot(s.wi.x, s.wi.y) * eta - std::hypot(wo.x, wo.y)) > 1e-12) return "not Snell's law";
        return std::fabs(Cruz(s.wi, wo).z) < 1e-12 ? "" : "out of the plane of incidence";
    }
    const double pdf = PdfBsdf(m, wo, s.wi);
    if (!(s.pdf > 0.0) || Relativo(s.pdf, pdf) > 1e-12) return "pdf is not PdfBsdf's";
    const V3 e = EvaluarBsdf(m, wo, s.wi) * (std::fabs(s.wi.z) / pdf);
    if (Relativo(s.peso.x, e.x) > 1e-12 || Relativo(s.peso.y, e.y) > 1e-12 || Relativo(s.peso.z, e.z) > 1e-12)
        return "weight is not f |cos| / pdf";
    return "";
}

}  // namespace

// Samples agree with EvaluarBsdf and PdfBsdf for rough, smooth and partly
// smooth materials, from both sides.
TEST(BsdfMuestreo, PesoEsFPorCosenoSobrePdf) {
    const Caso casos[] = {
        {"plastic 0.5", Material({0.6, 0.3, 0.2}, 0.0, 0.5)},
        {"metal 0.4", Material({0.9, 0.6, 0.3}, 1.0, 0.4)},
        {"rough glass 0.3", Material({0.9, 0.9, 0.8}, 0.0, 0.3, 1.0)},
        {"mixed 0.5", Material({0.7, 0.7, 0.5}, 0.5, 0.5, 0.5)},
        {"smooth plastic: a mirror over Lambert", Material({0.6, 0.3, 0.2}, 0.0, 0.0)},
        {"smooth glass", Material({0.9, 0.9, 0.8}, 0.0, 0.0, 1.0)},
        {"smooth, half metal, a third glass", Material({0.7, 0.7, 0.5}, 0.5, 0.01, 0.3)},
        {"ior 1, rough: straight through", Material({0.7, 0.7, 0.5}, 0.0, 0.6, 0.5, 1.0)},
    };
    Azar azar(7);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        for (double a : {5.0, 45.0, 85.0, 175.0, 135.0, 95.0}) {
            SCOPED_TRACE(a);
            const V3 wo = Incidente(a);
            for (int i = 0; i < 20000; ++i) {
                MuestraBsdf s;
                if (MuestrearBsdf(c.m, wo, azar(), azar(), azar(), s)) {
                    ASSERT_EQ(Defecto(c.m, wo, s), "");
                }
            }
        }
    }
}

// f(wo, wi) = f(wi, wo) for reflection, seen from either side.
TEST(BsdfEvaluar, ReflexionEsReciproca) {
    const Caso casos[] = {
        {"plastic 0.3", Material({0.6, 0.3, 0.2}, 0.0, 0.3)},
        {"metal 0.6", Material({0.9, 0.6, 0.3}, 1.0, 0.6)},
        {"rough glass 0.5", Material({0.9, 0.9, 0.8}, 0.0, 0.5, 1.0)},
        {"mixed 0.5", Material({0.7, 0.7, 0.5}, 0.5, 0.5, 0.5)},
        {"smooth plastic: the Lambert part", Material({0.6, 0.3, 0.2}, 0.0, 0.0)},
    };
    Azar azar(11);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        int conLuz = 0;
        for (int i = 0; i < 2000; ++i) {
            V3 a = Direccion(std::acos(azar()), 2.0 * std::numbers::pi * azar());
            V3 b = Direccion(std::acos(azar()), 2.0 * std::numbers::pi * azar());
            if (i % 2) a.z = -a.z, b.z = -b.z;
            const V3 fab = EvaluarBsdf(c.m, a, b), fba = EvaluarBsdf(c.m, b, a);
            // Inside, total internal reflection leaves some pairs with nothing.
            conLuz += fab.x > 0.0;
            ASSERT_LE(Relativo(fab.x, fba.x), 1e-9)
                << a.x << " " << a.y << " " << a.z << " / " << b.x << " " << b.y << " " << b.z;
            ASSERT_LE(Relativo(fab.y, fba.y), 1e-9);
            ASSERT_LE(Relativo(fab.z, fba.z), 1e-9);
        }
        EXPECT_GT(conLuz, 1000);
    }
}

// Through the interface, f(wo, wi) = eta^2 f(wi, wo), eta the index on wi's
// side over wo's: the radiance factor left out, what remains is the
// adjoint's.
TEST(BsdfEvaluar, RefraccionReciprocaSalvoEta2) {
    const Caso casos[] = {
        {"rough glass 0.3", Material({0.9, 0.9, 0.8}, 0.0, 0.3, 1.0)},
        {"rough glass 0.8, ior 2.4", Material({0.9, 0.9, 0.8}, 0.0, 0.8, 1.0, 2.4)},
        {"mixed 0.5", Material({0.7, 0.7, 0.5}, 0.5, 0.5, 0.5)},
    };
    Azar azar(23);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        int conLuz = 0;
        for (int i = 0; i < 2000; ++i) {
            const V3 fuera = Direccion(std::acos(azar()), 2.0 * std::numbers::pi * azar());
            const V3 dentro = Direccion(std::acos(-azar()), 2.0 * std::numbers::pi * azar());
            const V3 entra = EvaluarBsdf(c.m, fuera, dentro), sale = EvaluarBsdf(c.m, dentro, fuera);
            conLuz += entra.x > 0.0;
            // Near the critical angle 1 - F is all cancellation: values
            // of 1e-16 differ outright there, hence the floor.
            const double eta2 = c.m.ior * c.m.ior;
            ASSERT_LE(std::fabs(entra.x - eta2 * sale.x), 1e-7 * entra.x + 1e-12);
            ASSERT_LE(std::fabs(entra.y - eta2 * sale.y), 1e-7 * entra.y + 1e-12);
            ASSERT_LE(std::fabs(entra.z - eta2 * sale.z), 1e-7 * entra.z + 1e-12);
        }
        EXPECT_GT(conLuz, 300);
    }
}

namespace {

// Mean weight of MuestrearBsdf's samples (luminance), failed ones counting
// 0: the directional albedo, delta lobes included; and its standard error.
struct Media {
    double valor, error;
};

Media AlbedoMuestreado(const MaterialFisico& m, V3 wo, int n, uint64_t semilla) {
    Azar azar(semilla);
    double s1 = 0.0, s2 = 0.0;
    for (int i = 0; i < n; ++i) {
        MuestraBsdf s;
        const double w = MuestrearBsdf(m, wo, azar(), azar(), azar(), s) ? Luminancia(s.peso) : 0.0;
        s1 += w;
        s2 += w * w;
    }
    const double media = s1 / n;
    return Media{media, std::sqrt(std::fmax(0.0, s2 / n - media * media) / n)};
}

// The integral of f |cos| over the sphere (luminance), by quadrature.
double AlbedoIntegrado(const MaterialFisico& m, V3 wo) {
    const Rejilla fina{40, 80};
    double total = 0.0;
    for (double v : fina.Integrar([&](V3 wi) { return Luminancia(EvaluarBsdf(m, wo, wi)) * std::fabs(wi.z); }))
        total += v;
    return total;
}

}  // namespace

// Rough white glass chooses reflection or refraction by each facet's own
// Fresnel, so no sample weighs more than 1 from either side: odds taken at
// the macro normal, near total internal reflection inside, left a few
// samples weighing twenty and the glass full of fireflies.
TEST(BsdfMuestreo, VidrioRugosoBlancoNoPesaMasDeUno) {
    for (const double rugosidad : {0.1, 0.3, 0.7})
        for (const double cz : {0.99, 0.5, 0.1, -0.1, -0.5, -0.99}) {
            SCOPED_TRACE("roughness " + std::to_string(rugosidad) + ", cos " + std::to_string(cz));
            const MaterialFisico m = Material(kBlanco, 0.0, rugosidad, 1.0);
            const V3 wo{std::sqrt(1.0 - cz * cz), 0.0, cz};
            Azar azar(11);
            double mayor = 0.0;
            for (int i = 0; i < 20000; ++i) {
                MuestraBsdf s;
                if (MuestrearBsdf(m, wo, azar(), azar(), azar(), s)) mayor = std::fmax(mayor, MayorComponente(s.peso));
            }
            EXPECT_LE(mayor, 1.0 + 1e-9);
        }
}

// A perfect white mirror and a perfect clear glass lose nothing: each sample
// weighs exactly 1, and the glass reflects with the odds of the exact Fresnel
// reflectance, all of it past the critical angle.
TEST(BsdfEnergia, EspejoYVidrioLisosBlancosNoPierdenNada) {
    const Caso casos[] = {
        {"white metal, roughness 0", Material(kBlanco, 1.0, 0.0)},
        {"white metal, alpha just under the delta threshold", Material(kBlanco, 1.0, 0.03)},
        {"clear glass, ior 1.5", Material(kBlanco, 0.0, 0.0, 1.0, 1.5)},
        {"clear glass, ior 1.33, just under the threshold", Material(kBlanco, 0.0, 0.03, 1.0, 1.33)},
        {"clear glass, ior 1: no interface", Material(kBlanco, 0.0, 0.4, 1.0, 1.0)},
    };
    constexpr int kN = 20000;
    Azar azar(3);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_TRUE(EsEspecular(c.m));
        // 135 and 150 degrees from outside are past the critical angle inside ior 1.33 and 1.5.
        for (double a : {0.0, 30.0, 60.0, 89.0, 180.0, 160.0, 150.0, 135.0, 100.0}) {
            SCOPED_TRACE(a);
            const V3 wo = Incidente(a);
            const double eta = wo.z > 0.0 ? c.m.ior : 1.0 / c.m.ior;
            const double f = c.m.metalico == 1.0 ? 1.0 : c.m.ior == 1.0 ? 0.0 : FresnelDielectrico(wo.z, eta);
            int reflejadas = 0;
            for (int i = 0; i < kN; ++i) {
                MuestraBsdf s;
                ASSERT_TRUE(MuestrearBsdf(c.m, wo, azar(), azar(), azar(), s));
                ASSERT_TRUE(s.especular);
                ASSERT_NEAR(s.peso.x, 1.0, 1e-12);
                ASSERT_NEAR(s.peso.y, 1.0, 1e-12);
                ASSERT_NEAR(s.peso.z, 1.0, 1e-12);
                reflejadas += s.wi.z * wo.z > 0.0;
            }
            EXPECT_NEAR(static_cast<double>(reflejadas) / kN, f, 5.0 * std::sqrt(f * (1.0 - f) / kN) + 1e-12);
        }
    }
}

// White materials whose lobes share out one interface's light: metal, glass
// from both sides, Lambert. No roughness nor angle gives more than comes in.
// Not so glTF's plastic, whose Lambert lobe takes 1 - F at the half vector
// whatever the mirror took at wo: from about 20 degrees smooth and 45
// rough it gives more than 1 (1.05 averaged over the hemisphere when
// smooth, 1.84 at 89 degrees); it is held to 1 near the normal only.
TEST(BsdfEnergia, AlbedoBlancoNoPasaDeUno) {
    const Caso casos[] = {
        {"white metal", Material(kBlanco, 1.0, 0.0)},
        {"clear glass", Material(kBlanco, 0.0, 0.0, 1.0)},
        {"white Lambert (ior 1)", Material(kBlanco, 0.0, 0.0, 0.0, 1.0)},
        {"white plastic", Material(kBlanco, 0.0, 0.0)},
        {"half metal, half glass", Material(kBlanco, 0.5, 0.0, 1.0)},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        for (double r : {0.0, 0.05, 0.1, 0.2, 0.3, 0.5, 0.7, 0.85, 1.0}) {
            SCOPED_TRACE(r);
            MaterialFisico m = c.m;
            m.rugosidad = r;
            for (double a : {0.0, 10.0, 20.0, 45.0, 70.0, 85.0, 89.5, 180.0, 150.0, 120.0, 95.0}) {
                if (c.m.metalico == 0.0 && c.m.transmision == 0.0 && c.m.ior != 1.0 && a > 10.0) continue;
                SCOPED_TRACE(a);
                const Media e = AlbedoMuestreado(m, Incidente(a), 20000, 5);
                EXPECT_LE(e.valor, 1.0 + 4.0 * e.error);
            }
        }
    }
}

// The sampled albedo is the integral of f |cos|: the weights and f agree in
// scale, and no direction where f is not 0 is left unsampled.
TEST(BsdfEnergia, AlbedoMuestreadoEsElIntegral) {
    const Caso casos[] = {
        {"plastic 0.5", Material({0.6, 0.3, 0.2}, 0.0, 0.5)},
        {"metal 0.7", Material({0.9, 0.6, 0.3}, 1.0, 0.7)},
        {"rough glass 0.5", Material({0.9, 0.9, 0.8}, 0.0, 0.5, 1.0)},
        {"mixed 0.6", Material({0.7, 0.7, 0.5}, 0.3, 0.6, 0.5)},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        for (double a : {15.0, 60.0, 165.0, 120.0}) {
            SCOPED_TRACE(a);
            const V3 wo = Incidente(a);
            const Media e = AlbedoMuestreado(c.m, wo, 200000, 9);
            EXPECT_NEAR(AlbedoIntegrado(c.m, wo), e.valor, 5.0 * e.error + 1e-3);
        }
    }
}

// Single scattering loses what GGX sends below the horizon. At normal
// incidence on a white metal of alpha 1 the albedo is 2 (1/2 - ln sqrt 2) =
// 1 - ln 2; the rest were integrated numerically (a grid twice as fine
// gives the same 5 digits): 1 % lost at roughness 0.3, 8 % at 0.5.
TEST(BsdfEnergia, MetalBlancoRugosoPierdeLoQueCae) {
    const struct {
        double rugosidad, grados, albedo, tolerancia;
    } casos[] = {
        {1.0, 0.0, 1.0 - std::numbers::ln2, 1e-5},
        {1.0, 60.0, 0.45069, 1e-4},
        {0.7, 0.0, 0.69775, 1e-4},
        {0.7, 60.0, 0.70397, 1e-4},
        {0.5, 0.0, 0.91581, 1e-4},
        {0.5, 60.0, 0.85726, 1e-4},
        {0.3, 0.0, 0.99067, 1e-4},
        {0.3, 60.0, 0.97509, 1e-4},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(::testing::Message() << "roughness " << c.rugosidad << " at " << c.grados << " degrees");
        EXPECT_NEAR(AlbedoIntegrado(Material(kBlanco, 1.0, c.rugosidad), Incidente(c.grados)), c.albedo, c.tolerancia);
    }
}

// Just over the delta threshold the rough lobes reflect and transmit what
// the delta lobes do. The smooth interface's exact reflectance and the rough
// lobes' Schlick part ways off the normal (0.050 against 0.042 at 45
// degrees); white glass only shares light differently between its two
// lobes, but the plastic keeps the gap, so it is held to small angles.
TEST(BsdfEnergia, CasiLisoComoLiso) {
    const struct {
        const char* nombre;
        MaterialFisico m;
        double hasta;  // degrees from the normal, on either side
    } casos[] = {
        {"white metal", Material(kBlanco, 1.0, 0.0), 90.0},
        {"tinted metal", Material({0.9, 0.6, 0.3}, 1.0, 0.0), 90.0},
        {"clear glass", Material(kBlanco, 0.0, 0.0, 1.0), 90.0},
        {"tinted glass", Material({0.9, 0.6, 0.3}, 0.0, 0.0, 1.0), 90.0},
        {"half metal, half glass", Material({0.7, 0.7, 0.5}, 0.5, 0.0, 0.5), 90.0},
        {"plastic", Material({0.6, 0.3, 0.2}, 0.0, 0.0), 25.0},
    };
    const double rugoso = 1.2 * std::sqrt(kAlfaEspecular), liso = 0.8 * std::sqrt(kAlfaEspecular);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        // 130 and 100: past the critical angle inside.
        for (double a : {0.0, 25.0, 45.0, 180.0, 160.0, 150.0, 130.0, 100.0}) {
            if (std::fmin(a, 180.0 - a) > c.hasta) continue;
            SCOPED_TRACE(a);
            MaterialFisico m = c.m;
            m.rugosidad = rugoso;
            const Media r = AlbedoMuestreado(m, Incidente(a), 100000, 17);
            m.rugosidad = liso;
            const Media l = AlbedoMuestreado(m, Incidente(a), 100000, 19);
            EXPECT_NEAR(r.valor, l.valor, 5e-3 + 4.0 * std::hypot(r.error, l.error));
        }
    }
}

// Grazing, degenerate and out-of-range inputs give finite values: no NaN nor
// infinity, pdf and f not negative, and nothing at all where wo lies in the
// surface.
TEST(BsdfEvaluar, EntradasDegeneradasDanValoresFinitos) {
    const Caso casos[] = {
        {"roughness 0", Material({0.6, 0.3, 0.2}, 0.0, 0.0, 0.5)},
        {"roughness 1", Material({0.6, 0.3, 0.2}, 0.0, 1.0, 0.5)},
        {"alpha at the delta threshold", Material({0.6, 0.3, 0.2}, 0.5, std::sqrt(kAlfaEspecular), 0.5)},
        {"metallic 0.5", Material({0.9, 0.6, 0.3}, 0.5, 0.4)},
        {"ior 1, rough glass", Material({0.9, 0.9, 0.9}, 0.0, 0.5, 1.0, 1.0)},
        {"ior barely over 1", Material({0.9, 0.9, 0.9}, 0.0, 0.5, 1.0, 1.0 + 1e-9)},
        {"ior under 1", Material({0.9, 0.9, 0.9}, 0.0, 0.5, 1.0, 0.75)},
        {"black base", Material({0.0, 0.0, 0.0}, 0.3, 0.5, 0.5)},
        {"out of range", Material({-1.0, INFINITY, NAN}, 1.5, -0.5, NAN, -2.0)},
    };
    const V3 dirs[] = {
        {0.0, 0.0, 1.0}, {0.0, 0.0, -1.0}, {1.0, 0.0, 0.0},   {0.6, 0.8, 0.0},  {std::sqrt(1.0 - 1e-20), 0.0, 1e-10},
        {0.6, 0.0, 0.8}, {-0.6, 0.0, 0.8}, {-0.6, 0.0, -0.8}, {0.6, 0.0, -0.8}, {std::sqrt(1.0 - 1e-20), 0.0, -1e-10},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        for (V3 wo : dirs)
            for (V3 wi : dirs) {
                SCOPED_TRACE(::testing::Message()
                             << wo.x << " " << wo.y << " " << wo.z << " -> " << wi.x << " " << wi.y << " " << wi.z);
                const V3 f = EvaluarBsdf(c.m, wo, wi);
                const double pdf = PdfBsdf(c.m, wo, wi);
                ASSERT_TRUE(Finito(f));
                ASSERT_GE(std::fmin(f.x, std::fmin(f.y, f.z)), 0.0);
                ASSERT_TRUE(std::isfinite(pdf));
                ASSERT_GE(pdf, 0.0);
                if (wo.z == 0.0) {
                    ASSERT_TRUE(f.x == 0.0 && f.y == 0.0 && f.z == 0.0 && pdf == 0.0);
                }
            }
        Azar azar(13);
        for (V3 wo : dirs)
            for (int i = 0; i < 200; ++i) {
                const double u[3] = {i < 8 ? (i & 1) * (1.0 - 0x1p-53) : azar(),
                                     i < 8 ? (i >> 1 & 1) * (1.0 - 0x1p-53) : azar(),
                                     i < 8 ? (i >> 2 & 1) * (1.0 - 0x1p-53) : azar()};
                MuestraBsdf s;
                const bool hay = MuestrearBsdf(c.m, wo, u[0], u[1], u[2], s);
                if (wo.z == 0.0) {
                    ASSERT_FALSE(hay);
                }
                if (!hay) continue;
                ASSERT_TRUE(Finito(s.wi) && Finito(s.peso) && std::isfinite(s.pdf));
                ASSERT_NEAR(Largo(s.wi), 1.0, 1e-9);
            }
    }
}

TEST(BsdfEvaluar, EsEspecularSoloSinLobulosRugosos) {
    const struct {
        const char* nombre;
        MaterialFisico m;
        bool especular;
    } casos[] = {
        {"smooth metal", Material({0.9, 0.6, 0.3}, 1.0, 0.0), true},
        {"smooth glass", Material({0.9, 0.9, 0.9}, 0.0, 0.0, 1.0), true},
        {"smooth metal over smooth glass", Material({0.9, 0.9, 0.9}, 0.4, 0.02, 1.0), true},
        {"smooth plastic: Lambert under the mirror", Material({0.9, 0.9, 0.9}, 0.0, 0.0), false},
        {"smooth, black plastic: the mirror alone", Material({0.0, 0.0, 0.0}, 0.0, 0.0), true},
        {"rough metal", Material({0.9, 0.6, 0.3}, 1.0, 0.2), false},
        {"rough glass", Material({0.9, 0.9, 0.9}, 0.0, 0.2, 1.0), false},
        {"rough glass of ior 1: straight through", Material({0.9, 0.9, 0.9}, 0.0, 0.5, 1.0, 1.0), true},
        {"alpha just over the threshold", Material({0.9, 0.9, 0.9}, 1.0, std::sqrt(kAlfaEspecular) * 1.001), false},
    };
    for (const auto& c : casos) EXPECT_EQ(EsEspecular(c.m), c.especular) << c.nombre;
}
