// The checkpoint written and read without OpenEXR. Where OpenEXR is there
// too (Linux), the two must agree byte for byte and verdict for verdict:
// that is what lets a checkpoint of either system resume on the other.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <limits>

#include "imagenes_prueba.h"
#include "render/exr_crudo.h"

namespace {

// The format tests' picture, with a not-a-number channel too.
std::unique_ptr<Pelicula> Muestra() {
    auto im = Patron();
    im->Suma(5, 7).y = std::numeric_limits<float>::quiet_NaN();
    return im;
}

// The format tests' state, the first pass of a default run, the last pass
// but one with no time, and threads with independent draws.
std::vector<PuntoControl> Estados() {
    PuntoControl b;
    b.pases = 1;
    b.generador = 12345;
    PuntoControl c = Estado();
    c.pases = INT32_MAX - 1;
    c.repartido = false;
    c.milisegundos = 0;
    PuntoControl d = Estado();  // threads with independent draws
    d.aleatorio = true;
    return {Estado(), b, c, d};
}

}  // namespace

#ifndef _WIN32
#include "render/punto_control.h"

TEST(ExrCrudo, LosMismosBytesQueOpenExrYSeLeenUnoAOtro) {
    const auto im = Muestra();
    for (const PuntoControl& e : Estados()) {
        std::vector<unsigned char> nuestros, deOpenExr;
        std::string error;
        ASSERT_TRUE(BytesExrCrudo(e, *im, nuestros));
        ASSERT_TRUE(BytesExr(e, *im, deOpenExr, error)) << error;
        ASSERT_EQ(nuestros.size(), deOpenExr.size());
        EXPECT_TRUE(nuestros == deOpenExr) << "pases " << e.pases;

        auto leida = Rellena(*im, 0);
        PuntoControl l;
        ASSERT_TRUE(LeerExrCrudo(deOpenExr, l, *leida, error)) << error;
        EXPECT_TRUE(MismasSumas(*leida, *im));
        EsperarMismoEstado(l, e);
        ASSERT_TRUE(LeerExr(nuestros, l, *leida, error)) << error;
        EXPECT_TRUE(MismasSumas(*leida, *im));
    }
}

// Every damage gets the verdict, and the words, that OpenEXR's reader gives
// it, except where OpenEXR cannot open it or read its rows (OpenEXR may
// stop at a damage earlier or later than our reader does).
TEST(ExrCrudo, UnFicheroDanadoSeRechazaComoConOpenExr) {
    const auto im = Muestra();
    const PuntoControl e = Estados()[0];
    std::vector<unsigned char> bueno;
    ASSERT_TRUE(BytesExrCrudo(e, *im, bueno));
    std::vector<std::vector<unsigned char>> malos;
    for (std::size_t donde = 0; donde < 6000; donde += 97) {
        malos.push_back(bueno);
        malos.back()[donde] ^= 0x10;
    }
    for (std::size_t donde = 6000; donde < bueno.size(); donde += bueno.size() / 29) {
        malos.push_back(bueno);
        malos.back()[donde] ^= 0x10;
    }
    malos.emplace_back(bueno.begin(), bueno.end() - 1);  // cut short
    std::vector<unsigned char> despues;
    ASSERT_TRUE(BytesExrCrudo(e, *im, despues, VERSION_PUNTO_CONTROL + 1));
    malos.push_back(despues);
    ASSERT_TRUE(BytesExrCrudo(e, *im, despues, 1));
    malos.push_back(despues);
    auto destino = Rellena(*im, 0x5a);
    for (std::size_t i = 0; i < malos.size(); ++i) {
        PuntoControl l;
        std::string nuestro, suyo;
        const bool leeNuestro = LeerExrCrudo(malos[i], l, *destino, nuestro);
        const bool leeSuyo = LeerExr(malos[i], l, *destino, suyo);
        EXPECT_FALSE(leeNuestro) << "case " << i;
        EXPECT_FALSE(leeSuyo) << "case " << i;
        if (suyo != NO_ES_EXR && suyo != FILAS_ILEGIBLES) {
            EXPECT_EQ(nuestro, suyo) << "case " << i;
        }
    }
    EXPECT_TRUE(SumasIntactas(*destino, 0x5a)) << "a rejected file wrote the sums";
}
#endif

// Everywhere: what is written reads back whole, and any byte changed, the
// file cut short, a later format or another file altogether is refused
// without touching the sums.
TEST(ExrCrudo, IdaYVueltaYRechazos) {
    const auto im = Muestra();
    for (const PuntoControl& e : Estados()) {
        std::vector<unsigned char> bytes;
        ASSERT_TRUE(BytesExrCrudo(e, *im, bytes));
        auto leida = Rellena(*im, 0);
        PuntoControl l;
        std::string error;
        ASSERT_TRUE(LeerExrCrudo(bytes, l, *leida, error)) << error;
        EXPECT_TRUE(MismasSumas(*leida, *im));
        EsperarMismoEstado(l, e);
    }
    std::vector<unsigned char> bueno, despues, antes;
    ASSERT_TRUE(BytesExrCrudo(Estados()[0], *im, bueno));
    ASSERT_TRUE(BytesExrCrudo(Estados()[0], *im, despues, VERSION_PUNTO_CONTROL + 1));
    ASSERT_TRUE(BytesExrCrudo(Estados()[0], *im, antes, 1));
    struct Caso {
        std::vector<unsigned char> bytes;
        std::string error;
    } casos[] = {
        {{}, NO_ES_EXR},
        {{'P', '6', ' ', '8'}, NO_ES_EXR},
        {std::vector<unsigned char>(bueno.begin(), bueno.begin() + 40), NO_ES_EXR},  // cut in the header
        {std::vector<unsigned char>(bueno.begin(), bueno.end() - 1), FILAS_ILEGIBLES},
        {despues, "written by a later zorvpath (checkpoint format 3)"},
        {antes, "written by an earlier zorvpath (checkpoint format 1, without the noise estimate's channels)"},
    };
    auto destino = Rellena(*im, 0x5a);
    for (const Caso& c : casos) {
        PuntoControl l;
        std::string error;
        EXPECT_FALSE(LeerExrCrudo(c.bytes, l, *destino, error));
        EXPECT_EQ(error, c.error);
    }
    // The header and offsets byte by byte would be slow here; the comparison
    // with OpenEXR above covers them where it can.
    for (std::size_t donde = 3; donde < bueno.size(); donde += bueno.size() / 23) {
        std::vector<unsigned char> malo = bueno;
        malo[donde] ^= 0x01;
        PuntoControl l;
        std::string error;
        EXPECT_FALSE(LeerExrCrudo(malo, l, *destino, error)) << "byte " << donde;
    }
    EXPECT_TRUE(SumasIntactas(*destino, 0x5a)) << "a rejected file wrote the sums";
}
