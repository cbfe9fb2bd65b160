// A fresh working directory for one test: created and entered on
// construction, left and removed with its contents on destruction.
#pragma once

#ifndef _WIN32
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#ifdef _WIN32
// Windows has no mkdtemp: fill the X's until a name is free.
inline char* mkdtemp(char* plantilla) {
    static unsigned semilla = 0x9e3779b9u ^ static_cast<unsigned>(std::time(nullptr));
    const std::size_t n = std::strlen(plantilla);
    for (int intento = 0; intento < 1000; ++intento) {
        for (std::size_t i = n - 6; i < n; ++i) {
            semilla = semilla * 1103515245u + 12345u;
            plantilla[i] = "abcdefghijklmnopqrstuvwxyz0123456789"[(semilla >> 16) % 36];
        }
        std::error_code error;
        if (std::filesystem::create_directory(plantilla, error)) return plantilla;
    }
    return nullptr;
}
#endif

struct CarpetaTemporal {
    std::filesystem::path anterior = std::filesystem::current_path();
    std::filesystem::path ruta;

    CarpetaTemporal() {
        std::string plantilla = (std::filesystem::temp_directory_path() / "zorv-XXXXXX").string();
        if (mkdtemp(plantilla.data()) == nullptr) std::abort();
        ruta = plantilla;
        std::filesystem::current_path(ruta);
    }
    ~CarpetaTemporal() {
        std::filesystem::current_path(anterior);
        std::error_code ignorado;
        std::filesystem::remove_all(ruta, ignorado);
    }
    CarpetaTemporal(const CarpetaTemporal&) = delete;
    CarpetaTemporal& operator=(const CarpetaTemporal&) = delete;

    // Names of the entries, sorted.
    std::vector<std::string> Contenido() const {
        std::vector<std::string> nombres;
        for (const auto& e : std::filesystem::directory_iterator(ruta))
            nombres.push_back(e.path().filename().string());
        std::sort(nombres.begin(), nombres.end());
        return nombres;
    }
};

inline std::string LeerFichero(const std::filesystem::path& ruta) {
    std::ifstream f(ruta, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

inline void EscribirFichero(const std::filesystem::path& ruta, const std::string& datos) {
    std::ofstream(ruta, std::ios::binary) << datos;
}

// Everything written so far to a stream opened with tmpfile().
inline std::string LeerFlujo(std::FILE* f) {
    std::fflush(f);
    std::rewind(f);
    std::string texto;
    char trozo[4096];
    for (std::size_t n; (n = std::fread(trozo, 1, sizeof trozo, f)) > 0;) texto.append(trozo, n);
    std::fseek(f, 0, SEEK_END);  // later writes go after what was read
    return texto;
}
