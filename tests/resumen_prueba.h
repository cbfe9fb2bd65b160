// The summary line every render ends its stderr with.
#pragma once

#include <string>

// Takes the summary line ("zorvpath: N passes in ..., ended by ...") out of
// errores, so that the notes are checked alone, and returns it; "" for none.
inline std::string ApartarResumen(std::string& errores) {
    std::size_t inicio = 0;
    while (inicio < errores.size()) {
        const std::size_t salto = errores.find('\n', inicio);
        const std::size_t hasta = salto == std::string::npos ? errores.size() : salto + 1;
        const std::string linea = errores.substr(inicio, hasta - inicio);
        if (linea.starts_with("zorvpath: ") && linea.find(" in ") != std::string::npos &&
            linea.find(", ended by ") != std::string::npos) {
            errores.erase(inicio, hasta - inicio);
            return linea;
        }
        inicio = hasta;
    }
    return "";
}
