#include "render/passes/trazado_lotes.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "platform/aleatorio.h"
#include "render/film/muestra.h"
#include "render/film/ruido.h"
#include "render/kernel/oleada.h"
#include "render/kernel/rasgos_lote.h"
#include "render/passes/pixel.h"
#include "render/sampling/cinta.h"
#include "scene/ajustes.h"
#include "scene/escena.h"
#include "shading/caminos.h"

namespace {

constexpr int32_t VENTANA = 16;  // pixels whose trees are made together
constexpr int32_t MAX_NSOM = 3;
constexpr int32_t MAX_SEGMENTOS = 64;
constexpr int32_t PUNTOS_PIXEL = 15;  // levels 0 to 3, each point with up to two secondary rays
constexpr int32_t MAX_SORTEOS = 2 + PUNTOS_PIXEL * 3 * (MAX_NSOM + MAX_SEGMENTOS);  // of one pixel
// Guesses and real counts are each at most a pixel's most.
static_assert(VENTANA * MAX_SORTEOS <= Cinta::CAPACIDAD, "a window's draws fit on the tape");
static_assert(VENTANA <= LOTE, "a window fits in a batch");

struct Ajuste {
    int32_t nsom;     // shadow samples of a point (0: none, nothing drawn)
    int32_t porNodo;  // its draws when every segment of its path meets something
    int32_t maximo;   // a pixel's most draws
};

Ajuste AjusteActual() {
    Ajuste a;
    a.nsom = NSOM >= 1 ? NSOM : 0;
    // VECES 0 or below traces no path and draws nothing for it.
    const int32_t segmentos = VECES == 1 ? std::max(std::min(RECU, PROFUNDIDAD_MAXIMA), 1) : 0;
    a.porNodo = 3 * a.nsom + 3 * segmentos;
    a.maximo = 2 + PUNTOS_PIXEL * a.porNodo;
    return a;
}

struct Estado {
    Cinta cinta;
    PaseOleada pase;
    std::unique_ptr<Taller> taller;
    int32_t previstos[LADO_MAXIMO];  // each column's draws in the last row
    int32_t previstosPorNodo = -1;
    int32_t real[LOTE];              // each pixel's draws
    // Per point: the points of its branch, those of its reflected child's, its place in the pixel's order.
    int32_t tam[CAP_NODOS], tamReflejado[CAP_NODOS], orden[CAP_NODOS];
    Punto colores[LOTE];
    bool hay[LOTE];
    Rasgo rasgos[LOTE];
    // Pixels shaded together: all a batch holds, but after a path that
    // ended early (which wastes the pixels after it) twice the pixels the
    // batch kept, so that where paths often end early little is wasted.
    int32_t lote = LOTE;
};

// One render thread at a time uses it.
Estado estado;

// The place on the tape of each point of the last window, those of pixels
// k0 .. k0 + n - 1, as one pixel at a time draws: the pixel's jitter, then
// the points of its tree depth first, the reflected branch before the
// refracted one, porNodo draws each. real[k]: pixel k's draws.
void Colocar(Estado& e, int32_t k0, int32_t n, const Ajuste& a) {
    Nodos& N = e.taller->nodos;
    const int32_t* inicio = e.taller->inicioCinta;
    // A refracted point comes after its reflected sibling's whole branch.
    // Few points are refracted: the branches' sizes are counted only when
    // one is, from the deepest level up.
    const auto colocar = [&](bool refractados) {
        for (int32_t k = k0; k < k0 + n; ++k) e.real[k] = 2;
        bool hay = false;
        for (int32_t nivel = 0; nivel < MAX_NIVELES; ++nivel)
            for (int32_t i = N.ventana[nivel]; i < N.fin[nivel]; ++i) {
                const int32_t p = N.padre[i];
                const int32_t k = N.muestra[i];
                int32_t orden = 0;
                if (p >= 0) {
                    const bool refractado = N.rama[i] == 1;
                    hay |= refractado;
                    orden = e.orden[p] + 1 + (refractados && refractado ? e.tamReflejado[p] : 0);
                }
                e.orden[i] = orden;
                N.estado[i] = static_cast<uint32_t>(inicio[k] + 2 + orden * a.porNodo);
                e.real[k] += a.porNodo;
            }
        return hay;
    };
    if (!colocar(false)) return;
    for (int32_t nivel = 0; nivel < MAX_NIVELES; ++nivel)
        for (int32_t i = N.ventana[nivel]; i < N.fin[nivel]; ++i) e.tam[i] = 1, e.tamReflejado[i] = 0;
    for (int32_t nivel = MAX_NIVELES - 1; nivel > 0; --nivel)
        for (int32_t i = N.fin[nivel] - 1; i >= N.ventana[nivel]; --i) {
            const int32_t p = N.padre[i];
            e.tam[p] += e.tam[i];
            if (N.rama[i] == 0) e.tamReflejado[p] = e.tam[i];
        }
    colocar(true);
}

// The trees of the pixels of row y from x, window after window, each
// pixel's first draw guessed from the row below; where a guess was wrong
// the window ends with that pixel and the next starts after it. Returns the pixels, as many as the batch
// and the tape hold; the tape holds all their draws.
int32_t ArbolesDeFila(Estado& e, int x, int y, const Ajuste& a) {
    Taller& t = *e.taller;
    Nodos& N = t.nodos;
    const int32_t objetivo = std::min(e.lote, e.pase.ancho - x);
    int32_t k0 = 0, pos = 0;
    while (k0 < objetivo && pos + VENTANA * a.maximo <= Cinta::CAPACIDAD) {
        const int32_t n = std::min(VENTANA, objetivo - k0);
        for (int32_t k = 0, q = pos; k < n; ++k) {
            t.inicioCinta[k0 + k] = q;
            q += e.previstos[x + k0 + k];
        }
        e.cinta.Asegurar(t.inicioCinta[k0 + n - 1] + 2);
        ArbolesOleada(t, e.pase, y, x + k0, k0, n, e.hay);
        Colocar(e, k0, n, a);
        int32_t bien = n;
        for (int32_t k = 0; k < n; ++k) {
            const bool acierto = e.real[k0 + k] == e.previstos[x + k0 + k];
            e.previstos[x + k0 + k] = e.real[k0 + k];
            if (!acierto) {
                bien = k + 1;
                break;
            }
        }
        k0 += bien;
        pos = t.inicioCinta[k0 - 1] + e.real[k0 - 1];
        if (bien < n) {
            // The pixels after it drew from the wrong place: each level
            // keeps the points before theirs.
            for (int32_t nivel = 0; nivel < MAX_NIVELES; ++nivel) {
                int32_t i = N.ventana[nivel];
                while (i < N.fin[nivel] && N.muestra[i] < k0) ++i;
                N.fin[nivel] = i;
            }
        }
    }
    e.cinta.Asegurar(pos);
    return k0;
}

}  // namespace

bool LotesPosibles(const Escena& e) {
    // The windows search the object table alone and light with one light: a
    // scene with meshes, a sphere hierarchy or more lights takes the pixel loop.
    const bool segmentosCaben = VECES != 1 || std::max(RECU, 1) <= MAX_SEGMENTOS;
    return VECES <= 1 && NSOM <= MAX_NSOM && segmentosCaben && !e.tabla.conArboles && e.numLuces == 1;
}

void EmpezarPaseEnLotes(const Escena& e, const Pelicula& pel) {
    PrepararPaseOleada(estado.pase, e, 0, 1, pel.ancho, Muestreo::cinta);
}

bool FilaEnLotes(Corrida& c, int y) {
    Estado& e = estado;
    Pelicula& pel = *c.pelicula;
    const auto Parar = [&] { return Detenido(c.control); };
    // Made once and never cleared: the windows take no meshes, so every
    // object index a spare lane reads is one of a table's.
    if (!e.taller) {
        e.taller.reset(NuevoTaller());
        if (!e.taller) {  // no memory for it: one pixel at a time
            for (int x = 0; x < pel.ancho; ++x) {
                MuestraEnPelicula(*c.escena, pel, x, y, PaseDeMitad(TOTAL));
                if (Parar()) return false;
            }
            return true;
        }
    }
    Taller& t = *e.taller;
    const Ajuste a = AjusteActual();
    if (e.previstosPorNodo != a.porNodo) {
        for (int32_t& p : e.previstos) p = 2 + a.porNodo;
        e.previstosPorNodo = a.porNodo;
    }
    const PaseOleada& p = e.pase;
    t.cinta = &e.cinta;
    Generador& g = *generadorActivo;
    // The half sum, in its passes alone (ruido.h); the pass is TOTAL.
    const bool mitad = PaseDeMitad(TOTAL);
    for (int x = 0; x < pel.ancho;) {
        e.cinta.Empezar(g.estado);
        const int32_t n = ArbolesDeFila(e, x, y, a);
        if (!SombrearOleada(t, p, e.colores)) return false;
        // A pixel whose path ended early drew less than counted: it and the
        // pixels after it are not this batch's.
        const int32_t corto = t.corte < n ? t.corte : -1;
        e.lote = corto >= 0 ? std::min(2 * (corto + 1), VENTANA) : std::min(LOTE, 2 * e.lote);
        int32_t hechos = corto >= 0 ? corto : n;
        if (pel.rasgos) RasgosDelLote(t, p, n, e.rasgos);
        int32_t sorteos = 0;  // this batch's, up to the pixel in hand
        // The generator after pixel k.
        const auto dejar = [&](int32_t k) {
            g.estado = e.cinta.estado[t.inicioCinta[k] + e.real[k]];
            g.sorteos += static_cast<uint32_t>(sorteos);
        };
        for (int32_t k = 0; k < hechos; ++k) {
            AnadirMuestra(pel, pel.Celda(x + k, y), e.hay[k], e.colores[k], e.rasgos[k], mitad, Cuenta::porPase);
            sorteos += e.real[k];
            if (Parar()) {
                dejar(k);
                return false;
            }
        }
        if (hechos > 0) dejar(hechos - 1);
        if (corto >= 0) {
            // The generator is at that pixel's first draw.
            MuestraEnPelicula(*c.escena, pel, x + corto, y, mitad);
            ++hechos;
            if (Parar()) return false;
        }
        x += hechos;
    }
    return true;
}
