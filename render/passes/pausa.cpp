#include "render/passes/pausa.h"

#include <condition_variable>
#include <mutex>

#include "platform/reloj.h"
#include "render/passes/trazado.h"

std::atomic<bool> fotoPedida{false};

namespace {

std::mutex candado;
std::condition_variable reanudar;
bool pausado = false;     // guarded by candado
int64_t desde = 0;        // when the pause in progress began
int64_t acumulado = 0;    // the pauses that have ended
std::atomic<bool> pausadoRapido{false};  // read without the lock on every row or tile

bool Seguir() {
    return !pausado || detenerRender.load(std::memory_order_relaxed) || fotoPedida.load(std::memory_order_relaxed);
}

}  // namespace

void AlternarPausa() {
    {
        std::lock_guard<std::mutex> l(candado);
        const int64_t ahora = relojMs();
        if (pausado)
            acumulado += ahora - desde;
        else
            desde = ahora;
        pausado = !pausado;
        pausadoRapido.store(pausado, std::memory_order_relaxed);
    }
    reanudar.notify_all();
}

bool EnPausa() {
    std::lock_guard<std::mutex> l(candado);
    return pausado;
}

void EsperarSiPausa() {
    if (!pausadoRapido.load(std::memory_order_relaxed)) return;
    std::unique_lock<std::mutex> l(candado);
    reanudar.wait(l, Seguir);
}

// The lock orders the flag set before it with a waiter's check of it.
void DespertarPausa() {
    { std::lock_guard<std::mutex> l(candado); }
    reanudar.notify_all();
}

int64_t MsEnPausa() {
    std::lock_guard<std::mutex> l(candado);
    return pausado ? acumulado + (relojMs() - desde) : acumulado;
}

void PedirFoto() {
    fotoPedida.store(true, std::memory_order_relaxed);
    DespertarPausa();
}
