/*
 * Flattens a scene into the PaseOleada that a pass's workers read, manages their Taller tables,
 * and forwards batches to the generic or AVX2 build. PrepararPaseOleada must run before a batch is
 * traced with that pass. A batch goes through TrazarLoteOleada whole, or through one or more
 * ArbolesOleada calls followed by SombrearOleada, with the Taller carrying the points between
 * them. The stop flag p.detener is not set here and keeps the value it had.
 */
#include "render/kernel/oleada.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/cpu.h"
#include "render/sampling/sorteos.h"
#include "scene/ajustes.h"
#include "scene/escena.h"
#include "scene/formas.h"
#include "scene/interseccion_tabla.h"
#include "shading/luz.h"

void PrepararPaseOleada(PaseOleada& p, const Escena& e, uint32_t semilla, int32_t pase, int32_t ancho,
                        Muestreo muestreo) {
    p.escena = &e;
    p.clave = ClaveDePase(semilla, pase);
    p.muestreo = muestreo;
    p.claveSobol = ClaveSobol(semilla);
    // Passes count from 1 and Sobol points from 0: pass 1 takes point 0, pass 5 takes point 4.
    p.punto = static_cast<uint32_t>(pase) - 1u;
    p.ancho = ancho;
    p.veces = VECES, p.recu = RECU, p.nsom = NSOM;
    p.foco = e.foco, p.esquina = e.esquina, p.luz = e.luces[0].posicion;
    p.numLuces = e.numLuces;
    for (int32_t l = 0; l < e.numLuces; ++l) p.luces[l] = e.luces[l];
    p.ambiente = e.constantes.ambiente;
    p.emite = e.emite;
    // Uses p.luz, so it must follow its assignment above; only the first light gets a precomputed
    // origin.
    PrepararOrigen(p.desdeFoco, e.tabla, e.foco), PrepararOrigen(p.desdeLuz, e.tabla, p.luz);
    // Clears the entry first, so a kind with neither a fixed nor a radial normal leaves centro and
    // unidad at zero even when p held another scene.
    const auto llenar = [](ObjetoSombreado& s, const Objeto& o) {
        s = ObjetoSombreado{};
        s.tipo = o.tipo;
        // Only what the kind holds is read.
        FormasConNormal::Segun(o.tipo, [&]<class F>() {
            s.claseNormal = F::normal;
            if constexpr (F::normal == ClaseNormal::fija) {
                s.unidad = NormalizarVector(F::NormalGuardada(o));
                // Measured on the normalised vector, so it is about 1 with whatever rounding left,
                // not the stored normal's length.
                s.moduloUnidad = ModuloVector(s.unidad);
            } else if constexpr (F::normal == ClaseNormal::radial) {
                s.centro = F::Centro(o);
            }
        });
        s.color1 = o.material.color1, s.color2 = o.material.color2, s.emision = o.material.emision;
        s.reflexion = o.material.reflexion, s.refraccion = o.material.refraccion, s.brillo = o.material.brillo;
        s.sinBrillo = CosenoSinBrillo(s.brillo);
        s.indiceRefraccion = o.material.indiceRefraccion;
    };
    // The search never gives an index past the table's objects.
    const int32_t n = std::clamp<int32_t>(static_cast<int32_t>(e.objetos.size()), 0, MAX_OBJETOS);
    for (int32_t i = 0; i < n; ++i) llenar(p.objetos[i], e.objetos[i]);
    const MallasEscena& m = e.mallas;
    // Mesh materials follow the whole fixed block, however few objects the scene has: SombreadoDe
    // reads material 2 at MAX_OBJETOS + 2.
    for (size_t k = 0; k < m.objetos.size(); ++k) llenar(p.objetos[MAX_OBJETOS + k], m.objetos[k]);
    // Borrowed, like p.escena: the scene must outlive the pass and its material table must not be
    // reallocated meanwhile.
    p.materialDeTriangulo = m.material.data();
}

Taller* NuevoTaller() {
    Taller* t = new (std::nothrow) Taller;
    if (t == nullptr) return nullptr;
    LimpiarTaller(*t);
    return t;
}

// Leaves cinta, corte and the pixel list as they are.
void LimpiarTaller(Taller& t) {
    // Spare lanes read past the points and rays in use: they must hold
    // numbers, and object indices of the scene being rendered (a triangle's
    // index of an earlier scene could be beyond this one's). The paths' own
    // terms are always written before they are read.
    std::memset(&t.nodos, 0, sizeof t.nodos);
    std::memset(&t.rayos, 0, sizeof t.rayos);
    std::memset(t.adelantados, 0, sizeof t.adelantados);
    std::memset(t.primerSegmento, 0, sizeof t.primerSegmento);
}

namespace {

// Each pointer holds one build for the whole run, and the wrappers below fix the width at PAQUETE.
const auto trazar = ZORV_SEGUN_CPU(TrazarLoteBase, TrazarLoteAvx2);
const auto arboles = ZORV_SEGUN_CPU(ArbolesLoteBase, ArbolesLoteAvx2);
const auto sombrear = ZORV_SEGUN_CPU(SombrearLoteBase, SombrearLoteAvx2);

}  // namespace

bool TrazarLoteOleada(Taller& t, const PaseOleada& p, int32_t y, int32_t x0, int32_t ancho, int32_t n,
                      Punto* colores, bool* hay) {
    return trazar(PAQUETE, t, p, y, x0, ancho, n, colores, hay);
}

void ArbolesOleada(Taller& t, const PaseOleada& p, int32_t y, int32_t x0, int32_t primera, int32_t n, bool* hay) {
    arboles(PAQUETE, t, p, y, x0, primera, n, hay);
}

bool SombrearOleada(Taller& t, const PaseOleada& p, Punto* colores) { return sombrear(PAQUETE, t, p, colores); }
