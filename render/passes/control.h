// A running render's control from other threads: the window's keys, the
// signals and the entry stop it, pause it and ask for a snapshot. A paused
// render thread or worker waits on a condition variable, so it uses no CPU;
// a stop or a snapshot request lets it go on.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

struct ControlRender {
    // Checked after every pixel (every batch when shared out); the pass it
    // interrupts is dropped.
    std::atomic<bool> detener{false};
    // S in the window: the snapshots are written after the pass in hand.
    std::atomic<bool> fotoPedida{false};

    std::mutex candado;
    std::condition_variable reanudar;
    bool pausado = false;     // guarded by candado
    int64_t desde = 0;        // when the pause in progress began
    int64_t acumulado = 0;    // the pauses that have ended
    std::atomic<bool> pausadoRapido{false};  // read without the lock on every row or tile
};

inline bool Detenido(const ControlRender& c) { return c.detener.load(std::memory_order_relaxed); }

// Any thread; a paused render must see it too.
void PedirParada(ControlRender& c);

// Any thread: pauses a running render, resumes a paused one.
void AlternarPausa(ControlRender& c);
bool EnPausa(ControlRender& c);

// Render threads, between rows (tiles when shared out) and between passes:
// returns at once unless paused; then waits until the pause ends, a stop is
// asked for, or a snapshot is (the pass in hand is then finished first, and
// the pause holds again before the next one).
void EsperarSiPausa(ControlRender& c);

// Milliseconds spent paused since the start, counting a pause in progress:
// the difference over a pass is what its time must leave out.
int64_t MsEnPausa(ControlRender& c);

void PedirFoto(ControlRender& c);
