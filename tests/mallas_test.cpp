#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <experimental/simd>
#include <random>
#include <string>
#include <vector>

#include "consola_render.h"
#include "escena_prueba.h"
#include "pelicula_prueba.h"
#include "platform/consola.h"
#include "render/film/buffers.h"
#include "render/passes/reparto.h"
#include "render/passes/trazado.h"
#include "scene/interseccion.h"
#include "scene/interseccion_carriles.h"
#include "scene/interseccion_tabla.h"
#include "scene/malla_esfera.h"
#include "scene/mallas.h"
#include "scene/mallas_escena.h"
#include "un_pase_prueba.h"

namespace {

using prueba_sombreado::EscenaPrueba;
using prueba_sombreado::escena;
namespace simd = std::experimental;

const Material kMate = CrearMaterial({0.5f, 0.5f, 0.5f}, 0.0f, 0.0f, 64.0f);

struct Respuesta {
    int32_t indice;
    Punto impacto;
};

// Every object in index order, the table's then the triangles', each kept
// when its narrowed distance is below the best so far.
Respuesta Llana(Punto origen, Punto objetivo, int32_t excluido) {
    Respuesta r{IntersecEscalar(escena.tabla, r.impacto, origen, objetivo, excluido), {}};
    float mejor = r.indice >= 0 ? DistanciaVectores(origen, r.impacto) : DISTANCIA_MAXIMA;
    const Punto d = VectorDirector(origen, objetivo);
    const MallasEscena& e = escena.mallas;
    for (size_t i = 0; i < e.caras.size(); ++i) {
        const Cara& c = e.caras[i];
        const Punto v0 = e.vertices[c.v[0]];
        const TrianguloBvh tr{v0, RestaVectores(e.vertices[c.v[1]], v0), RestaVectores(e.vertices[c.v[2]], v0)};
        float t;
        const int32_t indice = PRIMER_TRIANGULO + static_cast<int32_t>(i);
        if (indice == excluido || !ChocaTriangulo(origen, d, tr, t)) continue;
        const Punto p = Avanzar(origen, d, t);
        const float distancia = DistanciaVectores(origen, p);
        if (distancia < mejor) mejor = distancia, r = Respuesta{indice, p};
    }
    return r;
}

template <int W>
Respuesta EnCarriles(Punto origen, Punto objetivo, int32_t excluido) {
    using V = simd::fixed_size_simd<double, W>;
    // Every lane carries the ray: each must answer as the scalar search.
    const RayosEnCarriles<V> r{V(origen.x), V(origen.y), V(origen.z), V(objetivo.x), V(objetivo.y), V(objetivo.z),
                               V(double(excluido))};
    const ChoquesEnCarriles<V> c = IntersecCarrilesConMallas(r, escena);
    return Respuesta{static_cast<int32_t>(c.indice[W - 1]), Punto{float(c.hx[W - 1]), float(c.hy[W - 1]), float(c.hz[W - 1])}};
}

bool Iguales(Respuesta a, Respuesta b) {
    return a.indice == b.indice && (a.indice < 0 || std::memcmp(&a.impacto, &b.impacto, sizeof(Punto)) == 0);
}

struct Mallas : EscenaPrueba {
    // The diffuse room with a smooth sphere, a flat one and a loose triangle.
    static void Sala() {
        EscenaPropia(escena, 1);
        std::string error;
        ASSERT_TRUE(AnadirMalla(escena.mallas, MallaEsfera({-300, -500, -1400}, 250, 12, kMate, true), error)) << error;
        ASSERT_TRUE(AnadirMalla(escena.mallas, MallaEsfera({400, 100, -2000}, 300, 8, kMate, false), error)) << error;
        ASSERT_TRUE(AnadirMalla(escena.mallas, MallaDeTriangulo({-900, 900, -2900}, {900, 900, -2900}, {0, -900, -2000}, kMate), error));
        PrepararEscena(escena);
    }
};

}  // namespace

// The scalar search, the dispatched one and the lanes answer as the plain
// search over the table and every triangle: the same object and hit point,
// for rays from the eye, from the light and between random points, with a
// triangle excluded or not.
TEST_F(Mallas, LaBusquedaEsLaLlana) {
    Sala();
    std::mt19937 g(5);
    std::uniform_real_distribution<float> x(-1000.0f, 1000.0f), z(-2950.0f, 2950.0f), pixel(0.0f, 800.0f);
    int enMalla = 0;
    for (int k = 0; k < 4000; ++k) {
        Punto origen = k % 3 == 0 ? escena.foco : k % 3 == 1 ? escena.luces[0].posicion : Punto{x(g), x(g), z(g)};
        const Punto objetivo = k % 3 == 0 ? Punto{escena.esquina.x + pixel(g), escena.esquina.y + 0.75f * pixel(g), escena.esquina.z}
                                          : Punto{x(g), x(g), z(g)};
        int32_t excluido = -1;
        if (k % 2) {
            // From a point on a triangle, which must not meet itself.
            const Respuesta primera = Llana(origen, objetivo, -1);
            if (primera.indice >= PRIMER_TRIANGULO) origen = primera.impacto, excluido = primera.indice;
        }
        const Respuesta esperada = Llana(origen, objetivo, excluido);
        enMalla += esperada.indice >= PRIMER_TRIANGULO;
        const struct {
            const char* forma;
            Respuesta r;
        } formas[] = {
            {"scalar", [&] { Respuesta r{-1, {}}; r.indice = Intersec(escena, r.impacto, origen, objetivo, excluido); return r; }()},
            {"lanes of 1", EnCarriles<1>(origen, objetivo, excluido)},
            {"lanes of 4", EnCarriles<4>(origen, objetivo, excluido)},
            {"lanes of 8", EnCarriles<8>(origen, objetivo, excluido)},
        };
        for (const auto& f : formas)
            ASSERT_TRUE(Iguales(f.r, esperada)) << f.forma << ", ray " << k << ": object " << esperada.indice
                                                << " expected, " << f.r.indice;
    }
    EXPECT_GT(enMalla, 200) << "too few rays met a triangle to tell";
}

// The lanes skip rays that keep out of the box around the meshes; rays that
// only graze it must still be searched. A flat triangle on an axis plane
// (its box has no depth), and alone another a hair in front of the back
// wall, so that the wall's hit ends the rays just past it; rays aimed a
// float step inside and outside their corners and edges, along their
// planes, from near and far: every lane answers as the plain search.
TEST_F(Mallas, LosRayosQueRozanLaCajaSeBuscan) {
    const struct {
        Punto a, b, c;
    } triangulos[] = {{{-200, -200, -1500}, {200, -200, -1500}, {-200, 200, -1500}},
                      {{500, 500, -2949.9f}, {800, 500, -2949.9f}, {500, 800, -2949.9f}}};
    EscenaPropia(escena, 1);
    const Punto origenes[] = {escena.foco, escena.luces[0].posicion, {0, 0, -1499}, {-200, 0, 0}, {-900, -200, -1500},
                              {199, -199, -1400}, {500, 500, 0}};
    const auto paso = [](float x, int k) { return k == 0 ? x : std::nextafter(x, k < 0 ? -INFINITY : INFINITY); };
    for (const auto& t : triangulos) {
        EscenaPropia(escena, 1);
        std::string error;
        ASSERT_TRUE(AnadirMalla(escena.mallas, MallaDeTriangulo(t.a, t.b, t.c, kMate), error)) << error;
        PrepararEscena(escena);
        const auto medio = [](Punto p, Punto q) { return Punto{(p.x + q.x) / 2, (p.y + q.y) / 2, (p.z + q.z) / 2}; };
        const Punto marcas[] = {t.a, t.b, t.c, medio(t.a, t.b), medio(t.a, t.c), medio(t.b, t.c)};
        int casos = 0, enMalla = 0;
        for (const Punto& o : origenes)
            for (const Punto& m : marcas)
                for (int kx = -1; kx <= 1; ++kx)
                    for (int ky = -1; ky <= 1; ++ky) {
                        const Punto objetivo{paso(m.x, kx), paso(m.y, ky), m.z};
                        const Respuesta esperada = Llana(o, objetivo, -1);
                        enMalla += esperada.indice >= PRIMER_TRIANGULO;
                        ++casos;
                        const Respuesta formas[] = {EnCarriles<1>(o, objetivo, -1), EnCarriles<8>(o, objetivo, -1)};
                        for (const Respuesta& r : formas)
                            ASSERT_TRUE(Iguales(r, esperada))
                                << "from " << o.x << "," << o.y << "," << o.z << " to " << objetivo.x << ","
                                << objetivo.y << "," << objetivo.z << ": object " << esperada.indice << " expected, "
                                << r.indice;
                    }
        EXPECT_GT(enMalla, casos / 8) << "too few rays met the triangle at z " << t.a.z << " to tell";
    }
}

// Bad meshes are refused whole; the scene keeps what it had.
TEST_F(Mallas, AnadirRehusaSinTocarLaEscena) {
    Sala();
    const int64_t antes = NumTriangulos(escena.mallas);
    std::string error;
    Malla fuera = MallaDeTriangulo({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, kMate);
    fuera.caras[0].v[2] = 3;
    EXPECT_FALSE(AnadirMalla(escena.mallas, fuera, error));
    EXPECT_EQ(error, "a face indexes outside its mesh");
    EXPECT_FALSE(AnadirMalla(escena.mallas, MallaDeTriangulo({0, 0, 0}, {NAN, 0, 0}, {0, 1, 0}, kMate), error));
    EXPECT_EQ(error, "a vertex is not finite");
    Malla mezcla = MallaDeTriangulo({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, kMate);
    mezcla.normales = {{0, 0, 1}};
    mezcla.caras[0].n[0] = 0;  // one corner with a normal, two without
    EXPECT_FALSE(AnadirMalla(escena.mallas, mezcla, error));
    for (int32_t m = 0; m < MAX_MATERIALES_MALLA; ++m) {
        const Material propio = CrearMaterial({float(m) / 1024, 0, 0}, 0, 0, 1);
        if (!AnadirMalla(escena.mallas, MallaDeTriangulo({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, propio), error)) {
            EXPECT_EQ(error, "more than 256 materials on meshes and triangles");
            break;
        }
    }
    EXPECT_LT(NumTriangulos(escena.mallas), antes + MAX_MATERIALES_MALLA);
    escena.mallas = MallasEscena{};
    PrepararEscena(escena);
    EXPECT_FALSE(escena.tabla.conArboles);
}

// A glowing triangle makes the scene one that glows, as a glowing sphere
// does, so that the rays and the paths add its light; removed, it does not.
TEST_F(Mallas, UnTrianguloQueBrillaHaceBrillarLaEscena) {
    Sala();
    EXPECT_FALSE(escena.emite);
    Material brasa = kMate;
    brasa.emision = Punto{2.0f, 1.0f, 0.0f};
    std::string error;
    ASSERT_TRUE(AnadirMalla(escena.mallas, MallaDeTriangulo({0, 0, -900}, {100, 0, -900}, {0, 100, -900}, brasa), error)) << error;
    PrepararEscena(escena);
    EXPECT_TRUE(escena.emite);
    escena.mallas = MallasEscena{};
    PrepararEscena(escena);
    EXPECT_FALSE(escena.emite);
}

// Flat faces shade with their winding's normal; smooth ones blend their
// vertex normals, which at a corner are that corner's.
TEST_F(Mallas, NormalesDeTriangulo) {
    escena.mallas = MallasEscena{};
    std::string error;
    Malla m = MallaDeTriangulo({0, 0, 0}, {2, 0, 0}, {0, 2, 0}, kMate);
    ASSERT_TRUE(AnadirMalla(escena.mallas, m, error));
    m.normales = {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}};
    m.caras[0].n[0] = 0, m.caras[0].n[1] = 1, m.caras[0].n[2] = 2;
    ASSERT_TRUE(AnadirMalla(escena.mallas, m, error));
    PrepararEscena(escena);
    const struct {
        int32_t triangulo;
        Punto en, normal;
    } casos[] = {
        {0, {0.5f, 0.5f, 0}, {0, 0, 1}},
        {1, {0, 0, 0}, {0, 0, 1}},
        {1, {2, 0, 0}, {1, 0, 0}},
        {1, {1, 1, 0}, {0.70710677f, 0.70710677f, 0}},
        {1, {0.5f, 0.5f, 0}, {0.40824829f, 0.40824829f, 0.81649658f}},
    };
    for (const auto& c : casos) {
        const Punto n = NormalDeTriangulo(escena.mallas, PRIMER_TRIANGULO + c.triangulo, c.en);
        EXPECT_NEAR(n.x, c.normal.x, 1e-6f) << c.triangulo << " at " << c.en.x << "," << c.en.y;
        EXPECT_NEAR(n.y, c.normal.y, 1e-6f) << c.triangulo << " at " << c.en.x << "," << c.en.y;
        EXPECT_NEAR(n.z, c.normal.z, 1e-6f) << c.triangulo << " at " << c.en.x << "," << c.en.y;
    }
    EXPECT_EQ(ObjetoDe(escena, PRIMER_TRIANGULO + 1).tipo, TIPO_TRIANGULO);
    EXPECT_EQ(ObjetoDe(escena, PRIMER_TRIANGULO).material.brillo, 64.0f);
}

namespace {

// The diffuse room with its back wall as two triangles of its material, or
// of another colour.
void Pared(Punto color) {
    EscenaPropia(escena, 1);
    Objeto pared = escena.objetos[0];
    if (color.x >= 0.0f) pared.material = CrearMaterial(color, 0, 0, pared.material.brillo);
    escena.objetos.erase(escena.objetos.begin());
    const float z = pared.plano.punto.z, l = 1100.0f;
    std::string error;
    Malla m = MallaDeTriangulo({-l, -l, z}, {l, -l, z}, {l, l, z}, pared.material);
    m.vertices.push_back({-l, l, z});
    m.caras.push_back(Cara{{0, 2, 3}, {-1, -1, -1}});
    ASSERT_TRUE(AnadirMalla(escena.mallas, m, error)) << error;
    PrepararEscena(escena);
}

void ParedDeTriangulos() { Pared({-1, -1, -1}); }

void Difusa() { EscenaPropia(escena, 1); }
void ParedRoja() { Pared({0.9f, 0.1f, 0.1f}); }

// One pass of paths of 1 from seed 4, in the default mode or with 3 threads,
// with the features.
std::unique_ptr<Pelicula> UnPase(void (*hacer)(), bool repartido) {
    hacer();
    VECES = 1, RECU = 1, NSOM = 1;
    return UnPaseDe(escena, 4, repartido, true);
}

}  // namespace

// Two triangles in place of a plane give its picture, in both modes, but
// for the last bits of their hit points: the same draws land the same way.
// Pixels may differ only where the light test meets the other triangle of
// the shared edge, or where a last bit moves a colour across a level.
TEST_F(Mallas, DosTriangulosPintanComoSuPlano) {
    std::FILE* salida = std::tmpfile();
    consola = salida;
    const int32_t total = TOTAL;
    for (bool repartido : {false, true}) {
        const auto plano = UnPase(Difusa, repartido);
        const auto triangulos = UnPase(ParedDeTriangulos, repartido);
        int distintos = 0, lejos = 0;
        for (int y = 0; y < ALTO; ++y)
            for (int x = 0; x < ANCHO; ++x) {
                const Pixel a = plano->Imagen(x, y), b = triangulos->Imagen(x, y);
                const int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
                distintos += d > 0;
                lejos += d > 2;
            }
        EXPECT_LT(distintos, ANCHO * ALTO / 100) << (repartido ? "3 threads" : "default mode");
        // The features where the wall is seen, left of the top ball.
        const size_t medio = plano->Celda(250, 380);
        EXPECT_EQ(std::memcmp(&plano->albedo.datos[medio], &triangulos->albedo.datos[medio], sizeof(Punto)), 0);
        EXPECT_EQ(std::memcmp(&plano->normal.datos[medio], &triangulos->normal.datos[medio], sizeof(Punto)), 0);
        EXPECT_EQ(triangulos->normal.datos[medio].z, 1.0f);
        EXPECT_LT(lejos, ANCHO * ALTO / 1000) << (repartido ? "3 threads" : "default mode");
        const auto roja = UnPase(ParedRoja, repartido);
        EXPECT_FALSE(MismaImagen(*roja, *triangulos)) << "the triangles are not what is seen";
        // The same workers then render a scene without meshes as before.
        EXPECT_TRUE(MismaImagen(*UnPase(Difusa, repartido), *plano)) << "a scene after a mesh scene";
    }
    consola = stdout;
    std::fclose(salida);
    TOTAL = total;
}
