// The disk: the points of the plane through its centre, square to its
// normal, within its radius; one-sided for its normal, both sides alike for
// the search.
#pragma once

#include <algorithm>
#include <cmath>

#include "scene/formas/forma.h"
#include "scene/luces/punto_en_luz.h"

constexpr int32_t TIPO_DISCO = 4;

struct Disco {
    Punto centro, normal;
    float radio;
};

inline Objeto CrearObjetoDisco(const Disco& d, const Material& m) {
    Objeto o{TIPO_DISCO, Esfera{}, Plano{}, m};
    PonerRegistro(o, d);
    return o;
}

inline namespace ZORV_ISA {

struct FormaDisco {
    static constexpr int32_t tipo = TIPO_DISCO;
    static constexpr const char* nombre = "disk";
    static constexpr const char* claves[] = {"center", "normal", "radius"};
    static constexpr bool acotada = true;
    static constexpr ClaseNormal normal = ClaseNormal::fija;

    static void Preparar(const Objeto& o, ObjetoBusqueda& b) {
        const Disco d = RegistroDe<Disco>(o);
        const Punto n = NormalizarVector(d.normal);
        b.punto = d.centro;
        b.normal = NormalPlano{n.x, n.y, n.z};
        b.radio2 = double(d.radio) * d.radio;
    }
    static void PrepararOrigen(const ObjetoBusqueda& b, Punto origen, OrigenComun& o, int32_t i) {
        FormaEnPlano::PrepararOrigen(b, origen, o, i);
    }
    // As the plane's, then the point's distance from the centre; the rim
    // belongs to the disk.
    template <class V, bool COMUN>
    [[gnu::always_inline]] static void Probar(const RayosEnCarriles<V>& r, const V& dx, const V& dy, const V& dz,
                                              const ObjetoBusqueda& b, const OrigenComun& o, int32_t i, V& t,
                                              typename Carril<V>::Mascara& hay) {
        const PuntoC<V> q = FormaEnPlano::EnElPlano<V, COMUN>(r, dx, dy, dz, b, o, i, t);
        const V qx = q.x, qy = q.y, qz = q.z;
        hay = t > 0.0 && qx * qx + qy * qy + qz * qz <= b.radio2;
    }
    static bool Chocar(Punto& impacto, Punto origen, Punto d, const ObjetoBusqueda& b) {
        const RayosEnCarriles<double> r{origen.x, origen.y, origen.z, 0.0, 0.0, 0.0, -1.0};
        double t;
        bool hay;
        Probar<double, false>(r, d.x, d.y, d.z, b, sinOrigen, 0, t, hay);
        if (!hay) return false;
        impacto = Avanzar(origen, d, t);
        return true;
    }
    static Punto NormalGuardada(const Objeto& o) { return RegistroDe<Disco>(o).normal; }
    // Along each axis the rim reaches r sqrt(1 - n²) from the centre.
    static Caja Limites(const Objeto& o) {
        const Disco d = RegistroDe<Disco>(o);
        const Punto n = NormalizarVector(d.normal);
        const auto alcance = [&](float c) { return d.radio * static_cast<float>(std::sqrt(std::max(0.0, 1.0 - double(c) * c))); };
        const Punto r{alcance(n.x), alcance(n.y), alcance(n.z)};
        return Caja{{d.centro.x - r.x, d.centro.y - r.y, d.centro.z - r.z}, {d.centro.x + r.x, d.centro.y + r.y, d.centro.z + r.z}};
    }
    static void Mover(Objeto& o, const Movimiento& m) {
        Disco d = RegistroDe<Disco>(o);
        d.centro = m.Lugar(d.centro);
        d.normal = m.Direccion(d.normal);
        PonerRegistro(o, d);
    }
    static void Leer(LectorForma& l, const Material& m) {
        const Punto c = l.Terna("center"), n = l.Terna("normal");
        const float r = l.Real("radius");
        const Punto u = NormalizarVector(n);  // zero too for a length past the float range
        if (u.x == 0.0f && u.y == 0.0f && u.z == 0.0f) l.Rechazar("normal", "must not be the zero vector");
        if (!(r > 0.0f)) l.Rechazar("radius", "must be greater than 0");
        l.AnadirObjeto(CrearObjetoDisco(Disco{c, n, r}, m));
    }
    static void Escribir(const Objeto& o, EscritorClaves& e) {
        const Disco d = RegistroDe<Disco>(o);
        e.Terna("center", d.centro);
        e.Terna("normal", d.normal);
        e.Real("radius", d.radio);
    }

    // As a light: a point uniform over the area, either side, through the
    // concentric map of the square, which keeps nearby samples near.
    static double Area(const Objeto& o) {
        const double r = RegistroDe<Disco>(o).radio;
        return PI_LUZ * r * r;
    }
    static bool MuestrearDesde(const Objeto& o, V3 desde, double u1, double u2, PuntoEnLuz& s) {
        const Disco d = RegistroDe<Disco>(o);
        const Marco m = Marco::De(Unidad(DePunto(d.normal)));
        const double a = 2.0 * u1 - 1.0, b = 2.0 * u2 - 1.0;
        double rho = 0.0, fi = 0.0;
        if (std::fabs(a) > std::fabs(b))
            rho = a, fi = PI_LUZ / 4.0 * (b / a);
        else if (b != 0.0)
            rho = b, fi = PI_LUZ / 2.0 - PI_LUZ / 4.0 * (a / b);
        rho *= d.radio;
        s.punto = DePunto(d.centro) + m.t * (rho * std::cos(fi)) + m.b * (rho * std::sin(fi));
        s.normal = m.n;
        return DeArea(desde, Area(o), s);
    }
    static double PdfDesde(const Objeto& o, V3 desde, V3 punto, V3 enLuz) {
        return PdfDeArea(desde, punto, enLuz, Area(o));
    }
};

}  // inline namespace ZORV_ISA
