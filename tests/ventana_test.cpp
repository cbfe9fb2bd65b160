#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "app/ventana.h"
#include "pelicula_prueba.h"
#include "platform/raton.h"
#include "platform/teclas.h"
#include "render/denoise/vista_limpia.h"
#include "render/passes/control.h"

namespace {

// What the window shows, and the render its keys control.
Pelicula pelicula;
ControlRender control;

// The film's packed cells, row r of the picture (0 at the bottom) at column x.
void LlenarBufferW(uint32_t (*valor)(int32_t r, int32_t x)) {
    for (int32_t r = 0; r < pelicula.alto; ++r)
        for (int32_t x = 0; x < pelicula.ancho; ++x) pelicula.Pantalla(x, r).store(valor(r, x), std::memory_order_relaxed);
}

// Distinct for every cell, so a flipped or shifted row cannot pass.
uint32_t Patron(int32_t r, int32_t x) { return static_cast<uint32_t>(r) << 10 | static_cast<uint32_t>(x); }
uint32_t Cero(int32_t, int32_t) { return 0; }
uint32_t Gris(int32_t, int32_t) { return 0x00404040u; }
uint32_t Naranja(int32_t, int32_t) { return 0x00FF7F3Fu; }

class VentanaPrevia : public ::testing::Test {
protected:
    void SetUp() override {
        NuevaPelicula(pelicula);
        MostrarPelicula(&pelicula, &control);
        IniciarServiciosVentana(true);
        ASSERT_TRUE(RegistrarClaseVentana());
        v = CrearVentanaPrevia();
        ASSERT_NE(v, SinVentana);
        MostrarVentanaPrevia(v);
        GuardarVentana(v);
    }
    void TearDown() override {
        TerminarServiciosVentana();
        pelicula = Pelicula{};
        MostrarPelicula(nullptr, nullptr);
        hwnd_g = SinVentana;
    }

    // Serves what is waiting, without blocking.
    void Servir() {
        Mensaje m;
        while (MirarMensaje(m, v) > 0) DespacharMensaje(m);
    }

    uint32_t Pixel(int32_t x, int32_t y) const {
        const Lienzo l = VerCliente(v);
        return l.pixeles[y * l.ancho + x];
    }

    // Client rows 1 to the film's height h hold picture row h − y; everything
    // else is background.
    void ComprobarCliente(uint32_t (*valor)(int32_t r, int32_t x)) const {
        const Lienzo l = VerCliente(v);
        ASSERT_EQ(l.ancho, ANCHO_VENTANA);
        ASSERT_EQ(l.alto, ALTO_VENTANA);
        const int32_t alto = pelicula.alto, ancho = pelicula.ancho;
        for (int32_t y = 0; y < l.alto; ++y)
            for (int32_t x = 0; x < l.ancho; ++x) {
                const bool imagen = y >= 1 && y <= alto && x < ancho;
                const uint32_t esperado = imagen ? valor(alto - y, x) : COLOR_FONDO;
                ASSERT_EQ(l.pixeles[y * l.ancho + x], esperado) << "client " << x << "," << y;
            }
    }

    Ventana v = SinVentana;
};

TEST_F(VentanaPrevia, LaPrimeraPinturaEsNegraBajoUnaFilaDeFondo) {
    EXPECT_EQ(hwnd_g, v);
    ComprobarCliente(Cero);
    Mensaje m;
    EXPECT_EQ(MirarMensaje(m, v), 0);  // the start-up paint validated everything
}

TEST_F(VentanaPrevia, UnaPinturaPoneBufferWDelReves) {
    LlenarBufferW(Patron);
    pelicula.Pantalla(0, 0).store(0x00FF7F3Fu);  // bottom-left of the picture, red in the lowest byte
    InvalidarVentana(v, nullptr, false);
    Servir();
    EXPECT_EQ(Pixel(0, ALTO), 0x00FF7F3Fu);
    EXPECT_EQ(Pixel(0, 1), Patron(ALTO - 1, 0));  // top row of the picture
    pelicula.Pantalla(0, 0).store(Patron(0, 0));
    InvalidarVentana(v, nullptr, false);
    Servir();
    ComprobarCliente(Patron);
}

// A smaller film fills as much of the client area as it covers (erased
// first here, as the window's first paint finds it).
TEST_F(VentanaPrevia, PintaElTamanoDeLaPelicula) {
    NuevaPelicula(pelicula, 37, 20);
    LlenarBufferW(Patron);
    InvalidarVentana(v, nullptr, true);
    Servir();
    ComprobarCliente(Patron);
}

// A picture shown at every second pixel: column 2x of film row 2r at
// client (x, 600 - r), filling the window as the 800 x 600 picture does.
TEST_F(VentanaPrevia, ConPasoPintaCadaSegundoPixel) {
    NuevaPelicula(pelicula, 1601, 1201);
    LlenarBufferW(Patron);
    InvalidarVentana(v, nullptr, false);
    PintarImagen(v, pelicula.pantalla.datos.get(), pelicula.ancho, pelicula.alto, 2);
    const Lienzo l = VerCliente(v);
    for (int32_t y = 0; y < l.alto; ++y)
        for (int32_t x = 0; x < l.ancho; ++x) {
            const bool imagen = y >= 1 && y <= 600 && x < 800;
            const uint32_t esperado = imagen ? Patron(2 * (600 - y), 2 * x) : COLOR_FONDO;
            ASSERT_EQ(l.pixeles[y * l.ancho + x], esperado) << "client " << x << "," << y;
        }
}

// The window's client area: 810 x 640 for 800 x 600 on any screen,
// the picture and its margins otherwise, the least step that fits a large
// picture into the screen.
TEST(Encaje, ElPasoMenorQueCabeEnLaPantalla) {
    const struct {
        int32_t ancho, alto, pantallaAncho, pantallaAlto;
        Encaje esperado;
    } casos[] = {
        {800, 600, 1920, 1080, {1, 810, 640}},
        {800, 600, 640, 480, {1, 810, 640}},   // the usual window, whatever the screen
        {16, 16, 1024, 768, {1, 26, 56}},
        {801, 333, 1024, 768, {1, 811, 373}},
        {1920, 1080, 1024, 768, {2, 970, 580}},
        {1920, 1080, 1930, 1120, {1, 1930, 1120}},  // just fits
        {1920, 1080, 1929, 1120, {2, 970, 580}},
        {8192, 8192, 1920, 1080, {8, 1034, 1064}},
        {8192, 16, 1024, 768, {9, 920, 41}},
        {3000, 2000, 0, 0, {1, 3010, 2040}},  // off-screen: no screen to fit
    };
    for (const auto& c : casos) {
        const Encaje e = EncajarImagen(c.ancho, c.alto, c.pantallaAncho, c.pantallaAlto);
        EXPECT_EQ(e.paso, c.esperado.paso) << c.ancho << " x " << c.alto << " on " << c.pantallaAncho;
        EXPECT_EQ(e.ancho, c.esperado.ancho) << c.ancho << " x " << c.alto << " on " << c.pantallaAncho;
        EXPECT_EQ(e.alto, c.esperado.alto) << c.ancho << " x " << c.alto << " on " << c.pantallaAncho;
    }
}

TEST_F(VentanaPrevia, UnaEsquinaDescubiertaSoloRenuevaEsaEsquina) {
    LlenarBufferW(Gris);
    InvalidarVentana(v, nullptr, false);
    Servir();
    LlenarBufferW(Naranja);
    const Rectangulo esquina{0, 0, 50, 40};  // includes client row 0
    InvalidarVentana(v, &esquina, false);
    Servir();
    for (int32_t y = 0; y < ALTO_VENTANA; ++y)
        for (int32_t x = 0; x < ANCHO_VENTANA; ++x) {
            uint32_t esperado = COLOR_FONDO;
            if (y >= 1 && y <= ALTO && x < ANCHO)
                esperado = (x < 50 && y < 40) ? Naranja(0, 0) : Gris(0, 0);
            ASSERT_EQ(Pixel(x, y), esperado) << x << "," << y;
        }
}

TEST_F(VentanaPrevia, ElProcedimientoDejaElCierreAlPorDefecto) {
    EXPECT_EQ(WndProc(v, TipoMensaje::Cerrar, 0, 0), 0);
    Mensaje m;
    EXPECT_EQ(ObtenerMensaje(m, v), -1);
}

// A render-like thread rewrites BufferW and asks for repaints while the loop
// paints; its close ends the loop with the close's wParam, 0.
TEST_F(VentanaPrevia, ElBucleSirveRepintadosHastaElCierre) {
    std::thread render([] {
        for (uint32_t pase = 1; pase <= 20; ++pase) {
            for (std::size_t i = 0; i < pelicula.Celdas(); ++i) pelicula.pantalla.datos[i].store(pase, std::memory_order_relaxed);
            InvalidarVentana(hwnd_g, nullptr, false);
            Ceder();
        }
        PedirCierre(hwnd_g);
    });
    EXPECT_EQ(BucleMensajes(v), 0u);
    render.join();
    EXPECT_EQ(VerCliente(v).pixeles, nullptr);
    Mensaje m;
    EXPECT_EQ(ObtenerMensaje(m, v), -1);
}

}  // namespace

namespace {

// The keys as the window receives them, through its procedure.
TEST_F(VentanaPrevia, LasTeclas) {
    const bool pausado = EnPausa(control);
    control.fotoPedida = false;
    EXPECT_EQ(WndProc(v, TipoMensaje::Tecla, TeclaLetra('X'), 0), 0);  // not ours: nothing
    EXPECT_FALSE(control.fotoPedida.load());
    EXPECT_EQ(EnPausa(control), pausado);

    WndProc(v, TipoMensaje::Tecla, TeclaLetra('S'), 0);
    EXPECT_TRUE(control.fotoPedida.exchange(false));
    WndProc(v, TipoMensaje::Tecla, TECLA_ESPACIO, 0);
    EXPECT_NE(EnPausa(control), pausado);
    WndProc(v, TipoMensaje::Tecla, TECLA_ESPACIO, 0);
    EXPECT_EQ(EnPausa(control), pausado);
}

// The mouse and the camera's keys ask the render for a new camera (the
// latest is taken between passes); S and D keep their keys unless the right
// button is held, a held key's repeats fly only, R asks for the scene's own.
// The title follows the pass and the pause.
TEST_F(VentanaPrevia, ElRatonYLasTeclasMuevenLaCamara) {
    Escena escena;
    EscenaPropia(escena, 1);
    CamaraVentana camara;
    PrepararCamaraVentana(camara, escena, pelicula.ancho, pelicula.alto, nullptr, true, "");
    MostrarPelicula(&pelicula, &control, &camara);
    // What was asked for since the last look, as the render thread takes it.
    auto pedida = [&](bool& propia) {
        PeticionCamara p;
        const bool hubo = TomarCamara(control, p);
        propia = p.propia;
        control.detener = false;
        return hubo;
    };
    auto raton = [&](AccionRaton a, uint32_t boton, int32_t x, int32_t y, bool mayusculas = false) {
        EventoRaton e;
        e.accion = a;
        e.boton = boton;
        e.botones = a == AccionRaton::soltar ? 0 : boton;
        e.mayusculas = mayusculas;
        WndProc(v, TipoMensaje::Raton, EmpaquetarRaton(e), EmpaquetarPunto(x, y));
    };
    bool propia = true;
    raton(AccionRaton::pulsar, BOTON_IZQUIERDO, 400, 300);
    EXPECT_FALSE(pedida(propia)) << "a press alone moves nothing";
    for (const bool mayusculas : {false, true}) {
        SCOPED_TRACE(mayusculas ? "pan" : "orbit");
        const Encuadre antes = camara.actual;
        raton(AccionRaton::pulsar, BOTON_IZQUIERDO, 400, 300, mayusculas);
        raton(AccionRaton::mover, BOTON_IZQUIERDO, 430, 290, mayusculas);
        EXPECT_TRUE(pedida(propia));
        EXPECT_FALSE(propia);
        EXPECT_NE(std::memcmp(&antes.ojo, &camara.actual.ojo, sizeof antes.ojo), 0);
        raton(AccionRaton::soltar, BOTON_IZQUIERDO, 430, 290, mayusculas);
        raton(AccionRaton::mover, 0, 300, 200);
        EXPECT_FALSE(pedida(propia)) << "a move without a button";
    }
    EventoRaton rueda;
    rueda.accion = AccionRaton::rueda;
    WndProc(v, TipoMensaje::Raton, EmpaquetarRaton(rueda), 2);
    EXPECT_TRUE(pedida(propia));

    WndProc(v, TipoMensaje::Tecla, TeclaLetra('R'), 0);
    EXPECT_TRUE(pedida(propia));
    EXPECT_TRUE(propia);
    WndProc(v, TipoMensaje::Tecla, TeclaLetra('W'), 1);  // a held key flies on
    EXPECT_TRUE(pedida(propia));
    control.fotoPedida = false;
    WndProc(v, TipoMensaje::Tecla, TeclaLetra('S'), 0);
    EXPECT_FALSE(pedida(propia));
    EXPECT_TRUE(control.fotoPedida.exchange(false)) << "S saves";
    WndProc(v, TipoMensaje::Tecla, TeclaLetra('S'), 1);
    EXPECT_FALSE(control.fotoPedida.load()) << "a held S saves once";
    raton(AccionRaton::pulsar, BOTON_DERECHO, 10, 10);
    WndProc(v, TipoMensaje::Tecla, TeclaLetra('S'), 0);
    EXPECT_TRUE(pedida(propia));
    EXPECT_FALSE(control.fotoPedida.load()) << "with the right button held S flies";
    raton(AccionRaton::soltar, BOTON_DERECHO, 10, 10);

    camara.movible = false;
    WndProc(v, TipoMensaje::Tecla, TeclaLetra('W'), 0);
    EXPECT_FALSE(pedida(propia)) << "a camera that cannot move";

    control.paseMostrado = 12;
    WndProc(v, TipoMensaje::Pintar, 0, 0);
    EXPECT_STREQ(TituloDe(v), "ZorvPATH, PathTracing SIMPLE - pass 12");
    WndProc(v, TipoMensaje::Tecla, TECLA_ESPACIO, 0);
    Servir();
    EXPECT_STREQ(TituloDe(v), "ZorvPATH, PathTracing SIMPLE - pass 12 - paused");
    WndProc(v, TipoMensaje::Tecla, TECLA_ESPACIO, 0);
    control.paseMostrado = 0;
    MostrarPelicula(&pelicula, &control);
}

// D shows the denoised picture once one is made after a pass, and the raw
// one again; the denoised one of a flat film is flat, converted as the raw
// one is (one sample of 0.9: 0.45 of 255, 114).
TEST_F(VentanaPrevia, DMuestraLaImagenLimpiaOLaCruda) {
    LlenarBufferW(Gris);
    pelicula.rasgos = true;
    for (std::size_t c = 0; c < pelicula.Celdas(); ++c) {
        pelicula.suma.datos[c] = Punto{0.9f, 0.9f, 0.9f};
        pelicula.albedo.datos[c] = Punto{0.5f, 0.5f, 0.5f};
        pelicula.normal.datos[c] = Punto{0.0f, 0.0f, 1.0f};
        pelicula.muestras.datos[c] = 1.0f;
    }
    ASSERT_FALSE(VistaLimpia());
    OfrecerVistaLimpia(pelicula, 1, nullptr);  // not shown: nothing is made
    EXPECT_EQ(CeldasLimpias(), nullptr);
    WndProc(v, TipoMensaje::Tecla, TeclaLetra('D'), 0);
    EXPECT_TRUE(VistaLimpia());
    Servir();
    ComprobarCliente(Gris);  // none made yet: the raw picture
    OfrecerVistaLimpia(pelicula, 1, nullptr);
    for (int i = 0; i < 5000 && CeldasLimpias() == nullptr; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_NE(CeldasLimpias(), nullptr);
    InvalidarVentana(v, nullptr, false);
    Servir();
    ComprobarCliente([](int32_t, int32_t) { return 0x00727272u; });
    WndProc(v, TipoMensaje::Tecla, TeclaLetra('D'), 0);
    EXPECT_FALSE(VistaLimpia());
    Servir();
    ComprobarCliente(Gris);
    TerminarVistaLimpia();
}

// Escape and Q end the loop as a close does, with status 0.
TEST_F(VentanaPrevia, EscapeYQCierranComoElCierre) {
    for (uint32_t tecla : {TECLA_ESCAPE, TeclaLetra('Q')}) {
        SCOPED_TRACE(tecla);
        if (VerCliente(v).pixeles == nullptr) {
            ASSERT_TRUE(RegistrarClaseVentana());
            v = CrearVentanaPrevia();
            GuardarVentana(v);
        }
        ASSERT_TRUE(PublicarMensaje(v, TipoMensaje::Tecla, tecla, 0));
        EXPECT_EQ(BucleMensajes(v), 0u);
        EXPECT_EQ(VerCliente(v).pixeles, nullptr) << "the window was not destroyed";
    }
}

}  // namespace
