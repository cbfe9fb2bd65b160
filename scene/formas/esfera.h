// The sphere: bounded by its box, its normal from its centre.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>

#include "scene/formas/forma.h"
#include "scene/luces/punto_en_luz.h"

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

    // As a light. From outside, a direction uniform in the cone of the
    // visible cap, so every sample lands where it is seen; from inside (or
    // on it), a point uniform over the whole surface.
    static double Area(const Objeto& o) {
        const double r = std::fabs(double(o.esfera.radio));
        return 4.0 * PI_LUZ * r * r;
    }
    static bool MuestrearDesde(const Objeto& o, V3 desde, double u1, double u2, PuntoEnLuz& s) {
        const V3 c = DePunto(o.esfera.centro);
        const double r = std::fabs(double(o.esfera.radio));
        const V3 w = c - desde;
        const double d2 = Punto3(w, w);
        const double fi = 2.0 * PI_LUZ * u2;
        if (d2 <= r * r) {
            const double z = 1.0 - 2.0 * u1;
            const double rho = std::sqrt(std::max(0.0, 1.0 - z * z));
            s.normal = V3{rho * std::cos(fi), rho * std::sin(fi), z};
            s.punto = c + s.normal * r;
            return DeArea(desde, Area(o), s);
        }
        const double d = std::sqrt(d2);
        const double abierto = AberturaCono(r * r / d2);
        // 1 - cos² as (1 - cos)(1 + cos), which keeps its digits in a narrow cone.
        const double uno_menos_cos = u1 * abierto;
        const double cos_t = 1.0 - uno_menos_cos;
        const double sen2_t = std::max(0.0, uno_menos_cos * (2.0 - uno_menos_cos));
        const double sen_t = std::sqrt(sen2_t);
        const V3 dir = Marco::De(w / d).AMundo(V3{sen_t * std::cos(fi), sen_t * std::sin(fi), cos_t});
        // The nearer root of the ray along dir; at the cone's rim the two meet.
        const double t = d * cos_t - std::sqrt(std::max(0.0, r * r - d2 * sen2_t));
        s.punto = desde + dir * t;
        s.normal = Unidad(s.punto - c);
        s.pdf = 1.0 / (2.0 * PI_LUZ * abierto);
        return std::isfinite(s.pdf) && s.pdf > 0.0;
    }
    static double PdfDesde(const Objeto& o, V3 desde, V3 punto, V3 enLuz) {
        const V3 w = DePunto(o.esfera.centro) - desde;
        const double r = std::fabs(double(o.esfera.radio));
        const double d2 = Punto3(w, w);
        if (d2 <= r * r) return PdfDeArea(desde, punto, enLuz, Area(o));
        const double p = 1.0 / (2.0 * PI_LUZ * AberturaCono(r * r / d2));
        return std::isfinite(p) ? p : 0.0;
    }
    // 1 - cos of the cone's half angle from its sine squared, without the
    // cancellation of 1 - sqrt(1 - s) for a small far sphere.
    static double AberturaCono(double sen2) { return sen2 / (1.0 + std::sqrt(std::max(0.0, 1.0 - sen2))); }
};

}  // inline namespace ZORV_ISA
