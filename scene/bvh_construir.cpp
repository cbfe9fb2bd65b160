#include "scene/bvh.h"

#include <algorithm>
#include <cmath>
#include <system_error>
#include <thread>

#include "platform/nucleos.h"

namespace {

// The binary tree's node: an inner node's children are primero and
// primero + 1; a leaf holds cuenta triangles from primero on.
struct NodoBvh {
    float min[3];
    int32_t primero;
    float max[3];
    int32_t cuenta;  // 0 for an inner node
};

constexpr int BINES = 16;
// A binary leaf is one group: of triangles, tested at once, or of other
// boxes, whose objects the caller tests one by one.
constexpr int32_t HOJA_TRIANGULOS = TRIANGULOS_GRUPO, HOJA_CAJAS = CAJAS_GRUPO;
static_assert(HOJA_CAJAS <= TRIANGULOS_GRUPO, "a leaf of boxes fits a group");
// The most groups of a leaf of the collapsed tree.
constexpr int32_t GRUPOS_HOJA = 3;
static_assert(GRUPOS_HOJA < int32_t(SIN_HIJO) && MAX_TRIANGULOS <= (int64_t{1} << BITS_INDICE),
              "a child's link holds a leaf's count and any triangle's index");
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
    int32_t hoja;  // the most a binary leaf holds: nodes this small are leaves
    // Counted in whole leaves, the unit of work: splits that fill whole
    // groups waste no slots.
    float Grupos(int64_t n) const { return float((n + hoja - 1) / hoja); }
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
            const float coste = izq.Area() * o.Grupos(m) + areaDer[k + 1] * o.Grupos(cuentaDer[k + 1]);
            if (coste < mejor.coste) mejor = Corte{eje, k + 1, coste};
        }
    }
    return mejor;
}

// Builds the subtree of ids[a, b) into nodos[idx], its children at the end,
// on hilos threads.
void Construir(const Obra& o, Nodos& nodos, int64_t idx, int64_t a, int64_t b, int32_t hilos, int32_t hondo);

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

void Construir(const Obra& o, Nodos& nodos, int64_t idx, int64_t a, int64_t b, int32_t hilos, int32_t hondo) {
    Caja centros;
    const Caja c = CajaDe(o, a, b, centros);
    const int64_t n = b - a;
    if (n <= o.hoja) return Hoja(nodos, idx, c, a, b);
    const Corte corte = hondo < PROFUNDIDAD_SAH ? MejorCorte(o, a, b, centros) : Corte{};
    int64_t medio;
    const float costeHoja = c.Area() * o.Grupos(n);
    if (hondo >= PROFUNDIDAD_SAH) {
        int eje = 0;
        for (int k = 1; k < 3; ++k)
            if (centros.max[k] - centros.min[k] > centros.max[eje] - centros.min[eje]) eje = k;
        medio = a + n / 2;
        std::nth_element(o.ids.begin() + a, o.ids.begin() + medio, o.ids.begin() + b, [&](int32_t x, int32_t y) {
            const float cx = o.prim[x].centro[eje], cy = o.prim[y].centro[eje];
            return cx < cy || (cx == cy && x < y);
        });
    } else if (corte.eje >= 0 && (corte.coste + COSTE_NODO * c.Area() < costeHoja || n > o.hoja)) {
        const int eje = corte.eje;
        const float lo = centros.min[eje], escala = BINES / (centros.max[eje] - lo);
        const auto izquierda = [&](int32_t id) {
            const float x = o.prim[id].centro[eje];
            return std::min(BINES - 1, static_cast<int>((x - lo) * escala)) < corte.bin;
        };
        medio = std::partition(o.ids.begin() + a, o.ids.begin() + b, izquierda) - o.ids.begin();
    } else if (n <= o.hoja) {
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
        std::thread hilo;
        try {
            hilo = std::thread([&] { Construir(o, izq, 0, a, medio, izqHilos, hondo + 1); });
        } catch (const std::system_error&) {
            // No thread to be had: the same tree, built here.
            Construir(o, izq, 0, a, medio, 1, hondo + 1);
        }
        Construir(o, nodos, hijo + 1, medio, b, hilos - izqHilos, hondo + 1);
        if (hilo.joinable()) hilo.join();
        Juntar(nodos, hijo, std::move(izq));
        return;
    }
    Construir(o, nodos, hijo, a, medio, 1, hondo + 1);
    Construir(o, nodos, hijo + 1, medio, b, 1, hondo + 1);
}

float AreaDe(const NodoBvh& n) {
    const float x = n.max[0] - n.min[0], y = n.max[1] - n.min[1], z = n.max[2] - n.min[2];
    return x * y + y * z + z * x;
}

// Without faces (a hierarchy of boxes) a group holds ids alone.
struct Salida {
    const std::vector<int32_t>& ids;
    const std::vector<Punto>& vertices;
    const std::vector<Cara>* caras;
    std::vector<Nodo8>& nodos;
    std::vector<GrupoBvh>& grupos;
};

// The group of a binary leaf: its index.
uint32_t Agrupar(const NodoBvh& h, Salida& s) {
    GrupoBvh g{};
    for (int k = 0; k < TRIANGULOS_GRUPO; ++k) {
        g.id[k] = -1;
        if (k >= h.cuenta) continue;
        const int32_t id = s.ids[h.primero + k];
        g.id[k] = id;
        if (s.caras == nullptr) continue;
        const Cara& c = (*s.caras)[id];
        const Punto v0 = s.vertices[c.v[0]];
        const Punto e1 = RestaVectores(s.vertices[c.v[1]], v0), e2 = RestaVectores(s.vertices[c.v[2]], v0);
        g.v0x[k] = v0.x, g.v0y[k] = v0.y, g.v0z[k] = v0.z;
        g.e1x[k] = e1.x, g.e1y[k] = e1.y, g.e1z[k] = e1.z;
        g.e2x[k] = e2.x, g.e2y[k] = e2.y, g.e2z[k] = e2.z;
    }
    s.grupos.push_back(g);
    return static_cast<uint32_t>(s.grupos.size() - 1);
}

Nodo8 NodoVacio() {
    Nodo8 q;
    for (int j = 0; j < HIJOS; ++j) {
        q.minX[j] = q.minY[j] = q.minZ[j] = INFINITY;
        q.maxX[j] = q.maxY[j] = q.maxZ[j] = INFINITY;
        q.enlace[j] = Enlace(0, SIN_HIJO);
    }
    return q;
}

void PonerCaja(Nodo8& q, int j, const NodoBvh& h) {
    q.minX[j] = h.min[0], q.minY[j] = h.min[1], q.minZ[j] = h.min[2];
    q.maxX[j] = h.max[0], q.maxY[j] = h.max[1], q.maxZ[j] = h.max[2];
}

// The binary leaves below n, counted up to mas + 1.
int32_t HojasBajo(const Nodos& dos, int32_t n, int32_t mas) {
    if (dos[n].cuenta > 0) return 1;
    const int32_t izq = HojasBajo(dos, dos[n].primero, mas);
    return izq > mas ? izq : izq + HojasBajo(dos, dos[n].primero + 1, mas - izq);
}

// The groups of the binary leaves below n, one after another.
void AgruparBajo(const Nodos& dos, int32_t n, Salida& s) {
    if (dos[n].cuenta > 0) {
        Agrupar(dos[n], s);
        return;
    }
    AgruparBajo(dos, dos[n].primero, s);
    AgruparBajo(dos, dos[n].primero + 1, s);
}

// The binary node n as a node of eight: its children, the largest inner one
// opened while there is room. An inner child left over with few leaves below
// becomes one leaf of their groups: a node of its own would be mostly empty.
int32_t Colapsar(const Nodos& dos, int32_t n, Salida& s) {
    int32_t hijos[HIJOS] = {dos[n].primero, dos[n].primero + 1};
    int k = 2;
    while (k < HIJOS) {
        int abrir = -1;
        for (int j = 0; j < k; ++j)
            if (dos[hijos[j]].cuenta == 0 && (abrir < 0 || AreaDe(dos[hijos[j]]) > AreaDe(dos[hijos[abrir]])))
                abrir = j;
        if (abrir < 0) break;
        const int32_t h = hijos[abrir];
        hijos[abrir] = dos[h].primero;
        hijos[k++] = dos[h].primero + 1;
    }
    const int32_t yo = static_cast<int32_t>(s.nodos.size());
    s.nodos.push_back(NodoVacio());
    for (int j = 0; j < k; ++j) {
        const NodoBvh& h = dos[hijos[j]];
        PonerCaja(s.nodos[yo], j, h);
        uint32_t enlace;
        const int32_t hojas = h.cuenta > 0 ? 1 : HojasBajo(dos, hijos[j], GRUPOS_HOJA);
        if (hojas <= GRUPOS_HOJA) {
            const uint32_t primero = static_cast<uint32_t>(s.grupos.size());
            AgruparBajo(dos, hijos[j], s);
            enlace = Enlace(primero, static_cast<uint32_t>(hojas));
        } else {
            enlace = Enlace(Colapsar(dos, hijos[j], s), 0);
        }
        s.nodos[yo].enlace[j] = enlace;
    }
    return yo;
}

// A root that is a leaf still needs a node of eight.
void Raiz(const Nodos& dos, Salida& s) {
    if (dos[0].cuenta == 0) {
        Colapsar(dos, 0, s);
        return;
    }
    Nodo8 q = NodoVacio();
    PonerCaja(q, 0, dos[0]);
    q.enlace[0] = Enlace(Agrupar(dos[0], s), 1);
    s.nodos.push_back(q);
}

// The tree of the primitives' boxes, collapsed into b.
void Arbol(std::vector<Primitiva>& prim, const std::vector<Punto>& vertices, const std::vector<Cara>* caras,
           int32_t hilos, Bvh& b) {
    const int64_t n = static_cast<int64_t>(prim.size());
    std::vector<int32_t> ids(n);
    for (int64_t i = 0; i < n; ++i) ids[i] = static_cast<int32_t>(i);
    const int32_t nucleos = hilos > 0 ? hilos : std::max<int32_t>(1, NucleosDelProceso());
    const Obra obra{prim, ids, caras ? HOJA_TRIANGULOS : HOJA_CAJAS};
    Nodos dos;
    dos.reserve(static_cast<size_t>(n / 2 + 16));
    dos.resize(1);
    Construir(obra, dos, 0, 0, n, nucleos, 0);
    b.nodos.reserve(dos.size() / 6 + 2);
    b.grupos.reserve(dos.size() / 2 + 2);
    Salida salida{ids, vertices, caras, b.nodos, b.grupos};
    Raiz(dos, salida);
    b.caja = CajaBvh{{dos[0].min[0], dos[0].min[1], dos[0].min[2]}, {dos[0].max[0], dos[0].max[1], dos[0].max[2]}};
    b.nodos.shrink_to_fit();
    b.grupos.shrink_to_fit();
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
    Arbol(prim, vertices, &caras, hilos, b);
    return b;
}

Bvh ConstruirBvhDeCajas(const std::vector<CajaBvh>& cajas, int32_t hilos) {
    Bvh b;
    if (cajas.empty()) return b;
    std::vector<Primitiva> prim(cajas.size());
    for (size_t i = 0; i < cajas.size(); ++i) {
        const CajaBvh& c = cajas[i];
        const float lo[3] = {c.min.x, c.min.y, c.min.z}, hi[3] = {c.max.x, c.max.y, c.max.z};
        prim[i].caja.Incluir(lo), prim[i].caja.Incluir(hi);
        for (int k = 0; k < 3; ++k) prim[i].centro[k] = 0.5f * (lo[k] + hi[k]);
    }
    Arbol(prim, {}, nullptr, hilos, b);
    return b;
}

int64_t BytesDeBvh(const Bvh& b) {
    return static_cast<int64_t>(b.nodos.size() * sizeof(Nodo8) + b.grupos.size() * sizeof(GrupoBvh));
}
