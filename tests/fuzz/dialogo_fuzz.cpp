// The console's answers from any bytes.
#include <sstream>
#include <string>

#include "app/dialogo.h"
#include "scene/ajustes.h"

// Plays the input as typed answers, resetting the globals first so that no run inherits the last
// one's, and traps unless VECES stays at most 1 and NSOM is 1.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, std::size_t n) {
    std::istringstream entrada(std::string(reinterpret_cast<const char*>(datos), n));
    std::ostringstream salida;
    VECES = 1, RECU = 1, ESCENA = 1;
    Dialogo(entrada, salida, 7);
    if (VECES > 1 || NSOM != 1) __builtin_trap();
    return 0;
}
