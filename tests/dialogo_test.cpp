#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/dialogo.h"
#include "consola_dialogo.h"
#include "platform/aleatorio.h"
#include "scene/ajustes.h"
#include "scene/escena.h"

namespace {

// The dialogue writes the global settings and the generator: put them back.
class Dialogo : public ::testing::Test {
protected:
    void TearDown() override {
        VECES = veces_, RECU = recu_, ESCENA = escena_, NSOM = nsom_;
        generador = generador_;
        IniciarObjetos();
    }

private:
    int32_t veces_ = VECES, recu_ = RECU, escena_ = ESCENA, nsom_ = NSOM;
    Generador generador_ = generador;
};

}  // namespace

TEST_F(Dialogo, Respuestas) {
    struct Caso {
        const char* entrada;
        int32_t veces, recu, escena;
        const char* sinLeer;  // what the dialogue must leave in the input
    } casos[] = {
        {"1\n3\n0\n", 1, 3, 0, "\n"},
        {"5\n1\n1\n", 1, 1, 1, "\n"},       // above 1 becomes 1
        {"-3\n1\n1\n", -3, 1, 1, "\n"},     // only values above 1 change
        {"0\n2\n7\n", 0, 2, 7, "\n"},       // 7 is kept as typed
        {"", 1, 1, 1, ""},                  // end of input keeps the start values
        {"abc\n2\n0\n", 1, 1, 1, "abc\n2\n0\n"},  // letters stay and block the rest
        {"2.5\n3\n0\n", 1, 1, 1, ".5\n3\n0\n"},   // 2 read, the rest blocks
        {"0 5 0\n", 0, 5, 0, "\n"},         // three answers on one line
        {"  \t\n+1\n\n -4\n 0", 1, -4, 0, ""},
        {"99999999999\n4\n0\n", 1, 4, 0, "\n"},  // out of range: digits eaten, value kept
        {"1\n-2147483649\n0\n", 1, 1, 0, "\n"},
        {"-2147483648\n2147483647\n-2147483648\n", -2147483648, 2147483647, -2147483648, "\n"},
        {"1\n2\n", 1, 2, 1, ""},  // input ends at the third question
    };
    for (const Caso& c : casos) {
        VECES = RECU = ESCENA = NSOM = 1;
        std::istringstream entrada(c.entrada);
        std::ostringstream salida;
        ::Dialogo(entrada, salida, 42);
        SCOPED_TRACE(testing::PrintToString(std::string(c.entrada)));
        EXPECT_EQ(salida.str(), kConsolaDialogo);
        EXPECT_EQ(VECES, c.veces);
        EXPECT_EQ(RECU, c.recu);
        EXPECT_EQ(ESCENA, c.escena);
        EXPECT_EQ(NSOM, 1);
        std::string resto((std::istreambuf_iterator<char>(entrada)), std::istreambuf_iterator<char>());
        EXPECT_EQ(resto, c.sinLeer);
    }
}

TEST_F(Dialogo, SiembraElGenerador) {
    for (uint32_t semilla : {0u, 1u, 4294967295u}) {
        std::istringstream entrada("1\n1\n1\n");
        std::ostringstream salida;
        generador.estado = 777;
        ::Dialogo(entrada, salida, semilla);
        EXPECT_EQ(generador.estado, semilla);
    }
}

TEST_F(Dialogo, EligeLaEscena) {
    for (const auto& [escena, espejos] : {std::pair{0, true}, {1, false}, {7, false}, {-1, false}}) {
        ESCENA = escena;
        Escena e;
        ElegirEscena(e);
        EXPECT_EQ(e.foco.z, espejos ? 500.0f : 693.0f) << escena;
        EXPECT_EQ(e.objetos[8].material.refraccion, espejos ? 0.4f : 0.0f) << escena;
    }
}

// Each prompt must reach the terminal before the program blocks on input.
TEST_F(Dialogo, CadaPreguntaSeVeAntesDeLeer) {
    struct Espia : std::streambuf {
        std::ostringstream* salida;
        int underflow() override {
            visto.push_back(salida->str());
            return traits_type::eof();
        }
        std::vector<std::string> visto;
    };
    Espia espia;
    std::ostringstream salida;
    espia.salida = &salida;
    std::istream entrada(&espia);
    ::Dialogo(entrada, salida, 1);
    ASSERT_FALSE(espia.visto.empty());
    EXPECT_NE(espia.visto.front().find("PathTracing[1]:\n\t"), std::string::npos);
}
