/*
 * Runs the local fit's rows on the crew, choosing the instruction set once.
 */
#include "render/denoise/limpieza_ajuste.h"

#include "platform/cpu.h"
#include "render/denoise/cuadrilla.h"

void AjustarLocal(Limpieza& l) {
    static const auto filas = ZORV_SEGUN_CPU(FilasDelAjusteBase, FilasDelAjusteAvx2);
    EnParalelo(l.alto, filas, &l);
}
