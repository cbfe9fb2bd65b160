// The progressive render loop: one jittered sample per pixel and pass, for
// as long as the program runs or until a stop or the pass limit.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "render/film/pelicula.h"
#include "shading/rasgos.h"

// Platform services, set by the entry before the render thread starts.
struct AvisosRender {
    void (*repintar)() = nullptr;   // after each conversion: the repaint request
    void (*ceder)() = nullptr;      // once per pass: the yield (nullptr: std::this_thread::yield())
    void (*terminado)() = nullptr;  // the render thread has ended (after the last pass of a batch run, or a stop)
};
extern AvisosRender avisos;

// Checked after every pixel; the pass it interrupts is dropped.
extern std::atomic<bool> detenerRender;
void PedirParada();

// The last pass to render; 0 renders without end. Set before the thread starts.
extern int32_t LimitePases;

// This run's render time, in milliseconds of its summed pass times (a pause
// not counted): the pass during which it is reached is the last. 0: none.
// Set before the thread starts.
extern int64_t LimiteMs;

// --noise-threshold: 0 for none; otherwise the noise estimate (ruido.h) is
// printed after each statistics line, and once it is below this, after
// PASES_MINIMOS_RUIDO passes at least, the pass is the last; shared out, the
// pixels below it stop taking samples, and a pass that leaves none is the
// last too. Set before the thread starts.
extern double UmbralRuido;

// Where the render thread starts: a resumed render goes on with the pass
// after the stored ones and their summed time. Set before the thread starts.
struct InicioRender {
    int32_t pase = 1;
    int64_t milisegundos = 0;
};
extern InicioRender inicioRender;

// A note the render thread gives before its first pass, so that it never
// falls inside a pass's progress line; empty for none. Set before the
// thread starts.
extern std::string notaInicial;

// Whether the end of the program, by a close or a signal, saves the last
// whole pass too (with --snapshot or --resume). Set before the thread starts.
extern bool FotoAlFinal;

// One pass into the film's sums, with its progress on consola; increases
// TOTAL. False when a stop interrupted it: then TOTAL is unchanged and the
// pass is unfinished.
bool RayTracing(Pelicula& p);

// Progress: one dot for every 16 finished rows (37 for the scenes' 600).
constexpr int FILAS_POR_MARCA = 16;

// One jittered sample of pixel (x, y): its two draws, the search and the
// shading, and its features where rasgo is given. False when the ray meets
// nothing, which adds nothing.
bool MuestraDePixel(int x, int y, Punto& color, Rasgo* rasgo = nullptr);

// That sample added to the film: its sums, its half sum in the passes that
// keep one (mitad), its features where the film records them.
void MuestraEnPelicula(Pelicula& p, int x, int y, bool mitad);

// Where the film records features, what one sample saw at cell c.
inline void SumarRasgo(Pelicula& p, std::size_t c, const Rasgo& r) {
    Punto& a = p.albedo.datos[c];
    Punto& n = p.normal.datos[c];
    a.x += r.albedo.x, a.y += r.albedo.y, a.z += r.albedo.z;
    n.x += r.normal.x, n.y += r.normal.y, n.z += r.normal.z;
}

inline void SumarMuestra(Punto& celda, Punto color) {
    celda.x += color.x;
    celda.y += color.y;
    celda.z += color.z;
}

// Whether the snapshot follows pass number pase: after 9, 19, 29, ...
bool FotoTrasPase(int32_t pase);

// The render thread; the argument is unused.
void* fhRayTracing(void*);
