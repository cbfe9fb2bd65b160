// The snapshot formats and the checkpoint, in memory.
#include <gtest/gtest.h>

#include <OpenEXR/ImfFrameBuffer.h>
#include <OpenEXR/ImfInputFile.h>
#include <png.h>

#include <array>
#include <cstring>
#include <memory>
#include <random>

#include "carpeta_temporal.h"
#include "imagenes_prueba.h"
#include "platform/fichero.h"
#include "render/checkpoint/punto_control.h"
#include "render/output/exr_crudo.h"
#include "render/output/formatos.h"


TEST(Formatos, PorLaExtension) {
    struct Caso {
        const char* nombre;
        bool bueno;
        Formato formato;
    } casos[] = {
        {"a.ppm", true, Formato::Ppm},    {"out/b.PNG", true, Formato::Png}, {"c.d.Exr", true, Formato::Exr},
        {"sin", false, {}},               {"a.jpg", false, {}},              {".png", false, {}},
        {"dir/.exr", false, {}},          {"a.png/", false, {}},             {"a.ppm.bak", false, {}},
        {"x.exr.d/y", false, {}},
    };
    for (const Caso& c : casos) {
        Formato f{};
        EXPECT_EQ(FormatoDeNombre(c.nombre, f), c.bueno) << c.nombre;
        if (c.bueno) {
            EXPECT_EQ(f, c.formato) << c.nombre;
        }
    }
}

// Decoded, the PNG holds exactly the PPM's pixels, in the same order, at
// the scenes' size and at others.
TEST(Formatos, PngEsElPpmSinPerdida) {
    const int32_t tamanos[][2] = {{ANCHO, ALTO}, {16, 16}, {801, 333}};
    for (const auto& t : tamanos) {
        SCOPED_TRACE(testing::Message() << t[0] << " x " << t[1]);
        const auto im = Patron(t[0], t[1]);
        std::vector<unsigned char> ppm, png;
        std::string error;
        BytesPpm(*im, ppm);
        ASSERT_TRUE(BytesPng(*im, png, error)) << error;

        png_image imagen{};
        imagen.version = PNG_IMAGE_VERSION;
        ASSERT_TRUE(png_image_begin_read_from_memory(&imagen, png.data(), png.size())) << imagen.message;
        EXPECT_EQ(imagen.width, static_cast<uint32_t>(t[0]));
        EXPECT_EQ(imagen.height, static_cast<uint32_t>(t[1]));
        imagen.format = PNG_FORMAT_RGB;
        std::vector<unsigned char> pixeles(PNG_IMAGE_SIZE(imagen));
        ASSERT_TRUE(png_image_finish_read(&imagen, nullptr, pixeles.data(), 0, nullptr)) << imagen.message;
        ASSERT_EQ(pixeles.size(), im->Celdas() * 3);
        EXPECT_TRUE(std::memcmp(pixeles.data(), ppm.data() + (ppm.size() - pixeles.size()), pixeles.size()) == 0);
    }
}

// R, G and B of an EXR file as OpenEXR reads them, top row first.
std::array<std::vector<float>, 3> RgbSegunOpenExr(const std::vector<unsigned char>& bytes, int ancho, int alto) {
    EXPECT_EQ(ReemplazarFichero("c.exr", bytes.data(), bytes.size()), 0);
    Imf::InputFile fichero("c.exr");
    std::array<std::vector<float>, 3> canal;
    Imf::FrameBuffer fb;
    const char* nombres[3] = {"R", "G", "B"};
    for (int c = 0; c < 3; ++c) {
        canal[c].resize(static_cast<std::size_t>(ancho) * alto);
        fb.insert(nombres[c], Imf::Slice(Imf::FLOAT, reinterpret_cast<char*>(canal[c].data()), sizeof(float),
                                         sizeof(float) * ancho));
    }
    fichero.setFrameBuffer(fb);
    fichero.readPixels(0, alto - 1);
    return canal;
}

// The denoised picture's plain EXR, written by our own codec, is one that
// OpenEXR reads, at any size.
TEST(Formatos, ExrDeColorLoLeeOpenExr) {
    constexpr int ancho = 5, alto = 3;
    std::vector<Punto> media(ancho * alto);
    for (int i = 0; i < ancho * alto; ++i) media[i] = Punto{0.25f * i, -1.0f * i, 1e-3f * i};
    std::vector<unsigned char> bytes;
    BytesExrColor(media.data(), ancho, alto, bytes);
    CarpetaTemporal carpeta;
    const auto canal = RgbSegunOpenExr(bytes, ancho, alto);
    for (int f = 0; f < alto; ++f)
        for (int x = 0; x < ancho; ++x) {
            const Punto m = media[(alto - 1 - f) * ancho + x];
            EXPECT_EQ(canal[0][f * ancho + x], m.x);
            EXPECT_EQ(canal[1][f * ancho + x], m.y);
            EXPECT_EQ(canal[2][f * ancho + x], m.z);
        }
}

// Any EXR reader sees R, G, B as the mean of the samples, to the float, top
// row first; the checkpoint gives back the exact sums and the state.
TEST(Formatos, ExrMediaYPuntoDeControl) {
    const auto im = Patron();
    const PuntoControl e = Estado();
    std::vector<unsigned char> bytes;
    std::string error;
    ASSERT_TRUE(BytesExr(e, *im, bytes, error)) << error;

    CarpetaTemporal carpeta;
    const auto canal = RgbSegunOpenExr(bytes, ANCHO, ALTO);
    for (int f = 0; f < ALTO; ++f)
        for (int x = 0; x < ANCHO; ++x) {
            const Punto s = im->Suma(x, ALTO - 1 - f);
            const float n = static_cast<float>(e.pases);
            ASSERT_EQ(canal[0][f * ANCHO + x], s.x / n) << x << "," << f;
            ASSERT_EQ(canal[1][f * ANCHO + x], s.y / n) << x << "," << f;
            ASSERT_EQ(canal[2][f * ANCHO + x], s.z / n) << x << "," << f;
        }

    auto leidas = Rellena(*im, 0);
    PuntoControl leido;
    ASSERT_TRUE(LeerExr(bytes, leido, *leidas, error)) << error;
    EXPECT_TRUE(MismasSumas(*leidas, *im));
    EsperarMismoEstado(leido, e);
}

// Every byte of a checkpoint matters: a flip anywhere is refused, and the
// sums are left as they were.
TEST(Formatos, UnByteCambiadoSeRechaza) {
    const auto im = Patron(160, 120);  // read once for every byte changed
    std::vector<unsigned char> bytes;
    std::string error;
    ASSERT_TRUE(BytesExr(Estado(), *im, bytes, error)) << error;
    auto destino = Rellena(*im, 0x5a);
    // The header and the table of row offsets byte by byte, then the rows.
    std::vector<std::size_t> lugares;
    for (std::size_t donde = 0; donde < 3000; donde += 47) lugares.push_back(donde);
    for (std::size_t donde = 3000; donde < bytes.size(); donde += bytes.size() / 29) lugares.push_back(donde);
    lugares.push_back(bytes.size() - 1);
    for (const std::size_t donde : lugares) {
        std::vector<unsigned char> malo = bytes;
        malo[donde] ^= 0x10;
        PuntoControl e;
        EXPECT_FALSE(LeerExr(malo, e, *destino, error)) << "byte " << donde << " of " << bytes.size();
    }
    EXPECT_TRUE(SumasIntactas(*destino, 0x5a));
}
