/*
 * Gathers what can light a physical scene into one list and turns the power of each entry into the
 * probability of choosing it. The scene is bounded first, because the listed lights and the
 * environment take its radius for their power; then come the listed lights, the glowing objects,
 * the glowing triangles and the environment. The choice is built once all of them are in.
 * ProbabilidadDeEmisor goes the other way, from a search index to the probability that its shape
 * is chosen.
 */
#include "scene/luces_fisicas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "scene/entorno.h"
#include "scene/escena.h"
#include "scene/formas.h"
#include "scene/interseccion_tabla.h"
#include "scene/luces.h"
#include "scene/luces/area.h"

namespace {

bool Brilla(const Material& m) { return m.emision.x > 0.0f || m.emision.y > 0.0f || m.emision.z > 0.0f; }

// A sphere about every bounded object and mesh vertex, for what distant
// light falls on the scene.
void Abarcar(const Escena& e, LucesFisicasEscena& l) {
    // The box starts inside out, so the first point taken becomes both of its corners.
    V3 lo{INFINITY, INFINITY, INFINITY}, hi{-INFINITY, -INFINITY, -INFINITY};
    const auto poner = [&](Punto p) {
        lo = V3{std::min(lo.x, double(p.x)), std::min(lo.y, double(p.y)), std::min(lo.z, double(p.z))};
        hi = V3{std::max(hi.x, double(p.x)), std::max(hi.y, double(p.y)), std::max(hi.z, double(p.z))};
    };
    for (const Objeto& o : e.objetos) {
        if (!Acotada(o.tipo)) continue;
        FormasDeTabla::Segun(o.tipo, [&]<class F>() {
            const Caja c = F::Limites(o);
            poner(c.min);
            poner(c.max);
        });
    }
    for (const Punto& v : e.mallas.vertices) poner(v);
    poner(e.foco);
    l.centro = (lo + hi) * 0.5;
    // Half the box's diagonal: a box of 2 by 2 by 1 has a diagonal of 3 and a radius of 1.5.
    l.radio = 0.5 * Largo(hi - lo);
    // Planes and the eye alone span nothing; a sun must still be chosen, and
    // only the powers' ratios matter.
    if (!(l.radio > 0.0) || !std::isfinite(l.radio)) l.radio = 1.0;
}

}  // namespace

void PrepararLucesFisicas(Escena& e) {
    LucesFisicasEscena l;
    // A described scene gets an empty record, which also clears what an earlier call left.
    if (!e.fisica.activa) {
        e.lucesFisicas = std::move(l);
        return;
    }
    Abarcar(e, l);
    std::vector<double> potencias;
    const auto anadir = [&](LuzElegible z, double potencia) {
        // A light and its power are added together or not at all, so place k means the same light
        // in both lists.
        if (!(potencia > 0.0)) return;
        l.luces.push_back(z);
        potencias.push_back(potencia);
    };
    for (int32_t i = 0; i < e.numLuces; ++i) {
        const Luz& z = e.luces[i];
        LucesDeFichero::Segun(z.tipo, [&]<class L>() {
            if constexpr (LuzConMuestra<L>) anadir(LuzElegible{ClaseLuzFisica::lista, i, -1}, L::Potencia(z, l.radio));
        });
    }
    // Flat shapes glow on both sides, a sphere outwards.
    const auto area = [&](const Objeto& o, int32_t indice) {
        if (!Brilla(o.material) || !TieneArea(o.tipo)) return;
        const double lados = o.tipo == FormaRadial::tipo ? 1.0 : 2.0;
        // A surface that glows alike in all directions gives off pi times its radiance per unit of
        // area: a flat shape of area 2 and luminance 3 has 2 · pi · 2 · 3 = 12 pi.
        const double potencia = lados * std::numbers::pi * AreaDe(o) * Luminancia(DePunto(o.material.emision));
        if (!(potencia > 0.0)) return;
        // The record goes in first, so that size() - 1 below is its place.
        l.formas.push_back(o);
        anadir(LuzElegible{ClaseLuzFisica::area, indice, static_cast<int32_t>(l.formas.size() - 1)}, potencia);
    };
    for (std::size_t i = 0; i < e.objetos.size(); ++i) area(e.objetos[i], static_cast<int32_t>(i));
    for (std::size_t t = 0; t < e.mallas.caras.size(); ++t) {
        const int32_t indice = PRIMER_TRIANGULO + static_cast<int32_t>(t);
        if (Brilla(ObjetoDeTriangulo(e.mallas, indice).material)) area(ObjetoLuzDeTriangulo(e.mallas, indice), indice);
    }
    if (e.entorno) anadir(LuzElegible{ClaseLuzFisica::entorno, -1, -1}, e.entorno->Potencia(l.radio));
    l.eleccion = Distribucion(potencias);
    l.probObjeto.assign(e.objetos.size(), 0.0);
    l.probTriangulo.assign(e.mallas.caras.size(), 0.0);
    // Rearranges the probabilities from places in luces to search indices: triangle
    // PRIMER_TRIANGULO + 5 fills probTriangulo[5].
    for (std::size_t k = 0; k < l.luces.size(); ++k) {
        const LuzElegible& z = l.luces[k];
        const double p = l.eleccion.Probabilidad(static_cast<int32_t>(k));
        if (z.clase == ClaseLuzFisica::entorno) l.probEntorno = p;
        if (z.clase != ClaseLuzFisica::area) continue;
        if (z.indice < PRIMER_TRIANGULO)
            l.probObjeto[static_cast<std::size_t>(z.indice)] = p;
        else
            l.probTriangulo[static_cast<std::size_t>(z.indice - PRIMER_TRIANGULO)] = p;
    }
    e.lucesFisicas = std::move(l);
}

double ProbabilidadDeEmisor(const LucesFisicasEscena& l, int32_t indice) {
    if (indice < PRIMER_TRIANGULO) {
        const auto i = static_cast<std::size_t>(indice);
        // An index past the table gives 0, and so does a negative one, which the cast turns into a
        // huge number.
        return i < l.probObjeto.size() ? l.probObjeto[i] : 0.0;
    }
    const auto t = static_cast<std::size_t>(indice - PRIMER_TRIANGULO);
    return t < l.probTriangulo.size() ? l.probTriangulo[t] : 0.0;
}
