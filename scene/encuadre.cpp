#include "scene/encuadre.h"

#include <cmath>
#include <numbers>

#include "scene/escena_fichero.h"
#include "scene/formas.h"
#include "scene/malla.h"

namespace {

bool Unitario(double (&r)[3], double x, double y, double z) {
    const double l = std::sqrt(x * x + y * y + z * z);
    if (!(l > 0.0) || !std::isfinite(l)) return false;
    r[0] = x / l, r[1] = y / l, r[2] = z / l;
    return true;
}

struct Giro final : Movimiento {
    Giro(const Encuadre& encuadre, double distancia) : c(encuadre), d(distancia) {}
    const Encuadre& c;
    double d;  // the eye's distance from the image plane

    Punto Direccion(Punto p) const override {
        const double x = p.x, y = p.y, z = p.z;
        return Punto{static_cast<float>(c.u[0] * x + c.u[1] * y + c.u[2] * z),
                     static_cast<float>(c.v[0] * x + c.v[1] * y + c.v[2] * z),
                     static_cast<float>(c.w[0] * x + c.w[1] * y + c.w[2] * z)};
    }
    Punto Lugar(Punto p) const override {
        const double x = double(p.x) - c.ojo.x, y = double(p.y) - c.ojo.y, z = double(p.z) - c.ojo.z;
        return Punto{static_cast<float>(c.u[0] * x + c.u[1] * y + c.u[2] * z),
                     static_cast<float>(c.v[0] * x + c.v[1] * y + c.v[2] * z),
                     static_cast<float>(c.w[0] * x + c.w[1] * y + c.w[2] * z + d)};
    }
};

double Distancia(const Encuadre& c, int32_t alto) {
    return 0.5 * alto / std::tan(double(c.grados) * std::numbers::pi / 360.0);
}

void Mover(const Giro& g, Malla& m) {
    for (Punto& v : m.vertices) v = g.Lugar(v);
    for (Punto& n : m.normales) n = g.Direccion(n);
}

}  // namespace

ErrorEncuadre PrepararEncuadre(Encuadre& c) {
    // Back: from the point looked at towards the eye.
    if (!Unitario(c.w, double(c.ojo.x) - c.mira.x, double(c.ojo.y) - c.mira.y, double(c.ojo.z) - c.mira.z))
        return ErrorEncuadre::mismoPunto;
    const double a[3] = {c.arriba.x, c.arriba.y, c.arriba.z};
    if (!Unitario(c.u, a[1] * c.w[2] - a[2] * c.w[1], a[2] * c.w[0] - a[0] * c.w[2], a[0] * c.w[1] - a[1] * c.w[0]))
        return ErrorEncuadre::arribaParalelo;
    c.v[0] = c.w[1] * c.u[2] - c.w[2] * c.u[1];
    c.v[1] = c.w[2] * c.u[0] - c.w[0] * c.u[2];
    c.v[2] = c.w[0] * c.u[1] - c.w[1] * c.u[0];
    return ErrorEncuadre::ninguno;
}

void EncuadrarEscena(const Encuadre& c, EscenaFichero& e) {
    const double d = Distancia(c, e.alto);
    const Giro g{c, d};
    for (Malla& m : e.mallas) Mover(g, m);
    for (int32_t i = 0; i < e.numObj; ++i) {
        Objeto& o = e.objetos[i];
        FormasDeTabla::Segun(o.tipo, [&]<class F>() { F::Mover(o, g); });
    }
    for (int32_t l = 0; l < e.numLuces; ++l) e.luces[l].posicion = g.Lugar(e.luces[l].posicion);
    e.foco = Punto{0.0f, 0.0f, static_cast<float>(d)};
    e.esquina = Punto{-0.5f * static_cast<float>(e.ancho), -0.5f * static_cast<float>(e.alto), 0.0f};
}

void EncuadrarMalla(const Encuadre& c, int32_t alto, Malla& m) { Mover(Giro{c, Distancia(c, alto)}, m); }
