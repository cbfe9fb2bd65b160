/*
 * Turns a run's counters into the text of the status line, the reason for the end and the summary.
 * The status line takes the largest share done among the pass, time and noise limits, then
 * projects the time left as if the rest went at the same pace. Both lines share one rate text,
 * left out while no time has been measured.
 */
#include "render/passes/avance.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/teclas.h"

namespace {

std::string Ritmo(uint64_t muestras, int64_t ms) {
    if (ms <= 0) return "";
    const double porSegundo = static_cast<double>(muestras) * 1000.0 / static_cast<double>(ms);
    char texto[48];
    if (porSegundo >= 1.0e6)
        std::snprintf(texto, sizeof texto, "%.2f M samples/s", porSegundo / 1.0e6);
    else if (porSegundo >= 1.0e3)
        std::snprintf(texto, sizeof texto, "%.1f k samples/s", porSegundo / 1.0e3);
    else
        std::snprintf(texto, sizeof texto, "%.0f samples/s", porSegundo);
    return texto;
}

// Seconds and minutes round up, so a short wait does not read as zero: 5.2 gives "6 s", 100 gives
// "2 min", and 6000 gives "1.7 h".
std::string Segundos(double s) {
    char texto[48];
    if (s < 100.0)
        std::snprintf(texto, sizeof texto, "%.0f s", std::ceil(s));
    else if (s < 6000.0)
        std::snprintf(texto, sizeof texto, "%.0f min", std::ceil(s / 60.0));
    else
        std::snprintf(texto, sizeof texto, "%.1f h", s / 3600.0);
    return texto;
}

}  // namespace

std::string TextoDeAvance(const Avance& a) {
    std::string t = "pass " + std::to_string(a.pase);
    const std::string ritmo = Ritmo(a.muestras, a.milisegundos);
    if (!ritmo.empty()) t += ": " + ritmo;
    // The share of the nearest limit; the noise falls as one over the root
    // of the samples, so its share is the square of threshold over estimate.
    double parte = -1.0;
    // Only this run's passes count as done. A resumed run that has made 2 passes, stands at pass
    // 12 and ends at 20 is at 2 / (2 + 8), or 20 %.
    if (a.ultimoPase > 0) {
        const double hechos = a.pases, todos = hechos + std::max(0, a.ultimoPase - a.pase);
        parte = std::max(parte, todos > 0.0 ? hechos / todos : 1.0);
    }
    if (a.limiteMs > 0) parte = std::max(parte, static_cast<double>(a.milisegundos) / static_cast<double>(a.limiteMs));
    // With a threshold of 0.01 and an estimate of 0.02 the share is 0.25, as half the noise takes
    // four times the samples. The cap before squaring holds it at 1 once the threshold is met.
    if (a.umbral > 0.0 && a.ruido > 0.0) parte = std::max(parte, std::pow(std::min(a.umbral / a.ruido, 1.0), 2.0));
    // Still negative means that no limit gave a share, so neither a percentage nor a time is
    // shown.
    if (parte < 0.0) return t;
    parte = std::min(parte, 1.0);
    char porcentaje[24];
    std::snprintf(porcentaje, sizeof porcentaje, "%.0f %% done", 100.0 * parte);
    t += std::string(", ") + porcentaje;
    // After 4 s at 40 % this gives 4 * (1 / 0.4 - 1) = 6 s. A share of zero would divide by zero.
    if (parte > 0.0 && a.milisegundos > 0)
        t += ", " + Segundos(static_cast<double>(a.milisegundos) / 1000.0 * (1.0 / parte - 1.0)) + " left";
    return t;
}

std::string TextoDeMotivo(MotivoFin motivo, uint32_t tecla) {
    switch (motivo) {
        case MotivoFin::pases: return "the pass limit";
        case MotivoFin::tramo: return "the last pass of the part";
        case MotivoFin::tiempo: return "the time limit";
        case MotivoFin::ruido: return "the noise threshold";
        case MotivoFin::maximo: return "the most passes a picture can hold";
        // Any key other than Escape reads as Q.
        case MotivoFin::tecla: return tecla == TECLA_ESCAPE ? "the Escape key" : "the Q key";
        case MotivoFin::cierre:
        case MotivoFin::ninguno: break;
    }
    return "the window's close";
}

// The reason comes as ready text, so it need not be one that TextoDeMotivo gives.
std::string TextoDeResumen(const ResumenRender& r, const std::string& motivo) {
    char tiempo[48];
    std::snprintf(tiempo, sizeof tiempo, "%.2f s", static_cast<double>(r.milisegundos) / 1000.0);
    std::string t = "zorvpath: " + std::to_string(r.pases) + (r.pases == 1 ? " pass in " : " passes in ") + tiempo;
    const std::string ritmo = Ritmo(r.muestras, r.milisegundos);
    if (!ritmo.empty()) t += ", " + ritmo;
    return t + ", ended by " + motivo;
}
