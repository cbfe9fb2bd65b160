/*
 * Splits rows among long-lived threads and the calling one. EnParalelo publishes a job's fields
 * and a new number under m, wakes the threads and takes bands itself. They all draw bands from one
 * atomic counter until the rows run out. The caller then waits for ocupados to fall to 0, so it
 * never returns while a thread may still be using f or datos.
 */
#include "render/denoise/cuadrilla.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/nucleos.h"

namespace {

constexpr int32_t FILAS_POR_BANDA = 8;

struct Cuadrilla {
    std::mutex turno;  // one job at a time
    std::mutex m;
    std::condition_variable hayTrabajo, hecho;
    uint64_t trabajo = 0;  // the job's number: a thread takes each one once
    bool fin = false;
    int32_t ocupados = 0;
    void (*f)(void*, int32_t, int32_t) = nullptr;
    void* datos = nullptr;
    int32_t filas = 0;
    std::atomic<int32_t> siguiente{0};
    std::vector<std::thread> hilos;

    void Bandas() {
        for (;;) {
            // With 20 rows the draws give 0-7, 8-15 and 16-19; the next gets 24 and ends.
            const int32_t y0 = siguiente.fetch_add(FILAS_POR_BANDA, std::memory_order_relaxed);
            if (y0 >= filas) return;
            f(datos, y0, std::min(filas, y0 + FILAS_POR_BANDA));
        }
    }

    void Trabajar() {
        uint64_t visto = 0;
        std::unique_lock<std::mutex> l(m);
        for (;;) {
            // Comparing numbers keeps a thread from taking a job twice, or missing one posted
            // before it began to wait.
            hayTrabajo.wait(l, [&] { return fin || trabajo != visto; });
            if (fin) return;
            visto = trabajo;
            l.unlock();
            Bandas();
            l.lock();
            if (--ocupados == 0) hecho.notify_all();
        }
    }

    Cuadrilla() {
        const int32_t nucleos = std::max(NucleosDelProceso(), 1);
        for (int32_t i = 1; i < nucleos; ++i) {
            try {
                hilos.emplace_back([this] { Trabajar(); });
            } catch (const std::system_error&) {
                break;  // fewer threads do the same work
            }
        }
    }
    ~Cuadrilla() {
        {
            std::lock_guard<std::mutex> l(m);
            fin = true;
        }
        hayTrabajo.notify_all();
        for (std::thread& h : hilos) h.join();
    }
};

Cuadrilla& LaCuadrilla() {
    static Cuadrilla c;
    return c;
}

}  // namespace

void EnParalelo(int32_t filas, void (*f)(void* datos, int32_t y0, int32_t y1), void* datos) {
    Cuadrilla& c = LaCuadrilla();
    // Held until the job is done, so f must not call EnParalelo itself: it would wait on its own
    // job.
    std::lock_guard<std::mutex> turno(c.turno);
    {
        std::lock_guard<std::mutex> l(c.m);
        c.f = f, c.datos = datos, c.filas = filas;
        c.siguiente.store(0, std::memory_order_relaxed);
        // Every thread is counted, even one that will find no band left, since each must check out
        // before the fields change.
        c.ocupados = static_cast<int32_t>(c.hilos.size());
        ++c.trabajo;
    }
    c.hayTrabajo.notify_all();
    c.Bandas();
    std::unique_lock<std::mutex> l(c.m);
    c.hecho.wait(l, [&] { return c.ocupados == 0; });
}

int32_t HilosDeLaCuadrilla() { return static_cast<int32_t>(LaCuadrilla().hilos.size()); }
