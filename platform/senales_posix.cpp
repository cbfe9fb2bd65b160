/*
 * Turns the stop signals into work for an ordinary thread, where locks and allocation are allowed.
 * BloquearSenales blocks them, then EsperarSenales starts a thread that takes each one with
 * sigwait, records it and runs the action in accionSenal. Blocking has to come before other
 * threads start, since a new thread inherits its creator's mask.
 */
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include "platform/senales.h"

std::atomic<AccionSenal> accionSenal{nullptr};

namespace {

constexpr int PARADAS[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

sigset_t SenalesDeParada() {
    sigset_t senales;
    sigemptyset(&senales);
    for (const int s : PARADAS) sigaddset(&senales, s);
    return senales;
}

void* AtenderSenales(void* datos) {
    SenalesRecibidas& recibidas = *static_cast<SenalesRecibidas*>(datos);
    const sigset_t senales = SenalesDeParada();
    for (;;) {
        int senal = 0;
        if (sigwait(&senales, &senal) != 0) continue;
        // Stored before the action runs, so the action can already read which signal came.
        recibidas.ultima.store(senal);
        if (AccionSenal accion = accionSenal.load()) accion();
    }
    return nullptr;
}

void AcabarLineaYSalir(int senal) {
    const ssize_t escrito = write(STDOUT_FILENO, "\n", 1);
    (void)escrito;
    // The signal stays blocked while its own handler runs, so the raise takes effect on return and
    // ends the process by that signal.
    signal(senal, SIG_DFL);
    raise(senal);
}

}  // namespace

const char* NombreDeSenal(int senal) {
    switch (senal) {
        case SIGINT: return "SIGINT";
        case SIGTERM: return "SIGTERM";
        case SIGHUP: return "SIGHUP";
        case SIGQUIT: return "SIGQUIT";
        default: return "a signal";
    }
}

// SIGHUP is 1 and gives 129; SIGQUIT is 3 and gives 131.
int EstadoDeSenal(int senal) { return senal == 0 || senal == SIGINT || senal == SIGTERM ? 0 : 128 + senal; }

void AcabarLineaAlInterrumpir() {
    struct sigaction accion{};
    accion.sa_handler = AcabarLineaYSalir;
    sigemptyset(&accion.sa_mask);
    for (const int s : PARADAS) sigaction(s, &accion, nullptr);
}

void IgnorarTuberiaRota() { signal(SIGPIPE, SIG_IGN); }

void BloquearSenales() {
    const sigset_t senales = SenalesDeParada();
    pthread_sigmask(SIG_BLOCK, &senales, nullptr);
}

// The thread keeps the reference and never ends, so the record must live as long as the process.
bool EsperarSenales(SenalesRecibidas& recibidas) {
    pthread_t hilo;
    if (pthread_create(&hilo, nullptr, AtenderSenales, &recibidas) != 0) {
        // Nobody would take them: give them back their default effect.
        const sigset_t senales = SenalesDeParada();
        pthread_sigmask(SIG_UNBLOCK, &senales, nullptr);
        return false;
    }
    pthread_detach(hilo);
    return true;
}
