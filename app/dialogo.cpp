/*
 * Asks for the run's settings on a console and stores them in the shared VECES, RECU and ESCENA,
 * the last of which ElegirEscena later uses to build a built-in scene. Dialogo puts each question
 * through Preguntar, which takes a ready answer or has LeerEntero parse one from the stream. A
 * failed parse leaves the setting untouched, and Dialogo reports only the first such question.
 */
#include "app/dialogo.h"

#include <cctype>
#include <istream>
#include <ostream>

#include "platform/aleatorio.h"
#include "scene/ajustes.h"
#include "scene/escena.h"
#include "scene/escena_fichero.h"

bool LeerEntero(std::istream& entrada, int32_t& valor) {
    using Rasgos = std::istream::traits_type;
    // Looks without taking, so the character that ends or spoils the number is still there for the
    // next reader.
    auto mirar = [&] { return entrada.peek(); };
    while (mirar() != Rasgos::eof() && std::isspace(static_cast<unsigned char>(mirar())))
        entrada.get();
    bool negativo = false;
    if (mirar() == '+' || mirar() == '-') negativo = entrada.get() == '-';
    if (mirar() == Rasgos::eof() || !std::isdigit(static_cast<unsigned char>(mirar()))) return false;

    int64_t magnitud = 0;
    bool desborda = false;
    while (mirar() != Rasgos::eof() && std::isdigit(static_cast<unsigned char>(mirar()))) {
        const int cifra = entrada.get() - '0';
        // Once past 2147483648 the sum stops growing, so however many digits follow it cannot
        // overflow 64 bits; they are still consumed.
        if (!desborda) {
            magnitud = magnitud * 10 + cifra;
            desborda = magnitud > int64_t{INT32_MAX} + 1;
        }
    }
    // -2147483648 passes and 2147483648 does not, as the negative range reaches one further.
    if (desborda || (!negativo && magnitud > INT32_MAX)) return false;
    valor = static_cast<int32_t>(negativo ? -magnitud : magnitud);
    return true;
}

namespace {

// An answer given on the command line reads nothing and prints no prompt.
// False for an answer of text that is no number.
bool Preguntar(std::istream& entrada, std::ostream& salida, const char* texto, int32_t& ajuste,
               const int32_t* dada) {
    if (dada != nullptr) {
        ajuste = *dada;
        return true;
    }
    salida << texto << std::flush;  // the prompt must be seen before we wait
    // Input that has ended counts as answered, and ajuste keeps its value.
    return LeerEntero(entrada, ajuste) || entrada.peek() == std::istream::traits_type::eof();
}

}  // namespace

void Banner(std::ostream& salida) {
    salida << "\n\t####################################"
              "\n\t###                              ###"
              "\n\t### ZorvPATH, PathTracing SIMPLE ###"
              "\n\t###                              ###"
              "\n\t####################################\n";
}

int32_t Dialogo(std::istream& entrada, std::ostream& salida, uint32_t semilla, bool preguntarEscena,
                const RespuestasDadas& dadas) {
    Banner(salida);
    int32_t mala = 0;
    if (!Preguntar(entrada, salida, "\n\tRayTracing[0] o PathTracing[1]:\n\t", VECES, dadas.veces)) mala = 1;
    if (VECES > 1) VECES = 1;
    // Asked even after a bad first answer, as Preguntar comes before the mala test: "abc" stays
    // unread, so this question fails on it too and mala stays 1.
    if (!Preguntar(entrada, salida, "\n\tRecursividad de los PATHS:\n\t", RECU, dadas.recu) && mala == 0) mala = 2;
    if (preguntarEscena &&
        !Preguntar(entrada, salida, "\n\tEscena Espejos=0, Difusa=1\n\t", ESCENA, dadas.escena) && mala == 0)
        mala = 3;
    NSOM = 1;
    SembrarAleatorio(semilla);
    return mala;
}

void ElegirEscena(Escena& e, const EscenaFichero* deFichero) {
    if (deFichero != nullptr)
        AplicarEscena(*deFichero, e);
    else
        EscenaPropia(e, ESCENA);
}
