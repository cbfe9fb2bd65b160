/*
 * Prepares the per-object terms shared by rays of one origin, and forwards ray batches to the
 * build chosen at start-up for this processor. IntersecLoteDesde relies on a record that
 * PrepararOrigen has already filled.
 */
#include "scene/interseccion_lote.h"

#include "platform/cpu.h"
#include "scene/interseccion.h"
#include "scene/interseccion_tabla.h"

void PrepararOrigen(OrigenComun& o, Punto origen) {
    const TablaBusqueda& t = tablaBusqueda;
    // Only the table's objects are filled: zeroing the whole record for
    // every row would cost more than the terms.
    o.origen = origen;
    o.n = t.n;
    for (int32_t i = 0; i < t.n; ++i) {
        const ObjetoBusqueda& b = t.objetos[i];
        // Each entry below n gets a value whatever the object's type, so nothing survives from an
        // earlier origin.
        o.numerador[i] = o.ocx[i] = o.ocy[i] = o.ocz[i] = o.c[i] = 0.0;
        if (b.tipo == TIPO_PLANO) {
            o.numerador[i] = (double(b.punto.x) - origen.x) * b.normal.x + (double(b.punto.y) - origen.y) * b.normal.y +
                             (double(b.punto.z) - origen.z) * b.normal.z;
        } else if (b.tipo == TIPO_ESFERA) {
            o.ocx[i] = double(origen.x) - b.punto.x;
            o.ocy[i] = double(origen.y) - b.punto.y;
            o.ocz[i] = double(origen.z) - b.punto.z;
            // An origin 5 from the centre of a sphere of radius 2 gives 25 - 4 = 21; a negative
            // term means the origin is inside.
            o.c[i] = o.ocx[i] * o.ocx[i] + o.ocy[i] * o.ocy[i] + o.ocz[i] * o.ocz[i] - b.radio2;
        }
    }
}

namespace {

const auto buscarLote = ZORV_SEGUN_CPU(IntersecLoteBase, IntersecLoteAvx2);
const auto buscarLoteDesde = ZORV_SEGUN_CPU(IntersecLoteDesdeBase, IntersecLoteDesdeAvx2);

}  // namespace

void IntersecLote(LoteRayos& l) { buscarLote(l); }

void IntersecLoteDesde(const OrigenComun& o, LoteRayos& l) { buscarLoteDesde(o, l); }
