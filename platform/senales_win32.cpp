// Windows has no SIGINT or SIGTERM for a console program: Ctrl-C, Ctrl-Break
// and closing the console come to a control handler instead, which the
// system runs on a thread of its own, so it may do what a thread can.
#include <windows.h>

#include "platform/senales.h"

std::atomic<AccionSenal> accionSenal{nullptr};

namespace {

// The caller's record; the system's handler takes no argument.
std::atomic<SenalesRecibidas*> recibidasAqui{nullptr};

BOOL WINAPI Atender(DWORD suceso) {
    switch (suceso) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
        case CTRL_CLOSE_EVENT:
            // An ordinary stop, as SIGINT is: status 0.
            if (SenalesRecibidas* r = recibidasAqui.load()) r->ultima.store(0);
            if (AccionSenal accion = accionSenal.load()) accion();
            // The system ends the process as soon as this returns from a
            // console close; waiting lets the program end its own way, with
            // its own status, within the few seconds the system allows.
            if (suceso == CTRL_CLOSE_EVENT) Sleep(INFINITE);
            return TRUE;
        default:
            return FALSE;
    }
}

// Passes the event on, so the system's own handler ends the process as usual.
BOOL WINAPI AcabarLinea(DWORD) {
    DWORD escrito = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), "\n", 1, &escrito, nullptr);
    return FALSE;
}

}  // namespace

int EstadoDeSenal(int) { return 0; }

// The console's control events are all a close here.
const char* NombreDeSenal(int) { return "a console control event"; }

void AcabarLineaAlInterrumpir() { SetConsoleCtrlHandler(AcabarLinea, TRUE); }

// A closed pipe is an error of the write already: no signal to ignore.
void IgnorarTuberiaRota() {}

// Nothing to block: the handler runs on its own thread anyway.
void BloquearSenales() {}

// Handlers run last-added first, so this one now comes before AcabarLinea.
bool EsperarSenales(SenalesRecibidas& recibidas) {
    recibidasAqui.store(&recibidas);
    return SetConsoleCtrlHandler(Atender, TRUE) != 0;
}
