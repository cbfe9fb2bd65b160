/*
 * Builds, moves and writes out look_at cameras, computing in double and storing points back as
 * floats. Orbitar, Desplazar, Acercar and Volar each work out a new eye and target, then hand them
 * to Poner, which rebuilds the axes. Desplazar, Volar and RayoDePixel read the axes u, v and w, so
 * PrepararEncuadre must have succeeded on the camera before they are called. DistanciaPlano ties
 * pixels to scene units for rays, panning and the text of a moved scene.
 */
#include "scene/camara_libre.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "scene/vector_doble.h"

namespace {

V3 Eje(const double (&e)[3]) { return V3{e[0], e[1], e[2]}; }

// Rodrigues: v turned by angulo about the unit axis k.
V3 Girar(V3 v, V3 k, double angulo) {
    const double c = std::cos(angulo), s = std::sin(angulo);
    return v * c + Cruz(k, v) * s + k * (Punto3(k, v) * (1.0 - c));
}

// The eye's distance from the image plane, in pixels of a picture alto high.
double DistanciaPlano(const Encuadre& c, int32_t alto) {
    // Dividing by 360 rather than 180 gives half the field of view in radians. At 90 degrees and
    // alto 1000 the tangent is 1 and the distance 500.
    return 0.5 * alto / std::tan(double(c.grados) * std::numbers::pi / 360.0);
}

// Keeps the camera it was given if the move leaves no camera.
void Poner(Encuadre& c, V3 ojo, V3 mira) {
    // Works on a copy because PrepararEncuadre overwrites w before it can refuse the up direction;
    // a refused move must leave points and axes agreeing.
    Encuadre nueva = c;
    nueva.ojo = AFloats(ojo);
    nueva.mira = AFloats(mira);
    if (PrepararEncuadre(nueva) == ErrorEncuadre::ninguno) c = nueva;
}

}  // namespace

Encuadre CamaraDeEscena(const Escena& e, int32_t ancho, int32_t alto) {
    Encuadre c{};
    c.ojo = e.foco;
    c.mira = Punto{e.esquina.x + 0.5f * static_cast<float>(ancho), e.esquina.y + 0.5f * static_cast<float>(alto),
                   e.esquina.z};
    c.arriba = Punto{0.0f, 1.0f, 0.0f};
    // The floor keeps the division below finite when the eye lies on or behind the image plane.
    const double d = std::max(1e-6, double(e.foco.z) - e.esquina.z);
    // The inverse of DistanciaPlano: alto 1000 with d 500 gives twice atan(1), 90 degrees.
    c.grados = static_cast<float>(2.0 * std::atan(0.5 * alto / d) * 180.0 / std::numbers::pi);
    PrepararEncuadre(c);
    return c;
}

RayoDeVista RayoDePixel(const Encuadre& c, int32_t ancho, int32_t alto, double x, double y) {
    const double d = DistanciaPlano(c, alto);
    const V3 ojo = DePunto(c.ojo);
    // Offsets from the picture's centre go along u and v, and the plane lies at -d because w
    // points backwards. In an 800 by 600 picture, (400, 300) looks straight along the view.
    const V3 en = Eje(c.u) * (x - 0.5 * ancho) + Eje(c.v) * (y - 0.5 * alto) + Eje(c.w) * (-d);
    return RayoDeVista{c.ojo, AFloats(ojo + en)};
}

void Orbitar(Encuadre& c, Punto pivote, double yaw, double pitch) {
    const V3 p = DePunto(pivote), arriba = Unidad(DePunto(c.arriba));
    V3 ojo = p + Girar(DePunto(c.ojo) - p, arriba, yaw);
    V3 mira = p + Girar(DePunto(c.mira) - p, arriba, yaw);
    // The right is taken from the view after the yaw, since c.u still belongs to the old one. The
    // order of the cross product matches PrepararEncuadre.
    const V3 derecha = Unidad(Cruz(arriba, Unidad(ojo - mira)));
    const V3 ojo2 = p + Girar(ojo - p, derecha, pitch), mira2 = p + Girar(mira - p, derecha, pitch);
    // Short of looking straight up or down, where the right would turn over.
    if (std::abs(Punto3(Unidad(ojo2 - mira2), arriba)) < 0.995) ojo = ojo2, mira = mira2;
    // A pitch ending within about 5.7 degrees of the up axis (cosine 0.995) is dropped, but ojo
    // and mira still carry the yaw.
    Poner(c, ojo, mira);
}

void Desplazar(Encuadre& c, Punto pivote, int32_t alto, double dx, double dy) {
    const V3 w = Eje(c.w);
    double hondo = Punto3(DePunto(c.ojo) - DePunto(pivote), w);
    // A pivot level with the eye or behind it has no usable depth, so the target's distance stands
    // in; the negated test also catches not-a-number.
    if (!(hondo > 0.0)) hondo = Largo(DePunto(c.ojo) - DePunto(c.mira));
    // Scene units per pixel at that depth: 1000 deep with the plane at 500 makes each pixel 2
    // units.
    const double escala = hondo / DistanciaPlano(c, alto);
    // The camera moves against the cursor so that the scene moves with it; dy counts downwards,
    // hence its opposite sign.
    const V3 paso = Eje(c.u) * (-dx * escala) + Eje(c.v) * (dy * escala);
    Poner(c, DePunto(c.ojo) + paso, DePunto(c.mira) + paso);
}

void Acercar(Encuadre& c, double pasos) {
    const V3 mira = DePunto(c.mira), atras = DePunto(c.ojo) - mira;
    // Steps multiply, so one in and one out cancel: from 600, one step gives 500 and a step back
    // gives 600 again.
    const double factor = std::pow(5.0 / 6.0, pasos);
    if (Largo(atras) * factor < 1e-3) return;
    Poner(c, mira + atras * factor, mira);
}

void Volar(Encuadre& c, double adelante, double derecha, double arriba) {
    // Eye and target shift together, so their distance, and with it the speed, stays the same from
    // one flight to the next.
    const double paso = 0.1 * Largo(DePunto(c.ojo) - DePunto(c.mira));
    const V3 d = (Eje(c.w) * -adelante + Eje(c.u) * derecha + Unidad(DePunto(c.arriba)) * arriba) * paso;
    Poner(c, DePunto(c.ojo) + d, DePunto(c.mira) + d);
}

std::string TextoDeCamara(const Encuadre& c, const Encuadre* mundo, int32_t alto) {
    V3 ojo = DePunto(c.ojo), mira = DePunto(c.mira), arriba = DePunto(c.arriba);
    if (mundo != nullptr) {
        // The inverse of the move into mundo's frame: its axes are the rows of the turn.
        const double d = DistanciaPlano(*mundo, alto);
        const V3 u = Eje(mundo->u), v = Eje(mundo->v), w = Eje(mundo->w), base = DePunto(mundo->ojo);
        // Undoes Giro::Lugar: takes d off z, then sums the axes from the eye. The point (0, 0, d)
        // comes back as mundo's eye, so alto must be the height the scene was moved with.
        const auto lugar = [&](V3 p) { return base + u * p.x + v * p.y + w * (p.z - d); };
        ojo = lugar(ojo), mira = lugar(mira);
        // A direction is only turned, with neither base nor d.
        arriba = u * arriba.x + v * arriba.y + w * arriba.z;
    }
    const auto terna = [](V3 p) {
        // Rounded to float first, as nine significant digits are enough to read a float back
        // exactly.
        const Punto f = AFloats(p);
        char t[96];
        std::snprintf(t, sizeof t, "[%.9g, %.9g, %.9g]", double(f.x), double(f.y), double(f.z));
        return std::string(t);
    };
    char grados[32];
    std::snprintf(grados, sizeof grados, "%.9g", double(c.grados));
    return "{\"camera\": {\"eye\": " + terna(ojo) + ", \"look_at\": " + terna(mira) + ", \"up\": " + terna(arriba) +
           ", \"fov_degrees\": " + grados + "}}";
}

std::string CamaraATexto(const Encuadre& c) {
    char t[256];
    std::snprintf(t, sizeof t, "%.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g", double(c.ojo.x), double(c.ojo.y),
                  double(c.ojo.z), double(c.mira.x), double(c.mira.y), double(c.mira.z), double(c.arriba.x),
                  double(c.arriba.y), double(c.arriba.z), double(c.grados));
    return t;
}

bool CamaraDeTexto(const std::string& texto, Encuadre& c) {
    Encuadre leida{};
    // Filled by %n with the characters consumed, which sscanf does not count among its ten.
    // Comparing it with the size refuses anything after the last number, even a space.
    int leidos = 0;
    if (std::sscanf(texto.c_str(), "%f %f %f %f %f %f %f %f %f %f%n", &leida.ojo.x, &leida.ojo.y, &leida.ojo.z,
                    &leida.mira.x, &leida.mira.y, &leida.mira.z, &leida.arriba.x, &leida.arriba.y, &leida.arriba.z,
                    &leida.grados, &leidos) != 10 ||
        static_cast<std::size_t>(leidos) != texto.size())
        return false;
    // sscanf also reads "nan" and "inf" as numbers, so ten successful reads do not prove finite
    // ones.
    for (const float f : {leida.ojo.x, leida.ojo.y, leida.ojo.z, leida.mira.x, leida.mira.y, leida.mira.z,
                          leida.arriba.x, leida.arriba.y, leida.arriba.z})
        if (!std::isfinite(f)) return false;
    // PrepararEncuadre also fills the axes of leida here, so c receives a camera ready for use, or
    // stays untouched on failure.
    if (!(leida.grados > 0.0f && leida.grados < 180.0f) || PrepararEncuadre(leida) != ErrorEncuadre::ninguno)
        return false;
    c = leida;
    return true;
}
