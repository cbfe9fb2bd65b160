// Pausing the render from the window. A paused render thread or worker
// waits on a condition variable, so it uses no CPU; a stop or a snapshot
// request lets it go on.
#pragma once

#include <atomic>
#include <cstdint>

// Any thread: pauses a running render, resumes a paused one.
void AlternarPausa();
bool EnPausa();

// Render threads, between rows (tiles when shared out) and between passes:
// returns at once unless paused; then waits until the pause ends, a stop is
// asked for, or a snapshot is (the pass in hand is then finished first, and
// the pause holds again before the next one).
void EsperarSiPausa();

// Wakes every waiting render thread to look at the stop and snapshot flags.
void DespertarPausa();

// Milliseconds spent paused since the start, counting a pause in progress:
// the difference over a pass is what its time must leave out.
int64_t MsEnPausa();

// S in the window: the snapshots are written after the pass in hand.
extern std::atomic<bool> fotoPedida;
void PedirFoto();
