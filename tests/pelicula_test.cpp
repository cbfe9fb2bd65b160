// Films of sizes other than the built-in scenes' through every output: the
// conversion, the PPM, PNG and EXR writers, the checkpoint and its backup.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "imagenes_prueba.h"
#include "render/checkpoint/punto_control.h"
#include "render/film/buffers.h"
#include "render/film/respaldo.h"
#include "render/film/teselas.h"
#include "render/output/exr_crudo.h"
#include "render/output/formatos.h"

namespace {

// Square and tiny; wider than a tile band and of odd height, so neither
// conversion bands, tiles nor rows come out whole.
const int32_t kTamanos[][2] = {{16, 16}, {801, 333}};

struct OtroTamano : ::testing::Test {
    int32_t total = TOTAL;
    void TearDown() override { TOTAL = total; }
};

}  // namespace

TEST_F(OtroTamano, ConversionYPpm) {
    for (const auto& t : kTamanos) {
        SCOPED_TRACE(testing::Message() << t[0] << " x " << t[1]);
        const auto im = Patron(t[0], t[1]);
        TOTAL = 2;
        Volcar(*im);
        std::vector<unsigned char> ppm;
        BytesPpm(*im, ppm);
        const std::string cabecera = "P6 " + std::to_string(t[0]) + " " + std::to_string(t[1]) + " 255\n";
        ASSERT_EQ(ppm.size(), BytesDePpm(t[0], t[1]));
        ASSERT_EQ(ppm.size(), cabecera.size() + std::size_t(t[0]) * t[1] * 3);
        EXPECT_EQ(std::string(ppm.begin(), ppm.begin() + cabecera.size()), cabecera);
        const unsigned char* p = ppm.data() + cabecera.size();
        for (int y = t[1] - 1; y >= 0; --y)
            for (int x = 0; x < t[0]; ++x, p += 3) {
                const Punto s = im->Suma(x, y);
                const Pixel e = CrearPixel(float(s.x * 0.5), float(s.y * 0.5), float(s.z * 0.5));
                const Pixel q = im->Imagen(x, y);
                ASSERT_TRUE(q.r == e.r && q.g == e.g && q.b == e.b) << x << "," << y;
                ASSERT_EQ(im->Pantalla(x, y).load(), q.r + 256u * q.g + 65536u * q.b) << x << "," << y;
                ASSERT_TRUE(p[0] == q.r && p[1] == q.g && p[2] == q.b) << x << "," << y;
            }
        std::vector<unsigned char> png;
        std::string error;
        EXPECT_TRUE(BytesPng(*im, png, error)) << error;
    }
}

// Written and read back at its own size, by either codec; a film of the
// scenes' size refuses it, naming both sizes.
TEST_F(OtroTamano, PuntoDeControlIdaYVuelta) {
    for (const auto& t : kTamanos) {
        SCOPED_TRACE(testing::Message() << t[0] << " x " << t[1]);
        const auto im = Patron(t[0], t[1]);
        const PuntoControl e = Estado();
        std::vector<unsigned char> bytes, crudos;
        std::string error;
        ASSERT_TRUE(BytesExr(e, *im, bytes, error)) << error;
        ASSERT_TRUE(BytesExrCrudo(e, *im, crudos));
        EXPECT_TRUE(bytes == crudos) << "the two codecs differ";
        for (const bool crudo : {false, true}) {
            auto leida = Rellena(*im, 0);
            PuntoControl l;
            ASSERT_TRUE(crudo ? LeerExrCrudo(bytes, l, *leida, error) : LeerExr(bytes, l, *leida, error)) << error;
            EXPECT_TRUE(MismasSumas(*leida, *im));
            EsperarMismoEstado(l, e);

            auto grande = Patron();
            const auto antes = Rellena(*grande, 0x5a);
            EXPECT_FALSE(crudo ? LeerExrCrudo(bytes, l, *antes, error) : LeerExr(bytes, l, *antes, error));
            EXPECT_EQ(error, "the picture is " + std::to_string(t[0]) + " x " + std::to_string(t[1]) +
                                 ", not 800 x 600");
            EXPECT_TRUE(SumasIntactas(*antes, 0x5a));
        }
    }
}

// The backup puts back the whole picture, or exactly the tiles added since
// the pass began, edge tiles included.
TEST_F(OtroTamano, RespaldoDeTodoYDeTeselas) {
    for (const auto& t : kTamanos) {
        SCOPED_TRACE(testing::Message() << t[0] << " x " << t[1]);
        const auto original = Patron(t[0], t[1]);
        Pelicula p;
        NuevaPelicula(p, t[0], t[1], CanalesPelicula{true, true});
        CopiarSumas(p, *original);
        auto pisar = [&](const Tesela& z) {
            for (int x = z.x0; x < z.x1; ++x)
                for (int y = z.y0; y < z.y1; ++y) p.Suma(x, y).x += 1.0f;
        };
        RespaldarTodo(p);
        pisar(Tesela{0, t[0], 0, t[1]});
        RestaurarRespaldo(p);
        EXPECT_TRUE(MismasSumas(p, *original)) << "the whole copy";

        EmpezarRespaldoDeTeselas(p);
        const int32_t teselas = TeselasDe(t[0], t[1]);
        int32_t celdas = 0;
        for (int32_t i = 0; i < teselas; ++i) {
            const Tesela z = LaTesela(t[0], t[1], i);
            celdas += (z.x1 - z.x0) * (z.y1 - z.y0);
            if (i % 2 == 0) RespaldarTesela(p, i);
            pisar(z);  // an odd tile changed without its backup stays changed
        }
        EXPECT_EQ(celdas, t[0] * t[1]) << "the tiles must cover the picture once";
        RestaurarRespaldo(p);
        for (int32_t i = 0; i < teselas; ++i) {
            const Tesela z = LaTesela(t[0], t[1], i);
            for (int x = z.x0; x < z.x1; ++x)
                for (int y = z.y0; y < z.y1; ++y) {
                    const float esperado = original->Suma(x, y).x + (i % 2 == 0 ? 0.0f : 1.0f);
                    ASSERT_EQ(p.Suma(x, y).x, esperado) << "tile " << i << " at " << x << "," << y;
                }
        }
    }
}
