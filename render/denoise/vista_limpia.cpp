/*
 * Denoises copies of the film on a background thread for display. OfrecerVistaLimpia copies the
 * sums under the mutex and sets pendiente; Trabajar takes the job, works unlocked and publishes
 * the cells through hecha. While either pendiente or ocupado is set no new copy is taken, which is
 * what lets the thread read copia, pases and repintar without the lock.
 */
#include "render/denoise/vista_limpia.h"

#include <condition_variable>
#include <mutex>
#include <new>
#include <string>
#include <system_error>
#include <thread>

#include "platform/reloj.h"
#include "render/denoise/limpieza.h"

namespace {

constexpr int64_t PAUSA_POR_MS = 19;  // a twentieth of the time at most

std::atomic<bool> mostrada{false};
std::atomic<bool> hecha{false};  // vista holds a denoised picture

struct Limpiador {
    std::mutex m;
    std::condition_variable cv;
    bool pendiente = false, ocupado = false, fin = false;
    int32_t pases = 0;
    void (*repintar)() = nullptr;
    int64_t msCopia = 0;
    int64_t siguiente = 0;  // no denoising before this time (relojMs)
    Pelicula copia, vista;
    Limpieza limpieza;
    std::thread hilo;

    void Trabajar() {
        std::unique_lock<std::mutex> l(m);
        for (;;) {
            // The end is tested before the work, so a copy still pending at shutdown is dropped.
            cv.wait(l, [&] { return fin || pendiente; });
            if (fin) return;
            pendiente = false, ocupado = true;
            // Unlocked while denoising, so that the render thread's offers return at once instead
            // of waiting.
            l.unlock();
            const int64_t inicio = relojMs();
            Limpiar(limpieza, copia, pases, false);
            VolcarLimpia(limpieza, copia, pases, vista);
            // Pairs with the acquire in CeldasLimpias: a painter that sees true also sees
            // limpiador and the cells written before.
            hecha.store(true, std::memory_order_release);
            if (mostrada.load(std::memory_order_relaxed) && repintar) repintar();
            const int64_t ms = relojMs() - inicio + msCopia;
            l.lock();
            // Counted from the end of the work: 50 ms spent, the copy included, means 950 ms of
            // pause, so 50 in 1000.
            siguiente = relojMs() + PAUSA_POR_MS * ms;
            ocupado = false;
        }
    }
};

// Made at the first pass offered while the denoised picture is shown.
Limpiador* limpiador = nullptr;
bool sinLimpiador = false;  // it could not be made: the raw picture stays

bool Crear(const Pelicula& p) {
    auto* nuevo = new (std::nothrow) Limpiador;
    std::string error;
    // The copy is only read for its sums, while vista needs the packed cells that CeldasLimpias
    // hands out. Both take this film's size, so films offered later must match it.
    if (nuevo == nullptr || !CrearPelicula(nuevo->copia, p.ancho, p.alto, CanalesPelicula{false, false}, error) ||
        !CrearPelicula(nuevo->vista, p.ancho, p.alto, CanalesPelicula{true, false}, error) ||
        !PrepararLimpieza(nuevo->limpieza, p.ancho, p.alto)) {
        delete nuevo;
        return false;
    }
    try {
        nuevo->hilo = std::thread([nuevo] { nuevo->Trabajar(); });
    } catch (const std::system_error&) {
        delete nuevo;
        return false;
    }
    limpiador = nuevo;
    return true;
}

}  // namespace

void AlternarVistaLimpia() { mostrada.store(!mostrada.load(std::memory_order_relaxed), std::memory_order_relaxed); }

bool VistaLimpia() { return mostrada.load(std::memory_order_relaxed); }

void OfrecerVistaLimpia(const Pelicula& p, int32_t pases, void (*repintar)()) {
    if (!mostrada.load(std::memory_order_relaxed) || sinLimpiador || !p.rasgos) return;
    if (limpiador == nullptr && !Crear(p)) {
        // Remembered, so a failed allocation is not tried again after every pass.
        sinLimpiador = true;
        return;
    }
    Limpiador& l = *limpiador;
    std::lock_guard<std::mutex> g(l.m);
    // This pass is skipped, not queued; a later offer brings newer sums.
    if (l.ocupado || l.pendiente || relojMs() < l.siguiente) return;
    const int64_t inicio = relojMs();
    CopiarSumas(l.copia, p);
    // CopiarSumas copies planes alone, so the display settings go separately.
    l.copia.revelado = p.revelado;
    l.msCopia = relojMs() - inicio;
    l.pases = pases;
    l.repintar = repintar;
    l.pendiente = true;
    l.cv.notify_one();
}

const std::atomic<uint32_t>* CeldasLimpias() {
    if (!hecha.load(std::memory_order_acquire)) return nullptr;
    return limpiador->vista.pantalla.datos.get();
}

// The join waits for a denoising under way to finish. The Limpiador itself is not freed, so cells
// already handed out stay valid.
void TerminarVistaLimpia() {
    if (limpiador == nullptr) return;
    {
        std::lock_guard<std::mutex> g(limpiador->m);
        limpiador->fin = true;
    }
    limpiador->cv.notify_one();
    limpiador->hilo.join();
}
