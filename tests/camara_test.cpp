// The camera a user moves in the window: its moves, the text a checkpoint
// keeps of it, the scene-file camera P prints, and the render that starts
// again from it.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "app/dialogo.h"
#include "pelicula_prueba.h"
#include "platform/aleatorio.h"
#include "platform/consola.h"
#include "render/passes/trazado.h"
#include "scene/ajustes.h"
#include "scene/camara_libre.h"
#include "scene/escena_fichero.h"

namespace {

double Distancia(Punto a, Punto b) { return std::hypot(double(a.x) - b.x, double(a.y) - b.y, double(a.z) - b.z); }

Encuadre Propia() {
    Escena e;
    EscenaPropia(e, 1);
    return CamaraDeEscena(e, ANCHO_ESCENAS, ALTO_ESCENAS);
}

}  // namespace

// The built-in scenes' camera as a look_at one looks the very way, and the
// renderer's eye lands at the very distance from the image plane.
TEST(Camara, LaDeLaEscenaComoLookAt) {
    const Encuadre c = Propia();
    EXPECT_EQ(c.ojo.z, 693.0f);
    EXPECT_NEAR(c.w[2], 1.0, 1e-12);
    EXPECT_NEAR(Giro(c, ALTO_ESCENAS).distancia, 693.0, 1e-3);
    const RayoDeVista centro = RayoDePixel(c, ANCHO_ESCENAS, ALTO_ESCENAS, 400, 300);
    EXPECT_NEAR(centro.objetivo.x, 0.0, 1e-3);
    EXPECT_NEAR(centro.objetivo.z, 0.0, 1e-3);
    const RayoDeVista esquina = RayoDePixel(c, ANCHO_ESCENAS, ALTO_ESCENAS, 0, 0);
    EXPECT_NEAR(esquina.objetivo.x, -400.0, 1e-3);
    EXPECT_NEAR(esquina.objetivo.y, -300.0, 1e-3);
}

// Each move does what its name says and nothing else: an orbit keeps both
// points' distances to its centre, a pan keeps the direction, a dolly the
// target, a flight the distance between eye and target.
TEST(Camara, CadaMovimiento) {
    const Punto pivote{0, 0, -2000};
    const Encuadre antes = Propia();
    Encuadre c = antes;
    Orbitar(c, pivote, 0.3, 0.2);
    EXPECT_NEAR(Distancia(c.ojo, pivote), Distancia(antes.ojo, pivote), 1e-2);
    EXPECT_NEAR(Distancia(c.mira, pivote), Distancia(antes.mira, pivote), 1e-2);
    EXPECT_GT(Distancia(c.ojo, antes.ojo), 100.0);
    // Never over the top: the pitch stops short of the up direction.
    for (int i = 0; i < 40; ++i) Orbitar(c, pivote, 0.0, 0.2);
    EXPECT_LT(std::abs(c.w[1]), 0.996);

    c = antes;
    Desplazar(c, pivote, ALTO_ESCENAS, 10, 0);
    EXPECT_LT(c.ojo.x, antes.ojo.x) << "the scene follows the cursor to the right";
    EXPECT_NEAR(c.ojo.x - antes.ojo.x, c.mira.x - antes.mira.x, 1e-3);
    EXPECT_NEAR(c.w[2], antes.w[2], 1e-9);

    c = antes;
    Acercar(c, 1);
    EXPECT_NEAR(Distancia(c.ojo, c.mira), Distancia(antes.ojo, antes.mira) * 5 / 6, 1e-2);
    EXPECT_EQ(Distancia(c.mira, antes.mira), 0.0);
    Acercar(c, -1);
    EXPECT_NEAR(Distancia(c.ojo, c.mira), Distancia(antes.ojo, antes.mira), 1e-2);

    struct Vuelo {
        double adelante, derecha, arriba;
        Punto hacia;  // the eye's step, a tenth of its distance to the target
    } vuelos[] = {{1, 0, 0, {0, 0, -69.3f}}, {0, 1, 0, {69.3f, 0, 0}}, {0, 0, -1, {0, -69.3f, 0}}};
    for (const Vuelo& v : vuelos) {
        c = antes;
        Volar(c, v.adelante, v.derecha, v.arriba);
        EXPECT_NEAR(c.ojo.x - antes.ojo.x, v.hacia.x, 1e-2);
        EXPECT_NEAR(c.ojo.y - antes.ojo.y, v.hacia.y, 1e-2);
        EXPECT_NEAR(c.ojo.z - antes.ojo.z, v.hacia.z, 1e-2);
        EXPECT_NEAR(Distancia(c.ojo, c.mira), Distancia(antes.ojo, antes.mira), 1e-2);
    }
}

// A checkpoint's camera reads back to its very floats; text that is no
// camera is refused.
TEST(Camara, ElTextoDeUnPuntoDeControl) {
    Encuadre c = Propia();
    Orbitar(c, Punto{0, 0, -2000}, 0.123, -0.05);
    Encuadre leida{};
    ASSERT_TRUE(CamaraDeTexto(CamaraATexto(c), leida));
    EXPECT_EQ(std::memcmp(&leida.ojo, &c.ojo, sizeof c.ojo), 0);
    EXPECT_EQ(std::memcmp(&leida.mira, &c.mira, sizeof c.mira), 0);
    EXPECT_EQ(leida.grados, c.grados);
    for (const char* malo : {"", "1 2 3", "0 0 0 0 0 0 0 1 0 40", "0 0 1 0 0 0 0 0 1 40", "0 0 1 0 0 0 0 1 0 180",
                             "0 0 1 0 0 0 0 1 0 40 7", "0 0 1 0 0 0 0 1 0 40 ", "nan 0 1 0 0 0 0 1 0 40"}) {
        SCOPED_TRACE(malo);
        EXPECT_FALSE(CamaraDeTexto(malo, leida));
    }
}

// P's camera, put in the scene file in place of its own, gives the scene
// the view it was printed from: a look_at scene's, mapped back out of the
// frame the scene was moved into.
TEST(Camara, LaQueSeImprimeDaLaMismaVista) {
    const nlohmann::json base = nlohmann::json::parse(R"({
        "width": 64, "height": 48,
        "camera": {"eye": [300, 200, 900], "look_at": [0, 0, -500], "up": [0, 1, 0.2], "fov_degrees": 50},
        "lights": [{"position": [0, 500, 0]}],
        "materials": {"m": {"color": [1, 1, 1]}},
        "objects": [{"type": "sphere", "center": [0, 0, -500], "radius": 100, "material": "m"}]})");
    EscenaFichero leida;
    std::string error;
    ASSERT_TRUE(LeerEscena(base.dump(), "b.json", leida, error)) << error;
    Escena e;
    AplicarEscena(leida, e);
    const std::string impresa = TextoDeCamara(CamaraDeEscena(e, 64, 48), &leida.encuadre, 48);
    nlohmann::json otra = base;
    otra["camera"] = nlohmann::json::parse(impresa)["camera"];
    EscenaFichero deNuevo;
    ASSERT_TRUE(LeerEscena(otra.dump(), "o.json", deNuevo, error)) << error << impresa;
    EXPECT_NEAR(Distancia(deNuevo.objetos[0].esfera.centro, leida.objetos[0].esfera.centro), 0.0, 0.05);
    EXPECT_NEAR(Distancia(deNuevo.luces[0].posicion, leida.luces[0].posicion), 0.0, 0.05);
}

namespace {

// A render of the built-in diffuse scene, ray traced, on a captured console.
struct Reinicio : ::testing::Test {
    std::FILE* salida = std::tmpfile();
    int32_t totalGuardado = TOTAL, vecesGuardado = VECES;
    Generador generadorGuardado = generador;
    Escena escena, movida;
    EscenaFichero base;

    void SetUp() override {
        consola = salida;
        VECES = 0;
        EscenaPropia(escena, 1);
        TomarEscena(base, escena, ANCHO_ESCENAS, ALTO_ESCENAS);
    }
    void TearDown() override {
        consola = stdout;
        std::fclose(salida);
        TOTAL = totalGuardado;
        VECES = vecesGuardado;
        generador = generadorGuardado;
    }
    // pases passes from a fresh start; with a camera asked for before the
    // first, as a move in the window asks for it.
    void Renderizar(Pelicula& p, int32_t pases, const PeticionCamara* pedida) {
        NuevaPelicula(p, ANCHO_ESCENAS, ALTO_ESCENAS);
        TOTAL = 1;
        SembrarAleatorio(7);
        Corrida c;
        c.escena = &escena;
        c.pelicula = &p;
        c.semilla = 7;
        c.limitePases = pases;
        c.vista = VistaMovil{&escena, &base, &movida, ""};
        if (pedida != nullptr) PedirCamara(c.control, *pedida);
        fhRayTracing(&c);
    }
};

}  // namespace

// A moved camera starts the render again as a fresh render of the scene
// moved there; R, the scene's own camera again, as a fresh render of it.
TEST_F(Reinicio, DesdeLaCamaraPedidaComoUnRenderNuevo) {
    PeticionCamara movimiento;
    movimiento.propia = false;
    movimiento.camara = Propia();
    Orbitar(movimiento.camara, Punto{0, 0, -2000}, 0.2, 0.1);
    Pelicula tras, nueva, propia, vuelta;
    Renderizar(tras, 2, &movimiento);

    EscenaFichero f = base;
    MoverAlEncuadre(movimiento.camara, f);
    Escena escenaMovida;
    AplicarEscena(f, escenaMovida);
    std::swap(escena, escenaMovida);  // the moved scene as the scene's own
    Renderizar(nueva, 2, nullptr);
    std::swap(escena, escenaMovida);
    EXPECT_TRUE(MismasSumas(tras, nueva));

    Renderizar(propia, 2, nullptr);
    EXPECT_FALSE(MismasSumas(tras, propia)) << "the camera did not move";
    const PeticionCamara r;  // propia
    Renderizar(vuelta, 2, &r);
    EXPECT_TRUE(MismasSumas(vuelta, propia));
}
