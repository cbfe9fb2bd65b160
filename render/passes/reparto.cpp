#include "render/passes/reparto.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/aleatorio.h"
#include "platform/consola.h"
#include "render/film/buffers.h"
#include "render/film/muestra.h"
#include "render/film/respaldo.h"
#include "render/film/ruido.h"
#include "render/film/teselas.h"
#include "render/kernel/oleada.h"
#include "render/kernel/rasgos_lote.h"
#include "render/passes/pixel.h"
#include "render/passes/progreso.h"
#include "scene/ajustes.h"

namespace {

struct Pase {
    Pelicula* pelicula = nullptr;
    ControlRender* control = nullptr;
    int32_t teselas = 0;
    double factor = 0.0;  // 1 / the divisor this pass ends with
    bool mitad = false;   // it adds to the half sum of a pixel with every pass (ruido.h)
    int32_t ayudantes = 0;
    PaseOleada oleada;    // keyed by the seed and the pass number
    // A physical scene's, which takes its samples one ray at a time.
    const Escena* fisica = nullptr;
    ModoFisico modo;
    uint32_t semilla = 0;
    int32_t numero = 0;
};

// The render thread traces tiles beside the helpers it started: handing the
// pass to a sleeping thread and being woken at its end cost it a wake-up
// each way, a tenth of a millisecond or more on a virtual machine.
// The mutex orders each pass's start and end with threads that sleep;
// tiles are taken from an atomic counter, every cell of the buffers has one
// writer, and pase is written only while no helper is in a pass.
std::mutex candado;
std::condition_variable empezar, acabar;
Pase pase;
std::atomic<uint64_t> generacion{0};  // increased for every pass
bool salir = false;
std::atomic<int32_t> acabados{0};  // helpers done with the present pass
std::atomic<int32_t> siguienteTesela{0};
std::atomic<int32_t> muestrasHechas{0};

std::thread ayudantes[MAX_TRABAJADORES];
std::unique_ptr<Taller> talleres[MAX_TRABAJADORES];  // [0]: the render thread's
int32_t numTrabajadores = 0;                         // the render thread and its helpers

// Waiting a little awake first: a pass's end is at most a tile away, and the
// next pass starts soon after it in a running render. A yield in each round
// leaves the core to any thread that has work, such as the window's.
constexpr auto ESPERA_DESPIERTA = std::chrono::milliseconds(1);
template <class Listo>
bool EsperarDespierto(Listo listo) {
    const auto hasta = std::chrono::steady_clock::now() + ESPERA_DESPIERTA;
    do {
        if (listo()) return true;
        std::this_thread::yield();
    } while (std::chrono::steady_clock::now() < hasta);
    return listo();
}

// One batch, and its samples' features where the film records them.
bool TrazarLoteConRasgos(const Pase& p, Taller& t, int32_t y, int32_t x0, int32_t ancho, int32_t n, Punto* colores, bool* hay,
                Rasgo* rasgos) {
    if (p.fisica) {
        const bool conRasgos = p.pelicula->rasgos;
        for (int32_t k = 0; k < n; ++k) {
            const int32_t px = t.enLista ? t.listaX[k] : x0 + k % ancho, py = t.enLista ? t.listaY[k] : y + k / ancho;
            colores[k] = Punto{};
            hay[k] = MuestraFisicaDePixel(*p.fisica, p.modo, p.semilla, p.numero, p.pelicula->ancho, px, py, colores[k],
                                          conRasgos ? &rasgos[k] : nullptr);
        }
        return !Detenido(*p.control);
    }
    if (!TrazarLoteOleada(t, p.oleada, y, x0, ancho, n, colores, hay)) return false;
    if (p.pelicula->rasgos) RasgosDelLote(t, p.oleada, n, rasgos);
    return true;
}

// The samples of the tile's pixels still taking them (parado clear), in
// batches of a list, in the order of a whole tile; celda[k] is sample k's cell.
bool TrazarActivos(const Pase& p, Taller& t, const Tesela& z, Punto* colores, bool* hay, Rasgo* rasgos,
                   std::size_t* celda, int32_t& n) {
    const Pelicula& pel = *p.pelicula;
    n = 0;
    int32_t lote = 0;
    t.enLista = true;
    for (int32_t y = z.y0; y < z.y1; ++y)
        for (int32_t x = z.x0; x < z.x1; ++x) {
            const std::size_t c = pel.Celda(x, y);
            if (pel.parado.datos[c] != 0) continue;
            t.listaX[lote] = x, t.listaY[lote] = y, celda[n + lote] = c;
            if (++lote < LOTE) continue;
            if (!TrazarLoteConRasgos(p, t, 0, 0, 1, lote, colores + n, hay + n, rasgos + n) || Detenido(*p.control)) {
                t.enLista = false;
                return false;
            }
            n += lote, lote = 0;
        }
    if (lote > 0 && (!TrazarLoteConRasgos(p, t, 0, 0, 1, lote, colores + n, hay + n, rasgos + n) ||
                     Detenido(*p.control))) {
        t.enLista = false;
        return false;
    }
    n += lote;
    t.enLista = false;
    return true;
}

// Traces tile i (teselas.h), then adds it into the accumulator and converts
// it, while its samples are in this core's cache. A stop is seen after every
// batch of samples.
bool TrazarTesela(const Pase& p, Taller& t, int32_t i) {
    constexpr int32_t FILAS_POR_LOTE = LOTE / COLUMNAS_POR_TESELA;
    static_assert(LOTE % COLUMNAS_POR_TESELA == 0);
    Pelicula& pel = *p.pelicula;
    const Tesela z = LaTesela(pel.ancho, pel.alto, i);
    const int32_t ancho = z.x1 - z.x0;
    Punto colores[FILAS_POR_TESELA * COLUMNAS_POR_TESELA];  // [y - y0][x - x0], or by the list
    bool hay[FILAS_POR_TESELA * COLUMNAS_POR_TESELA];
    Rasgo rasgos[FILAS_POR_TESELA * COLUMNAS_POR_TESELA];
    if (pel.desigual) {
        std::size_t celda[FILAS_POR_TESELA * COLUMNAS_POR_TESELA];
        int32_t n = 0;
        if (!TrazarActivos(p, t, z, colores, hay, rasgos, celda, n)) return false;
        if (n == 0) return true;  // nothing changes: no backup, no conversion
        RespaldarTesela(pel, i);
        for (int32_t k = 0; k < n; ++k) {
            const std::size_t c = celda[k];
            // By the pixel's own count (ruido.h): with every pass, the pass's number.
            const bool mitad = PaseDeMitad(static_cast<int32_t>(pel.muestras.datos[c]) + 1);
            AnadirMuestra(pel, c, hay[k], colores[k], rasgos[k], mitad);
        }
        VolcarZonaContada(pel, z.x0, z.x1, z.y0, z.y1);
        return true;
    }
    for (int32_t y = z.y0; y < z.y1; y += FILAS_POR_LOTE) {
        const int32_t k = (y - z.y0) * ancho, n = std::min(FILAS_POR_LOTE, z.y1 - y) * ancho;
        if (!TrazarLoteConRasgos(p, t, y, z.x0, ancho, n, colores + k, hay + k, rasgos + k) || Detenido(*p.control))
            return false;
    }
    RespaldarTesela(pel, i);
    for (int32_t x = z.x0; x < z.x1; ++x)
        for (int32_t y = z.y0; y < z.y1; ++y) {
            const int32_t k = (y - z.y0) * ancho + (x - z.x0);
            AnadirMuestra(pel, pel.Celda(x, y), hay[k], colores[k], rasgos[k], p.mitad);
        }
    VolcarZona(pel, z.x0, z.x1, z.y0, z.y1, p.factor);
    return true;
}

// Tiles until none is left or a stop; a dot for every FILAS_POR_MARCA rows'
// worth of samples.
void TrazarTeselas(const Pase& p, Taller& t) {
    const int32_t muestrasPorMarca = FILAS_POR_MARCA * p.pelicula->ancho;
    for (;;) {
        EsperarSiPausa(*p.control);
        const int32_t i = siguienteTesela.fetch_add(1, std::memory_order_relaxed);
        if (i >= p.teselas || !TrazarTesela(p, t, i)) return;
        const Tesela z = LaTesela(p.pelicula->ancho, p.pelicula->alto, i);
        const int32_t n = (z.x1 - z.x0) * (z.y1 - z.y0);
        const int32_t antes = muestrasHechas.fetch_add(n, std::memory_order_relaxed);
        if ((antes + n) / muestrasPorMarca != antes / muestrasPorMarca) Escribir(".");
    }
}

// vista: the last pass started before this helper, which it must not join.
void Ayudar(uint64_t vista, Taller* taller) {
    for (;;) {
        if (!EsperarDespierto([&] { return generacion.load(std::memory_order_acquire) != vista; })) {
            std::unique_lock<std::mutex> l(candado);
            empezar.wait(l, [&] { return salir || generacion.load(std::memory_order_relaxed) != vista; });
            if (salir) return;
        }
        vista = generacion.load(std::memory_order_acquire);
        // Read in place, as it is too large for a helper's stack; the count
        // is taken first, as the next pass may rewrite pase once this one ends.
        const int32_t esperados = pase.ayudantes;
        TrazarTeselas(pase, *taller);
        // The last helper takes the lock, so a render thread gone to sleep
        // after its check of the count cannot miss the wake.
        if (acabados.fetch_add(1, std::memory_order_acq_rel) + 1 == esperados) {
            { std::lock_guard<std::mutex> l(candado); }
            acabar.notify_one();
        }
    }
}

}  // namespace

int32_t IniciarReparto(int32_t n) {
    n = std::clamp<int32_t>(n, 0, MAX_TRABAJADORES);
    {
        std::lock_guard<std::mutex> l(candado);
        salir = false;
    }
    const uint64_t ultimo = generacion.load(std::memory_order_relaxed);
    while (numTrabajadores < n) {
        const int32_t i = numTrabajadores;
        // Its workspace first: without memory for it a worker is refused like a thread.
        if (talleres[i])
            LimpiarTaller(*talleres[i]);  // the scene may have changed since it was made
        else
            talleres[i].reset(NuevoTaller());
        if (!talleres[i]) break;
        if (i > 0) {
            try {
                ayudantes[i] = std::thread(Ayudar, ultimo, talleres[i].get());
            } catch (const std::system_error&) {
                break;
            }
        }
        ++numTrabajadores;
    }
    return numTrabajadores;
}

int32_t TrabajadoresDelReparto() { return numTrabajadores; }

bool RayTracingRepartido(Corrida& c, int32_t numeroDePase) {
    if (numTrabajadores == 0) return false;
    Pelicula& pel = *c.pelicula;
    Escribir("\n[");
    {
        std::lock_guard<std::mutex> l(candado);
        pase.pelicula = &pel;
        pase.control = &c.control;
        pase.teselas = TeselasDe(pel.ancho, pel.alto);
        pase.factor = 1.0 / (double(TOTAL) + 1.0);
        // By the pass's own number: a part of a split render starts its sums afresh.
        pase.mitad = PaseDeMitad(numeroDePase);
        pase.ayudantes = numTrabajadores - 1;
        PrepararPaseOleada(pase.oleada, *c.escena, c.semilla, numeroDePase, pel.ancho, c.muestreo);
        pase.oleada.detener = &c.control.detener;
        pase.fisica = c.escena->fisica.activa ? c.escena : nullptr;
        pase.modo = ModoDeRespuestas(c.escena->fisica, VECES, RECU);
        pase.modo.sobol = c.muestreo != Muestreo::aleatorio;
        pase.semilla = c.semilla;
        pase.numero = numeroDePase;
        siguienteTesela.store(0, std::memory_order_relaxed);
        muestrasHechas.store(0, std::memory_order_relaxed);
        acabados.store(0, std::memory_order_relaxed);
        generacion.fetch_add(1, std::memory_order_release);
    }
    empezar.notify_all();
    TrazarTeselas(pase, *talleres[0]);
    const auto todos = [] { return acabados.load(std::memory_order_acquire) == pase.ayudantes; };
    if (!EsperarDespierto(todos)) {
        std::unique_lock<std::mutex> l(candado);
        acabar.wait(l, todos);
    }
    // A stop that came after the last tile spoils nothing.
    if (muestrasHechas.load(std::memory_order_relaxed) < pel.ancho * pel.alto) return false;
    Escribir("]");
    ++TOTAL;
    return true;
}

void TerminarReparto() {
    {
        std::lock_guard<std::mutex> l(candado);
        salir = true;
    }
    empezar.notify_all();
    for (int32_t i = 1; i < numTrabajadores; ++i) ayudantes[i].join();
    numTrabajadores = 0;
}
