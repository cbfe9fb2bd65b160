// Several lights and the constants of light: what each adds to a shaded
// point, and whole passes of a scene file in both modes against a scene
// whose picture they must equal.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "escena_prueba.h"
#include "pelicula_prueba.h"
#include "render/passes/reparto.h"
#include "scene/escena_fichero.h"
#include "shading/caminos.h"
#include "shading/direcciones.h"
#include "shading/luz.h"
#include "shading/sombrear.h"
#include "un_pase_prueba.h"

using namespace prueba_sombreado;

namespace {

constexpr Punto kArriba{0, 1, 0};
constexpr Punto kP{0, 0, 0};
constexpr Punto kColor{0.8f, 0.6f, 0.4f};

struct Luces : EscenaPrueba {
    // A floor of colour kColor (object 0), lit from 100 above P by a hard
    // light, and a ball (object 1) that hides P from (-200, 50, 0).
    static void Suelo() {
        Poner({Horizontal(0, kArriba, Mate(kColor)), Bola({-100, 25, 0}, 10, Mate({1, 1, 1}))});
        escena.numLuces = 1;
        escena.luces[0] = Luz{{0, 100, 0}, LUZ_POR_DEFECTO.intensidad, 0.0};
        escena.constantes = CONSTANTES_POR_DEFECTO;
        escena.foco = {0, 50, 200};
    }
    static Punto Sombrea(uint64_t& sorteos) {
        const uint64_t antes = generador.sorteos;
        const Punto c = Sombrear(escena, 0, 0, kP, 1.0f, escena.foco);
        sorteos = generador.sorteos - antes;
        return c;
    }
};

// The light a hard light at distance d above P gives P of colour K, by the
// formulas: f = k / (k0 + k1 d + k2 d²), the diffuse level 1, the highlight
// (1/√2)^128 × f, plus the ambient term.
Punto Lleno(float d, float k, float a) {
    const double* c = escena.constantes.atenuacion;
    const double f = k / (c[0] + c[1] * d + c[2] * d * d);
    const double S = std::pow(std::sqrt(0.5), 128.0) * f;
    return Punto{float((f + a) * kColor.x + S), float((f + a) * kColor.y + S), float((f + a) * kColor.z + S)};
}

// A second light at the first one's place adds the very term the first
// gives: as one light of twice the intensity, to the bit (doubling is exact
// at every narrowing); one below the floor lights nothing. Either way each light draws its own 3 × NSOM.
TEST_F(Luces, CadaLuzSumaSuTermino) {
    const struct {
        const char* nombre;
        Luz otra;
        float intensidad;  // of the one light it must equal
    } casos[] = {
        {"a second light at the first's place", Luz{{0, 100, 0}, 1.0f, 0.0f}, 2.0f},
        {"a second light below the floor", Luz{{0, -100, 0}, 1.0f, 30.0f}, 1.0f},
    };
    for (const auto& c : casos) {
        for (int32_t nsom : {1, 3}) {
            Suelo();
            NSOM = nsom;
            escena.luces[0].intensidad = c.intensidad;
            uint64_t sorteosUna = 0, sorteosDos = 0;
            SembrarAleatorio(5);
            const Punto una = Sombrea(sorteosUna);
            escena.luces[0].intensidad = 1.0f;
            escena.luces[1] = c.otra;
            escena.numLuces = 2;
            SembrarAleatorio(5);
            const Punto dos = Sombrea(sorteosDos);
            EXPECT_TRUE(MismosBits(una, dos)) << c.nombre << ", NSOM " << nsom;
            EXPECT_EQ(sorteosUna, uint64_t(3 * nsom)) << c.nombre;
            EXPECT_EQ(sorteosDos, uint64_t(6 * nsom)) << c.nombre;
        }
    }
}

// Along a path each lit hit adds each light's term, tested from the light's
// exact place, with no draw of its own.
TEST_F(Luces, LosCaminosSumanCadaLuzSinSorteos) {
    Poner({Horizontal(0, kArriba, Mate(kColor)), Horizontal(300, {0, -1, 0}, Mate({0.5f, 0.7f, 0.9f}))});
    escena.luces[0].posicion = {50, 200, -30};
    VECES = 1;
    for (int32_t recu : {1, 3}) {
        escena.luces[0].intensidad = 2.0f;
        escena.numLuces = 1;
        SembrarAleatorio(11);
        uint64_t antes = generador.sorteos;
        const Punto una = recupath(escena, kP, kArriba, 0, recu);
        const uint64_t sorteos = generador.sorteos - antes;
        escena.luces[0].intensidad = 1.0f;
        escena.luces[1] = Luz{escena.luces[0].posicion, 1.0f, 30.0f};
        escena.numLuces = 2;
        SembrarAleatorio(11);
        antes = generador.sorteos;
        const Punto dos = recupath(escena, kP, kArriba, 0, recu);
        EXPECT_TRUE(MismosBits(una, dos)) << recu;
        EXPECT_EQ(generador.sorteos - antes, sorteos) << recu;
        EXPECT_GT(una.x, 0.0f);
    }
}

// Each constant moves the colour of a point as its formula says.
TEST_F(Luces, CadaConstanteCambiaElColorComoDice) {
    const struct {
        const char* nombre;
        float ambiente, k0, k1, k2, intensidad, arista;
        Punto luz;
        Punto esperado;  // Lleno's terms, or the ambient alone in the dark
        bool oscuro;
    } casos[] = {
        {"the default constants", 0, 1, 0, 1e-7f, 1, 0, {0, 100, 0}, {}, false},
        {"an ambient term", 0.25f, 1, 0, 1e-7f, 1, 0, {0, 100, 0}, {}, false},
        {"an ambient term in the dark is a x color1", 0.25f, 1, 0, 1e-7f, 1, 0, {-200, 50, 0}, {}, true},
        {"no ambient term in the dark is black", 0, 1, 0, 1e-7f, 1, 0, {-200, 50, 0}, {}, true},
        {"another attenuation", 0, 2, 0.01f, 1e-4f, 1, 0, {0, 100, 0}, {}, false},
        {"an intensity", 0, 1, 0, 1e-7f, 3, 0, {0, 100, 0}, {}, false},
        {"intensity 0 leaves the ambient term", 0.5f, 1, 0, 1e-7f, 0, 0, {0, 100, 0}, {}, true},
    };
    for (const auto& c : casos) {
        Suelo();
        escena.luces[0].posicion = c.luz;
        escena.luces[0].intensidad = c.intensidad;
        escena.constantes = ConstantesLuz{c.ambiente, {c.k0, c.k1, c.k2}};
        uint64_t sorteos = 0;
        const Punto color = Sombrea(sorteos);
        const Punto esperado = c.oscuro ? Punto{float(double(c.ambiente) * kColor.x), float(double(c.ambiente) * kColor.y),
                                                float(double(c.ambiente) * kColor.z)}
                                        : Lleno(100, c.intensidad, c.ambiente);
        EsperarPunto(color, esperado, c.oscuro ? 0.0 : 1e-6);
    }
}

// Edge 0 is a hard shadow: every sample at the light itself, so a point
// just outside the ball's shadow is wholly lit however the draws fall, and
// the draws are made all the same. A wide cube puts part of it in shadow.
TEST_F(Luces, LaAristaDelCuboHaceLaSombra) {
    const struct {
        float arista;
        bool entero;  // every sample sees the point
    } casos[] = {{0.0f, true}, {200.0f, false}};
    for (const auto& c : casos) {
        Suelo();
        escena.luces[0].posicion = {-200, 50, 0};
        // Just outside the ball's shadow: the ray from the light passes 1 above its top.
        const Punto P{-200.0f + 100.0f * 50.0f / 14.0f, 0, 0};
        NSOM = 64;
        escena.luces[0].arista = c.arista;
        SembrarAleatorio(3);
        const uint64_t antes = generador.sorteos;
        const float s = sombras(escena, P, 0);
        EXPECT_EQ(generador.sorteos - antes, 192u);
        if (c.entero)
            EXPECT_EQ(s, 1.0f);
        else
            EXPECT_LT(s, 1.0f);
    }
}

// The refraction index bends the refracted ray: index 1 does not bend it,
// 1.33 is the default bend.
TEST_F(Luces, ElIndiceDeRefraccionDoblaElRayo) {
    const struct {
        double indice;
        Punto esperado;
    } casos[] = {{1.0, {1.70711f, 0, -1.70711f}}, {1.33, {1.60096f, 0, -1.79928f}}, {2.0, {1.44721f, 0, -1.89443f}}};
    for (const auto& c : casos) EsperarPunto(Refraccion({1, 0, -1}, {0, 0, 1}, {0, 0, 0}, c.indice), c.esperado, 1e-5);
}

// A whole pass of a scene file: two lights at one place with hard shadows
// give the picture of one light of twice the intensity, bit for bit, in the
// default mode (its pixel loop against the windows of the one light, which
// then takes two samples so that the draws fall alike) and shared out
// (where the second light's samples draw apart), with either sampler.
TEST_F(Luces, DosLucesJuntasSonUnaDelDobleEnCadaModo) {
    const auto texto = [](const std::string& luces) {
        return R"({"camera": {"eye": [0, 0, 693], "corner": [-400, -300, 0]}, "lights": [)" + luces + R"(],
          "ambient": 0.02,
          "materials": {"suelo": {"color": [0.8, 0.7, 0.6], "reflection": 0.2},
                        "espejo": {"color": [1, 1, 1], "reflection": 0.7, "shininess": 64},
                        "vidrio": {"color": [0.9, 0.9, 1], "reflection": 0.1, "refraction": 0.6, "refraction_index": 1.45},
                        "mate": {"color": [0.3, 0.8, 0.3]}},
          "objects": [
            {"type": "plane", "point": [0, -1000, 0], "dir1": [1, 0, 0], "dir2": [0, 0, -1], "normal": [0, 1, 0], "material": "suelo"},
            {"type": "sphere", "center": [-500, -600, -2000], "radius": 400, "material": "espejo"},
            {"type": "sphere", "center": [400, -500, -1500], "radius": 450, "material": "vidrio"},
            {"type": "sphere", "center": [200, 300, -3000], "radius": 500, "material": "mate"}]})";
    };
    const std::string una = texto(R"({"position": [300, 900, -1500], "cube_edge": 0, "intensity": 2})");
    const std::string sencilla = texto(R"({"position": [300, 900, -1500], "cube_edge": 0})");
    const std::string dos = texto(R"({"position": [300, 900, -1500], "cube_edge": 0},
                                      {"position": [300, 900, -1500], "cube_edge": 0})");
    const auto pase = [](const std::string& t, bool repartido, int32_t nsom, Muestreo muestreo) {
        EscenaFichero f;
        std::string error;
        EXPECT_TRUE(LeerEscena(t, "luces.json", f, error)) << error;
        AplicarEscena(f, escena);
        VECES = 1, RECU = 2, NSOM = nsom;
        return UnPaseDe(escena, 21, repartido, false, muestreo);
    };
    const struct {
        const char* nombre;
        bool repartido;
        Muestreo muestreo;
        int32_t nsomUna;
    } casos[] = {
        {"default mode", false, Muestreo::sobol, 2},
        {"shared out, Sobol points", true, Muestreo::sobol, 1},
        {"shared out, keyed draws", true, Muestreo::aleatorio, 1},
    };
    const int32_t total = TOTAL;
    for (const auto& c : casos) {
        const auto conDos = pase(dos, c.repartido, 1, c.muestreo);
        EXPECT_TRUE(MismasSumas(*conDos, *pase(una, c.repartido, c.nsomUna, c.muestreo))) << c.nombre;
        EXPECT_FALSE(MismasSumas(*conDos, *pase(sencilla, c.repartido, c.nsomUna, c.muestreo))) << c.nombre;
    }
    TOTAL = total;
}

}  // namespace
