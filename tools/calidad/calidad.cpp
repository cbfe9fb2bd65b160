// The denoiser's quality against a reference: from an EXR checkpoint of
// zorvpath with its features and a long render's EXR of the same scene, the
// mean squared error of the raw and the denoised mean (with the local fit,
// as --denoised; and the steps alone, as the window's preview), their mean levels
// over the reference's, and the largest local error (the mean squared error
// of the worst 16 x 16 block) with where it is. With a prefix it also writes
// PREFIX-crudo.png, PREFIX-limpio.png and PREFIX-referencia.png, 64 x 64
// crops around the denoised picture's worst block, four times enlarged, and
// PREFIX-entera.png, the whole denoised picture, and PREFIX-error.png, its error
// 30 times amplified.
// zorv_calidad REFERENCIA.exr RENDER.exr [PREFIJO]
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "../exr_zorv.h"
#include "render/denoise/limpieza.h"
#include "render/film/buffers.h"
#include "render/output/formatos.h"

namespace {

// The render's exact channels as a film.
bool APelicula(Exr& e, Pelicula& p) {
    std::string error;
    if (!CrearPelicula(p, e.ancho, e.alto, CanalesPelicula{false, false}, error)) return false;
    const std::pair<Canal<Punto> Pelicula::*, const char*> planos[] = {{&Pelicula::suma, "suma."},
                                                                        {&Pelicula::mitad, "mitad."}};
    for (const char* c : {"suma.R", "mitad.R", "muestras", "suma.albedo.R", "suma.normal.X"})
        if (!e.canales.count(c)) return false;
    for (int32_t fila = 0; fila < e.alto; ++fila)
        for (int32_t x = 0; x < e.ancho; ++x) {
            const std::size_t i = static_cast<std::size_t>(fila) * e.ancho + x, c = p.Celda(x, e.alto - 1 - fila);
            for (const auto& [plano, prefijo] : planos) {
                const std::string n = prefijo;
                (p.*plano).datos[c] = Punto{e.canales[n + "R"][i], e.canales[n + "G"][i], e.canales[n + "B"][i]};
            }
            p.albedo.datos[c] = Punto{e.canales["suma.albedo.R"][i], e.canales["suma.albedo.G"][i],
                                      e.canales["suma.albedo.B"][i]};
            p.normal.datos[c] = Punto{e.canales["suma.normal.X"][i], e.canales["suma.normal.Y"][i],
                                      e.canales["suma.normal.Z"][i]};
            p.muestras.datos[c] = e.canales["muestras"][i];
        }
    return true;
}

struct Medida {
    double ecm = 0, nivel = 0, peorBloque = 0;
    int32_t bx = 0, by = 0;  // the worst block's corner, rows from the top
};

constexpr int32_t BLOQUE = 16;

// m(x, fila) the picture's mean, rows from the top.
template <class M>
Medida Medir(const Exr& ref, M m) {
    Medida r;
    double nivelRef = 0;
    const char* const rgb[3] = {"R", "G", "B"};
    std::vector<double> bloques(static_cast<std::size_t>((ref.ancho / BLOQUE) * (ref.alto / BLOQUE)));
    for (int32_t fila = 0; fila < ref.alto; ++fila)
        for (int32_t x = 0; x < ref.ancho; ++x) {
            const Punto v = m(x, fila);
            const double a[3] = {v.x, v.y, v.z};
            double e = 0;
            for (int c = 0; c < 3; ++c) {
                const double w = ref.canales.at(rgb[c])[static_cast<std::size_t>(fila) * ref.ancho + x];
                e += (a[c] - w) * (a[c] - w);
                r.nivel += a[c], nivelRef += w;
            }
            r.ecm += e / 3;
            if (x / BLOQUE < ref.ancho / BLOQUE && fila / BLOQUE < ref.alto / BLOQUE)
                bloques[static_cast<std::size_t>(fila / BLOQUE) * (ref.ancho / BLOQUE) + x / BLOQUE] += e / 3;
        }
    r.ecm /= static_cast<double>(ref.ancho) * ref.alto;
    r.nivel /= nivelRef;
    for (std::size_t b = 0; b < bloques.size(); ++b)
        if (bloques[b] / (BLOQUE * BLOQUE) > r.peorBloque) {
            r.peorBloque = bloques[b] / (BLOQUE * BLOQUE);
            r.bx = static_cast<int32_t>(b % (ref.ancho / BLOQUE)) * BLOQUE;
            r.by = static_cast<int32_t>(b / (ref.ancho / BLOQUE)) * BLOQUE;
        }
    return r;
}

constexpr int32_t RECORTE = 64, AUMENTO = 4;

// lado x lado pixels from (x0, f0), each aumento times enlarged.
template <class M>
bool Recorte(const std::string& nombre, int32_t x0, int32_t f0, M m, int32_t ancho = RECORTE,
             int32_t alto = RECORTE, int32_t aumento = AUMENTO) {
    Pelicula p;
    std::string error;
    if (!CrearPelicula(p, ancho * aumento, alto * aumento, CanalesPelicula{false, false}, error)) return false;
    for (int32_t f = 0; f < alto * aumento; ++f)
        for (int32_t x = 0; x < ancho * aumento; ++x) {
            const Punto v = m(x0 + x / aumento, f0 + f / aumento);
            p.Imagen(x, alto * aumento - 1 - f) = CrearPixel(v.x, v.y, v.z);
        }
    std::vector<unsigned char> bytes;
    if (!BytesPng(p, bytes, error)) return false;
    std::ofstream(nombre, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                  static_cast<std::streamsize>(bytes.size()));
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Exr ref, r;
    Pelicula p;
    if ((argc != 3 && argc != 4) || !Leer(argv[1], ref) || !Leer(argv[2], r) || ref.ancho != r.ancho ||
        ref.alto != r.alto || !APelicula(r, p)) {
        std::fprintf(stderr, "uso: zorv_calidad REFERENCIA.exr RENDER.exr [PREFIJO] (EXR de zorvpath con rasgos)\n");
        return 2;
    }
    Limpieza l;
    if (!PrepararLimpieza(l, p.ancho, p.alto)) return 1;
    Limpiar(l, p, r.pases, false);
    const std::vector<Punto> pasos(l.salida.get(), l.salida.get() + p.Celdas());
    Limpiar(l, p, r.pases, true);
    const auto crudo = [&](int32_t x, int32_t fila) {
        const std::size_t i = static_cast<std::size_t>(fila) * r.ancho + x;
        return Punto{r.canales["R"][i], r.canales["G"][i], r.canales["B"][i]};
    };
    const auto limpio = [&](int32_t x, int32_t fila) {
        return l.salida[static_cast<std::size_t>(r.alto - 1 - fila) * r.ancho + x];
    };
    const auto referencia = [&](int32_t x, int32_t fila) {
        const std::size_t i = static_cast<std::size_t>(fila) * r.ancho + x;
        return Punto{ref.canales["R"][i], ref.canales["G"][i], ref.canales["B"][i]};
    };
    // The denoised picture's error, 30 times amplified, either sign.
    const auto error = [&](int32_t x, int32_t fila) {
        const Punto a = limpio(x, fila), b = referencia(x, fila);
        return Punto{30 * std::fabs(a.x - b.x), 30 * std::fabs(a.y - b.y), 30 * std::fabs(a.z - b.z)};
    };
    const auto soloPasos = [&](int32_t x, int32_t fila) {
        return pasos[static_cast<std::size_t>(r.alto - 1 - fila) * r.ancho + x];
    };
    const Medida a = Medir(ref, crudo), b = Medir(ref, limpio), c = Medir(ref, soloPasos);
    std::printf("pases %d ecm crudo %.3e limpio %.3e nivel crudo %.4f limpio %.4f peor bloque crudo %.2e limpio %.2e "
                "en (%d, %d) pasos ecm %.3e nivel %.4f peor bloque %.2e\n",
                r.pases, a.ecm, b.ecm, a.nivel, b.nivel, a.peorBloque, b.peorBloque, b.bx, b.by, c.ecm, c.nivel,
                c.peorBloque);
    if (argc == 4) {
        const int32_t x0 = std::min(std::max(b.bx + BLOQUE / 2 - RECORTE / 2, 0), r.ancho - RECORTE);
        const int32_t f0 = std::min(std::max(b.by + BLOQUE / 2 - RECORTE / 2, 0), r.alto - RECORTE);
        const std::string prefijo = argv[3];
        if (!Recorte(prefijo + "-crudo.png", x0, f0, crudo) || !Recorte(prefijo + "-limpio.png", x0, f0, limpio) ||
            !Recorte(prefijo + "-referencia.png", x0, f0, referencia) ||
            !Recorte(prefijo + "-entera.png", 0, 0, limpio, r.ancho, r.alto, 1) ||
            !Recorte(prefijo + "-error.png", 0, 0, error, r.ancho, r.alto, 1))
            return 1;
    }
    return 0;
}
