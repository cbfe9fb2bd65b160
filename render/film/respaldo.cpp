/*
 * Copies the film's summed planes aside and puts them back after a broken pass. A pass is backed
 * up either whole, which sets entero, or tile by tile, which needs the marks in tocada cleared
 * first. RestaurarRespaldo reads entero to choose what it copies back.
 */
#include "render/film/respaldo.h"

#include <cstring>

#include "render/film/teselas.h"

namespace {

bool Activo(const Pelicula& p) { return static_cast<bool>(p.respaldo.tocada); }

// Every summed plane of the tile, from the film into the backup or back.
void CopiarTesela(Pelicula& p, int32_t tesela, bool alRespaldo) {
    const Tesela t = LaTesela(p.ancho, p.alto, tesela);
    CadaSuma([&](auto plano, auto copia) {
        auto* suma = (p.*plano).datos.get();
        auto* respaldo = (p.respaldo.*copia).datos.get();
        for (int x = t.x0; x < t.x1; ++x) {
            const std::size_t i = p.Celda(x, t.y0);
            // A column's rows are contiguous, so one copy serves each: 16 rows of a float plane
            // are 64 bytes.
            const std::size_t n = sizeof(suma[0]) * static_cast<std::size_t>(t.y1 - t.y0);
            if (alRespaldo)
                std::memcpy(respaldo + i, suma + i, n);
            else
                std::memcpy(suma + i, respaldo + i, n);
        }
    });
}

}  // namespace

void RespaldarTodo(Pelicula& p) {
    if (!Activo(p)) return;
    CadaSuma([&](auto plano, auto copia) {
        std::memcpy((p.respaldo.*copia).datos.get(), (p.*plano).datos.get(), p.Celdas() * sizeof((p.*plano).datos[0]));
    });
    p.respaldo.entero = true;
}

void EmpezarRespaldoDeTeselas(Pelicula& p) {
    if (!Activo(p)) return;
    std::memset(p.respaldo.tocada.datos.get(), 0, sizeof(bool) * static_cast<std::size_t>(TeselasDe(p.ancho, p.alto)));
    // Left set, it would make a restore take the stale whole copy instead of the marked tiles.
    p.respaldo.entero = false;
}

// Once per tile and pass: a second call would save sums already added to.
void RespaldarTesela(Pelicula& p, int32_t tesela) {
    if (!Activo(p)) return;
    CopiarTesela(p, tesela, true);
    p.respaldo.tocada.datos[tesela] = true;
}

void RestaurarRespaldo(Pelicula& p) {
    if (!Activo(p)) return;
    if (p.respaldo.entero) {
        CadaSuma([&](auto plano, auto copia) {
            std::memcpy((p.*plano).datos.get(), (p.respaldo.*copia).datos.get(),
                        p.Celdas() * sizeof((p.*plano).datos[0]));
        });
        return;
    }
    // A tile without a mark has had nothing added, so it is left alone.
    const int32_t teselas = TeselasDe(p.ancho, p.alto);
    for (int32_t i = 0; i < teselas; ++i)
        if (p.respaldo.tocada.datos[i]) CopiarTesela(p, i, false);
}
