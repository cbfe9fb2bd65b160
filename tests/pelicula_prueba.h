// Films for the tests: the built-in scenes' size, and a fresh one of any size.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "render/film/pelicula.h"

constexpr int32_t ANCHO = 800;
constexpr int32_t ALTO = 600;
constexpr std::size_t BYTES_FOTO = 15 + std::size_t{ANCHO} * ALTO * 3;  // "P6 800 600 255\n" and the pixels

// Every summed plane: the sums and the noise estimate's half sum.
inline bool MismasSumas(const Pelicula& a, const Pelicula& b) {
    bool igual = a.ancho == b.ancho && a.alto == b.alto;
    CadaSuma([&](auto plano, auto) {
        igual = igual && std::memcmp((a.*plano).datos.get(), (b.*plano).datos.get(),
                                     a.Celdas() * sizeof((a.*plano).datos[0])) == 0;
    });
    return igual;
}

// A black film; fails the test if it cannot be made.
inline void NuevaPelicula(Pelicula& p, int32_t ancho = ANCHO, int32_t alto = ALTO, CanalesPelicula canales = {}) {
    std::string error;
    ASSERT_TRUE(CrearPelicula(p, ancho, alto, canales, error)) << error;
}

// The sums and the 8-bit picture of p.
inline std::unique_ptr<Pelicula> Copia(const Pelicula& p) {
    auto c = std::make_unique<Pelicula>();
    NuevaPelicula(*c, p.ancho, p.alto, CanalesPelicula{false, false});
    CopiarPelicula(*c, p, true);
    return c;
}

inline bool MismaImagen(const Pelicula& a, const Pelicula& b) {
    return a.ancho == b.ancho && a.alto == b.alto &&
           std::memcmp(a.imagen.datos.get(), b.imagen.datos.get(), a.Celdas() * sizeof(Pixel)) == 0;
}
