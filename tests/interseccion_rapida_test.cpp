#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "interseccion_literal.h"
#include "platform/cpu.h"
#include "scene/arbol_acotados.h"
#include "scene/escena.h"
#include "scene/formas.h"
#include "scene/interseccion.h"
#include "scene/interseccion_carriles.h"
#include "scene/interseccion_tabla.h"
#include "tabla_prueba.h"

namespace {

using Busqueda = int32_t (*)(const Escena&, Punto&, Punto, Punto, int32_t);

struct Rayo {
    Punto origen, objetivo;
    int32_t excluido;
};

using BusquedaDeVarios = void (*)(const Escena&, const Rayo*, int32_t, int32_t*, Punto*);


// The loose rays W at a time in the lanes of one search, or K packets of W
// searched side by side. A short last group fills its spare lanes with its
// first ray, whose answers are dropped. With an origin, the rays all start
// there and its terms are made beforehand.
template <int W, int K = 1>
void BuscarEnCarriles(const Escena& escena, const Rayo* rayos, int32_t n, int32_t* indices, Punto* impactos,
                      const OrigenComun* origen) {
    using V = simd::fixed_size_simd<double, W>;
    for (int32_t k0 = 0; k0 < n; k0 += W * K) {
        alignas(64) double c[K][7][W];
        RayosEnCarriles<V> carriles[K];
        for (int j = 0; j < K; ++j) {
            for (int l = 0; l < W; ++l) {
                const int32_t k = k0 + j * W + l;
                const Rayo& r = rayos[k < n ? k : k0];
                c[j][0][l] = r.origen.x, c[j][1][l] = r.origen.y, c[j][2][l] = r.origen.z;
                c[j][3][l] = r.objetivo.x, c[j][4][l] = r.objetivo.y, c[j][5][l] = r.objetivo.z;
                c[j][6][l] = r.excluido;
            }
            const auto cargar = [&](int d) { return V(c[j][d], simd::vector_aligned); };
            carriles[j] = RayosEnCarriles<V>{cargar(0), cargar(1), cargar(2), cargar(3), cargar(4), cargar(5), cargar(6)};
        }
        ChoquesEnCarriles<V> h[K];
        IntersecPaquetesConMallas<K>(carriles, escena, origen, h);
        for (int j = 0; j < K; ++j) {
            h[j].indice.copy_to(c[j][0], simd::vector_aligned);
            h[j].hx.copy_to(c[j][1], simd::vector_aligned);
            h[j].hy.copy_to(c[j][2], simd::vector_aligned);
            h[j].hz.copy_to(c[j][3], simd::vector_aligned);
            for (int l = 0; l < W && k0 + j * W + l < n; ++l) {
                const int32_t k = k0 + j * W + l, i = static_cast<int32_t>(c[j][0][l]);
                indices[k] = i;
                if (i >= 0) impactos[k] = Punto{float(c[j][1][l]), float(c[j][2][l]), float(c[j][3][l])};
            }
        }
    }
}

template <int W, int K = 1>
void EnCarriles(const Escena& e, const Rayo* rayos, int32_t n, int32_t* indices, Punto* impactos) {
    BuscarEnCarriles<W, K>(e, rayos, n, indices, impactos, nullptr);
}

// The rays of each origin together, from that origin's terms; rays that
// exclude an object go alone, as the common-origin rays never exclude one.
template <int W, int K = 1>
void EnCarrilesDesde(const Escena& e, const Rayo* rayos, int32_t n, int32_t* indices, Punto* impactos) {
    std::vector<bool> hecho(n, false);
    for (int32_t a = 0; a < n; ++a) {
        if (hecho[a]) continue;
        if (rayos[a].excluido >= 0) {
            BuscarEnCarriles<W>(e, rayos + a, 1, indices + a, impactos + a, nullptr);
            continue;
        }
        const Punto origen = rayos[a].origen;
        static OrigenComun o;  // too large for a stack
        PrepararOrigen(o, e.tabla, origen);
        std::vector<Rayo> grupo;
        std::vector<int32_t> posiciones;
        for (int32_t k = a; k < n; ++k)
            if (!hecho[k] && rayos[k].excluido < 0 && std::memcmp(&rayos[k].origen, &origen, sizeof origen) == 0) {
                hecho[k] = true;
                grupo.push_back(rayos[k]);
                posiciones.push_back(k);
            }
        std::vector<int32_t> i(grupo.size());
        std::vector<Punto> h(grupo.size());
        for (size_t k = 0; k < grupo.size(); ++k) h[k] = impactos[posiciones[k]];
        BuscarEnCarriles<W, K>(e, grupo.data(), static_cast<int32_t>(grupo.size()), i.data(), h.data(), &o);
        for (size_t k = 0; k < grupo.size(); ++k) indices[posiciones[k]] = i[k], impactos[posiciones[k]] = h[k];
    }
}

// A form searches one ray at a time, or many in the lanes of one search;
// the table's alone, or the hierarchies after it too (entera).
struct Forma {
    const char* nombre;
    Busqueda buscar;
    BusquedaDeVarios buscarVarios;
    bool entera = false;
};

std::vector<Forma> Formas() {
    const Busqueda escalar = [](const Escena& e, Punto& h, Punto o, Punto t, int32_t x) {
        return IntersecEscalar(e.tabla, h, o, t, x);
    };
    std::vector<Forma> formas{{"scalar", escalar, nullptr},
                              {"dispatched", Intersec, nullptr, true},
                              {"lanes of 1", nullptr, EnCarriles<1>, true},
                              {"lanes of 2", nullptr, EnCarriles<2>, true},
                              {"lanes of 4", nullptr, EnCarriles<4>, true},
                              {"lanes of 8", nullptr, EnCarriles<8>, true},
                              {"two packets of 1", nullptr, EnCarriles<1, 2>, true},
                              {"two packets of 8", nullptr, EnCarriles<8, 2>, true},
                              {"lanes of 1 from one origin", nullptr, EnCarrilesDesde<1>, true},
                              {"lanes of 4 from one origin", nullptr, EnCarrilesDesde<4>, true},
                              {"two packets of 8 from one origin", nullptr, EnCarrilesDesde<8, 2>, true}};
    return formas;
}

constexpr Punto kCentinela{-123.5f, 456.25f, 7e30f};

bool MismosBits(Punto a, Punto b) { return std::memcmp(&a, &b, sizeof(Punto)) == 0; }

std::string Texto(Punto p) {
    char s[96];
    std::snprintf(s, sizeof s, "(%a, %a, %a)", p.x, p.y, p.z);
    return s;
}

// The answers of a form for all the rays, each hit point starting as c.
// Rays searched together are taken in a shuffled order, so that every kind
// of ray shares its lanes with every other kind; the calls of several rays take 1 to 16
// rays in turn, so every way a call can end short of full lanes is met.
void Buscar(const Escena& e, const Forma& f, const std::vector<Rayo>& rayos, Punto c, std::vector<int32_t>& indices,
            std::vector<Punto>& impactos) {
    const size_t n = rayos.size();
    indices.assign(n, -7);
    impactos.assign(n, c);
    if (f.buscar) {
        for (size_t k = 0; k < n; ++k) indices[k] = f.buscar(e, impactos[k], rayos[k].origen, rayos[k].objetivo, rayos[k].excluido);
        return;
    }
    std::vector<size_t> orden(n);
    for (size_t k = 0; k < n; ++k) orden[k] = k;
    std::shuffle(orden.begin(), orden.end(), std::mt19937(n));
    std::vector<Rayo> sueltos(n);
    for (size_t k = 0; k < n; ++k) sueltos[k] = {rayos[orden[k]].origen, rayos[orden[k]].objetivo, rayos[orden[k]].excluido};
    std::vector<int32_t> i(n, -7);
    std::vector<Punto> h(n, c);
    for (size_t k0 = 0, largo = 1; k0 < n; k0 += largo, largo = largo % 16 + 1)
        f.buscarVarios(e, &sueltos[k0], int32_t(std::min<size_t>(largo, n - k0)), &i[k0], &h[k0]);
    for (size_t k = 0; k < n; ++k) indices[orden[k]] = i[k], impactos[orden[k]] = h[k];
}

// Every form against the plain search on the same rays: the same index and
// the hit point to the bit (the caller's point untouched on a miss). Counts
// the disagreements and tells the first.
// The plain search knows the described kinds alone: the table's own scalar
// search, one ray at a time, is the reference for the others (their tests
// stand against long-double references in formas_test).
void Comparar(const Escena& e, const std::vector<Rayo>& rayos, const char* escena, bool llana = true) {
    std::vector<int32_t> literales(rayos.size());
    std::vector<Punto> esperados(rayos.size(), kCentinela);
    for (size_t k = 0; k < rayos.size(); ++k)
        literales[k] = llana ? IntersecLiteral(esperados[k], rayos[k].origen, rayos[k].objetivo, rayos[k].excluido)
                             : IntersecEscalar(e.tabla, esperados[k], rayos[k].origen, rayos[k].objetivo, rayos[k].excluido);
    const TablaBusqueda& t = e.tabla;
    for (const Forma& f : Formas()) {
        if (t.conArboles && !f.entera) continue;  // the spheres are left to their hierarchy
        std::vector<int32_t> indices;
        std::vector<Punto> impactos;
        Buscar(e, f, rayos, kCentinela, indices, impactos);
        int fallos = 0;
        std::string primero;
        for (size_t k = 0; k < rayos.size(); ++k) {
            const Rayo& r = rayos[k];
            const Punto esperado = esperados[k];
            const int32_t i = literales[k];
            const int32_t j = indices[k];
            const Punto real = impactos[k];
            if (i == j && MismosBits(esperado, real)) continue;
            if (fallos++ == 0)
                primero = "from " + Texto(r.origen) + " to " + Texto(r.objetivo) + " excluding " +
                          std::to_string(r.excluido) + ": " + std::to_string(i) + " at " + Texto(esperado) +
                          " expected, " + std::to_string(j) + " at " + Texto(real);
        }
        EXPECT_EQ(fallos, 0) << escena << ", " << f.nombre << " search, of " << rayos.size() << " rays; first "
                             << primero;
    }
}

class Azar {
public:
    explicit Azar(uint32_t semilla) : g_(semilla) {}
    float Uniforme(float a, float b) { return std::uniform_real_distribution<float>(a, b)(g_); }
    int Entero(int a, int b) { return std::uniform_int_distribution<int>(a, b)(g_); }
    Punto EnCaja(float lado, float hondo) {
        return {Uniforme(-lado, lado), Uniforme(-lado, lado), Uniforme(-hondo, hondo)};
    }
    // Small whole numbers: zeros of both signs, axis directions, parallel rays and ties.
    float Redondo(int k) {
        const int v = Entero(-k, k);
        return v == 0 && Entero(0, 1) ? -0.0f : float(v);
    }
    Punto Redondo3(int k) { return {Redondo(k), Redondo(k), Redondo(k)}; }
    Punto Direccion() {
        for (;;) {
            const Punto d{Uniforme(-1, 1), Uniforme(-1, 1), Uniforme(-1, 1)};
            if (ModuloVector(d) > 0.01f) return d;
        }
    }

private:
    std::mt19937 g_;
};

// Rays of a built-in scene (box half-depth hondo): from anywhere to anywhere,
// from the eye across the picture and to the box's corners, origin equal to
// target, and chains that start each ray at the last hit, excluding its object.
std::vector<Rayo> RayosDeEscena(const Escena& e, float hondo, uint32_t semilla) {
    Azar g(semilla);
    std::vector<Rayo> rayos;
    for (int k = 0; k < 20000; ++k) {
        rayos.push_back({g.EnCaja(1000, hondo), g.EnCaja(1000, hondo), -1});                // inside, inside
        rayos.push_back({g.EnCaja(1000, hondo), g.EnCaja(4000, 4000), g.Entero(-1, 9)});   // inside, anywhere
        rayos.push_back({g.EnCaja(5000, 5000), g.EnCaja(5000, 5000), g.Entero(-1, 9)});    // outside too
        const Punto p = g.EnCaja(1500, hondo + 500);
        rayos.push_back({p, p, g.Entero(-1, 8)});
        rayos.push_back({g.Redondo3(3), g.Redondo3(3), -1});
    }
    for (int y = 0; y < 600; y += 3)
        for (int x = 0; x < 800; x += 3)
            rayos.push_back({e.foco, {e.esquina.x + x + g.Uniforme(0, 1), e.esquina.y + y + g.Uniforme(0, 1), e.esquina.z}, -1});
    for (float x : {-1000.0f, 0.0f, 1000.0f})
        for (float y : {-1000.0f, 0.0f, 1000.0f})
            for (float z : {-hondo, 0.0f, hondo}) rayos.push_back({e.foco, {x, y, z}, -1});
    for (int k = 0; k < 20000; ++k) {
        Punto P = g.EnCaja(900, hondo - 100);
        int32_t objeto = -1;
        for (int vuelta = 0; vuelta < 6; ++vuelta) {
            const Punto objetivo = SumaVectores(P, g.Direccion());
            rayos.push_back({P, objetivo, objeto});
            Punto H;
            objeto = IntersecLiteral(H, P, objetivo, objeto);
            if (objeto < 0) break;
            P = H;
        }
    }
    return rayos;
}

// The table in the described globals, which the plain search reads, and
// the scene taken from them, prepared. The globals are put back, as the
// tests of one process (Windows) see them after these.
class BusquedaRapida : public TablaPrueba {
protected:
    void SetUp() override {
        std::copy(objetos, objetos + MAX_OBJETOS, guardados_.begin());
        guardado_ = numObj;
    }
    void TearDown() override {
        std::copy(guardados_.begin(), guardados_.end(), objetos);
        numObj = guardado_;
    }
    void Poner(const std::vector<Objeto>& lista, int32_t n) {
        for (size_t i = 0; i < lista.size(); ++i) objetos[i] = lista[i];
        numObj = n;
        TomarTabla(escena);
    }
    void Comparar(const std::vector<Rayo>& rayos, const char* nombre, bool llana = true) {
        ::Comparar(escena, rayos, nombre, llana);
    }

private:
    std::vector<Objeto> guardados_ = std::vector<Objeto>(MAX_OBJETOS);
    int32_t guardado_ = 0;
};

const Material kMate = CrearMaterial({1, 1, 1}, 0, 0, 1);

Objeto Plano_(Punto p, Punto d1, Punto d2) { return CrearObjetoP(CrearPlano(p, d1, d2, {0, 0, 1}), kMate); }
Objeto Bola(Punto c, float r) { return CrearObjetoE(CrearEsfera(c, r), kMate); }
Objeto Cuadro_(Punto p, Punto u, Punto v) { return CrearObjetoCuadro(CrearCuadro(p, u, v), kMate); }
Objeto Disco_(Punto c, Punto n, float r) { return CrearObjetoDisco(Disco{c, n, r}, kMate); }
Objeto Otro(int32_t tipo) {
    Objeto o = Bola({0, 0, 0}, 5);
    o.tipo = tipo;
    return o;
}

// Short rays near the objects of a small scene, excluding each index in turn.
std::vector<Rayo> RayosCercanos(uint32_t semilla) {
    Azar g(semilla);
    std::vector<Rayo> rayos;
    for (int k = 0; k < 4000; ++k) {
        rayos.push_back({g.EnCaja(20, 20), g.EnCaja(20, 20), g.Entero(-1, 9)});
        rayos.push_back({g.Redondo3(4), g.Redondo3(4), g.Entero(-1, 9)});
        const Punto p = g.Redondo3(12);
        rayos.push_back({p, p, -1});
    }
    // Not-a-number and infinite coordinates, in the origin or the target.
    const float raros[] = {NAN, -NAN, INFINITY, -INFINITY, 3.4e38f};
    for (int k = 0; k < 400; ++k) {
        Punto o = g.EnCaja(20, 20), t = g.EnCaja(20, 20);
        float* c = k % 2 ? &o.x : &t.x;
        c[g.Entero(0, 2)] = raros[g.Entero(0, 4)];
        rayos.push_back({o, t, g.Entero(-1, 9)});
    }
    return rayos;
}

}  // namespace

TEST_F(BusquedaRapida, EscenasPropiasComoLaBusquedaLlana) {
    EscenaPropia(escena, 1);
    Comparar(RayosDeEscena(escena, 2950, 11), "diffuse scene");
    EscenaPropia(escena, 0);
    Comparar(RayosDeEscena(escena, 2500, 12), "mirrors scene");
}

TEST_F(BusquedaRapida, EscenasRarasComoLaBusquedaLlana) {
    const struct {
        const char* nombre;
        std::vector<Objeto> objetos;
        int32_t n;
    } escenas[] = {
        {"empty", {}, 0},
        {"negative count", {Bola({0, 0, 0}, 5)}, -3},
        {"count past the table", {Bola({0, 0, 0}, 5), Plano_({0, 0, -5}, {1, 0, 0}, {0, 1, 0})}, MAX_OBJETOS + 31},
        {"nine spheres: three groups, no planes",
         {Bola({0, 0, 0}, 5), Bola({0, 0, 0}, 5), Bola({3, 0, 0}, 2), Bola({-3, 0, 0}, 2), Bola({0, 3, 0}, 0),
          Bola({0, -3, 0}, -2), Bola({0, 0, -8}, 1), Bola({0, 0, 8}, 1), Bola({1e30f, 0, 0}, 1e30f)},
         9},
        {"nine planes",
         {Plano_({0, 0, -5}, {1, 0, 0}, {0, 1, 0}), Plano_({5, 5, -5}, {0, 1, 0}, {1, 0, 0}),
          Plano_({0, 0, 5}, {2, 0, 0}, {1, 1, 0}), Plano_({3, 0, 0}, {0, 0, 0}, {0, 1, 0}),
          Plano_({0, 4, 0}, {1, 0, 0}, {3, 0, 0}), Plano_({0, -4, 0}, {1, 0, 0}, {0, 0, 1}),
          Plano_({-3, 0, 0}, {0, 1, 1}, {0, 1, -1}), Plano_({0, 0, -999999}, {1, 0, 0}, {0, 1, 0}),
          Plano_({1, 1, 1}, {1e-30f, 0, 0}, {0, 1e30f, 0})},
         9},
        {"mixed order, other kinds between",
         {Bola({0, 0, -5}, 1), Otro(7), Plano_({0, 0, -5}, {1, 0, 0}, {0, 1, 0}), Otro(-1), Bola({0, 0, -5}, 1),
          Plano_({0, -1, 0}, {1, 0, 0}, {0, 0, 1}), Bola({2, 0, 0}, 2), Otro(2), Plano_({0, 0, -4}, {0, 1, 0}, {1, 0, 0})},
         9},
        {"one sphere and one plane touching", {Plano_({0, -2, 0}, {1, 0, 0}, {0, 0, 1}), Bola({0, 0, 0}, 2)}, 2},
        {"at the far limit, a sixteenth apart",
         {Plano_({0, 0, -999999}, {1, 0, 0}, {0, 1, 0}), Plano_({0, 0, -999998.9375f}, {0, 1, 0}, {1, 0, 0}),
          Plano_({0, 0, 999995.0625f}, {1, 0, 0}, {0, 1, 0}), Bola({0, 0, -1000000}, 1.0625f),
          Bola({0, 999999, 0}, 0.0625f), Plano_({999998, 0, 0}, {0, 1, 0}, {0, 0, 1})},
         6},
    };
    // Past the listed objects, objects of another kind: a count past the
    // table reaches them and no further.
    std::fill(objetos, objetos + MAX_OBJETOS, Otro(7));
    uint32_t semilla = 100;
    for (const auto& e : escenas) {
        Poner(e.objetos, e.n);
        Comparar(RayosCercanos(semilla++), e.nombre);
    }
}

// Spheres and rays scaled to the ends of the float range, where the
// squares and the discriminant would leave the normal doubles first: tiny
// and subnormal coordinates, and coordinates near the largest float.
TEST_F(BusquedaRapida, EsferasEnLosExtremosDelRango) {
    const auto escalar = [](Punto p, float s) { return Punto{p.x * s, p.y * s, p.z * s}; };
    for (const float s : {0x1p-149f, 0x1p-140f, 1e-38f, 1e-20f, 1.0f, 1e20f, 1e36f, 0x1p126f}) {
        Azar g(7);
        std::vector<Objeto> lista;
        for (int i = 0; i < 6; ++i)
            lista.push_back(Bola(escalar(g.Redondo3(3), s), float(g.Entero(0, 3)) * s));
        lista.push_back(Plano_(escalar({0, 0, -4}, s), {1, 0, 0}, {0, 1, 0}));
        Poner(lista, int32_t(lista.size()));
        std::vector<Rayo> rayos;
        for (const Rayo& r : RayosCercanos(300)) rayos.push_back({escalar(r.origen, s), escalar(r.objetivo, s), r.excluido});
        for (int k = 0; k < 4000; ++k)  // short and long rays from each sphere's centre and surface
            rayos.push_back({escalar(g.Redondo3(3), s), escalar(g.EnCaja(4, 4), s), g.Entero(-1, 6)});
        Comparar(rayos, ("scale " + Texto({s, s, s})).c_str());
    }
}

// Random small tables of spheres, planes and other kinds, met by random rays.
TEST_F(BusquedaRapida, TablasAlAzarComoLaBusquedaLlana) {
    Azar g(2024);
    int fallidas = 0;
    for (int tabla = 0; tabla < 300; ++tabla) {
        std::vector<Objeto> lista;
        // Mostly small tables, now and then as many objects as planes may be.
        const int n = tabla % 50 == 49 ? MAX_PLANOS : g.Entero(1, 2 * OBJETOS_PROPIOS);
        for (int i = 0; i < n; ++i) {
            const int clase = g.Entero(0, 9);
            if (clase < 5)
                lista.push_back(Plano_(g.Redondo3(10), g.Redondo3(2), g.Redondo3(2)));
            else if (clase < 9)
                lista.push_back(Bola(g.Redondo3(10), float(g.Entero(0, 6))));
            else
                lista.push_back(Otro(g.Entero(2, 5)));
        }
        Poner(lista, n);
        Comparar(RayosCercanos(5000 + tabla), ("random table " + std::to_string(tabla)).c_str());
        if (HasFailure() && ++fallidas > 3) break;  // the first few tell enough
    }
}

// Random small tables of every kind, quads and disks among planes and
// spheres (the same ones twice now and then, for ties), against the scalar
// search: the lanes and the hierarchies give its answers to the bit.
TEST_F(BusquedaRapida, TablasAlAzarDeTodasLasFormas) {
    Azar g(3033);
    int otras = 0;
    for (int tabla = 0; tabla < 200; ++tabla) {
        std::vector<Objeto> lista;
        const int n = g.Entero(1, 2 * OBJETOS_PROPIOS);
        for (int i = 0; i < n; ++i) {
            const int clase = g.Entero(0, 9);
            if (i > 0 && clase == 0)
                lista.push_back(lista[g.Entero(0, i - 1)]);
            else if (clase < 3)
                lista.push_back(Cuadro_(g.Redondo3(8), g.Redondo3(4), g.Redondo3(4)));
            else if (clase < 6)
                lista.push_back(Disco_(g.Redondo3(8), g.Redondo3(2), float(g.Entero(1, 5))));
            else if (clase < 8)
                lista.push_back(Plano_(g.Redondo3(10), g.Redondo3(2), g.Redondo3(2)));
            else
                lista.push_back(Bola(g.Redondo3(10), float(g.Entero(0, 6))));
        }
        Poner(lista, n);
        otras += !escena.tabla.soloDescritas;
        Comparar(RayosCercanos(9000 + tabla), ("random table of every kind " + std::to_string(tabla)).c_str(), false);
        if (HasFailure()) break;
    }
    EXPECT_GT(otras, 150) << "tables with quads or disks";
}

// A few hundred spheres, some of them copies of others (ties the lower index
// must win), with two planes among them, in their hierarchy: every search
// that ends in it, and each instruction set's form of the hierarchy's
// search, against the plain one on rays from afar, from inside and from the
// surfaces, excluding objects now and then.
TEST_F(BusquedaRapida, MuchasEsferasComoLaBusquedaLlana) {
    Azar g(77);
    std::vector<Objeto> lista;
    for (int i = 0; i < 240; ++i) {
        if (i == 17 || i == 130) lista.push_back(Plano_(g.Redondo3(10), g.Redondo3(2), g.Redondo3(2)));
        else if (i % 9 == 8) lista.push_back(lista[g.Entero(0, i - 1)]);
        else lista.push_back(Bola(g.EnCaja(300, 300), g.Uniforme(0.5f, 60.0f)));
    }
    Poner(lista, int32_t(lista.size()));
    ASSERT_TRUE(escena.tabla.conArboles);
    ASSERT_FALSE(escena.arbol.bvh.nodos.empty());
    std::vector<Rayo> rayos = RayosCercanos(91);
    for (int k = 0; k < 6000; ++k) {
        const int32_t i = g.Entero(0, int32_t(lista.size()) - 1);
        const Objeto& o = lista[i];
        const Punto desde = o.tipo == TIPO_ESFERA
                                ? SumaVectores(o.esfera.centro, VectorPorEscalar(g.Direccion(), Punto{o.esfera.radio, o.esfera.radio, o.esfera.radio}))
                                : g.EnCaja(300, 300);
        rayos.push_back({desde, g.EnCaja(400, 400), k % 3 == 0 ? -1 : i});
        rayos.push_back({g.EnCaja(3000, 3000), g.EnCaja(300, 300), -1});
        rayos.push_back({g.EnCaja(300, 300), g.EnCaja(300, 300), g.Entero(-1, 239)});
    }
    Comparar(rayos, "many spheres");
    using Busca = ChoqueArbol (*)(const ArbolAcotados&, Punto, Punto, float, int32_t, int32_t);
    std::vector<std::pair<const char*, Busca>> formas{{"generic", AcotadoMasCercaBase}};
#if ZORV_CON_AVX2
    if (UsarAvx2()) formas.push_back({"AVX2", AcotadoMasCercaAvx2});
#endif
    for (const auto& [nombre, forma] : formas) {
        int fallos = 0;
        for (const Rayo& r : rayos) {
            const Punto d = VectorDirector(r.origen, r.objetivo);
            // Against no table hit, and against one all spheres beyond it lose to.
            for (const auto& [mejor, indice] : {std::pair{DISTANCIA_MAXIMA, -1}, std::pair{250.0f, 130}}) {
                const ChoqueArbol a = AcotadoMasCercaTodos(escena.arbol, r.origen, d, mejor, indice, r.excluido);
                const ChoqueArbol b = forma(escena.arbol, r.origen, d, mejor, indice, r.excluido);
                fallos += a.indice != b.indice || (a.indice >= 0 && !MismosBits(a.impacto, b.impacto));
            }
        }
        EXPECT_EQ(fallos, 0) << nombre;
    }
}

// Thousands of bounded objects, spheres with quads and disks among them,
// and two planes: the table's search ends at the last plane and the
// hierarchy holds the rest, against the whole table searched plainly, on
// rays from afar and from the spheres' surfaces.
TEST_F(BusquedaRapida, MilesDeEsferasComoLaTablaLlana) {
    Azar g(4096);
    std::vector<Objeto> lista;
    for (int i = 0; i < 4096; ++i)
        lista.push_back(i == 5 || i == 2000 ? Plano_(g.Redondo3(10), g.Redondo3(2), g.Redondo3(2))
                        : i % 7 == 3        ? Cuadro_(g.EnCaja(3000, 3000), g.EnCaja(80, 80), g.EnCaja(80, 80))
                        : i % 7 == 5        ? Disco_(g.EnCaja(3000, 3000), g.EnCaja(1, 1), g.Uniforme(1.0f, 80.0f))
                                            : Bola(g.EnCaja(3000, 3000), g.Uniforme(1.0f, 80.0f)));
    std::vector<Rayo> rayos;
    for (int k = 0; k < 6000; ++k) {
        const int32_t i = g.Entero(0, 4095);
        if (lista[i].tipo != TIPO_ESFERA) continue;
        const Esfera& e = lista[i].esfera;
        const Punto superficie = SumaVectores(e.centro, VectorPorEscalar(g.Direccion(), Punto{e.radio, e.radio, e.radio}));
        rayos.push_back({superficie, g.EnCaja(3000, 3000), k % 3 == 0 ? -1 : i});
        rayos.push_back({g.EnCaja(6000, 6000), g.EnCaja(3000, 3000), -1});
    }
    const auto buscar = [&](int32_t umbral) {
        escena.umbralArbol = umbral;
        Poner(lista, int32_t(lista.size()));
        std::vector<std::pair<int32_t, Punto>> r;
        for (const Rayo& y : rayos) {
            Punto h{};
            const int32_t i = Intersec(escena, h, y.origen, y.objetivo, y.excluido);
            r.push_back({i, i >= 0 ? h : Punto{}});
        }
        return r;
    };
    const auto arbol = buscar(UMBRAL_ARBOL);
    EXPECT_TRUE(escena.tabla.conArboles);
    EXPECT_EQ(escena.tabla.n, 2001);
    const auto llana = buscar(MAX_OBJETOS);
    int fallos = 0, choques = 0;
    for (size_t k = 0; k < rayos.size(); ++k) {
        fallos += arbol[k].first != llana[k].first || !MismosBits(arbol[k].second, llana[k].second);
        choques += llana[k].first > 5 && llana[k].first != 2000;
    }
    EXPECT_EQ(fallos, 0);
    EXPECT_GT(choques, int(rayos.size()) / 10);
}

// The squared distance the fast search checks the limit against: the first
// one whose narrowed root reaches it.
TEST(LimiteDeDistancia, CuadradoMaximoEsElPrimeroQueLlega) {
    const double T = CuadradoMaximo();
    EXPECT_GE(static_cast<float>(std::sqrt(T)), DISTANCIA_MAXIMA);
    EXPECT_LT(static_cast<float>(std::sqrt(std::nextafter(T, 0.0))), DISTANCIA_MAXIMA);
    Escena e;
    PrepararEscena(e);
    EXPECT_EQ(e.tabla.cuadradoMaximo, T);
}
