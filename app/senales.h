// SIGINT and SIGTERM, taken by a thread of their own instead of a handler,
// so what they set off may do anything a thread can.
#pragma once

#include <atomic>

using AccionSenal = void (*)();

// Run on the signal thread for every SIGINT or SIGTERM; PedirParada by
// default. The window code may point it at a close request.
extern std::atomic<AccionSenal> accionSenal;

// Blocks both signals in the calling thread, and so in every thread started
// from it afterwards: call it before any thread exists.
void BloquearSenales();

// Starts the detached thread that waits for them. False if it cannot start;
// the signals are then unblocked again and keep their default effect.
bool EsperarSenales();
