// A picture and a render state for the format tests: every byte value in
// every channel, sums of all magnitudes and an exact 0, and a state whose
// every field is far from its default.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <random>

#include <cstring>

#include "pelicula_prueba.h"
#include "render/checkpoint/punto_control.h"

// Every byte value in every channel, sums of all magnitudes and an exact 0,
// in a film of any size.
inline std::unique_ptr<Pelicula> Patron(int32_t ancho = ANCHO, int32_t alto = ALTO) {
    auto im = std::make_unique<Pelicula>();
    std::string error;
    EXPECT_TRUE(CrearPelicula(*im, ancho, alto, CanalesPelicula{}, error)) << error;
    std::mt19937 azar(3);
    std::uniform_real_distribution<float> valor(0.0f, 40.0f);
    for (int x = 0; x < ancho; ++x)
        for (int y = 0; y < alto; ++y) {
            im->Imagen(x, y) = Pixel{uint8_t(x + y), uint8_t(azar()), uint8_t(y)};
            im->Suma(x, y) = Punto{valor(azar), valor(azar) * 1e-6f, x == 0 ? 0.0f : valor(azar) * 1e6f};
        }
    // The features from a generator of their own, so the sums stay as they were.
    std::mt19937 rasgos(5);
    for (std::size_t c = 0; c < im->Celdas(); ++c) {
        im->albedo.datos[c] = Punto{valor(rasgos), valor(rasgos) * 1e-3f, 0.5f};
        im->normal.datos[c] = Punto{-valor(rasgos), valor(rasgos), 0.0f};
    }
    return im;
}

// A film of a's size whose sums hold byte b everywhere.
inline std::unique_ptr<Pelicula> Rellena(const Pelicula& a, unsigned char b) {
    auto p = std::make_unique<Pelicula>();
    std::string error;
    EXPECT_TRUE(CrearPelicula(*p, a.ancho, a.alto, CanalesPelicula{}, error)) << error;
    std::memset(p->suma.datos.get(), b, p->Celdas() * sizeof(Punto));
    return p;
}

// Whether the first bytes of the sums are all b: a refused file wrote nothing.
inline bool SumasIntactas(const Pelicula& p, unsigned char b) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(p.suma.datos.get());
    for (int i = 0; i < 64; ++i)
        if (bytes[i] != b) return false;
    return true;
}

inline PuntoControl Estado() {
    PuntoControl e;
    e.pases = 37;
    e.semilla = 4000000000u;
    e.veces = -3;
    e.recu = 12;
    e.escena = 0;
    e.repartido = true;
    e.generador = 0x89abcdefu;
    e.milisegundos = 123456789012;
    return e;
}


// Every field of the state, each named where it differs.
inline void EsperarMismoEstado(const PuntoControl& leido, const PuntoControl& e) {
    EXPECT_EQ(leido.pases, e.pases);
    EXPECT_EQ(leido.semilla, e.semilla);
    EXPECT_EQ(leido.veces, e.veces);
    EXPECT_EQ(leido.recu, e.recu);
    EXPECT_EQ(leido.escena, e.escena);
    EXPECT_EQ(leido.repartido, e.repartido);
    EXPECT_EQ(leido.aleatorio, e.aleatorio);
    EXPECT_EQ(leido.generador, e.generador);
    EXPECT_EQ(leido.milisegundos, e.milisegundos);
    EXPECT_EQ(leido.tramos, e.tramos);
    EXPECT_EQ(leido.escenaFichero, e.escenaFichero);
    EXPECT_EQ(leido.camara, e.camara);
}
