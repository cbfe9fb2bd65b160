// The checkpoint written and read without OpenEXR. Where OpenEXR is there
// too (Linux), the two must agree byte for byte and verdict for verdict:
// that is what lets a checkpoint of either system resume on the other.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <limits>

#include "imagenes_prueba.h"
#include "render/output/exr_crudo.h"

namespace {

// The format tests' picture, with a not-a-number channel too. The tests
// that read a file once for every byte they change take a small one.
std::unique_ptr<Pelicula> Muestra(int32_t ancho = ANCHO, int32_t alto = ALTO) {
    auto im = Patron(ancho, alto);
    im->Suma(5, 7).y = std::numeric_limits<float>::quiet_NaN();
    return im;
}

// The format tests' state, the first pass of a default run, the last pass
// but one with no time, threads with independent draws, parts, a scene
// file's render and one of a moved camera.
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
    PuntoControl parte = Estado();  // a part of a split render (format 5), and a merge with gaps
    parte.tramos = "2147483611-2147483647";
    PuntoControl huecos = Estado();
    huecos.tramos = "1-30,41-47";
    PuntoControl fichero = Estado();  // a scene file's render, with its print
    fichero.escenaFichero = "00c0ffee12345678";
    PuntoControl movida = fichero;  // and a camera moved in the window
    movida.camara = "1 2 693 0 0 0 0 1 0 46.8";
    return {Estado(), b, c, d, parte, huecos, fichero, movida};
}

}  // namespace

#ifndef _WIN32
#include "render/checkpoint/punto_control.h"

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

// Ranges that a checkpoint cannot hold are refused by both readers in the
// same words.
TEST(ExrCrudo, TramosMalosSeRechazanComoConOpenExr) {
    const auto im = Muestra();
    struct Caso {
        const char* tramos;
        bool repartido;
        int32_t version;
        const char* error;
    } casos[] = {
        {"5-3", true, 0, "its render state is incomplete or out of range"},
        {"1-37", true, 0, "its render state is incomplete or out of range"},     // written as none
        {"1-2,3-37", true, 0, "its render state is incomplete or out of range"}, // touching ranges
        {"3-40,40-40", true, 0, "its render state is incomplete or out of range"},
        {"2-39", true, 0, "its render state is incomplete or out of range"},     // 38 passes, not 37
        {"0-36", true, 0, "its render state is incomplete or out of range"},
        {"2-38,", true, 0, "its render state is incomplete or out of range"},
        {"x", true, 0, "its render state is incomplete or out of range"},
        {"2-38", false, 0, "its render state is incomplete or out of range"},   // the single render thread
        {"", true, VERSION_PARTE, "its header is not the one zorvpath writes"},    // a part's format without ranges
        {"2-38", true, VERSION_ENTERA, "its header is not the one zorvpath writes"},  // a whole's with them
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tramos);
        PuntoControl e = Estado();
        e.tramos = c.tramos;
        e.repartido = c.repartido;
        std::vector<unsigned char> nuestros, deOpenExr;
        std::string error;
        ASSERT_TRUE(BytesExrCrudo(e, *im, nuestros, c.version));
        ASSERT_TRUE(BytesExr(e, *im, deOpenExr, error, c.version)) << error;
        EXPECT_TRUE(nuestros == deOpenExr);
        auto destino = Rellena(*im, 0x5a);
        PuntoControl l;
        std::string nuestro, suyo;
        EXPECT_FALSE(LeerExrCrudo(nuestros, l, *destino, nuestro));
        EXPECT_FALSE(LeerExr(nuestros, l, *destino, suyo));
        EXPECT_EQ(nuestro, c.error);
        EXPECT_EQ(suyo, c.error);
        EXPECT_TRUE(SumasIntactas(*destino, 0x5a));
    }
}

// Every damage gets the verdict, and the words, that OpenEXR's reader gives
// it, except where OpenEXR cannot open it or read its rows (OpenEXR may
// stop at a damage earlier or later than our reader does).
TEST(ExrCrudo, UnFicheroDanadoSeRechazaComoConOpenExr) {
    const auto im = Muestra(160, 120);
    const PuntoControl e = Estados()[0];
    std::vector<unsigned char> bueno;
    ASSERT_TRUE(BytesExrCrudo(e, *im, bueno));
    std::vector<std::vector<unsigned char>> malos;
    for (std::size_t donde = 0; donde < 3000; donde += 47) {
        malos.push_back(bueno);
        malos.back()[donde] ^= 0x10;
    }
    for (std::size_t donde = 3000; donde < bueno.size(); donde += bueno.size() / 29) {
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
    std::vector<unsigned char> bueno, despues, antes, impares, imparesParte;
    ASSERT_TRUE(BytesExrCrudo(Estados()[0], *im, bueno));
    ASSERT_TRUE(BytesExrCrudo(Estados()[0], *im, despues, VERSION_PUNTO_CONTROL + 1));
    ASSERT_TRUE(BytesExrCrudo(Estados()[0], *im, antes, 1));
    ASSERT_TRUE(BytesExrCrudo(Estados()[0], *im, impares, 2));  // the half sum of the odd passes
    ASSERT_TRUE(BytesExrCrudo(Estados()[0], *im, imparesParte, 3));
    struct Caso {
        std::vector<unsigned char> bytes;
        std::string error;
    } casos[] = {
        {{}, NO_ES_EXR},
        {{'P', '6', ' ', '8'}, NO_ES_EXR},
        {std::vector<unsigned char>(bueno.begin(), bueno.begin() + 40), NO_ES_EXR},  // cut in the header
        {std::vector<unsigned char>(bueno.begin(), bueno.end() - 1), FILAS_ILEGIBLES},
        {despues, "written by a later zorvpath (checkpoint format " + std::to_string(VERSION_PUNTO_CONTROL + 1) + ")"},
        {antes, "written by an earlier zorvpath (checkpoint format 1, without the noise estimate's channels)"},
        {impares, "written by an earlier zorvpath (checkpoint format 2, whose half sum holds other passes)"},
        {imparesParte, "written by an earlier zorvpath (checkpoint format 3, whose half sum holds other passes)"},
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

namespace {

// Where the bytes of texto end in b (texto may hold zeros).
std::size_t Tras(const std::vector<unsigned char>& b, const std::string& texto) {
    const auto i = std::search(b.begin(), b.end(), texto.begin(), texto.end());
    EXPECT_NE(i, b.end()) << texto;
    return static_cast<std::size_t>(i - b.begin()) + texto.size();
}

std::vector<unsigned char> ConEntero(std::vector<unsigned char> b, std::size_t donde, int32_t v) {
    std::memcpy(b.data() + donde, &v, 4);
    return b;
}

}  // namespace

// Headers whose sizes ask for gigabytes, or that OpenEXR would read out of
// step with their sizes (it reads a fixed-size type's value whatever size
// the file gives): each is refused at once, by both readers, before any
// room is made by those sizes. Found by fuzzing (tests/fuzz/).
TEST(ExrCrudo, UnaCabeceraQuePideDemasiadaMemoriaSeRechaza) {
    using namespace std::string_literals;
    const auto im = Patron(4, 3);
    std::vector<unsigned char> bueno;
    ASSERT_TRUE(BytesExrCrudo(Estados()[0], *im, bueno));
    const std::size_t huella = Tras(bueno, "zorvpath.huella\0string\0"s);
    const std::size_t compresion = Tras(bueno, "compression\0compression\0"s);
    const std::size_t ventana = Tras(bueno, "dataWindow\0box2i\0"s) + 4;
    std::vector<unsigned char> opaco = bueno;  // a type of OpenEXR's whose value holds a size
    std::memcpy(opaco.data() + Tras(bueno, "lineOrder\0"s), "preview", 7);
    std::vector<unsigned char> canalLargo = bueno;  // a 32-byte channel name, with no room for its zero
    canalLargo.insert(canalLargo.begin() + Tras(bueno, "channels\0chlist\0"s) + 4, 31, 'R');
    const std::vector<unsigned char> malos[] = {
        ConEntero(bueno, huella, 0x72650010),                        // a string of 1.9 GB
        ConEntero(bueno, compresion, 65),                            // a byte said to be 65
        ConEntero(ConEntero(bueno, ventana + 8, INT32_MAX - 1), ventana + 12, INT32_MAX - 1),  // 2^31 rows
        ConEntero(ConEntero(bueno, ventana, INT32_MIN), ventana + 8, INT32_MAX),  // a width past 32 bits
        opaco,
        canalLargo,
        ConEntero(bueno, 4, 0x1202),  // tiled, several parts
    };
    auto destino = Rellena(*im, 0x5a);
    for (std::size_t i = 0; i < std::size(malos); ++i) {
        PuntoControl l;
        std::string nuestro, suyo;
        EXPECT_FALSE(LeerExrCrudo(malos[i], l, *destino, nuestro)) << "case " << i;
        EXPECT_FALSE(LeerExr(malos[i], l, *destino, suyo)) << "case " << i;
#ifndef _WIN32
        EXPECT_EQ(suyo, NO_ES_EXR) << "case " << i;
#endif
    }
    EXPECT_TRUE(SumasIntactas(*destino, 0x5a)) << "a rejected file wrote the sums";
}

// Written as it is made, a band of rows at a time, a checkpoint has the
// bytes of one made whole, whatever the bands (one row, some, all), with
// unequal counts too; a write that fails stops it with its code.
TEST(ExrCrudo, PorFilasLosMismosBytes) {
    struct Caso {
        int32_t ancho, alto;
        std::size_t bytesBanda;
    } casos[] = {{ANCHO, ALTO, BYTES_BANDA_EXR}, {17, 23, 1}, {17, 23, 88 * 17 * 5}, {64, 3, 1000}};
    for (const Caso& c : casos) {
        const auto im = Muestra(c.ancho, c.alto);
        im->muestras.datos[3] = 2.0f;  // one pixel stopped early: its means divide by its own count
        for (const PuntoControl& e : Estados()) {
            SCOPED_TRACE(std::to_string(c.ancho) + " x " + std::to_string(c.alto) + ", band " +
                         std::to_string(c.bytesBanda) + ", pases " + std::to_string(e.pases));
            std::vector<unsigned char> entero, porFilas;
            ASSERT_TRUE(BytesExrCrudo(e, *im, entero));
            const int codigo = EscribirExrPorFilas(
                e, *im,
                [&](const unsigned char* d, std::size_t n) {
                    porFilas.insert(porFilas.end(), d, d + n);
                    return 0;
                },
                0, c.bytesBanda);
            ASSERT_EQ(codigo, 0);
            EXPECT_TRUE(porFilas == entero);
        }
    }
    const auto im = Muestra();
    int llamadas = 0;
    EXPECT_EQ(EscribirExrPorFilas(Estados()[0], *im, [&](const unsigned char*, std::size_t) { return ++llamadas == 3 ? 28 : 0; }), 28);
    EXPECT_EQ(llamadas, 3) << "it went on after the failure";
}

TEST(ExrCrudo, ColorPorFilasLosMismosBytes) {
    constexpr int32_t ancho = 19, alto = 7;
    std::vector<Punto> media(ancho * alto);
    for (std::size_t i = 0; i < media.size(); ++i) media[i] = Punto{0.1f * i, -0.5f, 3.0f + i};
    std::vector<unsigned char> entero, porFilas;
    BytesExrColor(media.data(), ancho, alto, entero);
    ASSERT_EQ(EscribirExrColorPorFilas(media.data(), ancho, alto,
                                       [&](const unsigned char* d, std::size_t n) {
                                           porFilas.insert(porFilas.end(), d, d + n);
                                           return 0;
                                       }),
              0);
    EXPECT_TRUE(porFilas == entero);
}
