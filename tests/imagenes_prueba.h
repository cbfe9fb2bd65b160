// A picture and a render state for the format tests: every byte value in
// every channel, sums of all magnitudes and an exact 0, and a state whose
// every field is far from its default.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "render/buffers.h"
#include "render/punto_control.h"

struct Imagenes {
    Pixel pixeles[ANCHO][ALTO];
    Punto suma[ANCHO][ALTO];
};

// Every byte value in every channel, sums of all magnitudes and an exact 0.
inline std::unique_ptr<Imagenes> Patron() {
    auto im = std::make_unique<Imagenes>();
    std::mt19937 azar(3);
    std::uniform_real_distribution<float> valor(0.0f, 40.0f);
    for (int x = 0; x < ANCHO; ++x)
        for (int y = 0; y < ALTO; ++y) {
            im->pixeles[x][y] = Pixel{uint8_t(x + y), uint8_t(azar()), uint8_t(y)};
            im->suma[x][y] = Punto{valor(azar), valor(azar) * 1e-6f, x == 0 ? 0.0f : valor(azar) * 1e6f};
        }
    return im;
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
}
