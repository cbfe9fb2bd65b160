// The quad: the parallelogram corner + a edge1 + b edge2, a and b from 0 to
// 1, one-sided for its normal edge1 x edge2 (counter-clockwise seen from
// its front, as a triangle's), both sides alike for the search.
#pragma once

#include <algorithm>
#include <cmath>

#include "scene/formas/forma.h"
#include "scene/luces/punto_en_luz.h"

constexpr int32_t TIPO_CUADRO = 3;

struct Cuadro {
    Punto esquina, lado1, lado2;
    Punto normal;  // lado1 x lado2, made with the record
};

inline Cuadro CrearCuadro(Punto esquina, Punto lado1, Punto lado2) {
    const Punto n{static_cast<float>(double(lado1.y) * lado2.z - double(lado1.z) * lado2.y),
                  static_cast<float>(double(lado1.z) * lado2.x - double(lado1.x) * lado2.z),
                  static_cast<float>(double(lado1.x) * lado2.y - double(lado1.y) * lado2.x)};
    return Cuadro{esquina, lado1, lado2, n};
}

inline Objeto CrearObjetoCuadro(const Cuadro& c, const Material& m) {
    Objeto o{TIPO_CUADRO, Esfera{}, Plano{}, m};
    PonerRegistro(o, c);
    return o;
}

inline namespace ZORV_ISA {

struct FormaCuadro {
    static constexpr int32_t tipo = TIPO_CUADRO;
    static constexpr const char* nombre = "quad";
    static constexpr const char* claves[] = {"corner", "edge1", "edge2"};
    static constexpr bool acotada = true;
    static constexpr ClaseNormal normal = ClaseNormal::fija;

    // A point q of the plane, from the corner, is a edge1 + b edge2 with
    // a = q . (edge2 x n) / |n|^2 and b = q . (n x edge1) / |n|^2, n = edge1 x edge2.
    static void Preparar(const Objeto& o, ObjetoBusqueda& b) {
        const Cuadro c = RegistroDe<Cuadro>(o);
        b.punto = c.esquina;
        b.normal = NormalDePlano(c.lado1, c.lado2);
        const double ux = c.lado1.x, uy = c.lado1.y, uz = c.lado1.z, vx = c.lado2.x, vy = c.lado2.y, vz = c.lado2.z;
        const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
        const double nn = nx * nx + ny * ny + nz * nz;
        b.a = NormalPlano{(vy * nz - vz * ny) / nn, (vz * nx - vx * nz) / nn, (vx * ny - vy * nx) / nn};
        b.b = NormalPlano{(ny * uz - nz * uy) / nn, (nz * ux - nx * uz) / nn, (nx * uy - ny * ux) / nn};
    }
    static void PrepararOrigen(const ObjetoBusqueda& b, Punto origen, OrigenComun& o, int32_t i) {
        FormaEnPlano::PrepararOrigen(b, origen, o, i);
    }
    // As the plane's, then the point's parameters from the corner; a ray
    // parallel to the quad meets no point of it, nor does one that starts on it.
    template <class V, bool COMUN>
    [[gnu::always_inline]] static void Probar(const RayosEnCarriles<V>& r, const V& dx, const V& dy, const V& dz,
                                              const ObjetoBusqueda& b, const OrigenComun& o, int32_t i, V& t,
                                              typename Carril<V>::Mascara& hay) {
        const PuntoC<V> q = FormaEnPlano::EnElPlano<V, COMUN>(r, dx, dy, dz, b, o, i, t);
        const V qx = q.x, qy = q.y, qz = q.z;
        const V a = qx * b.a.x + qy * b.a.y + qz * b.a.z;
        const V c = qx * b.b.x + qy * b.b.y + qz * b.b.z;
        hay = t > 0.0 && a >= 0.0 && a <= 1.0 && c >= 0.0 && c <= 1.0;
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
    static Punto NormalGuardada(const Objeto& o) { return RegistroDe<Cuadro>(o).normal; }
    static Caja Limites(const Objeto& o) {
        const Cuadro c = RegistroDe<Cuadro>(o);
        Caja k{c.esquina, c.esquina};
        const Punto esquinas[3] = {SumaVectores(c.esquina, c.lado1), SumaVectores(c.esquina, c.lado2),
                                   SumaVectores(SumaVectores(c.esquina, c.lado1), c.lado2)};
        for (const Punto& p : esquinas) {
            k.min = Punto{std::min(k.min.x, p.x), std::min(k.min.y, p.y), std::min(k.min.z, p.z)};
            k.max = Punto{std::max(k.max.x, p.x), std::max(k.max.y, p.y), std::max(k.max.z, p.z)};
        }
        return k;
    }
    static void Mover(Objeto& o, const Movimiento& m) {
        const Cuadro c = RegistroDe<Cuadro>(o);
        PonerRegistro(o, CrearCuadro(m.Lugar(c.esquina), m.Direccion(c.lado1), m.Direccion(c.lado2)));
    }
    static void Leer(LectorForma& l, const Material& m) {
        const Punto p = l.Terna("corner"), u = l.Terna("edge1"), v = l.Terna("edge2");
        const Cuadro c = CrearCuadro(p, u, v);
        const auto cero = [](Punto w) { return w.x == 0.0f && w.y == 0.0f && w.z == 0.0f; };
        if (cero(u)) l.Rechazar("edge1", "must not be the zero vector");
        if (cero(v)) l.Rechazar("edge2", "must not be the zero vector");
        const NormalPlano s = NormalDePlano(u, v);
        if ((s.x == 0.0 && s.y == 0.0 && s.z == 0.0) || cero(c.normal)) l.Rechazar("edge2", "must not be parallel to edge1");
        if (!std::isfinite(c.normal.x) || !std::isfinite(c.normal.y) || !std::isfinite(c.normal.z))
            l.Rechazar("edge2", "makes with edge1 an area beyond the range of a 32-bit float");
        l.AnadirObjeto(CrearObjetoCuadro(c, m));
    }
    static void Escribir(const Objeto& o, EscritorClaves& e) {
        const Cuadro c = RegistroDe<Cuadro>(o);
        e.Terna("corner", c.esquina);
        e.Terna("edge1", c.lado1);
        e.Terna("edge2", c.lado2);
    }

    // As a light: a point uniform over the area, either side.
    static double Area(const Objeto& o) {
        const Cuadro c = RegistroDe<Cuadro>(o);
        return Largo(Cruz(DePunto(c.lado1), DePunto(c.lado2)));
    }
    static bool MuestrearDesde(const Objeto& o, V3 desde, double u1, double u2, PuntoEnLuz& s) {
        const Cuadro c = RegistroDe<Cuadro>(o);
        const V3 a = DePunto(c.lado1), b = DePunto(c.lado2);
        const V3 n = Cruz(a, b);
        s.punto = DePunto(c.esquina) + a * u1 + b * u2;
        s.normal = Unidad(n);
        return DeArea(desde, Largo(n), s);
    }
    static double PdfDesde(const Objeto& o, V3 desde, V3 punto, V3 enLuz) {
        return PdfDeArea(desde, punto, enLuz, Area(o));
    }
};

}  // inline namespace ZORV_ISA
