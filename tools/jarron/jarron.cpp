// Writes a vase as an OBJ model on standard output: a surface of revolution
// of quads with vertex normals, open at the top, closed by a fan at the
// foot. It made examples/jarron.obj:
//   zorv_jarron 64 40 > examples/jarron.obj
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>

namespace {

// The profile: the radius at height t from 0 (foot) to 1 (lip), a belly low
// down, a narrow neck and a flared lip; and its slope dr/dt.
double Bulto(double t, double c, double w) { return std::exp(-((t - c) / w) * ((t - c) / w)); }

double Radio(double t) { return 0.22 + 0.36 * Bulto(t, 0.35, 0.25) + 0.12 * Bulto(t, 1.0, 0.12); }

double Pendiente(double t) {
    auto d = [t](double c, double w) { return -2.0 * (t - c) / (w * w) * Bulto(t, c, w); };
    return 0.36 * d(0.35, 0.25) + 0.12 * d(1.0, 0.12);
}

}  // namespace

int main(int argc, char** argv) {
    const int vueltas = argc > 1 ? std::atoi(argv[1]) : 64, pisos = argc > 2 ? std::atoi(argv[2]) : 40;
    if (vueltas < 3 || pisos < 1 || vueltas > 4096 || pisos > 4096) {
        std::fputs("usage: zorv_jarron [SEGMENTS 3-4096] [RINGS 1-4096]\n", stderr);
        return 2;
    }
    const double alto = 2.0;
    std::printf("# a vase: %d segments around, %d rings up, height %g\n", vueltas, pisos, alto);
    for (int j = 0; j <= pisos; ++j) {
        const double t = double(j) / pisos, r = Radio(t);
        for (int i = 0; i < vueltas; ++i) {
            const double a = 2.0 * std::numbers::pi * i / vueltas;
            std::printf("v %.6f %.6f %.6f\n", r * std::cos(a), alto * t, r * std::sin(a));
        }
    }
    std::printf("v 0 0 0\n");  // the middle of the foot
    for (int j = 0; j <= pisos; ++j) {
        // Outward, across the profile: (1, -dr/dy) turned about the axis.
        const double t = double(j) / pisos, dr = Pendiente(t) / alto, l = std::sqrt(1.0 + dr * dr);
        for (int i = 0; i < vueltas; ++i) {
            const double a = 2.0 * std::numbers::pi * i / vueltas;
            std::printf("vn %.6f %.6f %.6f\n", std::cos(a) / l, -dr / l, std::sin(a) / l);
        }
    }
    // Counter-clockwise seen from outside.
    auto v = [&](int j, int i) { return j * vueltas + (i % vueltas) + 1; };
    for (int j = 0; j < pisos; ++j)
        for (int i = 0; i < vueltas; ++i)
            std::printf("f %d//%d %d//%d %d//%d %d//%d\n", v(j, i), v(j, i), v(j + 1, i), v(j + 1, i), v(j + 1, i + 1),
                        v(j + 1, i + 1), v(j, i + 1), v(j, i + 1));
    const int centro = (pisos + 1) * vueltas + 1;
    for (int i = 0; i < vueltas; ++i) std::printf("f %d %d %d\n", centro, v(0, i), v(0, i + 1));
    return 0;
}
