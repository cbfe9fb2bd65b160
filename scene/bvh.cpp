#include "scene/bvh.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include "platform/nucleos.h"

namespace {

constexpr int BINES = 16;
constexpr int32_t HOJA_MAXIMA = 8;
// Nodes this small are leaves: smaller leaves would cost more memory (the
// hierarchy keeps to 64 bytes a triangle) than their tests save.
constexpr int32_t HOJA_MINIMA = 4;
// A split must beat a leaf by the cost of the extra node, in triangle tests.
constexpr float COSTE_NODO = 2.0f;
// Subtrees this large are built on a thread of their own.
constexpr int64_t TAREA_MINIMA = 32 * 1024;

struct Caja {
    float min[3] = {INFINITY, INFINITY, INFINITY};
    float max[3] = {-INFINITY, -INFINITY, -INFINITY};
    void Incluir(const Caja& c) {
        for (int k = 0; k < 3; ++k) min[k] = std::min(min[k], c.min[k]), max[k] = std::max(max[k], c.max[k]);
    }
    void Incluir(const float p[3]) {
        for (int k = 0; k < 3; ++k) min[k] = std::min(min[k], p[k]), max[k] = std::max(max[k], p[k]);
    }
    float Area() const {
        const float x = max[0] - min[0], y = max[1] - min[1], z = max[2] - min[2];
        return x < 0.0f ? 0.0f : x * y + y * z + z * x;
    }
};

struct Primitiva {
    Caja caja;
    float centro[3];
};

struct Obra {
    const std::vector<Primitiva>& prim;
    std::vector<int32_t>& ids;
};

// A subtree's nodes, its root first; child indices are relative to it.
using Nodos = std::vector<NodoBvh>;

Caja CajaDe(const Obra& o, int64_t a, int64_t b, Caja& centros) {
    Caja c;
    for (int64_t i = a; i < b; ++i) {
        const Primitiva& p = o.prim[o.ids[i]];
        c.Incluir(p.caja);
        centros.Incluir(p.centro);
    }
    return c;
}

void Hoja(Nodos& nodos, int64_t idx, const Caja& c, int64_t a, int64_t b) {
    NodoBvh& n = nodos[idx];
    for (int k = 0; k < 3; ++k) n.min[k] = c.min[k], n.max[k] = c.max[k];
    n.primero = static_cast<int32_t>(a);
    n.cuenta = static_cast<int32_t>(b - a);
}

struct Corte {
    int eje = -1;
    int bin = 0;
    float coste = INFINITY;
};

Corte MejorCorte(const Obra& o, int64_t a, int64_t b, const Caja& centros) {
    Corte mejor;
    for (int eje = 0; eje < 3; ++eje) {
        const float lo = centros.min[eje], hi = centros.max[eje];
        if (!(hi > lo)) continue;
        const float escala = BINES / (hi - lo);
        Caja cajas[BINES];
        int64_t cuentas[BINES] = {};
        for (int64_t i = a; i < b; ++i) {
            const Primitiva& p = o.prim[o.ids[i]];
            const int k = std::min(BINES - 1, static_cast<int>((p.centro[eje] - lo) * escala));
            cuentas[k]++;
            cajas[k].Incluir(p.caja);
        }
        float areaDer[BINES];
        int64_t cuentaDer[BINES];
        Caja der;
        int64_t n = 0;
        for (int k = BINES - 1; k > 0; --k) {
            der.Incluir(cajas[k]);
            n += cuentas[k];
            areaDer[k] = der.Area();
            cuentaDer[k] = n;
        }
        Caja izq;
        int64_t m = 0;
        for (int k = 0; k < BINES - 1; ++k) {
            izq.Incluir(cajas[k]);
            m += cuentas[k];
            if (m == 0 || cuentaDer[k + 1] == 0) continue;
            const float coste = izq.Area() * float(m) + areaDer[k + 1] * float(cuentaDer[k + 1]);
            if (coste < mejor.coste) mejor = Corte{eje, k + 1, coste};
        }
    }
    return mejor;
}

// Builds the subtree of ids[a, b) into nodos[idx], its children at the end,
// on hilos threads.
void Construir(const Obra& o, Nodos& nodos, int64_t idx, int64_t a, int64_t b, int32_t hilos);

// A child built apart, on its own thread, then appended.
void Juntar(Nodos& nodos, int64_t hijo, Nodos&& aparte) {
    const int32_t base = static_cast<int32_t>(nodos.size());
    nodos[hijo] = aparte[0];
    if (aparte[0].cuenta == 0) nodos[hijo].primero += base - 1;
    for (size_t i = 1; i < aparte.size(); ++i) {
        NodoBvh n = aparte[i];
        if (n.cuenta == 0) n.primero += base - 1;
        nodos.push_back(n);
    }
}

void Construir(const Obra& o, Nodos& nodos, int64_t idx, int64_t a, int64_t b, int32_t hilos) {
    Caja centros;
    const Caja c = CajaDe(o, a, b, centros);
    const int64_t n = b - a;
    if (n <= HOJA_MINIMA) return Hoja(nodos, idx, c, a, b);
    const Corte corte = MejorCorte(o, a, b, centros);
    int64_t medio;
    const float costeHoja = c.Area() * float(n);
    if (corte.eje >= 0 && (corte.coste + COSTE_NODO * c.Area() < costeHoja || n > HOJA_MAXIMA)) {
        const int eje = corte.eje;
        const float lo = centros.min[eje], escala = BINES / (centros.max[eje] - lo);
        const auto izquierda = [&](int32_t id) {
            const float x = o.prim[id].centro[eje];
            return std::min(BINES - 1, static_cast<int>((x - lo) * escala)) < corte.bin;
        };
        medio = std::partition(o.ids.begin() + a, o.ids.begin() + b, izquierda) - o.ids.begin();
    } else if (n <= HOJA_MAXIMA) {
        return Hoja(nodos, idx, c, a, b);
    } else {
        medio = a + n / 2;  // every centre alike: any halves will do
    }
    const int64_t hijo = static_cast<int64_t>(nodos.size());
    nodos.push_back({});
    nodos.push_back({});
    {
        NodoBvh& p = nodos[idx];
        for (int k = 0; k < 3; ++k) p.min[k] = c.min[k], p.max[k] = c.max[k];
        p.primero = static_cast<int32_t>(hijo);
        p.cuenta = 0;
    }
    if (n >= TAREA_MINIMA && hilos > 1) {
        // The left half is built apart and appended after the right one: the
        // node list's order depends on the threads, the tree does not.
        const int32_t izqHilos = hilos / 2;
        Nodos izq(1);
        std::thread hilo([&] { Construir(o, izq, 0, a, medio, izqHilos); });
        Construir(o, nodos, hijo + 1, medio, b, hilos - izqHilos);
        hilo.join();
        Juntar(nodos, hijo, std::move(izq));
        return;
    }
    Construir(o, nodos, hijo, a, medio, 1);
    Construir(o, nodos, hijo + 1, medio, b, 1);
}

}  // namespace

Bvh ConstruirBvh(const std::vector<Punto>& vertices, const std::vector<Cara>& caras, int32_t hilos) {
    Bvh b;
    const int64_t n = static_cast<int64_t>(caras.size());
    if (n == 0) return b;
    std::vector<Primitiva> prim(n);
    // Boxes are widened a little so that a hit the float triangle test finds
    // just past an edge is never outside its box.
    float mayor = 0.0f;
    for (const Punto& v : vertices) mayor = std::max({mayor, std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
    const float margen = mayor * 0x1p-18f;
    for (int64_t i = 0; i < n; ++i) {
        Primitiva& p = prim[i];
        for (int k = 0; k < 3; ++k) {
            const Punto v = vertices[caras[i].v[k]];
            const float q[3] = {v.x, v.y, v.z};
            p.caja.Incluir(q);
        }
        for (int k = 0; k < 3; ++k) {
            p.caja.min[k] -= margen, p.caja.max[k] += margen;
            p.centro[k] = 0.5f * (p.caja.min[k] + p.caja.max[k]);
        }
    }
    b.ids.resize(n);
    for (int64_t i = 0; i < n; ++i) b.ids[i] = static_cast<int32_t>(i);
    const int32_t nucleos = hilos > 0 ? hilos : std::max<int32_t>(1, NucleosDelProceso());
    const Obra obra{prim, b.ids};
    b.nodos.reserve(static_cast<size_t>(n / 2 + 16));
    b.nodos.resize(1);
    Construir(obra, b.nodos, 0, 0, n, nucleos);
    b.nodos.shrink_to_fit();
    b.triangulos.resize(n);
    for (int64_t i = 0; i < n; ++i) {
        const Cara& c = caras[b.ids[i]];
        const Punto v0 = vertices[c.v[0]], v1 = vertices[c.v[1]], v2 = vertices[c.v[2]];
        b.triangulos[i] = TrianguloBvh{v0, RestaVectores(v1, v0), RestaVectores(v2, v0)};
    }
    return b;
}

int64_t BytesDeBvh(const Bvh& b) {
    return static_cast<int64_t>(b.nodos.size() * sizeof(NodoBvh) + b.triangulos.size() * sizeof(TrianguloBvh) +
                                b.ids.size() * sizeof(int32_t));
}

namespace {

// Where the ray enters the box, or INFINITY when it misses it within
// [0, tMax]. A zero direction component makes infinities and, on the
// box's face, not-a-numbers, which the comparisons let pass.
inline float Entrada(const NodoBvh& n, Punto o, const float inv[3], float tMax) {
    float cerca = 0.0f, lejos = tMax;
    const float oo[3] = {o.x, o.y, o.z};
    for (int k = 0; k < 3; ++k) {
        const float t0 = (n.min[k] - oo[k]) * inv[k];
        const float t1 = (n.max[k] - oo[k]) * inv[k];
        const float a = t0 < t1 ? t0 : t1;
        const float b = t0 < t1 ? t1 : t0;
        cerca = a > cerca ? a : cerca;
        lejos = b < lejos ? b : lejos;
    }
    return cerca <= lejos ? cerca : INFINITY;
}

}  // namespace

ChoqueTriangulo IntersecBvh(const Bvh& b, Punto o, Punto d, float tMax, int32_t excluido) {
    ChoqueTriangulo mejor{-1, tMax};
    if (b.nodos.empty()) return mejor;
    const float inv[3] = {1.0f / d.x, 1.0f / d.y, 1.0f / d.z};
    int32_t pila[64];
    int n = 0;
    int32_t actual = 0;
    if (Entrada(b.nodos[0], o, inv, tMax) == INFINITY) return mejor;
    for (;;) {
        const NodoBvh& nodo = b.nodos[actual];
        if (nodo.cuenta > 0) {
            for (int32_t i = nodo.primero, fin = nodo.primero + nodo.cuenta; i < fin; ++i) {
                float t;
                if (!ChocaTriangulo(o, d, b.triangulos[i], t) || t > mejor.t) continue;
                const int32_t id = b.ids[i];
                if (id == excluido || (t == mejor.t && mejor.id >= 0 && id > mejor.id)) continue;
                mejor = ChoqueTriangulo{id, t};
            }
        } else {
            const int32_t h = nodo.primero;
            const float e0 = Entrada(b.nodos[h], o, inv, mejor.t);
            const float e1 = Entrada(b.nodos[h + 1], o, inv, mejor.t);
            if (e0 != INFINITY && e1 != INFINITY) {
                const bool primeroCerca = e0 <= e1;
                actual = primeroCerca ? h : h + 1;
                pila[n++] = primeroCerca ? h + 1 : h;
                continue;
            }
            if (e0 != INFINITY) {
                actual = h;
                continue;
            }
            if (e1 != INFINITY) {
                actual = h + 1;
                continue;
            }
        }
        // Popped nodes are tested again against the nearest hit so far.
        for (;;) {
            if (n == 0) return mejor;
            actual = pila[--n];
            if (Entrada(b.nodos[actual], o, inv, mejor.t) != INFINITY) break;
        }
    }
}

ChoqueTriangulo IntersecTodos(const Bvh& b, Punto o, Punto d, float tMax, int32_t excluido) {
    ChoqueTriangulo mejor{-1, tMax};
    for (size_t i = 0; i < b.triangulos.size(); ++i) {
        float t;
        if (!ChocaTriangulo(o, d, b.triangulos[i], t) || t > mejor.t) continue;
        const int32_t id = b.ids[i];
        if (id == excluido || (t == mejor.t && mejor.id >= 0 && id > mejor.id)) continue;
        mejor = ChoqueTriangulo{id, t};
    }
    return mejor;
}
