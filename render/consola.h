// Where the render thread writes its progress and its complaints. Tests
// point these at files of their own.
#pragma once

#include <cstdio>

inline std::FILE* consola = stdout;
inline std::FILE* consolaErrores = stderr;

// Progress text, seen at once: each dot must show as it happens.
inline void Escribir(const char* texto) {
    std::fputs(texto, consola);
    std::fflush(consola);
}
