// What every checkpoint codec shares: the six float planes of the file, its
// attribute names and its checksum.
#pragma once

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "render/punto_control.h"

// Rows are stored top first, as the other formats store them: channel c of
// file row f, column x, at [f][x]. Channels 0 to 2 are R, G, B (the mean),
// 3 to 5 the sums.
struct Planos {
    std::unique_ptr<float[]> datos{new float[6u * ANCHO * ALTO]};
    float* Plano(int c) { return datos.get() + static_cast<std::size_t>(c) * ANCHO * ALTO; }
    const float* Plano(int c) const { return datos.get() + static_cast<std::size_t>(c) * ANCHO * ALTO; }
};

inline const char* const CANALES[6] = {"R", "G", "B", "suma.R", "suma.G", "suma.B"};
inline const char* const A_FORMATO = "zorvpath.formato";
inline const char* const A_PASES = "zorvpath.pases";
inline const char* const A_SEMILLA = "zorvpath.semilla";
inline const char* const A_VECES = "zorvpath.veces";
inline const char* const A_RECU = "zorvpath.recu";
inline const char* const A_ESCENA = "zorvpath.escena";
inline const char* const A_MODO = "zorvpath.modo";
inline const char* const A_GENERADOR = "zorvpath.generador";
inline const char* const A_MILISEGUNDOS = "zorvpath.milisegundos";
inline const char* const A_HUELLA = "zorvpath.huella";
inline const char* const MODO_UNO = "single";
inline const char* const MODO_HILOS = "threads";
inline const char* const MODO_HILOS_ALEATORIO = "threads-random";

// The render's mode as the file names it.
inline const char* NombreDeModo(const PuntoControl& e) {
    return !e.repartido ? MODO_UNO : e.aleatorio ? MODO_HILOS_ALEATORIO : MODO_HILOS;
}

inline void LlenarPlanos(int32_t pasesHechos, const Punto (&suma)[ANCHO][ALTO], Planos& p) {
    const float pases = static_cast<float>(pasesHechos);
    for (int y = ALTO - 1, f = 0; y >= 0; --y, ++f)
        for (int x = 0; x < ANCHO; ++x) {
            const std::size_t i = static_cast<std::size_t>(f) * ANCHO + x;
            const Punto s = suma[x][y];
            p.Plano(0)[i] = s.x / pases;
            p.Plano(1)[i] = s.y / pases;
            p.Plano(2)[i] = s.z / pases;
            p.Plano(3)[i] = s.x;
            p.Plano(4)[i] = s.y;
            p.Plano(5)[i] = s.z;
        }
}

inline std::unique_ptr<Punto[][ALTO]> SumasDePlanos(const Planos& p) {
    auto sumas = std::make_unique<Punto[][ALTO]>(ANCHO);
    for (int y = ALTO - 1, f = 0; y >= 0; --y, ++f)
        for (int x = 0; x < ANCHO; ++x) {
            const std::size_t i = static_cast<std::size_t>(f) * ANCHO + x;
            sumas[x][y] = Punto{p.Plano(3)[i], p.Plano(4)[i], p.Plano(5)[i]};
        }
    return sumas;
}

// FNV-1a over the state and all six channels, a 64-bit word at a time
// (eight times fewer steps than byte by byte): any changed byte shows.
inline uint64_t Huella(const PuntoControl& e, const float* planos) {
    uint64_t h = 0xcbf29ce484222325u;
    auto absorber = [&](uint64_t palabra) { h = (h ^ palabra) * 0x100000001b3u; };
    const int64_t campos[] = {e.pases,     e.semilla,   e.veces,     e.recu,        e.escena,
                              e.repartido, e.aleatorio, e.generador, e.milisegundos};
    for (int64_t c : campos) absorber(static_cast<uint64_t>(c));
    static_assert(6u * ANCHO * ALTO % 2 == 0);
    for (std::size_t i = 0; i < 6u * ANCHO * ALTO; i += 2) {
        uint64_t palabra;
        std::memcpy(&palabra, planos + i, sizeof palabra);
        absorber(palabra);
    }
    return h;
}

inline std::string Hex(uint64_t h) {
    char texto[17];
    std::snprintf(texto, sizeof texto, "%016" PRIx64, h);
    return texto;
}
