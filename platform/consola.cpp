#include "platform/consola.h"

#include <mutex>
#include <string_view>

namespace {

std::mutex candado;
bool abierta = false;   // the console's last text did not end its line
bool acabada = false;   // a note or the end ended it since the last text
// A stream whose reader went away (a closed pipe) is written no more: the
// render goes on and saves as it would.
bool salidaRota = false, erroresRotos = false;

void Poner(const char* texto, std::FILE* f, bool& rota) {
    if (rota) return;
    std::fputs(texto, f);
    std::fflush(f);
    rota = std::ferror(f) != 0;
}

void Acabar() {
    if (!abierta) return;
    Poner("\n", consola, salidaRota);
    abierta = false;
    acabada = true;
}

}  // namespace

void Escribir(const char* texto) {
    std::lock_guard<std::mutex> l(candado);
    if (acabada && texto[0] == '\n') ++texto;
    if (texto[0] == '\0') return;
    Poner(texto, consola, salidaRota);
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
    Poner((linea + '\n').c_str(), consolaErrores, erroresRotos);
}

void DirigirConsola(std::FILE* salida, std::FILE* errores) {
    std::lock_guard<std::mutex> l(candado);
    consola = salida;
    consolaErrores = errores;
    abierta = acabada = false;
    salidaRota = erroresRotos = false;
}
