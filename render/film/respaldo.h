// The sums as they were at the end of the last whole pass, kept while a pass
// adds to them, so that a stop in the middle of a pass can put them back and
// the end of the program can save only whole passes. Off unless the film was
// made with its backup (pelicula.h): it costs a copy of the sums per pass.
#pragma once

#include <cstdint>

#include "render/film/pelicula.h"

// Single render thread, before each pass: a copy of all the sums.
void RespaldarTodo(Pelicula& p);

// Shared-out passes: before each pass, and by the worker of a tile
// (teselas.h) just before it adds that tile (each tile has one writer).
void EmpezarRespaldoDeTeselas(Pelicula& p);
void RespaldarTesela(Pelicula& p, int32_t tesela);

// After an interrupted pass, once no thread adds any more: the sums of the
// last whole pass again.
void RestaurarRespaldo(Pelicula& p);
