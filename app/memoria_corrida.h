// What a render's memory will come to, known before it starts: the film's
// planes and the copies each set of outputs needs, in bytes a pixel
// (docs/performance.md has them measured).
#pragma once

#include <cstdint>
#include <string>

struct SalidasCorrida {
    bool ventana = false;   // a window shows the picture
    bool respaldo = false;  // named files: the sums are backed up before each pass
    bool sumas = false;     // an EXR or a denoised file: the writer's copies hold the sums
    bool limpias = false;   // --denoised: the denoiser's planes
};

// The bytes a pixel of those outputs at that size: a bound on the peak.
uint64_t BytesPorPixel(int32_t ancho, int32_t alto, const SalidasCorrida& s);

// Empty when the render fits the machine's memory (or the system does not
// say how much there is); otherwise the line that refuses it, with the figure.
std::string SinMemoria(int32_t ancho, int32_t alto, const SalidasCorrida& s, uint64_t memoria);
