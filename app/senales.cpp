/*
 * SIGINT and SIGTERM are blocked, then collected by a detached thread that runs the function held
 * in accionSenal. BloquearSenales comes first: sigwait needs the signals blocked, and the new
 * thread inherits the mask.
 */
#include "app/senales.h"

#include <pthread.h>
#include <signal.h>

#include "render/trazado.h"

std::atomic<AccionSenal> accionSenal{PedirParada};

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
        // Loaded once, so the pointer tested is the one called; with null the signal is dropped.
        if (AccionSenal accion = accionSenal.load()) accion();
    }
    return nullptr;
}

}  // namespace

void BloquearSenales() {
    const sigset_t senales = SenalesDeParada();
    pthread_sigmask(SIG_BLOCK, &senales, nullptr);
}

bool EsperarSenales() {
    pthread_t hilo;
    if (pthread_create(&hilo, nullptr, AtenderSenales, nullptr) != 0) {
        // Nobody would take them: give them back their default effect.
        const sigset_t senales = SenalesDeParada();
        pthread_sigmask(SIG_UNBLOCK, &senales, nullptr);
        return false;
    }
    pthread_detach(hilo);
    return true;
}
