/*
 * Lets other threads stop, pause, redirect or question a running render through one shared
 * ControlRender. A request changes its state and then wakes the waiting threads, which check again
 * whether they may go on. The flags use relaxed order because candado orders the data that goes
 * with them: the pause clock, the camera and the pending line.
 */
#include "render/passes/control.h"

#include "platform/consola.h"
#include "platform/reloj.h"

namespace {

// Wakes every waiting render thread to look at the stop and snapshot flags;
// the lock orders the flag set before it with a waiter's check of it.
void Despertar(ControlRender& c) {
    { std::lock_guard<std::mutex> l(c.candado); }
    c.reanudar.notify_all();
}

// The caller must already hold candado, which cannot be locked twice by one thread.
void DarLineaSinCandado(ControlRender& c) {
    if (c.lineaPedida.empty()) return;
    Escribir(c.lineaPedida);
    c.lineaPedida.clear();
}

}  // namespace

void PedirParada(ControlRender& c) {
    {
        // Setting the flags under the lock keeps them from falling between a waiter's check and
        // its sleep, where the wake-up would be lost. Nothing here clears parada again, while
        // TomarCamara may clear detener.
        std::lock_guard<std::mutex> l(c.candado);
        c.parada.store(true, std::memory_order_relaxed);
        c.detener.store(true, std::memory_order_relaxed);
    }
    c.reanudar.notify_all();
}

void PedirCamara(ControlRender& c, const PeticionCamara& p) {
    {
        std::lock_guard<std::mutex> l(c.candado);
        // A later request overwrites one not yet taken, so only the newest camera is used.
        c.camaraPedida = p;
        c.reinicio.store(true, std::memory_order_relaxed);
        c.detener.store(true, std::memory_order_relaxed);
    }
    c.reanudar.notify_all();
}

// Under the lock, so a stop asked for meanwhile keeps its flag.
bool TomarCamara(ControlRender& c, PeticionCamara& p) {
    std::lock_guard<std::mutex> l(c.candado);
    if (!c.reinicio.load(std::memory_order_relaxed)) return false;
    p = c.camaraPedida;
    c.reinicio.store(false, std::memory_order_relaxed);
    if (!c.parada.load(std::memory_order_relaxed)) c.detener.store(false, std::memory_order_relaxed);
    return true;
}

void AlternarPausa(ControlRender& c) {
    {
        // The clock, the state and its fast copy change together. A pause from 1000 to 4000 ms
        // adds 3000 to acumulado; during another begun at 5000, MsEnPausa gives 3500 at 5500.
        std::lock_guard<std::mutex> l(c.candado);
        const int64_t ahora = relojMs();
        if (c.pausado)
            c.acumulado += ahora - c.desde;
        else
            c.desde = ahora;
        c.pausado = !c.pausado;
        c.pausadoRapido.store(c.pausado, std::memory_order_relaxed);
    }
    c.reanudar.notify_all();
}

bool EnPausa(ControlRender& c) {
    std::lock_guard<std::mutex> l(c.candado);
    return c.pausado;
}

void EsperarSiPausa(ControlRender& c) {
    // This unlocked read may miss a pause just begun, which the next call then catches; the wait
    // itself decides by pausado under the lock.
    if (!c.pausadoRapido.load(std::memory_order_relaxed)) return;
    std::unique_lock<std::mutex> l(c.candado);
    c.reanudar.wait(l, [&] {
        return !c.pausado || Detenido(c) || c.fotoPedida.load(std::memory_order_relaxed);
    });
}

int64_t MsEnPausa(ControlRender& c) {
    std::lock_guard<std::mutex> l(c.candado);
    return c.pausado ? c.acumulado + (relojMs() - c.desde) : c.acumulado;
}

void PedirLinea(ControlRender& c, const std::string& linea) {
    std::lock_guard<std::mutex> l(c.candado);
    // Lines are joined, so several requests during one pass come out together, in order.
    c.lineaPedida += linea;
    // Paused, no pass is in hand to wait for.
    if (c.pausado) DarLineaSinCandado(c);
}

void DarLineaPedida(ControlRender& c) {
    std::lock_guard<std::mutex> l(c.candado);
    DarLineaSinCandado(c);
}

void PedirFoto(ControlRender& c) {
    c.fotoPedida.store(true, std::memory_order_relaxed);
    Despertar(c);
}
