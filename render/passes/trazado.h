// The progressive render loop: one jittered sample per pixel and pass, for
// as long as the program runs or until a stop or the pass limit.
#pragma once

#include <cstdint>

#include "render/passes/corrida.h"

// One pass of the single render thread into the film's sums, with its
// progress on consola; increases TOTAL. False when a stop interrupted it:
// then TOTAL is unchanged and the pass is unfinished.
bool RayTracing(Corrida& c, int32_t pase = -1);

// Whether the snapshot follows pass number pase: after 9, 19, 29, ...
bool FotoTrasPase(int32_t pase);

// The scene of the camera asked for into c: the view's own, or the one
// moved there, built into c.vista.movida; and the camera c's checkpoints keep.
void PonerCamara(Corrida& c, const PeticionCamara& p);

// The render thread; the argument is its Corrida.
void* fhRayTracing(void* corrida);
