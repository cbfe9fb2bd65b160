// Writes a displaced sphere (tools/esfera/esfera_ondulada.h) as an OBJ model
// on standard output. The meshes' benchmark room takes its million
// triangles from it, and Embree's copy of the room its round spheres:
//   zorv_esfera 501 > esfera.obj     (1,002,000 triangles, radius about 1)
//   zorv_esfera 64 0 > bola.obj      (a unit sphere)
#include <cstdio>
#include <cstdlib>

#include "esfera_ondulada.h"

int main(int argc, char** argv) {
    const int bandas = argc > 1 ? std::atoi(argv[1]) : 501;
    const double olas = argc > 2 ? std::atof(argv[2]) : 1.0;
    if (bandas < 2 || bandas > 2000 || !(olas >= 0.0 && olas <= 2.0) || argc > 3) {
        std::fputs("usage: zorv_esfera [BANDS 2-2000] [WAVES 0-2, default 1]\n"
                   "  2 x BANDS segments around, 4 x BANDS^2 - 4 x BANDS triangles\n",
                   stderr);
        return 2;
    }
    const esfera::Ondulada m = esfera::HacerOndulada(bandas, olas);
    std::printf("# a displaced sphere: %d bands, %d segments around, %zu triangles\n", bandas, 2 * bandas,
                m.caras.size() / 3);
    for (const esfera::P& p : m.vertices) std::printf("v %.6f %.6f %.6f\n", p.x, p.y, p.z);
    for (const esfera::P& q : m.normales) std::printf("vn %.5f %.5f %.5f\n", q.x, q.y, q.z);
    for (size_t k = 0; k < m.caras.size(); k += 3) {
        const int a = m.caras[k] + 1, b = m.caras[k + 1] + 1, c = m.caras[k + 2] + 1;
        std::printf("f %d//%d %d//%d %d//%d\n", a, a, b, b, c, c);
    }
    return 0;
}
