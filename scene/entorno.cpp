/*
 * Gives a sky, constant or taken from an equirectangular image, three answers: its radiance
 * towards a direction, a direction drawn by brightness, and the density of that draw.
 * PrepararEntorno derives the turn, the distribution and the integral from the plain fields, so it
 * has to run before the sampling methods and again after a field changes. Lookups go from a scene
 * direction through GiroAMapa and DeDireccion to (u, v) and blend texels there; sampling walks the
 * same path backwards and ends in GiroAEscena. Muestrear and Pdf divide by the same 2 pi²
 * sin(theta), which keeps their densities in step.
 */
#include "scene/entorno.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double PI = 3.14159265358979323846;

// giro holds the rows of a rotation, whose inverse is its transpose: weighting the rows by d's
// components applies the transpose and so undoes GiroAEscena.
V3 GiroAMapa(const Entorno& e, V3 d) { return e.giro[0] * d.x + e.giro[1] * d.y + e.giro[2] * d.z; }
V3 GiroAEscena(const Entorno& e, V3 m) { return V3{Punto3(e.giro[0], m), Punto3(e.giro[1], m), Punto3(e.giro[2], m)}; }

V3 Texel(const ImagenHdr& im, int32_t x, int32_t y) {
    // The second addition is for negative x: with ancho 8, x = -1 leaves -1 after the first
    // remainder and ends as 7, the last column.
    x = ((x % im.ancho) + im.ancho) % im.ancho;  // round the azimuth
    y = std::clamp(y, 0, im.alto - 1);           // not over the pole
    const float* t = &im.rgb[(std::size_t(y) * std::size_t(im.ancho) + std::size_t(x)) * 3];
    return V3{t[0], t[1], t[2]};
}

// Blended between the four nearest texel centres.
V3 Mapa(const ImagenHdr& im, double u, double v) {
    // Texel centres lie at half steps, hence the 0.5: with ancho 4, u = 0 gives s = -0.5, so fs =
    // -1 and a = 0.5, an even blend of the last column and the first.
    const double s = u * im.ancho - 0.5, t = v * im.alto - 0.5;
    const double fs = std::floor(s), ft = std::floor(t);
    const double a = s - fs, b = t - ft;
    const int32_t x = static_cast<int32_t>(fs), y = static_cast<int32_t>(ft);
    return (Texel(im, x, y) * (1.0 - a) + Texel(im, x + 1, y) * a) * (1.0 - b) +
           (Texel(im, x, y + 1) * (1.0 - a) + Texel(im, x + 1, y + 1) * a) * b;
}

// (u, v) of a unit direction of the map's frame, and sin(theta).
void DeDireccion(V3 m, double& u, double& v, double& seno) {
    seno = std::sqrt(m.x * m.x + m.z * m.z);
    u = std::atan2(m.z, m.x) / (2.0 * PI) + 0.5;
    // atan2 of both components stays within 0 to pi even when rounding leaves m.y a little above
    // 1, where acos would give NaN.
    v = std::atan2(seno, m.y) / PI;
    if (!(u < 1.0)) u = 0.0;  // atan2 gives +pi for -x: the left edge
}

V3 Rotacion(int eje, double grados, V3 p) {
    const double r = grados * (PI / 180.0), c = std::cos(r), s = std::sin(r);
    if (eje == 0) return V3{p.x, c * p.y - s * p.z, s * p.y + c * p.z};
    if (eje == 1) return V3{c * p.x + s * p.z, p.y, -s * p.x + c * p.z};
    return V3{c * p.x - s * p.y, s * p.x + c * p.y, p.z};
}

}  // namespace

V3 Entorno::Radiancia(V3 dir) const {
    if (!ConMapa()) return color * intensidad;
    double u, v, seno;
    DeDireccion(GiroAMapa(*this, Unidad(dir)), u, v, seno);
    return Mapa(imagen, u, v) * intensidad;
}

bool Entorno::Muestrear(double u1, double u2, V3& dir, V3& radiancia, double& pdf) const {
    if (!ConMapa()) {
        radiancia = color * intensidad;
        // Equal steps in z cut a sphere into equal areas, so a uniform u1 gives uniform
        // directions: u1 = 0.25 gives z = 0.5 and rho about 0.866. The max keeps a rounding error
        // from reaching sqrt as a negative.
        const double z = 1.0 - 2.0 * u1, fi = 2.0 * PI * u2, rho = std::sqrt(std::max(0.0, 1.0 - z * z));
        dir = V3{rho * std::cos(fi), rho * std::sin(fi), z};
        pdf = 1.0 / (4.0 * PI);
        return MayorComponente(radiancia) > 0.0;
    }
    if (!(MayorComponente(integral) > 0.0)) return false;
    double u, v;
    const double pdfMapa = distribucion.Muestrear(u1, u2, u, v);
    // The inverse of DeDireccion: u = 0.75 gives fi = pi / 2, which is +z on the map's horizon.
    const double theta = v * PI, fi = (u - 0.5) * 2.0 * PI;
    const double seno = std::sin(theta);
    // At a pole seno is 0 and the density below would divide by it; Pdf answers 0 there too.
    if (!(pdfMapa > 0.0) || !(seno > 0.0)) return false;
    // The map's unit square is 2 pi by pi in angle, and each bit of it
    // covers sin(theta) of solid angle.
    pdf = pdfMapa / (2.0 * PI * PI * seno);
    dir = GiroAEscena(*this, V3{seno * std::cos(fi), std::cos(theta), seno * std::sin(fi)});
    radiancia = Mapa(imagen, u, v) * intensidad;
    return MayorComponente(radiancia) > 0.0;
}

double Entorno::Pdf(V3 dir) const {
    if (!ConMapa()) return MayorComponente(color * intensidad) > 0.0 ? 1.0 / (4.0 * PI) : 0.0;
    if (!(MayorComponente(integral) > 0.0)) return 0.0;
    double u, v, seno;
    DeDireccion(GiroAMapa(*this, Unidad(dir)), u, v, seno);
    if (!(seno > 0.0)) return 0.0;
    return distribucion.Pdf(u, v) / (2.0 * PI * PI * seno);
}

double Entorno::Potencia(double radioEscena) const {
    return PI * radioEscena * radioEscena * std::max(0.0, Luminancia(integral));
}

Entorno EntornoConstante(V3 color, double intensidad) {
    Entorno e;
    e.color = color;
    e.intensidad = intensidad;
    PrepararEntorno(e);
    return e;
}

bool EntornoDeMapa(const std::string& ruta, double intensidad, V3 giroGrados, Entorno& e, std::string& error) {
    // What e held goes first, so nothing of a former sky outlives a failed read.
    e = Entorno{};
    if (!LeerImagenHdr(ruta, e.imagen, error)) {
        PrepararEntorno(e);
        return false;
    }
    e.intensidad = intensidad;
    e.giroGrados = giroGrados;
    PrepararEntorno(e);
    return true;
}

void PrepararEntorno(Entorno& e) {
    // The columns of R = Rz Ry Rx are R's images of the axes.
    const V3 ejes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    V3 columnas[3];
    for (int i = 0; i < 3; ++i)
        columnas[i] = Rotacion(2, e.giroGrados.z, Rotacion(1, e.giroGrados.y, Rotacion(0, e.giroGrados.x, ejes[i])));
    // The images of the axes are columns; they are regrouped as the rows that the two turning
    // functions expect.
    for (int f = 0; f < 3; ++f) {
        const auto c = [&](int i) { return f == 0 ? columnas[i].x : f == 1 ? columnas[i].y : columnas[i].z; };
        e.giro[f] = V3{c(0), c(1), c(2)};
    }
    if (!e.ConMapa()) {
        e.distribucion = Distribucion2D{};
        // Constant radiance over the 4 pi steradians of the sphere. The distribution stays empty
        // because Muestrear and Pdf branch off before using it.
        e.integral = e.color * (e.intensidad * 4.0 * PI);
        return;
    }
    const ImagenHdr& im = e.imagen;
    const int32_t w = im.ancho, h = im.alto;
    // A texel's weight is the brightest of it and its eight neighbours: the
    // blend carries a texel's light half a texel beyond it, and no place
    // with light may be left without density.
    std::vector<double> lum(std::size_t(w) * std::size_t(h)), pesos(lum.size());
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) lum[std::size_t(y) * w + x] = Luminancia(Texel(im, x, y));
    e.integral = V3{};
    for (int32_t y = 0; y < h; ++y) {
        const double seno = std::sin(PI * (y + 0.5) / h);
        // The exact solid angle of a texel in this row: with w = 4 and h = 2 it is pi / 2, and the
        // eight texels add up to 4 pi.
        const double angulo = (2.0 * PI / w) * (std::cos(PI * y / h) - std::cos(PI * (y + 1) / h));
        for (int32_t x = 0; x < w; ++x) {
            double mayor = 0.0;
            for (int32_t dy = -1; dy <= 1; ++dy) {
                // Rows clamp and columns wrap just as in Texel, so the weights cover the same
                // neighbours that the blend in Mapa reads.
                const int32_t yy = std::clamp(y + dy, 0, h - 1);
                for (int32_t dx = -1; dx <= 1; ++dx)
                    mayor = std::max(mayor, lum[std::size_t(yy) * w + std::size_t(((x + dx) % w + w) % w)]);
            }
            // Rows near a pole cover less of the sphere: at theta = 30 degrees a texel weighs half
            // of an equally bright one on the horizon.
            pesos[std::size_t(y) * w + x] = mayor * seno;
            e.integral += Texel(im, x, y) * (angulo * e.intensidad);
        }
    }
    e.distribucion = Distribucion2D(pesos, w, h);
}
