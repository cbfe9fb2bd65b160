// What every checkpoint codec shares: the float planes of the file, its
// attribute names and its checksum.
#pragma once

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>

#include "render/checkpoint/punto_control.h"

// Each channel of the file: the film's plane and component it comes from,
// and whether it holds their mean (divided by the passes: what a viewer
// shows) or the exact value, which a resume puts back.
struct CanalExr {
    const char* nombre;
    float (*valor)(const Pelicula&, std::size_t celda);
    void (*poner)(Pelicula&, std::size_t celda, float);
    bool media;  // divided by the cell's sample count
};
template <Canal<Punto> Pelicula::*plano, float Punto::*componente>
constexpr CanalExr CanalDe(const char* nombre, bool media) {
    return {nombre, [](const Pelicula& p, std::size_t c) { return (p.*plano).datos[c].*componente; },
            [](Pelicula& p, std::size_t c, float v) { (p.*plano).datos[c].*componente = v; }, media};
}
inline constexpr CanalExr CANALES[] = {
    CanalDe<&Pelicula::suma, &Punto::x>("R", true),
    CanalDe<&Pelicula::suma, &Punto::y>("G", true),
    CanalDe<&Pelicula::suma, &Punto::z>("B", true),
    CanalDe<&Pelicula::suma, &Punto::x>("suma.R", false),
    CanalDe<&Pelicula::suma, &Punto::y>("suma.G", false),
    CanalDe<&Pelicula::suma, &Punto::z>("suma.B", false),
    CanalDe<&Pelicula::mitad, &Punto::x>("mitad.R", false),
    CanalDe<&Pelicula::mitad, &Punto::y>("mitad.G", false),
    CanalDe<&Pelicula::mitad, &Punto::z>("mitad.B", false),
    {"muestras", [](const Pelicula& p, std::size_t c) { return p.muestras.datos[c]; },
     [](Pelicula& p, std::size_t c, float v) { p.muestras.datos[c] = v; }, false},
    // The features, as a denoiser takes them, and their exact sums.
    CanalDe<&Pelicula::albedo, &Punto::x>("albedo.R", true),
    CanalDe<&Pelicula::albedo, &Punto::y>("albedo.G", true),
    CanalDe<&Pelicula::albedo, &Punto::z>("albedo.B", true),
    CanalDe<&Pelicula::normal, &Punto::x>("normal.X", true),
    CanalDe<&Pelicula::normal, &Punto::y>("normal.Y", true),
    CanalDe<&Pelicula::normal, &Punto::z>("normal.Z", true),
    CanalDe<&Pelicula::albedo, &Punto::x>("suma.albedo.R", false),
    CanalDe<&Pelicula::albedo, &Punto::y>("suma.albedo.G", false),
    CanalDe<&Pelicula::albedo, &Punto::z>("suma.albedo.B", false),
    CanalDe<&Pelicula::normal, &Punto::x>("suma.normal.X", false),
    CanalDe<&Pelicula::normal, &Punto::y>("suma.normal.Y", false),
    CanalDe<&Pelicula::normal, &Punto::z>("suma.normal.Z", false),
};
constexpr int NUM_CANALES = static_cast<int>(std::size(CANALES));
static_assert(NUM_CANALES * sizeof(float) == 88, "BytesMaximosPuntoControl counts 88 bytes a pixel");

// The file's float planes: channel c of file row f (rows top first, as the
// other formats store them), column x, at [c][f][x].
struct Planos {
    int32_t ancho, alto;
    std::unique_ptr<float[]> datos;
    Planos(int32_t a, int32_t h)
        : ancho(a), alto(h), datos(new float[static_cast<std::size_t>(NUM_CANALES) * Celdas()]) {}
    std::size_t Celdas() const { return static_cast<std::size_t>(ancho) * static_cast<std::size_t>(alto); }
    std::size_t Floats() const { return NUM_CANALES * Celdas(); }
    float* Plano(int c) { return datos.get() + static_cast<std::size_t>(c) * Celdas(); }
    const float* Plano(int c) const { return datos.get() + static_cast<std::size_t>(c) * Celdas(); }
};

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
inline const char* const A_TRAMOS = "zorvpath.tramos";  // VERSION_PARTE, only where the ranges are not 1 .. pases
inline const char* const A_ESCENA_FICHERO = "zorvpath.escena_fichero";  // only for a scene file
inline const char* const A_CAMARA = "zorvpath.camara";  // only for a camera moved in the window
inline const char* const MODO_UNO = "single";
inline const char* const MODO_HILOS = "threads";
inline const char* const MODO_HILOS_ALEATORIO = "threads-random";

// The reason for a checkpoint of an earlier format: it lacks the half sum,
// or its half sum holds other passes than this program's.
inline std::string FormatoAnterior(int32_t version) {
    return "written by an earlier zorvpath (checkpoint format " + std::to_string(version) +
           (version < 2 ? ", without the noise estimate's channels)" : ", whose half sum holds other passes)");
}

// The render's mode as the file names it.
inline const char* NombreDeModo(const PuntoControl& e) {
    return !e.repartido ? MODO_UNO : e.aleatorio ? MODO_HILOS_ALEATORIO : MODO_HILOS;
}

// The mean channels divide by each pixel's own count: with every pixel at
// every pass, the passes (those of the state for a film that counted none).
inline void LlenarPlanos(int32_t pasesHechos, const Pelicula& pel, Planos& p) {
    const float pases = static_cast<float>(pasesHechos);
    for (int y = pel.alto - 1, f = 0; y >= 0; --y, ++f)
        for (int x = 0; x < pel.ancho; ++x) {
            const std::size_t i = static_cast<std::size_t>(f) * pel.ancho + x, celda = pel.Celda(x, y);
            const float n = pel.muestras.datos[celda] > 0.0f ? pel.muestras.datos[celda] : pases;
            for (int c = 0; c < NUM_CANALES; ++c) {
                const CanalExr& k = CANALES[c];
                const float v = k.valor(pel, celda);
                p.Plano(c)[i] = k.media ? v / n : v;
            }
        }
}

// The exact channels back into the film, of the planes' size.
inline void PlanosAPelicula(const Planos& p, Pelicula& pel) {
    for (int c = 0; c < NUM_CANALES; ++c) {
        const CanalExr& k = CANALES[c];
        if (k.media) continue;
        const float* plano = p.Plano(c);
        for (int y = pel.alto - 1, f = 0; y >= 0; --y, ++f)
            for (int x = 0; x < pel.ancho; ++x) k.poner(pel, pel.Celda(x, y), plano[static_cast<std::size_t>(f) * pel.ancho + x]);
    }
}

// FNV-1a over the state and all the channels, a 64-bit word at a time
// (eight times fewer steps than byte by byte): any changed byte shows.
inline uint64_t Huella(const PuntoControl& e, const Planos& p) {
    uint64_t h = 0xcbf29ce484222325u;
    auto absorber = [&](uint64_t palabra) { h = (h ^ palabra) * 0x100000001b3u; };
    const int64_t campos[] = {e.pases,     e.semilla,   e.veces,     e.recu,        e.escena,
                              e.repartido, e.aleatorio, e.generador, e.milisegundos};
    for (int64_t c : campos) absorber(static_cast<uint64_t>(c));
    for (unsigned char c : e.tramos) absorber(c);  // nothing for a version 1 file
    for (unsigned char c : e.escenaFichero) absorber(c);  // nothing for a built-in scene
    if (!e.camara.empty()) absorber(0x100);  // told apart from the scene's print
    for (unsigned char c : e.camara) absorber(c);
    const float* planos = p.datos.get();
    const std::size_t n = p.Floats();
    for (std::size_t i = 0; i + 1 < n; i += 2) {
        uint64_t palabra;
        std::memcpy(&palabra, planos + i, sizeof palabra);
        absorber(palabra);
    }
    if (n % 2 != 0) {  // an odd count's last float, as the low half of a word
        uint32_t ultima;
        std::memcpy(&ultima, planos + n - 1, sizeof ultima);
        absorber(ultima);
    }
    return h;
}

inline std::string Hex(uint64_t h) {
    char texto[17];
    std::snprintf(texto, sizeof texto, "%016" PRIx64, h);
    return texto;
}
