#include "platform/consola.h"

#include <mutex>
#include <string_view>

#ifdef _WIN32
#include <io.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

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

// Where the status line goes, found on its first use.
enum class ModoEstado { sinMirar, ninguno, propio, trasLaConsola };
ModoEstado modoEstado = ModoEstado::sinMirar;
std::string estado;          // the status line shown, "" for none
std::size_t largoEstado = 0;  // what the terminal shows of it, to blank it out

ModoEstado Mirar() {
#ifdef _WIN32
    const bool terminal = _isatty(_fileno(consolaErrores)) != 0;
    const bool compartida = terminal && _isatty(_fileno(consola)) != 0;
#else
    const int e = fileno(consolaErrores), s = fileno(consola);
    const bool terminal = e >= 0 && isatty(e) != 0;
    struct stat de{}, ds{};
    const bool compartida = terminal && s >= 0 && isatty(s) != 0 && fstat(e, &de) == 0 && fstat(s, &ds) == 0 &&
                            de.st_rdev == ds.st_rdev;
#endif
    return !terminal ? ModoEstado::ninguno : compartida ? ModoEstado::trasLaConsola : ModoEstado::propio;
}

// Blanks the status line out, leaving the terminal's cursor at its start.
void Borrar() {
    if (largoEstado == 0) return;
    std::string blanco(largoEstado + 2, ' ');
    blanco.front() = blanco.back() = '\r';
    Poner(blanco.c_str(), consolaErrores, erroresRotos);
    largoEstado = 0;
}

void Dibujar() {
    if (estado.empty() || modoEstado != ModoEstado::propio) return;
    Poner(("\r" + estado).c_str(), consolaErrores, erroresRotos);
    largoEstado = estado.size();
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
    Borrar();
    Poner((linea + '\n').c_str(), consolaErrores, erroresRotos);
    Dibujar();
}

void Estado(const std::string& texto) {
    std::lock_guard<std::mutex> l(candado);
    if (modoEstado == ModoEstado::sinMirar) modoEstado = Mirar();
    if (modoEstado == ModoEstado::ninguno) return;
    Borrar();
    estado = texto;
    if (modoEstado == ModoEstado::propio) {
        Dibujar();
    } else if (!texto.empty() && abierta) {
        // Read on the console's line; its next text starts a new one.
        Poner(("  (" + texto + ")").c_str(), consolaErrores, erroresRotos);
    }
}

void DirigirConsola(std::FILE* salida, std::FILE* errores) {
    std::lock_guard<std::mutex> l(candado);
    consola = salida;
    consolaErrores = errores;
    abierta = acabada = false;
    salidaRota = erroresRotos = false;
    modoEstado = ModoEstado::sinMirar;
    estado.clear();
    largoEstado = 0;
}
