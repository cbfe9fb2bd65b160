#include "render/reparto.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/aleatorio.h"
#include "render/consola.h"
#include "render/oleada.h"
#include "render/pausa.h"
#include "render/respaldo.h"
#include "render/trazado.h"
#include "scene/ajustes.h"

namespace {

struct Pase {
    Punto (*acumulado)[ANCHO][ALTO] = nullptr;
    Pixel (*imagen)[ANCHO][ALTO] = nullptr;
    double factor = 0.0;  // 1 / the divisor this pass ends with
    PaseOleada oleada;    // keyed by the seed and the pass number
};

// The mutex orders each pass's start and end; the rows themselves are taken
// from an atomic counter, and every cell of the buffers has one writer.
std::mutex candado;
std::condition_variable empezar, acabar;
Pase pase;
uint64_t generacion = 0;  // increased for every pass
bool salir = false;
int32_t acabados = 0;  // workers done with the present pass
std::atomic<int32_t> siguienteFila{0};
std::atomic<int32_t> filasHechas{0};

std::thread trabajadores[MAX_TRABAJADORES];
std::unique_ptr<Taller> talleres[MAX_TRABAJADORES];
int32_t numTrabajadores = 0;

bool Parar() { return detenerRender.load(std::memory_order_relaxed); }

// A row's samples wait here until its whole band of rows is traced; the
// worker that finishes a band adds it into the accumulator and converts it,
// column by column. Bands are whole cache lines of the [x][y] buffers but for
// their edges, so workers on neighbouring rows never write the same lines,
// and a band's cells are read together.
constexpr int FILAS_POR_FRANJA = 16;
constexpr int FRANJAS = (ALTO + FILAS_POR_FRANJA - 1) / FILAS_POR_FRANJA;
Punto muestrasDeFila[ALTO][ANCHO];
bool hayDeFila[ALTO][ANCHO];
std::atomic<int32_t> filasDeFranja[FRANJAS];

void SumarFranja(const Pase& p, int franja) {
    const int y0 = franja * FILAS_POR_FRANJA, y1 = std::min(ALTO, y0 + FILAS_POR_FRANJA);
    Punto (&acumulado)[ANCHO][ALTO] = *p.acumulado;
    for (int y = y0; y < y1; ++y) RespaldarFila(acumulado, y);
    for (int x = 0; x < ANCHO; ++x)
        for (int y = y0; y < y1; ++y)
            if (hayDeFila[y][x]) SumarMuestra(acumulado[x][y], muestrasDeFila[y][x]);
    VolcarFilas(*p.imagen, acumulado, y0, y1, p.factor);
}

// A stop is seen after every batch of samples.
bool TrazarFila(const Pase& p, Taller& t, int y) {
    Punto* fila = muestrasDeFila[y];
    bool* hay = hayDeFila[y];
    for (int x = 0; x < ANCHO; x += LOTE) {
        if (!TrazarLoteOleada(t, p.oleada, y, x, std::min<int32_t>(LOTE, ANCHO - x), fila + x, hay + x) || Parar())
            return false;
    }
    // The last row of a band to finish, whichever it is, sees all its rows.
    const int franja = y / FILAS_POR_FRANJA;
    const int filas = std::min(ALTO, (franja + 1) * FILAS_POR_FRANJA) - franja * FILAS_POR_FRANJA;
    if (filasDeFranja[franja].fetch_add(1, std::memory_order_acq_rel) + 1 == filas) SumarFranja(p, franja);
    return true;
}

// vista: the last pass started before this worker, which it must not join.
void Trabajar(uint64_t vista, Taller* taller) {
    for (;;) {
        Pase p;
        {
            std::unique_lock<std::mutex> l(candado);
            empezar.wait(l, [&] { return salir || generacion != vista; });
            if (salir) return;
            vista = generacion;
            p = pase;
        }
        for (;;) {
            EsperarSiPausa();
            const int y = siguienteFila.fetch_add(1, std::memory_order_relaxed);
            if (y >= ALTO || !TrazarFila(p, *taller, y)) break;
            if ((filasHechas.fetch_add(1, std::memory_order_relaxed) + 1) % FILAS_POR_PUNTO == 0) Escribir(".");
        }
        bool ultimo;
        {
            std::lock_guard<std::mutex> l(candado);
            ultimo = ++acabados == numTrabajadores;
        }
        // Only the last wakes the render thread: woken by every worker, it
        // would take a core from one still tracing the last rows.
        if (ultimo) acabar.notify_one();
    }
}

}  // namespace

Muestreo muestreoRepartido = Muestreo::sobol;

int32_t IniciarReparto(int32_t n) {
    n = std::clamp<int32_t>(n, 0, MAX_TRABAJADORES);
    uint64_t ultimo;
    {
        std::lock_guard<std::mutex> l(candado);
        salir = false;
        ultimo = generacion;
    }
    while (numTrabajadores < n) {
        // Its workspace first: without memory for it a worker is refused like a thread.
        if (!talleres[numTrabajadores]) talleres[numTrabajadores].reset(NuevoTaller());
        if (!talleres[numTrabajadores]) break;
        try {
            trabajadores[numTrabajadores] = std::thread(Trabajar, ultimo, talleres[numTrabajadores].get());
        } catch (const std::system_error&) {
            break;
        }
        ++numTrabajadores;
    }
    return numTrabajadores;
}

int32_t TrabajadoresDelReparto() { return numTrabajadores; }

bool RayTracingRepartido(Punto (&acumulado)[ANCHO][ALTO], Pixel (&imagen)[ANCHO][ALTO]) {
    Escribir("\n[");
    {
        std::lock_guard<std::mutex> l(candado);
        pase.acumulado = &acumulado;
        pase.imagen = &imagen;
        pase.factor = 1.0 / (double(TOTAL) + 1.0);
        PrepararPaseOleada(pase.oleada, semillaInicial, TOTAL, muestreoRepartido);
        siguienteFila.store(0, std::memory_order_relaxed);
        for (std::atomic<int32_t>& f : filasDeFranja) f.store(0, std::memory_order_relaxed);
        filasHechas.store(0, std::memory_order_relaxed);
        acabados = 0;
        ++generacion;
    }
    empezar.notify_all();
    {
        std::unique_lock<std::mutex> l(candado);
        acabar.wait(l, [] { return acabados == numTrabajadores; });
    }
    // A stop that came after the last row spoils nothing.
    if (filasHechas.load(std::memory_order_relaxed) < ALTO) return false;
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
    for (int32_t i = 0; i < numTrabajadores; ++i) trabajadores[i].join();
    numTrabajadores = 0;
}
