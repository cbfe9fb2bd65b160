// A shape as a light, whatever its kind: a kind is one when its file gives
// it Area, MuestrearDesde and PdfDesde (the plane, unbounded, gives none).
#pragma once

#include <concepts>

#include "scene/formas.h"
#include "scene/luces/punto_en_luz.h"

inline namespace ZORV_ISA {

template <class K>
concept FormaConArea = requires(const Objeto& o, V3 v, double u, PuntoEnLuz& s) {
    { K::Area(o) } -> std::same_as<double>;
    { K::MuestrearDesde(o, v, u, u, s) } -> std::same_as<bool>;
    { K::PdfDesde(o, v, v, v) } -> std::same_as<double>;
};

inline bool TieneArea(int32_t tipo) {
    bool tiene = false;
    FormasConNormal::Segun(tipo, [&]<class K>() { tiene = FormaConArea<K>; });
    return tiene;
}

// 0 for a kind without a sampler.
inline double AreaDe(const Objeto& o) {
    double a = 0.0;
    FormasConNormal::Segun(o.tipo, [&]<class K>() {
        if constexpr (FormaConArea<K>) a = K::Area(o);
    });
    return a;
}

// A point of o for the shaded point desde, from two numbers in [0, 1); false
// (s unset) for a kind without a sampler or where o gives desde no light.
inline bool MuestrearArea(const Objeto& o, V3 desde, double u1, double u2, PuntoEnLuz& s) {
    bool hay = false;
    FormasConNormal::Segun(o.tipo, [&]<class K>() {
        if constexpr (FormaConArea<K>) hay = K::MuestrearDesde(o, desde, u1, u2, s);
    });
    return hay;
}

// The density MuestrearArea has for punto of o (a BSDF ray's hit, with its
// shape's normal there), per unit solid angle.
inline double PdfArea(const Objeto& o, V3 desde, V3 punto, V3 normal) {
    double p = 0.0;
    FormasConNormal::Segun(o.tipo, [&]<class K>() {
        if constexpr (FormaConArea<K>) p = K::PdfDesde(o, desde, punto, normal);
    });
    return p;
}

}  // inline namespace ZORV_ISA
