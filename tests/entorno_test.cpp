// The environment: where its map is seen (the convention and the turn),
// that its samples go where its light is and estimate its integral, and that
// a map file that cannot be read gives one line naming it.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#ifndef _WIN32
#include <OpenEXR/ImfRgbaFile.h>
#endif

#include "carpeta_temporal.h"
#include "scene/entorno.h"

namespace {

constexpr double PI = 3.14159265358979323846;

Entorno ConMapa(int32_t ancho, int32_t alto, V3 giroGrados, double intensidad, V3 (*texel)(int32_t, int32_t)) {
    Entorno e;
    e.imagen.ancho = ancho;
    e.imagen.alto = alto;
    for (int32_t y = 0; y < alto; ++y)
        for (int32_t x = 0; x < ancho; ++x) {
            const V3 t = texel(x, y);
            e.imagen.rgb.insert(e.imagen.rgb.end(), {float(t.x), float(t.y), float(t.z)});
        }
    e.giroGrados = giroGrados;
    e.intensidad = intensidad;
    PrepararEntorno(e);
    return e;
}

// Each texel holds its own centre's (u, v), which the blend keeps exactly
// between centres: the radiance is the map point a direction sees.
constexpr int32_t kAnchoUV = 64, kAltoUV = 32;
V3 TexelUV(int32_t x, int32_t y) { return V3{(x + 0.5) / kAnchoUV, (y + 0.5) / kAltoUV, 0.0}; }

TEST(Entorno, MapaVistoSegunSuConvencionYSuGiro) {
    struct Caso {
        V3 giro, dir;
        double u, v;
    };
    const double s = std::sqrt(0.5);
    const std::vector<Caso> casos = {
        {{0, 0, 0}, {1, 0, 0}, 0.5, 0.5},     // the picture's centre faces +x
        {{0, 0, 0}, {0, 0, -1}, 0.25, 0.5},   // Blender's +Y
        {{0, 0, 0}, {0, 0, 1}, 0.75, 0.5},
        {{0, 0, 0}, {s, s, 0}, 0.5, 0.25},    // up towards the top row
        {{0, 0, 0}, {s, -s, 0}, 0.5, 0.75},
        {{0, 90, 0}, {0, 0, -1}, 0.5, 0.5},   // about y, right-handed: +x goes to -z
        {{0, 0, 90}, {0, 1, 0}, 0.5, 0.5},    // about z: +x goes up
        {{90, 90, 0}, {s, 0, -s}, 0.5, 0.25}, // x first, then y
        {{90, 0, 0}, {s, 0, s}, 0.5, 0.25},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << "rotate " << c.giro.x << " " << c.giro.y << " " << c.giro.z << ", dir "
                                        << c.dir.x << " " << c.dir.y << " " << c.dir.z);
        const Entorno e = ConMapa(kAnchoUV, kAltoUV, c.giro, 2.0, TexelUV);
        const V3 l = e.Radiancia(c.dir);
        EXPECT_NEAR(l.x, 2.0 * c.u, 1e-6);
        EXPECT_NEAR(l.y, 2.0 * c.v, 1e-6);
    }
}

constexpr int32_t kAnchoBrillo = 32, kAltoBrillo = 16, kXBrillo = 5, kYBrillo = 4;
V3 TexelBrillante(int32_t x, int32_t y) {
    return x == kXBrillo && y == kYBrillo ? V3{1000, 900, 800} : V3{0.01, 0.01, 0.01};
}

TEST(Entorno, MuestrasVanHaciaElTexelBrillante) {
    const Entorno e = ConMapa(kAnchoBrillo, kAltoBrillo, {0, 90, 0}, 1.0, TexelBrillante);
    // The bright texel's centre, by the map's convention, turned by Ry(90°).
    const double u = (kXBrillo + 0.5) / kAnchoBrillo, v = (kYBrillo + 0.5) / kAltoBrillo;
    const double theta = PI * v, fi = 2.0 * PI * (u - 0.5);
    const V3 m{std::sin(theta) * std::cos(fi), std::cos(theta), std::sin(theta) * std::sin(fi)};
    const V3 hacia{m.z, m.y, -m.x};
    EXPECT_NEAR(e.Radiancia(hacia).x, 1000.0, 1e-6);

    std::mt19937_64 azar(5);
    std::uniform_real_distribution<double> uni(0.0, 1.0);
    constexpr int kMuestras = 20000;
    int cerca = 0;
    // The blend spreads the texel over its neighbours, and their block of
    // 3 x 3 is drawn from: its corners are 1.5 sqrt(2) texels away.
    const double radio = 2.2 * PI / kAltoBrillo;
    for (int k = 0; k < kMuestras; ++k) {
        V3 dir, l;
        double pdf;
        ASSERT_TRUE(e.Muestrear(uni(azar), uni(azar), dir, l, pdf));
        ASSERT_NEAR(Largo(dir), 1.0, 1e-12);
        ASSERT_NEAR(e.Pdf(dir), pdf, 1e-7 * pdf);
        const V3 r = e.Radiancia(dir);
        ASSERT_NEAR(Largo(r - l), 0.0, 1e-9 * (1.0 + Largo(l)));
        if (std::acos(std::clamp(Punto3(dir, hacia), -1.0, 1.0)) < radio) ++cerca;
    }
    EXPECT_GT(cerca, 0.95 * kMuestras);
}

V3 TexelVariado(int32_t x, int32_t y) {
    const unsigned h = unsigned(x * 7919 + y * 104729) * 2654435761u;
    const V3 fondo{(h % 1000) / 1000.0, ((h >> 10) % 1000) / 1000.0, ((h >> 20) % 1000) / 1000.0};
    return x == 3 && y == 9 ? V3{40, 30, 20} : fondo;
}
V3 TexelPolar(int32_t, int32_t y) { return y == 0 ? V3{5, 5, 5} : V3{}; }  // light at the zenith alone

// The integral of the radiance over the sphere, by equal solid angles.
V3 Cuadratura(const Entorno& e) {
    constexpr int kAnillos = 1500, kRayos = 3000;
    V3 suma{};
    for (int i = 0; i < kAnillos; ++i) {
        const double z = 1.0 - 2.0 * (i + 0.5) / kAnillos, rho = std::sqrt(1.0 - z * z);
        for (int j = 0; j < kRayos; ++j) {
            const double fi = 2.0 * PI * (j + 0.5) / kRayos;
            suma += e.Radiancia(V3{rho * std::cos(fi), z, rho * std::sin(fi)});
        }
    }
    return suma * (4.0 * PI / (double(kAnillos) * kRayos));
}

TEST(Entorno, MuestrasEstimanLaIntegralDelMapa) {
    struct Caso {
        const char* nombre;
        Entorno e;
    };
    const std::vector<Caso> casos = {
        {"varied map, turned", ConMapa(24, 12, {30, 45, 60}, 1.5, TexelVariado)},
        {"light at a pole", ConMapa(16, 8, {0, 0, 20}, 1.0, TexelPolar)},
        {"constant sky", EntornoConstante({0.2, 0.5, 1.0}, 3.0)},
    };
    std::mt19937_64 azar(9);
    std::uniform_real_distribution<double> uni(0.0, 1.0);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const double exacta = Luminancia(Cuadratura(c.e));
        constexpr int kMuestras = 200000;
        double suma = 0.0, suma2 = 0.0;
        for (int k = 0; k < kMuestras; ++k) {
            V3 dir, l;
            double pdf, f = 0.0;
            if (c.e.Muestrear(uni(azar), uni(azar), dir, l, pdf)) f = Luminancia(l) / pdf;
            suma += f;
            suma2 += f * f;
        }
        const double media = suma / kMuestras;
        const double error = std::sqrt(std::max(0.0, suma2 / kMuestras - media * media) / kMuestras);
        EXPECT_NEAR(media, exacta, 4.5 * error + 1e-4 * exacta);
        EXPECT_LT(error, 0.01 * exacta);
        // The texels' own sum, as light selection weighs the sky, is near the
        // blend's integral; a lit row of eight at the pole, blended past its
        // centre, is the worst of these.
        EXPECT_NEAR(Luminancia(c.e.integral), exacta, 0.1 * exacta);
        EXPECT_DOUBLE_EQ(c.e.Potencia(2.0), PI * 4.0 * Luminancia(c.e.integral));
    }
}

TEST(Entorno, CieloNegroNoDaMuestras) {
    V3 dir, l;
    double pdf;
    const Entorno negro = EntornoConstante({0, 0, 0});
    EXPECT_FALSE(negro.Muestrear(0.3, 0.7, dir, l, pdf));
    EXPECT_EQ(negro.Pdf({0, 1, 0}), 0.0);
    const Entorno mapaNegro = ConMapa(8, 4, {}, 1.0, [](int32_t, int32_t) { return V3{}; });
    EXPECT_FALSE(mapaNegro.Muestrear(0.3, 0.7, dir, l, pdf));
    EXPECT_EQ(mapaNegro.Pdf({0, 1, 0}), 0.0);
}

// A Radiance file of flat RGBE texels (under 8 wide, so never run-length).
std::string Hdr(int ancho, int alto, const std::vector<unsigned char>& rgbe) {
    return "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y " + std::to_string(alto) + " +X " + std::to_string(ancho) + "\n" +
           std::string(rgbe.begin(), rgbe.end());
}

TEST(Entorno, LeeMapasHdrYExr) {
    CarpetaTemporal carpeta;
    // Exponent 136 makes a mantissa m the value m; rows from the top.
    std::vector<unsigned char> rgbe;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) rgbe.insert(rgbe.end(), {(unsigned char)(10 * y + x + 1), 2, 4, 136});
    EscribirFichero("cielo.HDR", Hdr(3, 2, rgbe));
    Entorno e;
    std::string error;
    ASSERT_TRUE(EntornoDeMapa("cielo.HDR", 0.5, {}, e, error)) << error;
    ASSERT_EQ(e.imagen.ancho, 3);
    ASSERT_EQ(e.imagen.alto, 2);
    EXPECT_FLOAT_EQ(e.imagen.rgb[0], 1.0f);
    EXPECT_FLOAT_EQ(e.imagen.rgb[(1 * 3 + 2) * 3], 13.0f);
    EXPECT_FLOAT_EQ(e.imagen.rgb[(1 * 3 + 2) * 3 + 2], 4.0f);
    EXPECT_GT(MayorComponente(e.integral), 0.0);
#ifndef _WIN32
    {
        // Compressed halves with a data window away from the origin, as tools write them.
        const Imath::Box2i ventana({2, 5}, {4, 6});
        Imf::Header h(ventana, ventana);
        h.compression() = Imf::ZIP_COMPRESSION;
        std::vector<Imf::Rgba> px(6);
        for (int i = 0; i < 6; ++i) px[std::size_t(i)] = Imf::Rgba(0.5f * i, 2.0f, 3.25f, 1.0f);
        Imf::RgbaOutputFile f("cielo.exr", h, Imf::WRITE_RGB);
        f.setFrameBuffer(px.data() - 2 - 5 * 3, 1, 3);
        f.writePixels(2);
    }
    ASSERT_TRUE(EntornoDeMapa("cielo.exr", 1.0, {}, e, error)) << error;
    ASSERT_EQ(e.imagen.ancho, 3);
    ASSERT_EQ(e.imagen.alto, 2);
    EXPECT_FLOAT_EQ(e.imagen.rgb[4 * 3], 2.0f);
    EXPECT_FLOAT_EQ(e.imagen.rgb[4 * 3 + 2], 3.25f);
#endif
}

TEST(Entorno, MapaIlegibleDaUnaLineaConSuNombre) {
    CarpetaTemporal carpeta;
    std::vector<unsigned char> rgbe(4 * 3 * 2, 128);
    EscribirFichero("texto.hdr", "just some words\n");
    EscribirFichero("corta.hdr", "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 2");
    EscribirFichero("enorme.hdr", Hdr(100000, 100000, rgbe));
    EscribirFichero("basura.exr", std::string("\x76\x2f\x31\x01\x02\x00\x00\x00", 8) + "not a header at all");
    EscribirFichero("cielo.png", Hdr(3, 2, rgbe));
    std::filesystem::create_directory("carpeta.exr");
    std::vector<std::string> nombres = {"falta.hdr", "falta.exr", "texto.hdr", "corta.hdr", "enorme.hdr",
                                        "basura.exr", "cielo.png", "carpeta.exr"};
#ifndef _WIN32
    {
        Imf::Header h(64, 64);
        std::vector<Imf::Rgba> px(64 * 64, Imf::Rgba(1.0f, 1.0f, 1.0f, 1.0f));
        Imf::RgbaOutputFile f("entera.exr", h, Imf::WRITE_RGB);
        f.setFrameBuffer(px.data(), 1, 64);
        f.writePixels(64);
    }
    const std::string entera = LeerFichero("entera.exr");
    EscribirFichero("cortada.exr", entera.substr(0, entera.size() / 2));
    nombres.push_back("cortada.exr");
#endif
    for (const std::string& nombre : nombres) {
        SCOPED_TRACE(nombre);
        Entorno e = EntornoConstante({1, 1, 1});
        std::string error;
        EXPECT_FALSE(EntornoDeMapa(nombre, 1.0, {}, e, error));
        EXPECT_EQ(error.rfind(nombre + ": ", 0), 0u) << error;
        EXPECT_GT(error.size(), nombre.size() + 2);
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        // What is left is a black sky.
        V3 dir, l;
        double pdf;
        EXPECT_EQ(MayorComponente(e.Radiancia({0, 1, 0})), 0.0);
        EXPECT_FALSE(e.Muestrear(0.5, 0.5, dir, l, pdf));
    }
}

}  // namespace
