// The checkpoint: an OpenEXR file whose R, G and B hold the picture's mean
// (the sums divided by the passes, what any EXR viewer shows) and which
// carries everything a resume needs: the exact float sums as the channels
// suma.R, suma.G and suma.B, the half sum of the noise estimate as mitad.R,
// mitad.G and mitad.B, the sample counts as muestras, the features' means
// (albedo.R/G/B, normal.X/Y/Z) and sums (suma.albedo.*, suma.normal.*), and
// the render's state as attributes, with the pass ranges of a part, and a
// checksum over all.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "render/film/pelicula.h"

// The formats read. Version 2 added the half sum and the sample counts,
// version 3 to that the pass ranges of a part of a split render; 4 and 5 are
// those two with the features. Earlier ones are refused.
constexpr int32_t VERSION_ENTERA = 4;
constexpr int32_t VERSION_PARTE = 5;
constexpr int32_t VERSION_PUNTO_CONTROL = VERSION_PARTE;

// A checkpoint is 22 floats a pixel (88 bytes), some per row and a small
// header: 42.2 MB at 800 x 600. Anything far larger than one of the
// picture's size is not one, and is not read.
inline std::size_t BytesMaximosPuntoControl(int32_t ancho, int32_t alto) {
    const std::size_t filas = static_cast<std::size_t>(alto);
    const std::size_t exactos = 88 * static_cast<std::size_t>(ancho) * filas + 16 * filas;
    return std::max<std::size_t>(std::size_t{64} << 20, 2 * exactos + (std::size_t{1} << 20));
}

// The most passes a film's sums may hold: its divisor, the passes + 1, is
// a 32-bit count. A render ends after it, and nothing that would go past
// it is started.
constexpr int32_t PASES_MAXIMOS = INT32_MAX - 1;

// The render at the end of a whole pass.
struct PuntoControl {
    int32_t pases = 0;         // whole passes in the sums
    uint32_t semilla = 0;
    int32_t veces = 1, recu = 1, escena = 1;  // the three answers
    bool repartido = false;    // --threads mode
    bool aleatorio = false;    // --threads with independent draws (--sampler random), not Sobol points
    uint32_t generador = 0;    // the one generator's state, default mode
    int64_t milisegundos = 0;  // the summed pass times
    // The pass ranges in the sums (tramos.h), "9-16" or "1-8,17-24"; empty
    // for passes 1 .. pases, as every whole render has them.
    std::string tramos;
    // The print of the scene file rendered (HuellaDeTexto, in hexadecimal);
    // empty for a built-in scene, whose checkpoints lack the attribute.
    std::string escenaFichero;
    // A camera moved in the window (CamaraATexto, in the frame of the
    // scene as prepared); empty for the scene's own, whose checkpoints
    // lack the attribute.
    std::string camara;

    bool operator==(const PuntoControl&) const = default;
};

// The version a checkpoint of e is written as: VERSION_ENTERA unless it holds ranges.
inline int32_t VersionNecesaria(const PuntoControl& e) { return e.tramos.empty() ? VERSION_ENTERA : VERSION_PARTE; }

// The film's sums, at the film's size; version 0: VersionNecesaria.
bool BytesExr(const PuntoControl& estado, const Pelicula& p, std::vector<unsigned char>& bytes, std::string& error,
              int32_t version = 0);

// LeerExr's reasons for a file that is no OpenEXR file, or whose header is
// too damaged to open, and for one whose rows cannot be read: in our words,
// not OpenEXR's.
constexpr const char* NO_ES_EXR = "not an OpenEXR checkpoint";
constexpr const char* FILAS_ILEGIBLES = "it is damaged: its rows cannot be read";
// How LeerExr's reason for another picture size starts ("the picture is W x H, not ...").
constexpr const char* OTRO_TAMANO = "the picture is ";

// That reason where no scene file was given: the built-in scenes are all of
// one size, so a file of another was rendered from a scene file.
inline std::string SinEscena(const std::string& otroTamano) {
    const std::string resto = otroTamano.substr(std::char_traits<char>::length(OTRO_TAMANO));
    return "it was rendered from a scene file (its picture is " + resto.substr(0, resto.find(',')) +
           "): give that file again with --scene";
}

// Reads a checkpoint of the film's size and checks everything in it; false
// with one line of reason when it cannot be trusted. The film's sums are
// written only on success.
bool LeerExr(const std::vector<unsigned char>& bytes, PuntoControl& estado, Pelicula& p, std::string& error);
