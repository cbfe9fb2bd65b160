/*
 * Hands each batch to the one-lane or the AVX2 build, chosen once for the CPU.
 */
#include "shading/niveles_lote.h"

#include "platform/cpu.h"
#include "scene/escena.h"

void NivelesDeLuzBase(PuntosDeLuz& p) { NivelesDeLuzC<double>(p); }

namespace {

const auto niveles = ZORV_SEGUN_CPU(NivelesDeLuzBase, NivelesDeLuzAvx2);

}  // namespace

void NivelesDeLuz(PuntosDeLuz& p) { niveles(p); }
