// A physical scene's lights as its paths choose them: the point and
// distant lights, every glowing shape (each triangle of a glowing mesh on
// its own) and the environment, each by its power.
#pragma once

#include <cstdint>
#include <vector>

#include "scene/distribucion.h"
#include "scene/objeto.h"
#include "scene/vector_doble.h"

struct Escena;

// A light of the scene's list (scene/luces.h), a glowing shape, the sky.
enum class ClaseLuzFisica : int32_t { lista, area, entorno };

struct LuzElegible {
    ClaseLuzFisica clase;
    int32_t indice;  // into the scene's lights, or the object's search index
    int32_t forma;   // an area light's record in LucesFisicasEscena::formas
};

struct LucesFisicasEscena {
    std::vector<LuzElegible> luces;
    Distribucion eleccion;  // by power
    // A glowing shape's record as its sampler reads it, by its place in luces.
    std::vector<Objeto> formas;
    // The probability of choosing each glowing table object and triangle,
    // by search index (0 where it does not glow), and the environment.
    std::vector<double> probObjeto, probTriangulo;
    double probEntorno = 0.0;
    V3 centro;
    double radio = 0.0;  // of a sphere holding every bounded object
};

// Built from a prepared physical scene (its objects, meshes, lights and
// environment); empty for a described one.
void PrepararLucesFisicas(Escena& e);

double ProbabilidadDeEmisor(const LucesFisicasEscena& l, int32_t indice);
