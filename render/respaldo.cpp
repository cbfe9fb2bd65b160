#include "render/respaldo.h"

#include <cstring>

bool respaldoActivo = false;

namespace {

Punto copia[ANCHO][ALTO];
bool entero = false;     // the whole copy is valid
bool tocada[ALTO] = {};  // rows added in the pass in hand

}  // namespace

void RespaldarTodo(const Punto (&acumulado)[ANCHO][ALTO]) {
    if (!respaldoActivo) return;
    std::memcpy(copia, acumulado, sizeof copia);
    entero = true;
}

void EmpezarRespaldoDeFilas() {
    if (!respaldoActivo) return;
    std::memset(tocada, 0, sizeof tocada);
    entero = false;
}

void RespaldarFila(const Punto (&acumulado)[ANCHO][ALTO], int y) {
    if (!respaldoActivo) return;
    for (int x = 0; x < ANCHO; ++x) copia[x][y] = acumulado[x][y];
    tocada[y] = true;
}

void RestaurarRespaldo(Punto (&acumulado)[ANCHO][ALTO]) {
    if (!respaldoActivo) return;
    if (entero) {
        std::memcpy(acumulado, copia, sizeof copia);
        return;
    }
    for (int y = 0; y < ALTO; ++y)
        if (tocada[y])
            for (int x = 0; x < ANCHO; ++x) acumulado[x][y] = copia[x][y];
}
