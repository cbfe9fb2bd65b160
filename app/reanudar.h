// --resume: the checkpoint read and checked before anything is asked or
// written, and the render's state put back from it.
#pragma once

#include <ostream>

#include "app/escena_cargada.h"
#include "app/opciones.h"
#include "render/checkpoint/punto_control.h"
#include "render/passes/corrida.h"

// Reads opciones.reanudar into estado and the sums into the film, for the
// scene of --scene (cargada), or a built-in one where cargada is nullptr.
// Returns 0, or the exit status after one line on stderr: 1 for a
// checkpoint that cannot be trusted, 2 for an option that contradicts it.
int CargarReanudacion(const Opciones& opciones, const EscenaCargada* cargada, PuntoControl& estado,
                      Pelicula& pelicula);

// In place of the questions: one line saying what goes on.
void AnunciarReanudacion(std::ostream& salida, const std::string& nombre, const PuntoControl& estado);

// The settings, the seed, the generator, the pass counter and the picture
// as an uninterrupted run had them after the stored pass.
void AplicarReanudacion(const PuntoControl& estado, Corrida& c);
