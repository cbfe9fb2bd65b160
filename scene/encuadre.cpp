/*
 * Turns a look_at description into three perpendicular unit axes and carries points, directions
 * and meshes into that frame. PrepararEncuadre must succeed on a camera before Giro uses its axes
 * as the rows of a rotation. Giro holds the camera by reference, so the camera must outlive it.
 */
#include "scene/encuadre.h"

#include <cmath>
#include <numbers>

#include "scene/malla.h"

namespace {

bool Unitario(double (&r)[3], double x, double y, double z) {
    const double l = std::sqrt(x * x + y * y + z * z);
    // Refuses zero, infinite and not-a-number lengths before r is written.
    if (!(l > 0.0) || !std::isfinite(l)) return false;
    r[0] = x / l, r[1] = y / l, r[2] = z / l;
    return true;
}

}  // namespace

Giro::Giro(const Encuadre& encuadre, int32_t alto)
    : c(encuadre), distancia(0.5 * alto / std::tan(double(encuadre.grados) * std::numbers::pi / 360.0)) {}

Punto Giro::Direccion(Punto p) const {
    const double x = p.x, y = p.y, z = p.z;
    return Punto{static_cast<float>(c.u[0] * x + c.u[1] * y + c.u[2] * z),
                 static_cast<float>(c.v[0] * x + c.v[1] * y + c.v[2] * z),
                 static_cast<float>(c.w[0] * x + c.w[1] * y + c.w[2] * z)};
}

Punto Giro::Lugar(Punto p) const {
    // Subtracts the eye in double before turning; the eye itself becomes zero here and lands on
    // (0, 0, distancia).
    const double x = double(p.x) - c.ojo.x, y = double(p.y) - c.ojo.y, z = double(p.z) - c.ojo.z;
    return Punto{static_cast<float>(c.u[0] * x + c.u[1] * y + c.u[2] * z),
                 static_cast<float>(c.v[0] * x + c.v[1] * y + c.v[2] * z),
                 static_cast<float>(c.w[0] * x + c.w[1] * y + c.w[2] * z + distancia)};
}

ErrorEncuadre PrepararEncuadre(Encuadre& c) {
    // Back: from the point looked at towards the eye.
    if (!Unitario(c.w, double(c.ojo.x) - c.mira.x, double(c.ojo.y) - c.mira.y, double(c.ojo.z) - c.mira.z))
        return ErrorEncuadre::mismoPunto;
    const double a[3] = {c.arriba.x, c.arriba.y, c.arriba.z};
    // Up cross back gives the right, and has no length when the two are parallel. It needs w
    // already made.
    if (!Unitario(c.u, a[1] * c.w[2] - a[2] * c.w[1], a[2] * c.w[0] - a[0] * c.w[2], a[0] * c.w[1] - a[1] * c.w[0]))
        return ErrorEncuadre::arribaParalelo;
    // Back cross right is already of unit length, as both are perpendicular unit vectors.
    c.v[0] = c.w[1] * c.u[2] - c.w[2] * c.u[1];
    c.v[1] = c.w[2] * c.u[0] - c.w[0] * c.u[2];
    c.v[2] = c.w[0] * c.u[1] - c.w[1] * c.u[0];
    return ErrorEncuadre::ninguno;
}

void EncuadrarMalla(const Encuadre& c, int32_t alto, Malla& m) {
    const Giro g(c, alto);
    for (Punto& v : m.vertices) v = g.Lugar(v);
    // Normals turn without the shift, which would spoil their direction.
    for (Punto& n : m.normales) n = g.Direccion(n);
}
