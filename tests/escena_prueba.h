// Fixture of the shading tests: small purpose-built scenes, with the
// settings and the generator put back after each test.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <algorithm>
#include <initializer_list>
#include <vector>

#include "platform/aleatorio.h"
#include "scene/ajustes.h"
#include "scene/escena.h"
#include "scene/formas.h"

namespace prueba_sombreado {

// The scene a test builds, read by its helpers too; made afresh for each test.
inline Escena escena;

class EscenaPrueba : public ::testing::Test {
protected:
    void SetUp() override {
        RECU_ = RECU, VECES_ = VECES, NSOM_ = NSOM;
        generador_ = generador;
        VECES = 0, RECU = 1, NSOM = 1;
        escena = Escena{};
    }
    void TearDown() override {
        escena = Escena{};
        RECU = RECU_, VECES = VECES_, NSOM = NSOM_;
        generador = generador_;
    }

    // These objects, in this order, and nothing else.
    static void Poner(std::initializer_list<Objeto> lista) {
        escena.objetos.assign(lista.begin(), lista.end());
        PrepararEscena(escena);
    }

private:
    int32_t RECU_ = 0, VECES_ = 0, NSOM_ = 0;
    Generador generador_;
};

inline Material Mate(Punto color, float reflexion = 0, float refraccion = 0, float brillo = 128) {
    return CrearMaterial(color, reflexion, refraccion, brillo);
}

inline Objeto Superficie(Punto punto, Punto dir1, Punto dir2, Punto normal, Material m) {
    return CrearObjetoP(CrearPlano(punto, dir1, dir2, normal), m);
}

// The horizontal plane at height y, its normal given.
inline Objeto Horizontal(float y, Punto normal, Material m) {
    return Superficie({0, y, 0}, {1, 0, 0}, {0, 0, 1}, normal, m);
}

// The plane z = constant, its normal given.
inline Objeto Frontal(float z, Punto normal, Material m) {
    return Superficie({0, 0, z}, {1, 0, 0}, {0, 1, 0}, normal, m);
}

inline Objeto Bola(Punto centro, float radio, Material m) { return CrearObjetoE(CrearEsfera(centro, radio), m); }

inline Objeto Cuadro_(Punto esquina, Punto lado1, Punto lado2, Material m) {
    return CrearObjetoCuadro(CrearCuadro(esquina, lado1, lado2), m);
}

inline Objeto Disco_(Punto centro, Punto normal, float radio, Material m) {
    return CrearObjetoDisco(Disco{centro, normal, radio}, m);
}

// Bit for bit: tells -0 from 0, and a NaN equals only the same NaN.
inline bool MismosBits(Punto a, Punto b) { return std::memcmp(&a, &b, sizeof(Punto)) == 0; }

inline bool Finito(Punto p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// Component by component, within tol of each (0: exactly).
inline void EsperarPunto(Punto real, Punto esperado, double tol = 0) {
    EXPECT_NEAR(real.x, esperado.x, tol);
    EXPECT_NEAR(real.y, esperado.y, tol);
    EXPECT_NEAR(real.z, esperado.z, tol);
}

// More objects than the built-in scenes hold, more than the fast one-ray
// search takes: a floor, two walls and a grid of 48 balls, mirrors, glass and
// matt ones, seen from the built-in eye.
inline void PonerMuchas(Escena& e) {
    std::vector<Objeto>& objetos = e.objetos;
    objetos.clear();
    objetos.push_back( Horizontal(-400, {0, 1, 0}, Mate({0.7f, 0.7f, 0.7f}, 0.2f)));
    objetos.push_back(Frontal(-3000, {0, 0, 1}, Mate({0.6f, 0.6f, 0.8f})));
    objetos.push_back(Frontal(1500, {0, 0, -1}, Mate({0.8f, 0.5f, 0.3f}, 0.5f)));
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 6; ++j) {
            const Punto centro{-350.0f + 100.0f * i, -300.0f + 110.0f * j, -1200.0f - 60.0f * ((i + j) % 4)};
            const Material m = (i + j) % 3 == 0   ? Mate({0.9f, 0.9f, 0.9f}, 0.6f, 0, 64)
                               : (i + j) % 3 == 1 ? Mate({1, 1, 1}, 0.1f, 0.5f)
                                                  : Mate({0.3f + 0.08f * i, 0.5f, 0.9f - 0.1f * j});
            objetos.push_back(Bola(centro, 45, m));
        }
    e.luces[0].posicion = {100, 500, -600};
    PrepararEscena(e);
}

// Surfaces that glow: a ball and a strip of the back wall give light by
// themselves, seen directly, in a mirror ball, through a glass one and along
// the paths; the floor and a matt ball only reflect.
inline void PonerBrillante(Escena& e) {
    Material bola = Mate({0.2f, 0.2f, 0.2f});
    bola.emision = {3.0f, 2.0f, 0.5f};
    Material pared = Mate({0.5f, 0.5f, 0.6f});
    pared.emision = {0.0f, 0.4f, 0.8f};
    e.objetos = {Horizontal(-400, {0, 1, 0}, Mate({0.7f, 0.7f, 0.7f}, 0.1f)),
                 Frontal(-3000, {0, 0, 1}, pared),
                 Bola({-250, -150, -1400}, 250, bola),
                 Bola({250, -200, -1200}, 200, Mate({0.9f, 0.9f, 0.9f}, 0.7f, 0, 64)),
                 Bola({0, 150, -900}, 150, Mate({1, 1, 1}, 0.1f, 0.6f)),
                 Bola({450, 250, -1800}, 200, Mate({0.3f, 0.7f, 0.3f}))};
    e.luces[0].posicion = {100, 500, -600};
    PrepararEscena(e);
}

// Quads and disks under an open sky: a disk of floor, quad walls (one a
// half-mirror, one seen from behind), a glass ball, a mirror disk tilted
// and a glowing quad, so every level, path and light test meets them and
// rays escape past their edges.
inline void PonerCuadrosYDiscos(Escena& e) {
    Material brasa = Mate({0.3f, 0.3f, 0.3f});
    brasa.emision = {1.5f, 0.9f, 0.3f};
    e.objetos = {Disco_({0, -300, -1000}, {0, 1, 0}, 900, Mate({0.7f, 0.6f, 0.5f}, 0.2f)),
                 Cuadro_({-600, -300, -1800}, {1200, 0, 0}, {0, 900, 0}, Mate({0.5f, 0.6f, 0.9f})),
                 Cuadro_({-600, -300, -600}, {0, 0, -1200}, {0, 900, 0}, Mate({0.9f, 0.3f, 0.3f}, 0.5f)),
                 Cuadro_({600, -300, -1800}, {0, 0, 1200}, {0, 600, 0}, Mate({0.3f, 0.9f, 0.3f})),
                 Bola({150, -100, -1100}, 180, Mate({1, 1, 1}, 0.2f, 0.6f)),
                 Disco_({300, 250, -1300}, {-0.3f, 0, 1}, 150, Mate({0.9f, 0.9f, 0.9f}, 0.9f, 0, 64)),
                 Cuadro_({-200, 350, -1400}, {300, 0, 0}, {0, 0, 300}, brasa)};
    e.luces[0].posicion = {100, 600, -400};
    PrepararEscena(e);
}

// The scene e into the described globals, for the plain renderer
// (bench/literal/), which reads nothing else; e has one light.
inline void PonerEnGlobales(const Escena& e) {
    numObj = static_cast<int32_t>(e.objetos.size());
    std::copy(e.objetos.begin(), e.objetos.end(), objetos);
    Foco = e.foco;
    Esquina = e.esquina;
    LuzPos = e.luces[0].posicion;
}

}  // namespace prueba_sombreado
