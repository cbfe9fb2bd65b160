/*
 * Runs the render loop: passes over the image follow one another until a stop is requested or the
 * pass limit is reached. A pass is either shared out or made here, row by row in batches or pixel
 * by pixel. A finished pass leads to a repaint notice, a timing line and sometimes a photo; an
 * interrupted one ends the loop before these.
 */
#include "render/trazado.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/aleatorio.h"
#include "render/consola.h"
#include "render/foto.h"
#include "render/reparto.h"
#include "render/trazado_lotes.h"
#include "scene/ajustes.h"
#include "scene/escena.h"
#include "scene/interseccion.h"
#include "shading/sombrear.h"

AvisosRender avisos;
// Relaxed order is enough: the flag only asks for a stop and publishes no other data.
std::atomic<bool> detenerRender{false};
// Zero or below means no limit.
int32_t LimitePases = 0;

void PedirParada() { detenerRender.store(true, std::memory_order_relaxed); }

bool MuestraDePixel(int x, int y, Punto& color) {
    // u is drawn before v, the order in which the batches read their draws too.
    const double u = AleatorioUnidad();
    const double v = AleatorioUnidad();
    // Jitter centred on the pixel: x = 10 with u = 0.25 aims at 9.75 + Esquina.x.
    const Punto objetivo{static_cast<float>(((u - 0.5) + x) + Esquina.x),
                         static_cast<float>(((v - 0.5) + y) + Esquina.y), Esquina.z};
    Punto impacto{};
    const int32_t indice = Intersec(impacto, Foco, objetivo, -1);
    // On a miss color stays unwritten, so callers must test the result before using it.
    if (indice < 0) return false;
    color = Sombrear(indice, 0, impacto, 1.0f, Foco);
    return true;
}

namespace {

void Muestrear(Punto (&acumulado)[ANCHO][ALTO], int x, int y) {
    Punto color;
    if (MuestraDePixel(x, y, color)) SumarMuestra(acumulado[x][y], color);
}

void Ceder() {
    if (avisos.ceder)
        avisos.ceder();
    else
        std::this_thread::yield();
}

}  // namespace

bool RayTracing(Punto (&acumulado)[ANCHO][ALTO]) {
    Escribir("\n[");
    const bool enLotes = LotesPosibles();
    for (int y = 0; y < ALTO; ++y) {
        if (enLotes && !FilaEnLotes(acumulado, y)) return false;
        // Runs zero times when the batches have already made the row.
        for (int x = 0; x < ANCHO && !enLotes; ++x) {
            Muestrear(acumulado, x, y);
            if (detenerRender.load(std::memory_order_relaxed)) return false;
        }
        if ((y + 1) % FILAS_POR_PUNTO == 0) Escribir(".");
    }
    Escribir("]");
    // Counts whole passes only; a stopped one has returned earlier, leaving its samples in
    // acumulado.
    ++TOTAL;
    return true;
}

// Wider than the pass number, so the last possible pass has a successor.
bool FotoTrasPase(int32_t pase) { return (int64_t{pase} + 1) % 10 == 0; }

void* fhRayTracing(void*) {
    using Reloj = std::chrono::steady_clock;  // wall-clock time, unlike clock()
    int32_t pase = 1;
    int32_t segundosTotales = 0;
    const bool repartido = TrabajadoresDelReparto() > 0;
    while (!detenerRender.load(std::memory_order_relaxed)) {
        const Reloj::time_point inicio = Reloj::now();
        // A shared-out pass converts each row as it is finished.
        if (!(repartido ? RayTracingRepartido(BufferA, Buffer) : RayTracing(BufferA))) break;
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Reloj::now() - inicio);
        // Truncated before summing: three passes of 1900 ms add up to 3.
        const int32_t segundos = static_cast<int32_t>(ms.count() / 1000);
        segundosTotales += segundos;
        if (!repartido) Volcar(Buffer, BufferA);
        if (avisos.repintar) avisos.repintar();
        std::fprintf(consola, "\nPaseN: %d Tiempo: %d Seg Total: %d Seg", pase, segundos, segundosTotales);
        std::fflush(consola);
        // A batch run always leaves its final picture on disk.
        const bool ultimo = LimitePases > 0 && pase >= LimitePases;
        // With LimitePases = 12, photos follow passes 9 and 12.
        if (FotoTrasPase(pase) || ultimo) HacerFoto();
        if (ultimo) break;
        ++pase;
        Ceder();
    }
    // Reached after a stop as well as after the last pass.
    if (avisos.terminado) avisos.terminado();
    return nullptr;
}
