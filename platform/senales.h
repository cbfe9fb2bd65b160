// The stop signals (SIGINT, SIGTERM, SIGHUP, SIGQUIT), taken by a thread of
// their own instead of a handler, so what they set off may do anything a
// thread can.
#pragma once

#include <atomic>

using AccionSenal = void (*)();

// Run on the signal thread for every stop signal; nothing while unset.
// The entry points it at the render's stop, then at the window's close.
extern std::atomic<AccionSenal> accionSenal;

// What the signal thread has seen, for the one who waits for it to say.
struct SenalesRecibidas {
    std::atomic<int> ultima{0};  // the last stop signal's number; 0 before any
};

// The exit status of a run that a stop signal ended: 0 for SIGINT and
// SIGTERM, a user's ordinary stop; 128 + the number for the others, as a
// shell reports a process they end.
int EstadoDeSenal(int senal);

// "SIGTERM", for the summary line.
const char* NombreDeSenal(int senal);

// Until the signals are blocked: they keep their usual effect, ending the
// process by the signal, but first end the console's line, so a stop
// during the questions leaves the shell's prompt at a line's start.
void AcabarLineaAlInterrumpir();

// A write to a closed pipe fails with an error instead of killing the
// process, so a reader that went away (`| head`) ends only the printing.
void IgnorarTuberiaRota();

// Blocks the stop signals in the calling thread, and so in every thread
// started from it afterwards: call it before any thread exists.
void BloquearSenales();

// Starts the detached thread that waits for them, noting each in recibidas
// (which must outlive the process's threads). False if it cannot start; the
// signals are then unblocked again and keep their default effect.
bool EsperarSenales(SenalesRecibidas& recibidas);
