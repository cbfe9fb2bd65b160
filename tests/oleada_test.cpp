// Samples traced many at once against the same samples traced one at a time
// by the one-ray code (Intersec, sombras, recupath, Iluminacion, Reflexion,
// Refraccion), each shaded point drawing from its own generator: the same
// colour to the bit, whatever the packet width and the instruction set.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "escena_prueba.h"
#include "luz_prueba.h"
#include "pelicula_prueba.h"
#include "platform/aleatorio.h"
#include "platform/cpu.h"
#include "render/film/buffers.h"
#include "render/kernel/oleada.h"
#include "render/sampling/sorteos.h"
#include "scene/ajustes.h"
#include "scene/escena.h"
#include "scene/interseccion.h"
#include "scene/interseccion_tabla.h"
#include "scene/malla_esfera.h"
#include "scene/mallas.h"
#include "shading/caminos.h"
#include "shading/direcciones.h"
#include "shading/luz.h"
#include "shading/sombrear.h"

namespace {

using namespace prueba_sombreado;
using namespace prueba_luz;

constexpr Punto kNegro{0.0f, 0.0f, 0.0f};

Punto MezclarUno(Punto C, Punto R, float k) {
    return Punto{static_cast<float>((1.0 - k) * C.x + double(k) * R.x),
                 static_cast<float>((1.0 - k) * C.y + double(k) * R.y),
                 static_cast<float>((1.0 - k) * C.z + double(k) * R.z)};
}

float FinitoUno(float v) { return std::isfinite(v) ? v : 0.0f; }

// Sombrear's steps, with the point's own generator: the primary point goes
// on with the generator that made the jitter, the others start their own.
Punto Nodo(int32_t objeto, int32_t nivel, Punto P, float peso, Punto origen, uint64_t clave, uint32_t nodo) {
    if (nivel >= 4 || double(peso) < 0.01) return kNegro;
    if (nodo != NODO_PRIMARIO) generador.estado = SemillaDeNodo(clave, nodo);
    const Objeto& o = ObjetoDe(escena, objeto);
    const Material& m = o.material;
    // The first light's samples from the point's generator, the others' each
    // from a generator of its own; the paths go on from the point's.
    float s[MAX_LUCES];
    s[0] = sombras(escena, P, objeto, 0);
    const uint32_t propio = generador.estado;
    for (int32_t l = 1; l < escena.numLuces; ++l) {
        generador.estado = SemillaDeNodo(clave, NodoDeLuz(nodo, l));
        s[l] = sombras(escena, P, objeto, l);
    }
    generador.estado = propio;
    const Punto N = o.tipo == TIPO_ESFERA     ? VectorDirector(o.esfera.centro, P)
                    : o.tipo == TIPO_TRIANGULO ? NormalDeTriangulo(escena.mallas, objeto, P)
                    : o.tipo == TIPO_CUADRO    ? NormalizarVector(RegistroDe<Cuadro>(o).normal)
                    : o.tipo == TIPO_DISCO     ? NormalizarVector(RegistroDe<Disco>(o).normal)
                                               : NormalizarVector(o.plano.normal);
    const Punto I = VECES != 0 ? recupath(escena, P, N, objeto, RECU) : kNegro;
    // Each light's diffuse and highlight terms, summed in double and in float.
    const double* a = escena.constantes.atenuacion;
    double difusa = 0.0;
    float brillo = 0.0f;
    for (int32_t l = 0; l < escena.numLuces; ++l) {
        const Punto L = escena.luces[l].posicion;
        const float dist = DistanciaVectores(P, L);
        const float atenuada = static_cast<float>(escena.luces[l].intensidad / (a[0] + a[1] * dist + a[2] * dist * dist));
        const float f = static_cast<float>(double(s[l]) * atenuada);
        const float d = IluDifusa(P, L, N), b = IluEspecular(P, L, N, m.brillo) * f;
        difusa = l == 0 ? double(d) * f : difusa + double(d) * f;
        brillo = l == 0 ? b : brillo + b;
    }
    const float D = static_cast<float>(difusa + escena.constantes.ambiente);
    Punto C{static_cast<float>((double(I.x) + D) * m.color1.x + brillo),
            static_cast<float>((double(I.y) + D) * m.color1.y + brillo),
            static_cast<float>((double(I.z) + D) * m.color1.z + brillo)};
    if (escena.emite) C = SumaVectores(C, m.emision);
    const auto secundario = [&](Punto T, float k, uint32_t hijo) {
        Punto Q;
        const int32_t j = Intersec(escena, Q, P, T, objeto);
        return j >= 0 ? Nodo(j, nivel + 1, Q, peso * k, P, clave, hijo) : kNegro;
    };
    if (m.reflexion > 0.0f)
        C = MezclarUno(C, secundario(Reflexion(P, N, origen), m.reflexion, NodoReflejado(nodo)), m.reflexion);
    if (m.refraccion > 0.0f)
        C = MezclarUno(C, secundario(Refraccion(P, N, escena.foco, m.indiceRefraccion), m.refraccion, NodoRefractado(nodo)), m.refraccion);
    return Punto{FinitoUno(C.x), FinitoUno(C.y), FinitoUno(C.z)};
}

// Sample (x, y) of the pass keyed clavePase, as MuestraDePixel makes it.
bool Muestra(uint64_t clavePase, int x, int y, Punto& color) {
    const uint64_t clave = ClaveDePixel(clavePase, y * ANCHO + x);
    generador.estado = SemillaDeNodo(clave, NODO_PRIMARIO);
    const double u = AleatorioUnidad();
    const double v = AleatorioUnidad();
    const Punto T{static_cast<float>(((u - 0.5) + x) + escena.esquina.x), static_cast<float>(((v - 0.5) + y) + escena.esquina.y),
                  escena.esquina.z};
    Punto P;
    const int32_t i = Intersec(escena, P, escena.foco, T, -1);
    if (i < 0) return false;
    color = Nodo(i, 0, P, 1.0f, escena.foco, clave, NODO_PRIMARIO);
    return true;
}

struct Trazado {
    const char* nombre;
    bool (*trazar)(int32_t, Taller&, const PaseOleada&, int32_t, int32_t, int32_t, int32_t, Punto*, bool*);
    int32_t carriles;
};

std::vector<Trazado> Trazados() {
    std::vector<Trazado> t;
    for (int32_t c : {1, 2, 4, 8}) t.push_back({"generic build", TrazarLoteBase, c});
#if ZORV_CON_AVX2
    if (UsarAvx2())
        for (int32_t c : {1, 4, 8}) t.push_back({"avx2 build", TrazarLoteAvx2, c});
#endif
    return t;
}

std::string Texto(Punto p) {
    char s[96];
    std::snprintf(s, sizeof s, "(%a, %a, %a)", p.x, p.y, p.z);
    return s;
}

struct Oleada : EscenaPrueba {
    std::unique_ptr<Taller> taller{NuevoTaller()};

    // Whole rows given, in batches, a short batch at a row's end, and
    // batches of several rows (whole or not), in every width and build,
    // against the one-ray samples. Counts what differs.
    void Comparar(const char* caso, std::initializer_list<int> filas, uint32_t semilla = 3, int32_t pase = 2) {
        const auto pase_ = std::make_unique<PaseOleada>();  // too large for a stack
        PaseOleada& p = *pase_;
        PrepararPaseOleada(p, escena, semilla, pase, ANCHO);
        struct Trozo {
            int x0, ancho, n;  // sample k is pixel (x0 + k % ancho, y + k / ancho)
        };
        std::vector<Trozo> trozos{{ANCHO - 37, 37, 37}, {300, 50, LOTE}, {ANCHO - 50, 50, 173}, {7, 3, 10}};
        for (int x0 = 0; x0 < ANCHO; x0 += LOTE) trozos.push_back({x0, LOTE, LOTE});
        for (int y : filas) {
            for (Trozo trozo : trozos) {
                if (y + (trozo.n - 1) / trozo.ancho >= ALTO) continue;
                std::vector<Punto> esperado(trozo.n);
                std::vector<char> hayEsperado(trozo.n);
                for (int k = 0; k < trozo.n; ++k)
                    hayEsperado[k] = Muestra(p.clave, trozo.x0 + k % trozo.ancho, y + k / trozo.ancho, esperado[k]);
                for (const Trazado& t : Trazados()) {
                    std::vector<Punto> colores(trozo.n, Punto{-1.0f, -1.0f, -1.0f});
                    bool hay[LOTE] = {};
                    ASSERT_TRUE(
                        t.trazar(t.carriles, *taller, p, y, trozo.x0, trozo.ancho, trozo.n, colores.data(), hay));
                    int fallos = 0;
                    std::string primero;
                    for (int k = 0; k < trozo.n; ++k) {
                        const bool igual =
                            hay[k] == bool(hayEsperado[k]) && (!hay[k] || MismosBits(colores[k], esperado[k]));
                        if (igual) continue;
                        if (fallos++ == 0)
                            primero = "pixel (" + std::to_string(trozo.x0 + k % trozo.ancho) + ", " +
                                      std::to_string(y + k / trozo.ancho) + "): " +
                                      (hayEsperado[k] ? Texto(esperado[k]) : "nothing") + " expected, " +
                                      (hay[k] ? Texto(colores[k]) : "nothing");
                    }
                    EXPECT_EQ(fallos, 0) << caso << ", " << t.nombre << ", " << t.carriles << " lanes; first "
                                         << primero;
                }
            }
        }
    }
};

void Difusa() { EscenaPropia(escena, 1); }
void Muchas() { PonerMuchas(escena); }
void Brillante() { PonerBrillante(escena); }
void CuadrosYDiscos() { PonerCuadrosYDiscos(escena); }
void Espejos() { EscenaPropia(escena, 0); }

void Poner(std::initializer_list<Objeto> lista) {
    escena.objetos.assign(lista.begin(), lista.end());
    PrepararEscena(escena);
}

// Open to the sky, so rays and paths escape at every depth (rows 170 to 450
// cross every ball): a floor, a mirror ball, a glass ball that also reflects
// (both secondary rays), a ball of negative highlight exponent (an infinite
// highlight where it is unlit), two balls whose reflected rays carry the
// float nearest 0.01 (below the least weight: not shaded) and 0.0101
// (shaded), and a wall behind the eye that reflected rays meet.
void Abierta() {
    Poner({
        Horizontal(-300, {0, 1, 0}, Mate({0.7f, 0.6f, 0.5f}, 0.3f)),
        Bola({-150, -100, -900}, 200, Mate({0.9f, 0.9f, 0.9f}, 0.8f, 0, 64)),
        Bola({200, 0, -700}, 150, Mate({1, 1, 1}, 0.3f, 0.6f, 128)),
        Bola({0, 220, -1200}, 160, Mate({0.5f, 0.8f, 0.3f}, 0, 0, -1)),
        Bola({-350, 250, -1000}, 120, Mate({0.6f, 0.6f, 0.6f}, 0.01f)),
        Bola({350, 250, -1000}, 120, Mate({0.6f, 0.6f, 0.6f}, 0.0101f)),
        Frontal(1500, {0, 0, -1}, Mate({0.2f, 0.4f, 0.9f}, 0.5f)),
    });
    escena.luces[0].posicion = {100, 600, -400};
}

// The open scene under three lights and constants away from their
// defaults: a hard light, a strong one behind the glass ball, a dim one low
// at the side, an ambient term, another attenuation, and glass of index 1.5.
void AbiertaConLuces() {
    Abierta();
    escena.objetos[2].material.indiceRefraccion = 1.5;
    PrepararEscena(escena);
    escena.numLuces = 3;
    escena.luces[0].arista = 0.0f;
    escena.luces[1] = Luz{{300, 200, -500}, 1.8f, 60.0f};
    escena.luces[2] = Luz{{-600, -100, 200}, 0.4f, 30.0f};
    escena.constantes = ConstantesLuz{0.03f, {1.2f, 1e-5f, 2e-7f}};
}

// Two facing mirrors with the eye between them: rays bounce to the level
// limit; a ball between them shades at every level.
void Pasillo() {
    Poner({
        Frontal(-1000, {0, 0, 1}, Mate({0.9f, 0.9f, 0.9f}, 0.95f)),
        Frontal(1500, {0, 0, -1}, Mate({0.9f, 0.7f, 0.5f}, 0.95f)),
        Horizontal(-400, {0, 1, 0}, Mate({0.5f, 0.7f, 0.5f})),
        Bola({100, -100, -500}, 150, Mate({0.9f, 0.2f, 0.2f}, 0.5f, 0.2f)),
    });
    escena.luces[0].posicion = {0, 300, 0};
}

// The diffuse room with meshes: a smooth mirror sphere, a flat glass one and
// a loose triangle, so every level, path and light test meets triangles.
void ConMallas() {
    EscenaPropia(escena, 1);
    std::string error;
    AnadirMalla(escena.mallas, MallaEsfera({-300, -500, -1400}, 250, 10, Mate({0.9f, 0.8f, 0.7f}, 0.4f, 0, 64), true), error);
    AnadirMalla(escena.mallas, MallaEsfera({400, 100, -1900}, 300, 6, Mate({0.8f, 0.9f, 1}, 0.1f, 0.5f, 128), false), error);
    AnadirMalla(escena.mallas, MallaDeTriangulo({-900, 900, -2900}, {900, 900, -2900}, {0, -900, -2200}, Mate({0.3f, 0.9f, 0.3f})),
                error);
    PrepararEscena(escena);
}

}  // namespace

// The built-in scenes in the settings the dialogue gives, and a few it
// cannot give (several shadow samples, branching paths, none at all).
TEST_F(Oleada, CadaMuestraComoLaDeUnRayoALaVez) {
    const struct {
        const char* nombre;
        void (*hacer)();
        int32_t veces, recu, nsom;
        std::initializer_list<int> filas;
    } casos[] = {
        {"diffuse, ray tracing", Difusa, 0, 1, 1, {0, 230, 420}},
        {"diffuse, paths of 1", Difusa, 1, 1, 1, {150, 430}},
        {"diffuse, paths of 3", Difusa, 1, 3, 1, {300}},
        {"mirrors, paths of 1", Espejos, 1, 1, 1, {100, 420, 599}},
        {"mirrors, ray tracing, 3 shadow samples", Espejos, 0, 1, 3, {430}},
        {"mirrors, paths of 2, branching in two", Espejos, 2, 2, 1, {440}},
        {"diffuse, no paths (negative answer), no shadow samples", Difusa, -1, 1, 0, {200}},
        {"open, paths of 6", Abierta, 1, 6, 1, {100, 240, 300, 380, 420}},
        {"open, ray tracing", Abierta, 0, 1, 1, {260, 340, 400}},
        {"open, paths of 0, 2 shadow samples", Abierta, 1, 0, 2, {320}},
        {"mirrors facing, paths of 2", Pasillo, 1, 2, 1, {250, 330}},
        {"51 objects, paths of 2", Muchas, 1, 2, 1, {200, 310}},
        {"glowing, paths of 3", Brillante, 1, 3, 1, {120, 250, 330}},
        {"glowing, ray tracing", Brillante, 0, 1, 1, {260}},
        {"quads and disks, paths of 3", CuadrosYDiscos, 1, 3, 1, {100, 250, 330, 450}},
        {"quads and disks, ray tracing, 2 shadow samples", CuadrosYDiscos, 0, 1, 2, {200, 380}},
        {"meshes, paths of 2", ConMallas, 1, 2, 1, {150, 300, 420}},
        {"meshes, ray tracing, 2 shadow samples", ConMallas, 0, 1, 2, {200, 360}},
        {"three lights, paths of 3", AbiertaConLuces, 1, 3, 1, {100, 240, 300, 420}},
        {"three lights, ray tracing, 2 shadow samples", AbiertaConLuces, 0, 1, 2, {260, 340}},
        {"three lights, branching paths", AbiertaConLuces, 2, 2, 1, {300}},
    };
    for (const auto& c : casos) {
        escena = Escena{};
        c.hacer();
        LimpiarTaller(*taller);  // as a render of another scene starts
        VECES = c.veces, RECU = c.recu, NSOM = c.nsom;
        Comparar(c.nombre, c.filas);
    }
}

// Sobol points have no one-ray counterpart; every width and build must
// still give the same colours as one ray per packet.
TEST_F(Oleada, ConPuntosDeSobolCadaAnchoIgual) {
    const struct {
        const char* nombre;
        void (*hacer)();
        int32_t veces, recu, nsom;
        int32_t pase;
    } casos[] = {
        {"mirrors, paths of 1, first pass", Espejos, 1, 1, 1, 1},
        {"open, paths of 6, 2 shadow samples", Abierta, 1, 6, 2, 5},
        {"diffuse, ray tracing, pass 70000", Difusa, 0, 1, 1, 70000},
        {"mirrors, paths of 2, branching in two", Espejos, 2, 2, 1, 3},
        {"three lights, paths of 2, 2 shadow samples", AbiertaConLuces, 1, 2, 2, 4},
        {"quads and disks, paths of 3", CuadrosYDiscos, 1, 3, 1, 6},
    };
    for (const auto& c : casos) {
        escena = Escena{};
        c.hacer();
        LimpiarTaller(*taller);  // as a render of another scene starts
        VECES = c.veces, RECU = c.recu, NSOM = c.nsom;
        const auto pase_ = std::make_unique<PaseOleada>();  // too large for a stack
        PaseOleada& p = *pase_;
        PrepararPaseOleada(p, escena, 9, c.pase, ANCHO, Muestreo::sobol);
        for (int y : {220, 300, 390}) {
            Punto referencia[LOTE];
            bool hayReferencia[LOTE];
            ASSERT_TRUE(TrazarLoteBase(1, *taller, p, y, 300, LOTE, LOTE, referencia, hayReferencia));
            for (const Trazado& t : Trazados()) {
                Punto colores[LOTE];
                bool hay[LOTE];
                ASSERT_TRUE(t.trazar(t.carriles, *taller, p, y, 300, LOTE, LOTE, colores, hay));
                int fallos = 0;
                for (int k = 0; k < LOTE; ++k)
                    fallos += hay[k] != hayReferencia[k] || (hay[k] && !MismosBits(colores[k], referencia[k]));
                EXPECT_EQ(fallos, 0) << c.nombre << ", row " << y << ", " << t.nombre << ", " << t.carriles << " lanes";
            }
        }
        // Four rows of 50 in one batch are those rows' samples.
        {
            Punto junto[LOTE], fila[50];
            bool hayJunto[LOTE], hayFila[50];
            ASSERT_TRUE(TrazarLoteBase(4, *taller, p, 220, 300, 50, LOTE, junto, hayJunto));
            int fallos = 0;
            for (int r = 0; r < 4; ++r) {
                ASSERT_TRUE(TrazarLoteBase(1, *taller, p, 220 + r, 300, 50, 50, fila, hayFila));
                for (int k = 0; k < 50; ++k)
                    fallos += hayFila[k] != hayJunto[50 * r + k] || (hayFila[k] && !MismosBits(fila[k], junto[50 * r + k]));
            }
            EXPECT_EQ(fallos, 0) << c.nombre << ": a batch of four rows";
        }
        // Another pass draws other samples (of the lit ones: a sample in
        // full shadow is black in every pass).
        const auto otro_ = std::make_unique<PaseOleada>();
        PaseOleada& otro = *otro_;
        PrepararPaseOleada(otro, escena, 9, c.pase + 1, ANCHO, Muestreo::sobol);
        int claras = 0, iguales = 0;
        for (int y : {150, 420})
            for (int x0 = 0; x0 < ANCHO; x0 += LOTE) {
                Punto a[LOTE], b[LOTE];
                bool hayA[LOTE], hayB[LOTE];
                ASSERT_TRUE(TrazarLoteBase(4, *taller, p, y, x0, LOTE, LOTE, a, hayA));
                ASSERT_TRUE(TrazarLoteBase(4, *taller, otro, y, x0, LOTE, LOTE, b, hayB));
                for (int k = 0; k < LOTE; ++k)
                    if (hayA[k] && a[k].x > 0.0f) ++claras, iguales += hayB[k] && MismosBits(a[k], b[k]);
            }
        EXPECT_GT(claras, ANCHO / 2) << c.nombre;
        EXPECT_LT(iguales, claras / 10) << c.nombre << ": passes " << c.pase << " and " << c.pase + 1;
    }
}
