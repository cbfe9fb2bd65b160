// Writes a displaced sphere as an OBJ model on standard output: latitude
// bands of quads split in two, the radius raised and lowered by a few
// waves, vertex normals by the faces around each vertex. The meshes'
// benchmark room takes its million triangles from it, and Embree's copy of
// the room its round spheres (waves 0):
//   zorv_esfera 501 > esfera.obj     (1,002,000 triangles, radius about 1)
//   zorv_esfera 64 0 > bola.obj      (a unit sphere)
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <vector>

namespace {

struct P {
    double x, y, z;
};

// Waves of several sizes, so that the surface is lumpy at every scale the
// hierarchy sees, yet never folds over itself (amplitude well below 1).
double Radio(double th, double ph, double olas) {
    return 1.0 + olas * (0.08 * std::sin(5 * th) * std::cos(3 * ph) + 0.04 * std::sin(17 * th + 1.0) * std::sin(11 * ph) +
           0.015 * std::cos(53 * th) * std::sin(47 * ph + 2.0));
}

}  // namespace

int main(int argc, char** argv) {
    const int bandas = argc > 1 ? std::atoi(argv[1]) : 501;
    const double olas = argc > 2 ? std::atof(argv[2]) : 1.0;
    if (bandas < 2 || bandas > 2000 || !(olas >= 0.0 && olas <= 2.0) || argc > 3) {
        std::fputs("usage: zorv_esfera [BANDS 2-2000] [WAVES 0-2, default 1]\n"
                   "  2 x BANDS segments around, 4 x BANDS^2 - 4 x BANDS triangles\n",
                   stderr);
        return 2;
    }
    const int lat = bandas, lon = 2 * bandas;
    // Row 0 and row lat are the poles, one vertex each.
    std::vector<P> v;
    v.push_back({0, Radio(0, 0, olas), 0});
    for (int i = 1; i < lat; ++i) {
        const double th = std::numbers::pi * i / lat;
        for (int j = 0; j < lon; ++j) {
            const double ph = 2.0 * std::numbers::pi * j / lon, r = Radio(th, ph, olas);
            v.push_back({r * std::sin(th) * std::cos(ph), r * std::cos(th), -r * std::sin(th) * std::sin(ph)});
        }
    }
    v.push_back({0, -Radio(std::numbers::pi, 0, olas), 0});
    const int sur = static_cast<int>(v.size()) - 1;
    const auto indice = [&](int i, int j) { return i == 0 ? 0 : i == lat ? sur : 1 + (i - 1) * lon + (j % lon); };
    // Counter-clockwise seen from outside.
    std::vector<int> caras;
    const auto cara = [&](int a, int b, int c) { caras.insert(caras.end(), {a, b, c}); };
    for (int i = 0; i < lat; ++i)
        for (int j = 0; j < lon; ++j) {
            if (i > 0) cara(indice(i, j), indice(i + 1, j), indice(i, j + 1));
            if (i < lat - 1) cara(indice(i, j + 1), indice(i + 1, j), indice(i + 1, j + 1));
        }
    // Each face's cross product, its area's weight, added to its corners.
    std::vector<P> n(v.size(), P{0, 0, 0});
    for (size_t k = 0; k < caras.size(); k += 3) {
        const P a = v[caras[k]], b = v[caras[k + 1]], c = v[caras[k + 2]];
        const P u{b.x - a.x, b.y - a.y, b.z - a.z}, w{c.x - a.x, c.y - a.y, c.z - a.z};
        const P x{u.y * w.z - u.z * w.y, u.z * w.x - u.x * w.z, u.x * w.y - u.y * w.x};
        for (int m = 0; m < 3; ++m) {
            P& q = n[caras[k + m]];
            q.x += x.x, q.y += x.y, q.z += x.z;
        }
    }
    std::printf("# a displaced sphere: %d bands, %d segments around, %zu triangles\n", lat, lon, caras.size() / 3);
    for (const P& p : v) std::printf("v %.6f %.6f %.6f\n", p.x, p.y, p.z);
    for (const P& q : n) {
        const double l = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
        std::printf("vn %.5f %.5f %.5f\n", q.x / l, q.y / l, q.z / l);
    }
    for (size_t k = 0; k < caras.size(); k += 3) {
        const int a = caras[k] + 1, b = caras[k + 1] + 1, c = caras[k + 2] + 1;
        std::printf("f %d//%d %d//%d %d//%d\n", a, a, b, b, c, c);
    }
    return 0;
}
