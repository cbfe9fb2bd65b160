// What a shared-out pass traces with: the pass's fixed inputs, and each
// worker's tables of rays and shaded points for one batch of samples, made
// once per worker and reused for every batch of every pass.
#pragma once

#include <atomic>
#include <cstdint>

#include "render/sampling/cinta.h"
#include "render/sampling/muestreo.h"
#include "scene/escena.h"
#include "scene/interseccion_tabla.h"
#include "scene/mallas.h"
#include "scene/punto.h"
#include "shading/caminos.h"
#include "shading/punto_sombreado.h"

// Samples traced together: a quarter of a row, or four rows of a tile (teselas.h).
constexpr int32_t LOTE = 200;
// The widest packet of rays: eight lanes of doubles.
constexpr int32_t MAX_CARRILES = 8;
// A sample shades at most 1 + 2 + 4 + 8 points (levels 0 to 3, each point
// with a reflected and a refracted ray); only levels 0 to 2 send rays on.
constexpr int32_t MAX_NIVELES = NIVEL_MAXIMO;
constexpr int32_t CAP_NODOS = LOTE * 15 + MAX_CARRILES;
constexpr int32_t CAP_RAYOS = LOTE * 8 + MAX_CARRILES;

// The object table as the shading reads it, one entry per object.
struct ObjetoSombreado {
    int32_t tipo;
    ClaseNormal claseNormal;  // its kind's (scene/formas.h)
    Punto centro;         // a radial kind's
    Punto unidad;         // a stored normal, normalised
    float moduloUnidad;   // and its length
    Punto color1, color2;
    float reflexion, refraccion, brillo;
    Punto emision;
    double sinBrillo;     // CosenoSinBrillo(brillo)
    double indiceRefraccion;
};

// A pass's inputs, the same for every worker.
struct PaseOleada {
    const Escena* escena;  // searched through, and read by the rare steps done one ray at a time
    // A stop, seen between the paths' rounds; nullptr for none.
    const std::atomic<bool>* detener = nullptr;
    uint64_t clave;  // ClaveDePase(seed, pass)
    Muestreo muestreo;
    uint64_t claveSobol;  // ClaveSobol(seed)
    uint32_t punto;       // the Sobol points' index: the pass, counted from 0
    int32_t ancho;        // the film's: pixel (x, y) is keyed as y * ancho + x
    int32_t veces, recu, nsom;
    Punto foco, esquina, luz;
    // The lights, the first at luz, and the ambient term.
    int32_t numLuces;
    Luz luces[MAX_LUCES];
    double ambiente;
    bool emite;  // Escena::emite
    OrigenComun desdeFoco, desdeLuz;  // the search's terms of the two common origins
    // The table's objects, then one entry per material of the meshes.
    ObjetoSombreado objetos[MAX_OBJETOS + MAX_MATERIALES_MALLA];
    const uint8_t* materialDeTriangulo;  // the scene's, by triangle
};

// The next draw, from 0 to 32767, of a point whose draws are at s: the
// state of its own generator, or its place on the tape.
inline int32_t SorteoDelPunto(const Cinta* cinta, uint32_t& s) {
    if (cinta) return cinta->Entero(s++);
    return PasoAleatorio(s);
}

// The shading entry of any object index the search returns. A spare lane
// reads an index of the scene being rendered (a workspace is cleared when
// its render starts), so a triangle's index is always in its table.
inline const ObjetoSombreado& SombreadoDe(const PaseOleada& p, int32_t indice) {
    if (indice < PRIMER_TRIANGULO) [[likely]] return p.objetos[indice];
    return p.objetos[MAX_OBJETOS + p.materialDeTriangulo[indice - PRIMER_TRIANGULO]];
}

// Where level l's points start: each level has room for all the batch's, so
// that its points lie together however many windows made them.
constexpr int32_t InicioDeNivel(int32_t nivel) { return LOTE * ((1 << nivel) - 1); }

// Shaded points (one per call of Sombrear that shades), level by level, in
// the order of their samples; a point's children always come after it.
struct Nodos {
    // Level l's points are InicioDeNivel(l) .. fin[l] - 1. The trees are
    // made a window of samples at a time (one in a shared-out pass, several
    // in the default mode); the last window's start at ventana[l].
    int32_t fin[MAX_NIVELES];
    int32_t ventana[MAX_NIVELES];
    alignas(64) int32_t objeto[CAP_NODOS], muestra[CAP_NODOS], padre[CAP_NODOS];
    alignas(64) uint32_t estado[CAP_NODOS];  // its generator, or on the tape its next draw
    alignas(64) uint8_t nodo[CAP_NODOS];     // its place in the tree (sorteos.h)
    alignas(64) uint8_t rama[CAP_NODOS];     // 0: its parent's reflected ray, 1: the refracted one
    alignas(64) float px[CAP_NODOS], py[CAP_NODOS], pz[CAP_NODOS];  // hit point
    alignas(64) float ox[CAP_NODOS], oy[CAP_NODOS], oz[CAP_NODOS];  // origin of the arriving ray
    alignas(64) float peso[CAP_NODOS];
    alignas(64) float nx[CAP_NODOS], ny[CAP_NODOS], nz[CAP_NODOS], mn[CAP_NODOS];  // unit normal, its length
    alignas(64) float sombra[CAP_NODOS];  // of the first light
    alignas(64) float sombraOtras[MAX_LUCES - 1][CAP_NODOS];  // of each further light
    alignas(64) float ix[CAP_NODOS], iy[CAP_NODOS], iz[CAP_NODOS];  // indirect colour
    alignas(64) float cx[CAP_NODOS], cy[CAP_NODOS], cz[CAP_NODOS];  // local colour, then the whole
    alignas(64) float rx[2][CAP_NODOS], ry[2][CAP_NODOS], rz[2][CAP_NODOS];  // the children's colours
};

// Secondary rays waiting for their search.
struct Rayos {
    int32_t n;
    alignas(64) float ox[CAP_RAYOS], oy[CAP_RAYOS], oz[CAP_RAYOS];
    alignas(64) float tx[CAP_RAYOS], ty[CAP_RAYOS], tz[CAP_RAYOS];
    alignas(64) int32_t padre[CAP_RAYOS];  // the point it leaves, whose object it excludes
    alignas(64) uint8_t rama[CAP_RAYOS];
    alignas(64) float peso[CAP_RAYOS];      // its weight
};

struct Taller {
    Nodos nodos;
    Rayos rayos;
    // With Muestreo::cinta: the tape, and the place of each sample's first draw on it.
    const Cinta* cinta = nullptr;
    int32_t inicioCinta[LOTE];
    // With Muestreo::cinta, the first sample whose path ended early: its
    // draws after that path and every later sample's are in the wrong
    // place, so their points are shaded no further and their colours are
    // not kept. INT32_MAX for none.
    int32_t corte = INT32_MAX;
    alignas(64) uint64_t clavePixel[LOTE];
    alignas(64) uint32_t claveSobolPixel[LOTE];
    // Sobol draws made a stage ahead (SobolEnTabla): the jitter, then each
    // point's first shadow sample; and its first path segment. Then the
    // steps of their making, per lane.
    alignas(64) double adelantados[3][CAP_NODOS];
    alignas(64) double primerSegmento[3][CAP_NODOS];
    alignas(64) uint32_t sobolClave[CAP_NODOS], sobolNodo[CAP_NODOS];
    alignas(64) uint32_t sobolGrupo[CAP_NODOS], sobolIndice[CAP_NODOS], sobolDim12[CAP_NODOS];
    // The own terms of the paths in flight, one chain per lane of two
    // packets, summed from the deepest back once the chain ends (never read
    // before written).
    Punto propios[2 * MAX_CARRILES][PROFUNDIDAD_MAXIMA];
    // Each point's share of its sample's features (rasgos_lote.h).
    alignas(64) float pesoRasgo[CAP_NODOS];
    // When enLista, sample k of a batch is pixel (listaX[k], listaY[k]), not
    // one of a rectangle: the pixels still taking samples (ruido.h).
    bool enLista = false;
    int32_t listaX[LOTE], listaY[LOTE];
};
