#include <gtest/gtest.h>

#include <cstdint>
#include <experimental/simd>
#include <memory>
#include <set>
#include <vector>

#include "render/kernel/oleada_carriles.h"
#include "render/kernel/taller.h"
#include "render/sampling/sobol.h"
#include "render/sampling/sorteos.h"

namespace {

struct Grupo {
    const char* nombre;
    uint32_t nodo, grupo, k;
    int dims;
};

constexpr Grupo kGrupos[] = {
    {"jitter", NODO_PRIMARIO, GRUPO_JITTER, 0, 2},
    {"shadow 0 of the primary point", NODO_PRIMARIO, GRUPO_SOMBRA, 0, 3},
    {"shadow 1 of a refracted point", 7, GRUPO_SOMBRA, 1, 3},
    {"segment 0 of a reflected point", 2, GRUPO_SEGMENTO, 0, 3},
    {"segment 1 of a reflected point", 2, GRUPO_SEGMENTO, 1, 3},
    {"segment 9999", 5, GRUPO_SEGMENTO, 9999, 3},
};

// The draws of group g of pixel clave in passes 0 .. n - 1.
std::vector<std::vector<uint32_t>> Puntos(uint32_t clave, const Grupo& g, uint32_t n, uint32_t primero = 0) {
    std::vector<std::vector<uint32_t>> p(n, std::vector<uint32_t>(3));
    for (uint32_t i = 0; i < n; ++i) SorteosSobol<uint32_t>(clave, g.nodo, g.grupo, g.k, primero + i, g.dims, p[i].data());
    return p;
}

}  // namespace

// The first 2^m points of a pixel's group fall one in each interval of
// width 2^-m in every dimension; the jitter's two also one in each
// elementary interval of area 2^-m (a (0, m, 2)-net).
TEST(Sobol, LosPrimerosPuntosEstanEstratificados) {
    const uint64_t semillas[] = {ClaveSobol(1), ClaveSobol(77)};
    for (uint64_t s : semillas)
        for (int32_t pixel : {0, 12345, 479999}) {
            const uint32_t clave = ClaveSobolDePixel(s, pixel);
            for (const Grupo& g : kGrupos) {
                const auto p = Puntos(clave, g, 1024);
                for (const auto& punto : p)
                    for (int d = 0; d < g.dims; ++d) ASSERT_LE(punto[d], 32767u);
                for (int m = 0; m <= 10; ++m) {
                    const uint32_t n = 1u << m;
                    for (int d = 0; d < g.dims; ++d) {
                        std::set<uint32_t> celdas;
                        for (uint32_t i = 0; i < n; ++i) celdas.insert(p[i][d] >> (15 - m));
                        EXPECT_EQ(celdas.size(), n) << g.nombre << ", pixel " << pixel << ", dimension " << d
                                                    << ", first " << n;
                    }
                    if (g.grupo != GRUPO_JITTER) continue;
                    for (int a = 0; a <= m; ++a) {
                        std::set<uint32_t> celdas;
                        for (uint32_t i = 0; i < n; ++i)
                            celdas.insert((p[i][0] >> (15 - a)) << (m - a) | p[i][1] >> (15 - (m - a)));
                        EXPECT_EQ(celdas.size(), n) << "jitter, pixel " << pixel << ", intervals 2^-" << a
                                                    << " by 2^-" << m - a;
                    }
                }
            }
        }
}

// Every pixel, group and seed has a scramble of its own, and past 65536
// passes the points are not those of the first passes again.
TEST(Sobol, CadaPixelGrupoYSemillaElSuyo) {
    std::set<std::vector<uint32_t>> vistos;
    int casos = 0;
    for (uint32_t semilla : {1u, 2u})
        for (int32_t pixel : {0, 1, 800, 479999})
            for (const Grupo& g : kGrupos)
                for (uint32_t primero : {0u, 65536u}) {
                    std::vector<uint32_t> v;
                    for (const auto& punto : Puntos(ClaveSobolDePixel(ClaveSobol(semilla), pixel), g, 4, primero))
                        v.insert(v.end(), punto.begin(), punto.begin() + 2);
                    vistos.insert(v);
                    ++casos;
                }
    EXPECT_EQ(vistos.size(), size_t(casos));
}

namespace {

// SobolEnTabla at one packet width against each point's own draws.
template <int W>
int FallosDeTabla(Taller& t, const PaseOleada& p, int32_t a, int32_t b, uint32_t grupo, int dims) {
    oleada::SobolEnTabla<std::experimental::fixed_size_simd<double, W>>(t, p, a, b, grupo, dims, t.adelantados);
    int fallos = 0;
    for (int32_t k = a; k < b; ++k) {
        uint32_t propios[3];
        SorteosSobol<uint32_t>(t.sobolClave[k], t.sobolNodo[k], grupo, 0u, p.punto, dims, propios);
        for (int d = 0; d < dims; ++d) fallos += t.adelantados[d][k] != double(propios[d]);
    }
    return fallos;
}

}  // namespace

// The draws a stage makes ahead for all its points, step by step over many
// lanes, are each point's own, at every width, from any first point to any
// last (partial packets included), in passes of both halves of the index.
TEST(Sobol, LosSorteosAdelantadosSonLosDeCadaPunto) {
    auto t = std::make_unique<Taller>();
    for (int32_t k = 0; k < CAP_NODOS; ++k) {
        t->sobolClave[k] = ClaveSobolDePixel(ClaveSobol(3), k * 7);
        t->sobolNodo[k] = static_cast<uint32_t>(k % 15 + 1);
    }
    const struct {
        int32_t a, b;
    } rangos[] = {{0, 1}, {3, 17}, {5, 200}, {0, CAP_NODOS - MAX_CARRILES}};
    const struct {
        uint32_t grupo;
        int dims;
    } grupos[] = {{GRUPO_JITTER, 2}, {GRUPO_SOMBRA, 3}, {GRUPO_SEGMENTO, 3}};
    for (uint32_t punto : {0u, 12345u, 70000u})
        for (const auto& r : rangos)
            for (const auto& g : grupos) {
                const auto pase_ = std::make_unique<PaseOleada>();  // too large for a stack
                PaseOleada& p = *pase_;
                p.punto = punto;
                const int fallos[] = {FallosDeTabla<1>(*t, p, r.a, r.b, g.grupo, g.dims),
                                      FallosDeTabla<2>(*t, p, r.a, r.b, g.grupo, g.dims),
                                      FallosDeTabla<4>(*t, p, r.a, r.b, g.grupo, g.dims),
                                      FallosDeTabla<8>(*t, p, r.a, r.b, g.grupo, g.dims)};
                for (int w = 0; w < 4; ++w)
                    EXPECT_EQ(fallos[w], 0) << "width " << (1 << w) << ", points " << r.a << " to " << r.b
                                            << ", group " << g.grupo << ", pass index " << punto;
            }
}
