// The command line from any bytes: the words are the input split at each
// zero byte, after the program's name.
#include <string>
#include <vector>

#include "app/opciones.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, std::size_t n) {
    std::vector<std::string> palabras{"zorvpath"};
    std::string palabra;
    for (std::size_t i = 0; i < n; ++i) {
        if (datos[i] == 0) {
            palabras.push_back(palabra);
            palabra.clear();
        } else {
            palabra += static_cast<char>(datos[i]);
        }
    }
    if (n > 0) palabras.push_back(palabra);
    std::vector<const char*> argv;
    for (const std::string& p : palabras) argv.push_back(p.c_str());
    argv.push_back(nullptr);
    const LecturaOpciones r = LeerOpciones(static_cast<int>(palabras.size()), argv.data());
    if (!r.error.empty()) return 0;
    const Opciones& o = r.opciones;
    // Only what the help allows gets through.
    if (o.pases < 0 || o.hilos < -1 || o.hilos > 256 || (!o.conSemilla && o.semilla != 0)) __builtin_trap();
    if (o.hilos > 0 && TrabajadoresPedidos(o.hilos) != o.hilos) __builtin_trap();
    return 0;
}
