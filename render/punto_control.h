// The checkpoint: an OpenEXR file whose R, G and B hold the picture's mean
// (the sums divided by the passes, what any EXR viewer shows) and which
// carries everything a resume needs: the exact float sums as the channels
// suma.R, suma.G and suma.B, the half sum of the noise estimate as mitad.R,
// mitad.G and mitad.B (format 2 on), and the render's state as attributes,
// with a checksum over all.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "render/pelicula.h"

constexpr int32_t VERSION_PUNTO_CONTROL = 2;

// The render at the end of a whole pass.
struct PuntoControl {
    int32_t pases = 0;         // whole passes in the sums
    uint32_t semilla = 0;
    int32_t veces = 1, recu = 1, escena = 1;  // the three answers
    bool repartido = false;    // --threads mode
    bool aleatorio = false;    // --threads with independent draws (--sampler random), not Sobol points
    uint32_t generador = 0;    // the one generator's state, default mode
    int64_t milisegundos = 0;  // the summed pass times
};

// The film's sums, at the film's size.
bool BytesExr(const PuntoControl& estado, const Pelicula& p, std::vector<unsigned char>& bytes, std::string& error,
              int32_t version = VERSION_PUNTO_CONTROL);

// LeerExr's reasons for a file that is no OpenEXR file, or whose header is
// too damaged to open, and for one whose rows cannot be read: in our words,
// not OpenEXR's.
constexpr const char* NO_ES_EXR = "not an OpenEXR checkpoint";
constexpr const char* FILAS_ILEGIBLES = "it is damaged: its rows cannot be read";

// Reads a checkpoint of the film's size and checks everything in it; false
// with one line of reason when it cannot be trusted. The film's sums are
// written only on success.
bool LeerExr(const std::vector<unsigned char>& bytes, PuntoControl& estado, Pelicula& p, std::string& error);
