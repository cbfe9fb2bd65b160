// A render split over processes: the pass ranges a checkpoint holds, and
// the adding up of parts. A --threads pass depends on the seed and its pass
// number alone, so parts rendered anywhere add up to the one render.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "render/checkpoint/punto_control.h"

// Passes primero .. ultimo, counted from 1 as the statistics line counts them.
struct Tramo {
    int32_t primero = 1, ultimo = 0;
    int64_t Pases() const { return int64_t{ultimo} - primero + 1; }
};

// The ranges of a checkpoint, ascending: its tramos text, or 1 .. pases
// when it has none (every whole render). False, for a text that is not
// ascending ranges apart from each other within 1 .. 2147483647 holding
// exactly pases passes.
bool TramosDe(const PuntoControl& e, std::vector<Tramo>& tramos);

// The text of ascending ranges, with touching ones joined: "9-16,25-32";
// empty for 1 .. N alone, which is a whole render's checkpoint.
std::string TextoDeTramos(std::vector<Tramo> tramos);

// Adds every summed plane of de into a, of its size (cell by cell: float
// sums added in another order than pass by pass, see docs/split-renders.md).
void SumarPeliculas(Pelicula& a, const Pelicula& de);
