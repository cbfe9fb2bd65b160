// An uncompressed scanline EXR as zorvpath writes it, for the measuring tools.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

// An uncompressed scanline file as zorvpath writes it: its float channels by name.
struct Exr {
    int32_t ancho = 0, alto = 0, pases = 0;
    double milisegundos = 0;  // the summed pass times
    std::map<std::string, std::vector<float>> canales;  // [fila * ancho + x], rows top first
};

inline bool Leer(const char* ruta, Exr& e) {
    std::ifstream f(ruta, std::ios::binary);
    const std::vector<unsigned char> b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (b.size() < 8) return false;
    std::size_t pos = 8;
    std::vector<std::string> nombres;
    auto texto = [&] {
        std::string t(reinterpret_cast<const char*>(b.data() + pos));
        pos += t.size() + 1;
        return t;
    };
    while (pos < b.size() && b[pos] != 0) {
        const std::string nombre = texto(), tipo = texto();
        int32_t n = 0;
        std::memcpy(&n, b.data() + pos, 4);
        pos += 4;
        if (nombre == "channels") {
            std::size_t c = pos;
            while (b[c] != 0) {
                nombres.emplace_back(reinterpret_cast<const char*>(b.data() + c));
                c += nombres.back().size() + 1 + 16;
            }
        } else if (nombre == "zorvpath.pases") {
            std::memcpy(&e.pases, b.data() + pos, 4);
        } else if (nombre == "zorvpath.milisegundos") {
            std::memcpy(&e.milisegundos, b.data() + pos, 8);
        } else if (nombre == "dataWindow") {
            int32_t caja[4];
            std::memcpy(caja, b.data() + pos, 16);
            e.ancho = caja[2] - caja[0] + 1, e.alto = caja[3] - caja[1] + 1;
        }
        pos += static_cast<std::size_t>(n);
    }
    ++pos;
    if (e.ancho <= 0 || nombres.empty()) return false;
    for (const std::string& n : nombres) e.canales[n].resize(static_cast<std::size_t>(e.ancho) * e.alto);
    for (int32_t y = 0; y < e.alto; ++y) {
        uint64_t inicio = 0;
        std::memcpy(&inicio, b.data() + pos + 8 * static_cast<std::size_t>(y), 8);
        const unsigned char* fila = b.data() + inicio + 8;
        for (std::size_t c = 0; c < nombres.size(); ++c)
            std::memcpy(e.canales[nombres[c]].data() + static_cast<std::size_t>(y) * e.ancho,
                        fila + c * e.ancho * sizeof(float), e.ancho * sizeof(float));
    }
    return true;
}

// The estimate's measure of an error d (summed over the three channels) at a brightness.
inline double Relativo(double d, double brillo) { return d / 3.0 / (1e-4 + std::sqrt(brillo > 0.0 ? brillo : 0.0)); }

