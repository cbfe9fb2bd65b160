// A running render's control from other threads: the window's keys, the
// signals and the entry stop it, pause it and ask for a snapshot. A paused
// render thread or worker waits on a condition variable, so it uses no CPU;
// a stop or a snapshot request lets it go on.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

#include "scene/encuadre.h"

// Why a render ended: the first reason noted wins, as it set off the end.
// A signal is told by the entry, which waits for it.
enum class MotivoFin : int32_t { ninguno, pases, tramo, tiempo, ruido, maximo, tecla, cierre };

// A camera the window asks for: the render starts again from it.
struct PeticionCamara {
    bool propia = true;  // the scene's own camera; otherwise camara
    Encuadre camara{};   // in the frame of the scene as prepared, made by PrepararEncuadre
};

struct ControlRender {
    // Checked after every pixel (every batch when shared out); the pass it
    // interrupts is dropped. Set by a stop and by a new camera.
    std::atomic<bool> detener{false};
    std::atomic<bool> parada{false};  // the render ends: PedirParada
    // A new camera waits in camaraPedida (guarded by candado).
    std::atomic<bool> reinicio{false};
    PeticionCamara camaraPedida;
    // The last whole pass, for the window's title; 0 before the first.
    std::atomic<int32_t> paseMostrado{0};
    // A line for the console that waits for the end of the pass in hand, so
    // that no pass's line is broken (guarded by candado; empty: none).
    std::string lineaPedida;
    // S in the window: the snapshots are written after the pass in hand.
    std::atomic<bool> fotoPedida{false};

    std::mutex candado;
    std::condition_variable reanudar;
    bool pausado = false;     // guarded by candado
    int64_t desde = 0;        // when the pause in progress began
    int64_t acumulado = 0;    // the pauses that have ended
    std::atomic<bool> pausadoRapido{false};  // read without the lock on every row or tile

    std::atomic<MotivoFin> motivo{MotivoFin::ninguno};
    std::atomic<uint32_t> teclaFin{0};  // the key of MotivoFin::tecla (platform/teclas.h)
};

// Any thread: notes why the render ends, unless a reason was noted before.
inline void AnotarFin(ControlRender& c, MotivoFin m, uint32_t tecla = 0) {
    MotivoFin antes = MotivoFin::ninguno;
    if (c.motivo.compare_exchange_strong(antes, m) && m == MotivoFin::tecla) c.teclaFin.store(tecla);
}

inline bool Detenido(const ControlRender& c) { return c.detener.load(std::memory_order_relaxed); }
inline bool Parado(const ControlRender& c) { return c.parada.load(std::memory_order_relaxed); }

// Any thread; a paused render must see it too.
void PedirParada(ControlRender& c);

// Any thread: the pass in hand is dropped and the render starts again,
// film cleared, from the camera asked for (the latest of several).
void PedirCamara(ControlRender& c, const PeticionCamara& p);

// Render thread, between passes: takes the camera asked for, if any, and
// lets the passes run again unless a stop came too.
bool TomarCamara(ControlRender& c, PeticionCamara& p);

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

// Any thread: linea goes to the console after the pass in hand, or at once
// while paused. The render thread calls DarLineaPedida between passes.
void PedirLinea(ControlRender& c, const std::string& linea);
void DarLineaPedida(ControlRender& c);
