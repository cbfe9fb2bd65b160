/*
 * Keeps a second copy of the accumulator, from which the sums can be put back as they were. The
 * copy is either whole, made by RespaldarTodo, or gathered tile by tile after
 * EmpezarRespaldoDeTeselas, and entero tells RestaurarRespaldo which. A tile must be saved before
 * its new samples are added, or the copy would hold them too.
 */
#include "render/respaldo.h"

#include <cstring>

#include "render/teselas.h"

bool respaldoActivo = false;

namespace {

Punto copia[ANCHO][ALTO];
bool entero = false;     // the whole copy is valid
bool tocada[TESELAS] = {};  // tiles added in the pass in hand

}  // namespace

void RespaldarTodo(const Punto (&acumulado)[ANCHO][ALTO]) {
    if (!respaldoActivo) return;
    std::memcpy(copia, acumulado, sizeof copia);
    entero = true;
}

void EmpezarRespaldoDeTeselas() {
    if (!respaldoActivo) return;
    std::memset(tocada, 0, sizeof tocada);
    entero = false;
}

namespace {

void CopiarTesela(Punto (&a)[ANCHO][ALTO], const Punto (&de)[ANCHO][ALTO], int32_t tesela) {
    const Tesela t = LaTesela(tesela);
    for (int x = t.x0; x < t.x1; ++x)
        std::memcpy(&a[x][t.y0], &de[x][t.y0], sizeof(Punto) * static_cast<size_t>(t.y1 - t.y0));
}

}  // namespace

void RespaldarTesela(const Punto (&acumulado)[ANCHO][ALTO], int32_t tesela) {
    if (!respaldoActivo) return;
    CopiarTesela(copia, acumulado, tesela);
    tocada[tesela] = true;
}

void RestaurarRespaldo(Punto (&acumulado)[ANCHO][ALTO]) {
    if (!respaldoActivo) return;
    if (entero) {
        std::memcpy(acumulado, copia, sizeof copia);
        return;
    }
    // An unmarked tile may hold older sums in copia, so it is left alone.
    for (int32_t i = 0; i < TESELAS; ++i)
        if (tocada[i]) CopiarTesela(acumulado, copia, i);
}
