// The sphere: bounded by its box, its normal from its centre.
#pragma once

#include <cmath>
#include <string>

#include "scene/formas/forma.h"

// The largest radius a scene file takes: half the search's reach
// (DISTANCIA_MAXIMA), so that a diameter, the longest way inside, is found
// from anywhere inside (measured: the largest so found is 499999.47).
constexpr float RADIO_MAXIMO = 499999.0f;

// d is the unit ray direction. Writes the hit point only with a hit.
inline bool ChocaEsfera(Punto& impacto, Punto origen, Punto d, Punto centro, double radio2) {
    const double ocx = double(origen.x) - centro.x;
    const double ocy = double(origen.y) - centro.y;
    const double ocz = double(origen.z) - centro.z;
    const double B = 2.0 * (d.x * ocx + d.y * ocy + d.z * ocz);
    const double C = ocx * ocx + ocy * ocy + ocz * ocz - radio2;
    const double disc = B * B - 4.0 * C;
    if (disc < 0.0) return false;
    const double s = std::sqrt(disc);
    const float cerca = static_cast<float>((-B - s) / 2.0);
    const float lejos = static_cast<float>((-B + s) / 2.0);
    float t;
    if (cerca >= 0.0f)
        t = cerca;
    else if (lejos >= 0.0f)
        t = lejos;  // the origin is inside: the ray leaves the sphere here
    else
        return false;
    impacto = Avanzar(origen, d, t);
    return true;
}

inline namespace ZORV_ISA {

struct FormaEsfera {
    static constexpr int32_t tipo = TIPO_ESFERA;
    static constexpr const char* nombre = "sphere";
    static constexpr const char* claves[] = {"center", "radius"};
    static constexpr bool acotada = true;
    static constexpr ClaseNormal normal = ClaseNormal::radial;

    static void Preparar(const Objeto& o, ObjetoBusqueda& b) {
        b.punto = o.esfera.centro;
        b.radio2 = double(o.esfera.radio) * o.esfera.radio;
    }
    static void PrepararOrigen(const ObjetoBusqueda& b, Punto origen, OrigenComun& o, int32_t i) {
        o.ocx[i] = double(origen.x) - b.punto.x;
        o.ocy[i] = double(origen.y) - b.punto.y;
        o.ocz[i] = double(origen.z) - b.punto.z;
        o.c[i] = o.ocx[i] * o.ocx[i] + o.ocy[i] * o.ocy[i] + o.ocz[i] * o.ocz[i] - b.radio2;
    }
    static bool Chocar(Punto& impacto, Punto origen, Punto d, const ObjetoBusqueda& b) {
        return ChocaEsfera(impacto, origen, d, b.punto, b.radio2);
    }
    template <class V, bool COMUN>
    [[gnu::always_inline]] static void Probar(const RayosEnCarriles<V>& r, const V& dx, const V& dy, const V& dz,
                                              const ObjetoBusqueda& b, const OrigenComun& o, int32_t i, V& t,
                                              typename Carril<V>::Mascara& hay) {
        V ocx, ocy, ocz, C;
        if constexpr (COMUN) {
            ocx = o.ocx[i], ocy = o.ocy[i], ocz = o.ocz[i], C = o.c[i];
        } else {
            ocx = r.ox - b.punto.x, ocy = r.oy - b.punto.y, ocz = r.oz - b.punto.z;
            C = (ocx * ocx + ocy * ocy + ocz * ocz) - b.radio2;
        }
        // The half coefficient h = B / 2 changes no bit: B^2 - 4C = 4(h^2 - C),
        // and (-B -+ s) / 2 is -h -+ sqrt(h^2 - C), signed zeros included. A
        // negative discriminant has a not-a-number root, and both roots fail.
        const V h = dx * ocx + dy * ocy + dz * ocz;
        const V s = Carril<V>::Raiz(h * h - C);
        const V cerca = -h - s;
        // A root narrows to a float of 0 or more exactly when it is -2^-150
        // or more, so only the chosen root is narrowed; where the near root
        // fails, the far one is a hit if it passes (the origin is inside:
        // the ray leaves the sphere there).
        t = -h + s;
        Carril<V>::Donde(cerca >= -0x1p-150, t, cerca);
        hay = t >= -0x1p-150;
        t = AFloat(t);
    }
    // The unit normal at P: from the exact difference for the shading, from
    // the float one along a path; the two may differ in the last bit.
    template <class V>
    [[gnu::always_inline]] static PuntoC<V> Normal(const PuntoC<V>& centro, const PuntoC<V>& P) {
        return VectorDirectorC(centro, P);
    }
    template <class V>
    [[gnu::always_inline]] static PuntoC<V> NormalDeCamino(const PuntoC<V>& centro, const PuntoC<V>& H) {
        return NormalizarC(RestaC(H, centro));
    }
    static Punto Centro(const Objeto& o) { return o.esfera.centro; }
    static Caja Limites(const Objeto& o) {
        const Punto c = o.esfera.centro;
        const float r = std::fabs(o.esfera.radio);
        return Caja{{c.x - r, c.y - r, c.z - r}, {c.x + r, c.y + r, c.z + r}};
    }
    static void Mover(Objeto& o, const Movimiento& m) { o.esfera.centro = m.Lugar(o.esfera.centro); }
    static void Leer(LectorForma& l, const Material& m) {
        const Punto c = l.Terna("center");
        const float r = l.Real("radius");
        if (!(r > 0.0f)) l.Rechazar("radius", "must be greater than 0");
        if (r > RADIO_MAXIMO)
            l.Rechazar("radius", "must be at most " + std::to_string(static_cast<int32_t>(RADIO_MAXIMO)) +
                                     ", half the search's reach of " +
                                     std::to_string(static_cast<int32_t>(DISTANCIA_MAXIMA)));
        l.AnadirObjeto(CrearObjetoE(CrearEsfera(c, r), m));
    }
    static void Escribir(const Objeto& o, EscritorClaves& e) {
        e.Terna("center", o.esfera.centro);
        e.Real("radius", o.esfera.radio);
    }
};

}  // inline namespace ZORV_ISA
