#include "render/trazado_lotes.h"

#include <algorithm>
#include <cstdint>

#include "platform/aleatorio.h"
#include "render/ruido.h"
#include "render/trazado.h"
#include "scene/ajustes.h"
#include "scene/escena.h"
#include "scene/interseccion_lote.h"
#include "scene/interseccion_tabla.h"
#include "scene/mallas.h"
#include "shading/caminos.h"
#include "shading/direcciones.h"
#include "shading/luz.h"
#include "shading/niveles_lote.h"
#include "shading/sombrear_pasos.h"
#include "shading/tramo.h"

namespace {

constexpr int VENTANA = 16;      // pixels in flight
constexpr int NODOS_PIXEL = 15;  // levels 0 to 3, each point with up to two secondary rays
constexpr int MAX_NODOS = VENTANA * NODOS_PIXEL;
constexpr int32_t MAX_NSOM = 3;
constexpr int32_t MAX_TRAMOS = 8;
constexpr int32_t MAX_SORTEOS = 2 + NODOS_PIXEL * 3 * (MAX_NSOM + MAX_TRAMOS);  // of one pixel
static_assert(MAX_NODOS * (MAX_NSOM + 1) <= MAX_LOTE, "a stage's rays fit in one batch");
static_assert(MAX_NODOS <= MAX_PUNTOS_LUZ, "a window's points fit in one table of light terms");
constexpr Punto NEGRO{0.0f, 0.0f, 0.0f};

struct Ajuste {
    int32_t nsom;     // shadow samples of a point (0: none, nothing drawn)
    int32_t tramos;   // segments of its path (0: no path)
    int32_t porNodo;  // its draws when every segment meets something
    bool emite;       // EscenaEmite: some surface glows
};

Ajuste AjusteActual() {
    Ajuste a;
    a.nsom = NSOM >= 1 ? NSOM : 0;
    // VECES 0 or below traces no path and draws nothing for it.
    a.tramos = VECES == 1 ? std::max(std::min(RECU, PROFUNDIDAD_MAXIMA), 1) : 0;
    a.porNodo = 3 * a.nsom + 3 * a.tramos;
    a.emite = EscenaEmite;
    return a;
}

// The generator's states from the window's first draw on: estado[j] is the
// state after j draws, and draw j comes from estado[j + 1].
struct Cinta {
    uint32_t estado[VENTANA * MAX_SORTEOS + 1];
    int32_t largo = 0;
    void Empezar(uint32_t e) { estado[0] = e, largo = 0; }
    // Four steps at once from the fourth state on: four chains of
    // multiplications run side by side instead of one.
    void Asegurar(int32_t n) {
        constexpr uint32_t A = 1103515245u, C = 12345u;
        constexpr uint32_t A4 = A * A * A * A, C4 = C * (A * A * A + A * A + A + 1u);
        for (; largo < n && largo < 4; ++largo) estado[largo + 1] = SiguienteEstado(estado[largo]);
        for (; largo < n; ++largo) estado[largo + 1] = A4 * estado[largo - 3] + C4;
    }
    double Valor(int32_t j) const { return SorteoDe(estado[j + 1]) / 32767.0; }
};

// A shaded point: the arguments of its Sombrear call, and what its searches found.
struct Nodo {
    int32_t pixel, objeto, nivel;
    Punto P, O;  // the hit point and the origin of the ray that arrived there
    float peso;
    Punto N;  // unit normal and its length
    float mN;
    int32_t hijo[2];  // the reflected and the refracted point; -1 for black
    int32_t sorteo;   // its first draw
    int32_t vistas;   // shadow samples that see it
    // Its path: the own terms of the segments that met something, and how it ended.
    int32_t hechos;
    bool escapa;  // the last segment met nothing
    bool corta;   // a segment with depth left met nothing: fewer draws than counted
    Punto propio[MAX_TRAMOS];
    Punto sP, sN;  // where the next segment starts, its normal and object
    int32_t sObj;
    Punto color;  // what its Sombrear call returns
    float luzF;   // the segment in its light test: its factor, object and colour
    int32_t luzIndice;
    Punto luzColor;
};

struct EnVuelo {
    int32_t inicio, previsto, real;  // first draw, draws guessed, draws made
    int32_t raiz;                    // its primary point, -1 for a miss
};

enum Clase : int8_t { SOMBRA, TRAMO };

struct Estado {
    OrigenComun foco, luz;  // the search's terms of the row's two common origins
    Cinta cinta;
    Nodo nodos[MAX_NODOS];
    EnVuelo pixeles[VENTANA];
    LoteRayos general, comun;  // rays from anywhere; rays from the eye or the light
    int32_t dueno[MAX_LOTE], duenoComun[MAX_LOTE];  // the point each ray of the two batches serves
    int8_t clase[MAX_LOTE];
    float peso[MAX_LOTE];
    PuntosDeLuz luces;         // the light terms of the window's points
    int32_t luzDe[MAX_PUNTOS_LUZ];  // the point of each entry
    int32_t previstos[LADO_MAXIMO];  // each column's draws in the last row
    int32_t previstosPorNodo = -1;
    int32_t nodos_ = 0;
};

// One render thread at a time uses it.
Estado estado;

int32_t Ordenar(Estado& e, int32_t i, int32_t sorteo, int32_t porNodo) {
    Nodo& d = e.nodos[i];
    d.sorteo = sorteo;
    sorteo += porNodo;
    // The reflected branch draws before the refracted one.
    for (const int32_t h : d.hijo)
        if (h >= 0) sorteo = Ordenar(e, h, sorteo, porNodo);
    return sorteo;
}

// Field by field: a Punto copied whole goes through the stack, and the
// wide load that follows two narrow stores stalls.
void Copiar(Punto& a, Punto b) { a.x = b.x, a.y = b.y, a.z = b.z; }

// The point that ray r of batch l found.
int32_t NuevoNodo(Estado& e, int32_t pixel, int32_t nivel, const LoteRayos& l, int32_t r, float peso, Punto O) {
    Nodo& d = e.nodos[e.nodos_];
    d.pixel = pixel, d.objeto = l.indice[r], d.nivel = nivel, d.peso = peso;
    d.P.x = l.hx[r], d.P.y = l.hy[r], d.P.z = l.hz[r];
    Copiar(d.O, O);
    d.hijo[0] = d.hijo[1] = -1;
    return e.nodos_++;
}

// Primary rays of the window, then its trees level by level. Returns how
// many pixels were guessed right (their first draw is where the guess put it).
int32_t Arboles(Estado& e, int x, int y, int32_t n, const OrigenComun& foco, const Ajuste& a) {
    Cinta& c = e.cinta;
    int32_t pos = 0;
    for (int32_t k = 0; k < n; ++k) {
        EnVuelo& p = e.pixeles[k];
        p.inicio = pos;
        p.previsto = e.previstos[x + k];
        pos += p.previsto;
    }
    c.Asegurar(e.pixeles[n - 1].inicio + 2);
    LoteRayos& l = e.comun;
    l.n = 0;
    for (int32_t k = 0; k < n; ++k) {
        const double u = c.Valor(e.pixeles[k].inicio), v = c.Valor(e.pixeles[k].inicio + 1);
        l.Poner(Foco,
                Punto{static_cast<float>(ObjetivoPrimarioC(u, double(x + k), Esquina.x)),
                      static_cast<float>(ObjetivoPrimarioC(v, double(y), Esquina.y)), Esquina.z},
                -1);
    }
    IntersecLoteDesde(foco, l);
    e.nodos_ = 0;
    for (int32_t k = 0; k < n; ++k)
        e.pixeles[k].raiz = l.indice[k] >= 0 ? NuevoNodo(e, k, 0, l, k, 1.0f, Foco) : -1;
    // The secondary rays of one level together. A ray whose shading would
    // return black at once, before any draw, is not traced: it blends black
    // whatever it meets.
    for (int32_t desde = 0, hasta = e.nodos_; desde < hasta; desde = hasta, hasta = e.nodos_) {
        LoteRayos& s = e.general;
        s.n = 0;
        for (int32_t i = desde; i < hasta; ++i) {
            Nodo& d = e.nodos[i];
            const Objeto& o = objetos[d.objeto];
            PonerNormalDeTabla(o, d.objeto, d.P, d.N, d.mN);
            const Material& m = o.material;
            if (m.reflexion > 0.0f && SombreaAlgo(d.nivel + 1, d.peso * m.reflexion)) {
                const int32_t r = s.Poner(d.P, ReflexionConModulo(d.P, d.N, d.mN, d.O), d.objeto);
                e.dueno[r] = i, e.clase[r] = 0, e.peso[r] = d.peso * m.reflexion;
            }
            if (m.refraccion > 0.0f && SombreaAlgo(d.nivel + 1, d.peso * m.refraccion)) {
                const int32_t r = s.Poner(d.P, Refraccion(d.P, d.N, m.indiceRefraccion), d.objeto);
                e.dueno[r] = i, e.clase[r] = 1, e.peso[r] = d.peso * m.refraccion;
            }
        }
        if (s.n == 0) break;
        IntersecLote(s);
        for (int32_t r = 0; r < s.n; ++r) {
            if (s.indice[r] < 0) continue;
            const Nodo& d = e.nodos[e.dueno[r]];
            const int32_t h = NuevoNodo(e, d.pixel, d.nivel + 1, s, r, e.peso[r], d.P);
            e.nodos[e.dueno[r]].hijo[e.clase[r]] = h;
        }
    }
    // Each point's draws follow its pixel's jitter in the order the
    // recursion makes them.
    int32_t bien = n;
    for (int32_t k = 0; k < n; ++k) {
        EnVuelo& p = e.pixeles[k];
        p.real = p.raiz >= 0 ? Ordenar(e, p.raiz, p.inicio + 2, a.porNodo) - p.inicio : 2;
        e.previstos[x + k] = p.real;
        if (p.real != p.previsto) {
            bien = k + 1;  // the pixels after it drew from the wrong place
            break;
        }
    }
    c.Asegurar(e.pixeles[bien - 1].inicio + e.pixeles[bien - 1].real);
    return bien;
}

void PonerTramo(Estado& e, int32_t i, const Ajuste& a) {
    Nodo& d = e.nodos[i];
    const Cinta& c = e.cinta;
    const int32_t j = d.sorteo + 3 * a.nsom + 3 * d.hechos;
    const Punto D = DireccionCamino(d.sN, c.Valor(j), c.Valor(j + 1), c.Valor(j + 2));
    const int32_t r = e.general.Poner(d.sP, SumaVectores(d.sP, D), d.sObj);
    e.dueno[r] = i, e.clase[r] = TRAMO;
}

// The shadow rays and the path segments of the points of the first n pixels.
// Made twice, so that a scene without a glow pays nothing for it.
template <bool EMITE>
void LucesCon(Estado& e, int32_t n, const OrigenComun& luz, const Ajuste& a) {
    const Cinta& c = e.cinta;
    LoteRayos& g = e.general;
    g.n = 0;
    for (int32_t i = 0; i < e.nodos_; ++i) {
        Nodo& d = e.nodos[i];
        if (d.pixel >= n) continue;
        d.vistas = 0, d.hechos = 0, d.escapa = d.corta = false;
        for (int32_t k = 0, j = d.sorteo; k < a.nsom; ++k, j += 3) {
            const int32_t r = g.Poner(MuestraDeLuz(0, c.Valor(j), c.Valor(j + 1), c.Valor(j + 2)), d.P, -1);
            e.dueno[r] = i, e.clase[r] = SOMBRA;
        }
        if (a.tramos > 0) {
            d.sP = d.P, d.sN = d.N, d.sObj = d.objeto;
            PonerTramo(e, i, a);
        }
    }
    while (g.n > 0) {
        IntersecLote(g);
        LoteRayos& l = e.comun;
        l.n = 0;
        for (int32_t r = 0; r < g.n; ++r) {
            Nodo& d = e.nodos[e.dueno[r]];
            const int32_t indice = g.indice[r];
            if (e.clase[r] == SOMBRA) {
                // Only the index counts: the far side of a sphere is seen through its lit side.
                if (indice == d.objeto) ++d.vistas;
                continue;
            }
            const Objeto* o = indice >= 0 ? &objetos[indice] : nullptr;
            if (o == nullptr || (o->tipo != TIPO_ESFERA && o->tipo != TIPO_PLANO)) {
                (d.hechos + 1 == a.tramos ? d.escapa : d.corta) = true;
                continue;
            }
            const Punto H = g.Impacto(r);
            const NormalTramo nt = NormalDelImpactoDeTabla(*o, indice, H);
            d.luzF = FactorDesde(d.sP, H, nt);
            d.luzIndice = indice;
            Copiar(d.luzColor, o->material.color2);
            // The glow waits in the segment's own term, made before its start moves on.
            if constexpr (EMITE) d.propio[d.hechos] = ResplandorDesde(d.sP, H, nt, o->material.emision);
            Copiar(d.sP, H), Copiar(d.sN, nt.unidad);
            d.sObj = indice;
            e.duenoComun[l.Poner(LuzPos, H, -1)] = e.dueno[r];
        }
        IntersecLoteDesde(luz, l);
        g.n = 0;
        for (int32_t r = 0; r < l.n; ++r) {
            const int32_t i = e.duenoComun[r];
            Nodo& d = e.nodos[i];
            const float F = d.luzF;
            const Punto C = d.luzColor;
            // Lit when the first object from the light towards the hit is the one hit.
            const Punto propio = l.indice[r] == d.luzIndice ? Punto{C.x * F, C.y * F, C.z * F} : NEGRO;
            if constexpr (EMITE)
                d.propio[d.hechos] = SumaVectores(propio, d.propio[d.hechos]);
            else
                d.propio[d.hechos] = propio;
            ++d.hechos;
            if (d.hechos < a.tramos) PonerTramo(e, i, a);
        }
    }
}

void Luces(Estado& e, int32_t n, const OrigenComun& luz, const Ajuste& a) {
    if (a.emite)
        LucesCon<true>(e, n, luz, a);
    else
        LucesCon<false>(e, n, luz, a);
}

// The colour of point i, as Sombrear makes it from the same results: its
// light terms (entry k of the window's table) are made already, and so are
// the colours of its secondary points.
template <bool EMITE>
void ColorDe(Estado& e, int32_t i, int32_t k0, const Ajuste& a) {
    Nodo& d = e.nodos[i];
    const Material& m = objetos[d.objeto].material;
    const PuntosDeLuz& q = e.luces;
    Punto I = NEGRO;
    if (a.tramos > 0) {
        I = CaminoMedio(d.propio, d.hechos, d.escapa, 1.0f);  // paths here are single (VECES = 1)
    }
    Punto C = IluminacionDeNiveles(m.color1, q.difuso[k0], q.brillo[k0], constantesLuz.ambiente, m.brillo, q.f[k0], I);
    if constexpr (EMITE) C = SumaVectores(C, m.emision);
    if (m.reflexion > 0.0f) C = Mezclar(C, d.hijo[0] >= 0 ? e.nodos[d.hijo[0]].color : NEGRO, m.reflexion);
    if (m.refraccion > 0.0f) C = Mezclar(C, d.hijo[1] >= 0 ? e.nodos[d.hijo[1]].color : NEGRO, m.refraccion);
    d.color.x = Finito(C.x), d.color.y = Finito(C.y), d.color.z = Finito(C.z);
}

// The features of point i's sample from there on, from its tree.
Rasgo RasgoDelArbol(const Estado& e, int32_t i) {
    const Nodo& d = e.nodos[i];
    Rasgo hijos[2];
    for (int r = 0; r < 2; ++r)
        if (d.hijo[r] >= 0) hijos[r] = RasgoDelArbol(e, d.hijo[r]);
    return MezclarRasgo(objetos[d.objeto].material, d.N, d.hijo[0] >= 0 ? &hijos[0] : nullptr,
                        d.hijo[1] >= 0 ? &hijos[1] : nullptr);
}

bool Parar() { return detenerRender.load(std::memory_order_relaxed); }

}  // namespace

bool LotesPosibles() {
    const Ajuste a = AjusteActual();
    // The windows search the object table alone and light with one light: a
    // scene with meshes, a sphere hierarchy or more lights takes the pixel loop.
    return VECES <= 1 && NSOM <= MAX_NSOM && a.tramos <= MAX_TRAMOS && !tablaBusqueda.conArboles && numLuces == 1;
}

bool FilaEnLotes(Pelicula& pel, int y) {
    Estado& e = estado;
    const Ajuste a = AjusteActual();
    if (e.previstosPorNodo != a.porNodo) {
        for (int32_t& p : e.previstos) p = 2 + a.porNodo;
        e.previstosPorNodo = a.porNodo;
    }
    PrepararOrigen(e.foco, Foco), PrepararOrigen(e.luz, LuzPos);
    const OrigenComun& foco = e.foco;
    const OrigenComun& luz = e.luz;
    Generador& g = *generadorActivo;
    // Held apart from the film: the generator's stores could otherwise be
    // taken to change its size and planes.
    const int32_t ancho = pel.ancho;
    const int32_t alto = pel.alto;  // x * alto stays within 32 bits (LADO_MAXIMO)
    const bool rasgos = pel.rasgos;
    Punto* const fila = pel.suma.datos.get() + y;  // column x's cell at x * alto
    // The half sum's row, in its passes alone (ruido.h); the pass is TOTAL.
    Punto* const filaMitad = PaseDeMitad(TOTAL) ? pel.mitad.datos.get() + y : nullptr;
    for (int x = 0; x < ancho;) {
        const int32_t n = std::min(VENTANA, ancho - x);
        e.cinta.Empezar(g.estado);
        int32_t hechos = Arboles(e, x, y, n, foco, a);
        Luces(e, hechos, luz, a);
        // A pixel whose path ended early drew less than counted: it and the
        // pixels after it are not this window's.
        int32_t corto = -1;
        for (int32_t i = 0; i < e.nodos_; ++i)
            if (e.nodos[i].pixel < hechos && e.nodos[i].corta && (corto < 0 || e.nodos[i].pixel < corto))
                corto = e.nodos[i].pixel;
        if (corto >= 0) hechos = corto;
        // The light terms of all the points together; then, since a point's
        // secondary points come after it in the table, the colours from the
        // last point back, each finding those it blends made.
        PuntosDeLuz& q = e.luces;
        q.n = 0;
        for (int32_t i = 0; i < e.nodos_; ++i) {
            const Nodo& d = e.nodos[i];
            if (d.pixel >= hechos) continue;
            const int32_t k = q.n++;
            e.luzDe[k] = i;
            q.px[k] = d.P.x, q.py[k] = d.P.y, q.pz[k] = d.P.z;
            q.nx[k] = d.N.x, q.ny[k] = d.N.y, q.nz[k] = d.N.z, q.mN[k] = d.mN;
            q.sombra[k] = a.nsom > 0 ? static_cast<float>(double(d.vistas) / NSOM) : 0.0f;
        }
        NivelesDeLuz(q);
        if (a.emite)
            for (int32_t k = q.n - 1; k >= 0; --k) ColorDe<true>(e, e.luzDe[k], k, a);
        else
            for (int32_t k = q.n - 1; k >= 0; --k) ColorDe<false>(e, e.luzDe[k], k, a);
        for (int32_t k = 0; k < hechos; ++k) {
            const EnVuelo& p = e.pixeles[k];
            if (p.raiz >= 0) {
                SumarMuestra(fila[(x + k) * alto], e.nodos[p.raiz].color);
                if (filaMitad) SumarMuestra(filaMitad[(x + k) * alto], e.nodos[p.raiz].color);
                if (rasgos) SumarRasgo(pel, pel.Celda(x + k, y), RasgoDelArbol(e, p.raiz));
            }
            g.estado = e.cinta.estado[p.inicio + p.real];
            g.sorteos += p.real;
            if (Parar()) return false;
        }
        if (corto >= 0) {
            // The generator is at that pixel's first draw.
            Punto color;
            Rasgo rasgo;
            if (MuestraDePixel(x + corto, y, color, rasgos ? &rasgo : nullptr)) {
                if (rasgos) SumarRasgo(pel, pel.Celda(x + corto, y), rasgo);
                SumarMuestra(fila[(x + corto) * alto], color);
                if (filaMitad) SumarMuestra(filaMitad[(x + corto) * alto], color);
            }
            ++hechos;
            if (Parar()) return false;
        }
        x += hechos;
    }
    return true;
}
