// How far a render is and how it ended, in words: the status line on a
// terminal and the summary line at the end.
#pragma once

#include <cstdint>
#include <string>

#include "render/passes/control.h"
#include "render/passes/corrida.h"

// The run so far, after a whole pass.
struct Avance {
    int32_t pase = 0;            // the pass just finished, as the statistics line numbers it
    int32_t pases = 0;           // whole passes of this run
    int64_t milisegundos = 0;    // this run's render time
    uint64_t muestras = 0;       // this run's samples
    int32_t ultimoPase = 0;      // the pass that ends it, 0 for none
    int64_t limiteMs = 0;        // 0 for none
    double ruido = 0.0, umbral = 0.0;  // the estimate and --noise-threshold, 0 for none
};

// "pass 12: 3.91 M samples/s", and with a limit the share done and the
// time left as the nearest limit gives them: ", 40 % done, 6 s left".
std::string TextoDeAvance(const Avance& a);

// "the pass limit", "the Q key", ...: why a render ended, in a few words.
std::string TextoDeMotivo(MotivoFin motivo, uint32_t tecla);

// "zorvpath: 10 passes in 1.23 s, 3.91 M samples/s, ended by the pass limit".
std::string TextoDeResumen(const ResumenRender& r, const std::string& motivo);
