/*
 * Two flags under one mutex track whether the console's line is open and whether something other
 * than progress text ended it. A note closes an open line first, and the next text drops its
 * leading newline to make up for it.
 */
#include "platform/consola.h"

#include <mutex>
#include <string_view>

namespace {

std::mutex candado;
bool abierta = false;   // the console's last text did not end its line
bool acabada = false;   // a note or the end ended it since the last text

// The caller holds candado, which is not recursive.
void Acabar() {
    if (!abierta) return;
    std::fputc('\n', consola);
    std::fflush(consola);
    abierta = false;
    acabada = true;
}

}  // namespace

void Escribir(const char* texto) {
    std::lock_guard<std::mutex> l(candado);
    // With "." open, a note leaves ".\n"; the next "\nx" is then written as "x".
    if (acabada && texto[0] == '\n') ++texto;
    if (texto[0] == '\0') return;
    std::fputs(texto, consola);
    std::fflush(consola);
    abierta = std::string_view(texto).back() != '\n';
    acabada = false;
}

void LineaAbierta() {
    std::lock_guard<std::mutex> l(candado);
    abierta = true;
    acabada = false;
}

void AcabarLinea() {
    std::lock_guard<std::mutex> l(candado);
    Acabar();
}

void Avisar(const std::string& linea) {
    std::lock_guard<std::mutex> l(candado);
    Acabar();
    std::fputs((linea + '\n').c_str(), consolaErrores);
    std::fflush(consolaErrores);
}

void DirigirConsola(std::FILE* salida, std::FILE* errores) {
    std::lock_guard<std::mutex> l(candado);
    consola = salida;
    consolaErrores = errores;
    abierta = acabada = false;
}
