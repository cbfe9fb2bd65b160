// The plane: unbounded, both of its sides alike; its shading normal is the
// one stored, never derived from its two directions.
#pragma once

#include "scene/formas/forma.h"

// d is the unit ray direction. Writes the hit point only with a hit.
inline bool ChocaPlano(Punto& impacto, Punto origen, Punto d, Punto punto, NormalPlano n) {
    const double denominador = d.x * n.x + d.y * n.y + d.z * n.z;
    if (denominador == 0.0) return false;
    const double t = ((double(punto.x) - origen.x) * n.x + (double(punto.y) - origen.y) * n.y +
                      (double(punto.z) - origen.z) * n.z) /
                     denominador;
    if (!(t > 0.0)) return false;  // a ray that starts on the plane does not meet it
    impacto = Avanzar(origen, d, t);
    return true;
}

inline namespace ZORV_ISA {

struct FormaPlano {
    static constexpr int32_t tipo = TIPO_PLANO;
    static constexpr const char* nombre = "plane";
    static constexpr const char* claves[] = {"point", "dir1", "dir2", "normal"};
    static constexpr bool acotada = false;
    static constexpr ClaseNormal normal = ClaseNormal::fija;

    static void Preparar(const Objeto& o, ObjetoBusqueda& b) {
        b.punto = o.plano.punto;
        b.normal = NormalDePlano(o.plano.dir1, o.plano.dir2);
    }
    static void PrepararOrigen(const ObjetoBusqueda& b, Punto origen, OrigenComun& o, int32_t i) {
        o.numerador[i] = (double(b.punto.x) - origen.x) * b.normal.x + (double(b.punto.y) - origen.y) * b.normal.y +
                         (double(b.punto.z) - origen.z) * b.normal.z;
    }
    static bool Chocar(Punto& impacto, Punto origen, Punto d, const ObjetoBusqueda& b) {
        return ChocaPlano(impacto, origen, d, b.punto, b.normal);
    }
    // The parameter t along each lane's ray and whether it is a hit. A ray
    // parallel to the plane may count as a hit at t = +inf, which no search
    // takes: that saves a test. COMUN: the rays start at o.origen.
    template <class V, bool COMUN>
    [[gnu::always_inline]] static void Probar(const RayosEnCarriles<V>& r, const V& dx, const V& dy, const V& dz,
                                              const ObjetoBusqueda& b, const OrigenComun& o, int32_t i, V& t,
                                              typename Carril<V>::Mascara& hay) {
        const NormalPlano n = b.normal;
        const V denominador = dx * n.x + dy * n.y + dz * n.z;
        if constexpr (COMUN)
            t = V(o.numerador[i]) / denominador;
        else
            t = ((b.punto.x - r.ox) * n.x + (b.punto.y - r.oy) * n.y + (b.punto.z - r.oz) * n.z) / denominador;
        // A zero denominator gives +inf (a hit nothing takes), -inf or a
        // not-a-number (no hit), so it needs no test of its own.
        hay = t > 0.0;
    }
    static Punto NormalGuardada(const Objeto& o) { return o.plano.normal; }
    static Caja Limites(const Objeto&) { return Caja{}; }
    static void Mover(Objeto& o, const Movimiento& m) {
        o.plano.punto = m.Lugar(o.plano.punto);
        o.plano.dir1 = m.Direccion(o.plano.dir1);
        o.plano.dir2 = m.Direccion(o.plano.dir2);
        o.plano.normal = m.Direccion(o.plano.normal);
    }
    static void Leer(LectorForma& l, const Material& m) {
        const Punto p = l.Terna("point"), d1 = l.Terna("dir1"), d2 = l.Terna("dir2"), n = l.Terna("normal");
        const auto cero = [](Punto v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; };
        if (cero(d1)) l.Rechazar("dir1", "must not be the zero vector");
        if (cero(d2)) l.Rechazar("dir2", "must not be the zero vector");
        if (cero(n)) l.Rechazar("normal", "must not be the zero vector");
        // The search takes the plane's normal from the two directions.
        const NormalPlano c = NormalDePlano(d1, d2);
        if (c.x == 0.0 && c.y == 0.0 && c.z == 0.0) l.Rechazar("dir2", "must not be parallel to dir1");
        l.AnadirObjeto(CrearObjetoP(CrearPlano(p, d1, d2, n), m));
    }
    static void Escribir(const Objeto& o, EscritorClaves& e) {
        e.Terna("point", o.plano.punto);
        e.Terna("dir1", o.plano.dir1);
        e.Terna("dir2", o.plano.dir2);
        e.Terna("normal", o.plano.normal);
    }
};

}  // inline namespace ZORV_ISA
