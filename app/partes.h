// A render split over processes or cluster jobs: the part this process
// renders (--pass-range) and the adding up of parts (--merge).
#pragma once

#include "app/opciones.h"
#include "render/film/pelicula.h"
#include "render/checkpoint/tramos.h"

// The passes --pass-range asks for, auto taken from the scheduler's index,
// and the options it needs. 0, or the exit status 2 after one line on
// stderr. tramo.Pases() is 0 without --pass-range.
int ElegirTramo(const Opciones& opciones, Tramo& tramo);

// --merge: every part read and checked, then added up and written to the
// snapshots; nothing is written unless all of them agree. The exit status:
// 1 for a part refused, 2 for an option that does not go with it. The parts
// are of the picture's size, ancho x alto, and of the scene whose print is
// huellaEscena (empty for a built-in one).
int Unir(const Opciones& opciones, int32_t ancho, int32_t alto, const std::string& huellaEscena, const Revelado& revelado);
