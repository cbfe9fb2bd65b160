/*
 * Handles SIGINT and SIGTERM in two stages: first a handler that ends the line and lets the signal
 * kill the process, then, once both are blocked, a detached thread that collects them with sigwait
 * and runs accionSenal.
 */
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include "platform/senales.h"

std::atomic<AccionSenal> accionSenal{nullptr};

namespace {

sigset_t SenalesDeParada() {
    sigset_t senales;
    sigemptyset(&senales);
    sigaddset(&senales, SIGINT);
    sigaddset(&senales, SIGTERM);
    return senales;
}

void* AtenderSenales(void*) {
    const sigset_t senales = SenalesDeParada();
    for (;;) {
        int senal = 0;
        if (sigwait(&senales, &senal) != 0) continue;
        if (AccionSenal accion = accionSenal.load()) accion();
    }
    return nullptr;
}

void AcabarLineaYSalir(int senal) {
    // A bare write, because stdio is not safe inside a signal handler.
    const ssize_t escrito = write(STDOUT_FILENO, "\n", 1);
    (void)escrito;
    signal(senal, SIG_DFL);
    // The signal is blocked while its handler runs, so this one takes effect on return, with the
    // default action restored above.
    raise(senal);
}

}  // namespace

void AcabarLineaAlInterrumpir() {
    struct sigaction accion{};
    accion.sa_handler = AcabarLineaYSalir;
    sigemptyset(&accion.sa_mask);
    sigaction(SIGINT, &accion, nullptr);
    sigaction(SIGTERM, &accion, nullptr);
}

void BloquearSenales() {
    const sigset_t senales = SenalesDeParada();
    pthread_sigmask(SIG_BLOCK, &senales, nullptr);
}

bool EsperarSenales() {
    pthread_t hilo;
    // The new thread inherits the caller's mask, so both signals must already be blocked for
    // sigwait.
    if (pthread_create(&hilo, nullptr, AtenderSenales, nullptr) != 0) {
        // Nobody would take them: give them back their default effect.
        const sigset_t senales = SenalesDeParada();
        pthread_sigmask(SIG_UNBLOCK, &senales, nullptr);
        return false;
    }
    pthread_detach(hilo);
    return true;
}
