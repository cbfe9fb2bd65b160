// The checkpoint written and read without OpenEXR. Where OpenEXR is there
// too (Linux), the two must agree byte for byte and verdict for verdict:
// that is what lets a checkpoint of either system resume on the other.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>

#include "render/exr_crudo.h"

namespace {

using Sumas = Punto[ANCHO][ALTO];

// Sums of every magnitude, exact zeros and a not-a-number channel.
std::unique_ptr<Punto[][ALTO]> Sumas1(uint32_t semilla) {
    auto s = std::make_unique<Punto[][ALTO]>(ANCHO);
    std::mt19937 azar(semilla);
    std::uniform_real_distribution<float> valor(0.0f, 40.0f);
    for (int x = 0; x < ANCHO; ++x)
        for (int y = 0; y < ALTO; ++y)
            s[x][y] = Punto{valor(azar), valor(azar) * 1e-6f, x == 0 ? 0.0f : valor(azar) * 1e6f};
    s[5][7].y = std::numeric_limits<float>::quiet_NaN();
    return s;
}

const Sumas& Ver(const std::unique_ptr<Punto[][ALTO]>& s) { return reinterpret_cast<const Sumas&>(*s.get()); }
Sumas& Ver(std::unique_ptr<Punto[][ALTO]>& s) { return reinterpret_cast<Sumas&>(*s.get()); }

std::vector<PuntoControl> Estados() {
    PuntoControl a;
    a.pases = 37;
    a.semilla = 4000000000u;
    a.veces = -3;
    a.recu = 12;
    a.escena = 0;
    a.repartido = true;
    a.generador = 0x89abcdefu;
    a.milisegundos = 123456789012;
    PuntoControl b;  // the first pass of a default run
    b.pases = 1;
    b.generador = 12345;
    PuntoControl c = a;
    c.pases = INT32_MAX - 1;
    c.repartido = false;
    c.milisegundos = 0;
    return {a, b, c};
}

bool MismasSumas(const Sumas& a, const Sumas& b) { return std::memcmp(a, b, sizeof(Sumas)) == 0; }

}  // namespace

#ifndef _WIN32
#include "render/punto_control.h"

TEST(ExrCrudo, LosMismosBytesQueOpenExrYSeLeenUnoAOtro) {
    const auto suma = Sumas1(3);
    for (const PuntoControl& e : Estados()) {
        std::vector<unsigned char> nuestros, deOpenExr;
        std::string error;
        ASSERT_TRUE(BytesExrCrudo(e, Ver(suma), nuestros));
        ASSERT_TRUE(BytesExr(e, Ver(suma), deOpenExr, error)) << error;
        ASSERT_EQ(nuestros.size(), deOpenExr.size());
        EXPECT_TRUE(nuestros == deOpenExr) << "pases " << e.pases;

        auto leida = std::make_unique<Punto[][ALTO]>(ANCHO);
        PuntoControl l;
        ASSERT_TRUE(LeerExrCrudo(deOpenExr, l, Ver(leida), error)) << error;
        EXPECT_TRUE(MismasSumas(Ver(leida), Ver(suma)));
        EXPECT_EQ(l.pases, e.pases);
        EXPECT_EQ(l.semilla, e.semilla);
        EXPECT_EQ(l.generador, e.generador);
        EXPECT_EQ(l.repartido, e.repartido);
        EXPECT_EQ(l.milisegundos, e.milisegundos);
        EXPECT_EQ(l.veces, e.veces);
        EXPECT_EQ(l.recu, e.recu);
        EXPECT_EQ(l.escena, e.escena);
        ASSERT_TRUE(LeerExr(nuestros, l, Ver(leida), error)) << error;
        EXPECT_TRUE(MismasSumas(Ver(leida), Ver(suma)));
    }
}

// Every damage gets the verdict, and the words, that OpenEXR's reader gives
// it, except where OpenEXR's own message for an unreadable file shows.
TEST(ExrCrudo, UnFicheroDanadoSeRechazaComoConOpenExr) {
    const auto suma = Sumas1(5);
    const PuntoControl e = Estados()[0];
    std::vector<unsigned char> bueno;
    ASSERT_TRUE(BytesExrCrudo(e, Ver(suma), bueno));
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
    ASSERT_TRUE(BytesExrCrudo(e, Ver(suma), despues, VERSION_PUNTO_CONTROL + 1));
    malos.push_back(despues);
    auto destino = std::make_unique<Punto[][ALTO]>(ANCHO);
    std::memset(destino.get(), 0x5a, sizeof(Sumas));
    for (std::size_t i = 0; i < malos.size(); ++i) {
        PuntoControl l;
        std::string nuestro, suyo;
        const bool leeNuestro = LeerExrCrudo(malos[i], l, Ver(destino), nuestro);
        const bool leeSuyo = LeerExr(malos[i], l, Ver(destino), suyo);
        EXPECT_FALSE(leeNuestro) << "case " << i;
        EXPECT_FALSE(leeSuyo) << "case " << i;
        if (suyo.rfind("unreadable", 0) != 0) {
            EXPECT_EQ(nuestro, suyo) << "case " << i;
        }
    }
    const auto* b = reinterpret_cast<const unsigned char*>(destino.get());
    for (int i = 0; i < 64; ++i) ASSERT_EQ(b[i], 0x5a) << "a rejected file wrote the sums";
}
#endif

// Everywhere: what is written reads back whole, and any byte changed, the
// file cut short, a later format or another file altogether is refused
// without touching the sums.
TEST(ExrCrudo, IdaYVueltaYRechazos) {
    const auto suma = Sumas1(7);
    for (const PuntoControl& e : Estados()) {
        std::vector<unsigned char> bytes;
        ASSERT_TRUE(BytesExrCrudo(e, Ver(suma), bytes));
        auto leida = std::make_unique<Punto[][ALTO]>(ANCHO);
        PuntoControl l;
        std::string error;
        ASSERT_TRUE(LeerExrCrudo(bytes, l, Ver(leida), error)) << error;
        EXPECT_TRUE(MismasSumas(Ver(leida), Ver(suma)));
        EXPECT_EQ(l.pases, e.pases);
        EXPECT_EQ(l.generador, e.generador);
        EXPECT_EQ(l.repartido, e.repartido);
    }
    std::vector<unsigned char> bueno, despues;
    ASSERT_TRUE(BytesExrCrudo(Estados()[0], Ver(suma), bueno));
    ASSERT_TRUE(BytesExrCrudo(Estados()[0], Ver(suma), despues, VERSION_PUNTO_CONTROL + 1));
    struct Caso {
        std::vector<unsigned char> bytes;
        std::string error;
    } casos[] = {
        {{}, "unreadable (not an OpenEXR file)"},
        {{'P', '6', ' ', '8'}, "unreadable (not an OpenEXR file)"},
        {std::vector<unsigned char>(bueno.begin(), bueno.begin() + 40), "unreadable (the file ends too early)"},
        {std::vector<unsigned char>(bueno.begin(), bueno.end() - 1), "unreadable (the file ends too early)"},
        {despues, "written by a later zorvpath (checkpoint format 2)"},
    };
    auto destino = std::make_unique<Punto[][ALTO]>(ANCHO);
    std::memset(destino.get(), 0x5a, sizeof(Sumas));
    for (const Caso& c : casos) {
        PuntoControl l;
        std::string error;
        EXPECT_FALSE(LeerExrCrudo(c.bytes, l, Ver(destino), error));
        EXPECT_EQ(error, c.error);
    }
    // The header and offsets byte by byte would be slow here; the comparison
    // with OpenEXR above covers them where it can.
    for (std::size_t donde = 3; donde < bueno.size(); donde += bueno.size() / 23) {
        std::vector<unsigned char> malo = bueno;
        malo[donde] ^= 0x01;
        PuntoControl l;
        std::string error;
        EXPECT_FALSE(LeerExrCrudo(malo, l, Ver(destino), error)) << "byte " << donde;
    }
    const auto* b = reinterpret_cast<const unsigned char*>(destino.get());
    for (int i = 0; i < 64; ++i) ASSERT_EQ(b[i], 0x5a) << "a rejected file wrote the sums";
}
