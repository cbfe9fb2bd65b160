// The film: every per-pixel channel of the picture, sized when the render
// starts and addressed by (x, y), row 0 at the bottom. The sums, their
// backup, the conversion, the snapshots and the checkpoints all go through
// it; a new channel is a plane here (and in CadaSuma if samples add to it,
// and in AnadirMuestra) and in the outputs that show it.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <type_traits>

#include "scene/punto.h"

struct Pixel {
    uint8_t r, g, b;
};

// Planes come zeroed from calloc: a large one is fresh pages from the
// system, which cost nothing until written.
struct LiberarCanal {
    void operator()(void* p) const { std::free(p); }
};

// One value per pixel: a plane of the film, in the layout the film gives it.
template <class T>
struct Canal {
    static_assert(std::is_trivially_destructible_v<T>);
    std::unique_ptr<T[], LiberarCanal> datos;
    explicit operator bool() const { return datos != nullptr; }
};

// How the sums become 8-bit values: clipped as they are (the described
// model), or, for a physical picture, the mean times ganancia (2 to the
// exposure) through the sRGB curve, as a renderer's default view shows it.
struct Revelado {
    bool srgb = false;
    double ganancia = 1.0;
};

struct Pelicula {
    int32_t ancho = 0, alto = 0;
    Revelado revelado;
    // Column-major ([x][y]): a column's cells follow each other.
    Canal<Punto> suma;    // the sum of the samples, red, green, blue
    Canal<Punto> mitad;   // the sum of the half of them that the noise estimate keeps apart (ruido.h)
    Canal<float> muestras;  // how many samples each sum holds (exact to 2^24)
    // What a denoiser is guided by (rasgos.h): the sums of each sample's
    // albedo and shading normal, blended along its mirror and glass rays as
    // its colour is. Added to only when rasgos is set.
    Canal<Punto> albedo, normal;
    bool rasgos = false;
    Canal<uint8_t> parado;  // --threads --noise-threshold: 1 where the pixel takes no samples (ruido.h)
    bool desigual = false;  // some pixel has fewer samples than the passes: each converts by its own count
    Canal<Pixel> imagen;  // the sums converted to 8 bits (buffers.h)
    // Row-major (y * ancho + x), r + 256 g + 65536 b. The window reads it
    // while the render thread rewrites it: relaxed atomic cells keep that
    // free of data races, and a paint may still show rows of two conversions.
    Canal<std::atomic<uint32_t>> pantalla;
    // The summed planes as the last whole pass left them (respaldo.h);
    // empty unless the film was made with one.
    struct Respaldo {
        Canal<Punto> suma, mitad;
        Canal<float> muestras;
        Canal<Punto> albedo, normal;
        Canal<bool> tocada;  // per tile (teselas.h): added in the pass in hand
        bool entero = false;  // the whole copy is valid
    } respaldo;

    std::size_t Celdas() const { return static_cast<std::size_t>(ancho) * static_cast<std::size_t>(alto); }
    std::size_t Celda(int32_t x, int32_t y) const { return static_cast<std::size_t>(x) * alto + y; }
    Punto& Suma(int32_t x, int32_t y) { return suma.datos[Celda(x, y)]; }
    const Punto& Suma(int32_t x, int32_t y) const { return suma.datos[Celda(x, y)]; }
    Pixel& Imagen(int32_t x, int32_t y) { return imagen.datos[Celda(x, y)]; }
    const Pixel& Imagen(int32_t x, int32_t y) const { return imagen.datos[Celda(x, y)]; }
    std::atomic<uint32_t>& Pantalla(int32_t x, int32_t y) {
        return pantalla.datos[static_cast<std::size_t>(y) * ancho + x];
    }
    const std::atomic<uint32_t>& Pantalla(int32_t x, int32_t y) const {
        return pantalla.datos[static_cast<std::size_t>(y) * ancho + x];
    }
};

// Every plane the samples add to, as f(its member, its backup's member):
// the backup, the writer's copies and the resume take each one from here.
template <class F>
void CadaSuma(F f) {
    f(&Pelicula::suma, &Pelicula::Respaldo::suma);
    f(&Pelicula::mitad, &Pelicula::Respaldo::mitad);
    f(&Pelicula::muestras, &Pelicula::Respaldo::muestras);
    f(&Pelicula::albedo, &Pelicula::Respaldo::albedo);
    f(&Pelicula::normal, &Pelicula::Respaldo::normal);
}

// The bytes a pixel's summed planes take, once (the backup and the
// writer's copies take as many again each).
inline std::size_t BytesDeSumas() {
    std::size_t b = 0;
    CadaSuma([&]<class T>(Canal<T> Pelicula::*, auto) { b += sizeof(T); });
    return b;
}

// Which planes a film is made with.
struct CanalesPelicula {
    bool pantalla = true;  // the window's packed colour
    bool respaldo = false; // the backup of the sums
};

// The largest side: pixel counts and keys stay within 32 bits.
constexpr int32_t LADO_MAXIMO = 1 << 14;

// Makes p ancho x alto, all black and zero, replacing what it held. False,
// with one line of reason and p empty, for a size out of range or one that
// memory cannot hold.
bool CrearPelicula(Pelicula& p, int32_t ancho, int32_t alto, CanalesPelicula canales, std::string& error);

// The sums and the 8-bit picture of de into a, which must have its size,
// with how it is shown; the sums only when conSumas. CopiarSumas copies the
// summed planes alone.
void CopiarPelicula(Pelicula& a, const Pelicula& de, bool conSumas);
void CopiarSumas(Pelicula& a, const Pelicula& de);

// Every plane back to black and zero, the backup's too: a render that
// starts again from nothing.
void VaciarPelicula(Pelicula& p);

// The divisor of the accumulated picture: 1 at start, increased after every
// whole pass. Only the render thread writes it.
extern int32_t TOTAL;
