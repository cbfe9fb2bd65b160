// SIGINT and SIGTERM, taken by a thread of their own instead of a handler,
// so what they set off may do anything a thread can.
#pragma once

#include <atomic>

using AccionSenal = void (*)();

// Run on the signal thread for every SIGINT or SIGTERM; nothing while unset.
// The entry points it at the render's stop, then at the window's close.
extern std::atomic<AccionSenal> accionSenal;

// Until the signals are blocked: SIGINT and SIGTERM keep their usual effect,
// ending the process by the signal, but first end the console's line, so a
// stop during the questions leaves the shell's prompt at a line's start.
void AcabarLineaAlInterrumpir();

// Blocks both signals in the calling thread, and so in every thread started
// from it afterwards: call it before any thread exists.
void BloquearSenales();

// Starts the detached thread that waits for them. False if it cannot start;
// the signals are then unblocked again and keep their default effect.
bool EsperarSenales();
