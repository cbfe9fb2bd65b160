#include "platform/entorno.h"

#include <cstdlib>

// The C library's copy serves both systems: the values read are ASCII numbers.
bool LeerVariable(const char* nombre, std::string& valor) {
    const char* v = std::getenv(nombre);
    if (v == nullptr) return false;
    valor = v;
    return true;
}
