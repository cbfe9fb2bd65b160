/*
 * Drives the window layer off-screen and checks which messages come out, in what order, and which
 * pixels a paint changes. Requests to repaint, validate or close go in through the platform calls.
 * The tests then fetch and dispatch the resulting messages, and a recording procedure notes them
 * in one global record, which is compared with the client pixels. Creating a window leaves a paint
 * pending, so tests that count paints serve that one first and then clear the record. The row
 * writer is tested apart, on plain arrays with no window.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/ventanas.h"

namespace {

constexpr uint32_t FONDO = 0x00123456u;
constexpr uint32_t TINTA = 0x00FF7F3Fu;
constexpr int32_t ANCHO = 40;
constexpr int32_t ALTO = 30;

// What the test procedure saw, and what it should do during a paint.
struct Registro {
    // Noted on entry, before the message is handled, so a message sent from inside the handling of
    // another comes after it in the list.
    std::vector<TipoMensaje> vistos;
    int pinturas = 0;
    Pintura ultima;
    // Runs between the start of the paint and its final validation, so a request made here is
    // already in place when that validation comes.
    void (*duranteLaPintura)(Ventana) = nullptr;
};
// Global because the procedure receives only the window and the message, with no room for a test's
// own state.
Registro registro;

// Paints the whole client area in TINTA, like a procedure that ignores the
// rectangle it was given; then validates everything.
intptr_t ProcPrueba(Ventana v, TipoMensaje tipo, uintptr_t w, intptr_t l) {
    registro.vistos.push_back(tipo);
    if (tipo != TipoMensaje::Pintar) return ProcedimientoPorDefecto(v, tipo, w, l);
    ++registro.pinturas;
    Pintura p;
    IniciarPintura(v, p);
    // Kept so that a test can read the rectangle to repaint after the paint is over.
    registro.ultima = p;
    if (registro.duranteLaPintura != nullptr) registro.duranteLaPintura(v);
    for (int32_t y = 0; y < ALTO; ++y)
        for (int32_t x = 0; x < ANCHO; ++x) PonerPixel(p.contexto, x, y, TINTA);
    TerminarPintura(v, p);
    // Cancels whatever was asked during the paint too; without it the case that requests from
    // inside a paint would count more than one.
    ValidarVentana(v, nullptr);
    return 0;
}

// Gives each test fresh services, class, window and record. A test may destroy its window itself,
// since the teardown only ends the services.
class Ventanas : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(IniciarServiciosVentana(true), FondoVentanas::FueraDePantalla);
        ClaseVentana c;
        c.nombre = "Prueba";
        c.procedimiento = ProcPrueba;
        c.fondo = FONDO;
        ASSERT_TRUE(RegistrarClase(c));
        // Must come before the window is created, so that the record holds nothing from an earlier
        // test.
        registro = Registro{};
        v = CrearVentana("Prueba", "prueba", 0, 0, ANCHO, ALTO);
        ASSERT_NE(v, SinVentana);
    }
    void TearDown() override { TerminarServiciosVentana(); }

    // Serves the window until a close request is fetched and dispatched.
    void Servir() {
        Mensaje m;
        // The test is for more than 0, not for nonzero: once the close has destroyed the window
        // the answer is -1, and that is what ends the loop.
        while (ObtenerMensaje(m, v) > 0) {
            TraducirMensaje(m);
            DespacharMensaje(m);
        }
    }

    uint32_t Pixel(int32_t x, int32_t y) const {
        const Lienzo l = VerCliente(v);
        // Rows run from the top, l.ancho pixels each. The window must still exist, because the
        // pixels of a destroyed one are null.
        return l.pixeles[y * l.ancho + x];
    }

    Ventana v = SinVentana;
};

TEST_F(Ventanas, UnaVentanaNuevaEstaVisibleConFondoYSuPrimeraPinturaPendiente) {
    EXPECT_TRUE(MostrarVentana(v));
    const Lienzo l = VerCliente(v);
    ASSERT_EQ(l.ancho, ANCHO);
    ASSERT_EQ(l.alto, ALTO);
    for (int32_t i = 0; i < ANCHO * ALTO; ++i) ASSERT_EQ(l.pixeles[i], FONDO) << i;
    Mensaje m;
    ASSERT_EQ(ObtenerMensaje(m, v), 1);
    EXPECT_EQ(m.tipo, TipoMensaje::Pintar);
    EXPECT_EQ(m.ventana, v);
}

// The paint is made inside the call, with no message loop. A second call still succeeds but leaves
// the count at 1.
TEST_F(Ventanas, ActualizarPintaEnSeguidaYSoloSiHaceFalta) {
    EXPECT_TRUE(ActualizarVentana(v));
    EXPECT_EQ(registro.pinturas, 1);
    EXPECT_EQ(Pixel(0, 0), TINTA);
    EXPECT_TRUE(ActualizarVentana(v));  // nothing left to paint
    EXPECT_EQ(registro.pinturas, 1);
}

// Each case runs its requests, then a close, then serves the window to its end.
struct CasoPinturas {
    const char* por_que;
    void (*antes)(Ventana);
    void (*duranteLaPintura)(Ventana);
    // Paints expected after the one of creation has been served and forgotten.
    int pinturas;
};

void Pedir(Ventana v) { InvalidarVentana(v, nullptr, false); }
void PedirCinco(Ventana v) {
    for (int i = 0; i < 5; ++i) InvalidarVentana(v, nullptr, false);
}
void PedirYValidar(Ventana v) {
    InvalidarVentana(v, nullptr, false);
    ValidarVentana(v, nullptr);
}
void PedirEsquinaYValidarOtra(Ventana v) {
    // The two boxes share no pixel, so validating the second takes nothing from the request.
    const Rectangulo esquina{0, 0, 4, 4}, otra{10, 10, 20, 20};
    InvalidarVentana(v, &esquina, false);
    ValidarVentana(v, &otra);
}
void PedirEsquinaYValidarla(Ventana v) {
    const Rectangulo esquina{0, 0, 4, 4};
    InvalidarVentana(v, &esquina, false);
    ValidarVentana(v, &esquina);
}
void PedirFuera(Ventana v) {
    // Right and bottom edges are exclusive, so the client area ends at column 39 and row 29; a box
    // starting at (40, 30) covers none of it.
    const Rectangulo fuera{ANCHO, ALTO, ANCHO + 5, ALTO + 5};
    InvalidarVentana(v, &fuera, false);
}

TEST_F(Ventanas, LasPeticionesDeRepintadoSeFundenYUnaValidacionLasAnula) {
    const CasoPinturas casos[] = {
        {"five requests make one paint", PedirCinco, nullptr, 1},
        {"a validation cancels the request", PedirYValidar, nullptr, 0},
        {"validating another part leaves the request", PedirEsquinaYValidarOtra, nullptr, 1},
        {"validating the part cancels the request", PedirEsquinaYValidarla, nullptr, 0},
        {"a request outside the client area asks nothing", PedirFuera, nullptr, 0},
        {"a request during the paint is cancelled by its validation", Pedir, Pedir, 1},
    };
    for (const CasoPinturas& c : casos) {
        SCOPED_TRACE(c.por_que);
        ActualizarVentana(v);  // the paint of creation
        // Cleared after the paint of creation, which would otherwise make the first case count 2
        // instead of 1. The hook is set afterwards because this clears it as well.
        registro = Registro{};
        registro.duranteLaPintura = c.duranteLaPintura;
        c.antes(v);
        // Fetches without blocking: the cases that expect no paint would wait forever in
        // ObtenerMensaje.
        Mensaje m;
        while (MirarMensaje(m, v) > 0) DespacharMensaje(m);
        EXPECT_EQ(registro.pinturas, c.pinturas);
    }
}

TEST_F(Ventanas, UnCierreLlegaAntesQueLaPinturaYDestruyeLaVentana) {
    InvalidarVentana(v, nullptr, false);
    ASSERT_TRUE(PedirCierre(v));
    Mensaje m;
    ASSERT_EQ(ObtenerMensaje(m, v), 1);
    EXPECT_EQ(m.tipo, TipoMensaje::Cerrar);
    EXPECT_EQ(m.wParam, 0u);
    DespacharMensaje(m);  // the default procedure destroys the window
    // No Pintar appears although a repaint was requested before the close: the close is served
    // first, and the pending paint goes with the window.
    const std::vector<TipoMensaje> esperados{TipoMensaje::Cerrar, TipoMensaje::Destruir};
    EXPECT_EQ(registro.vistos, esperados);
    EXPECT_EQ(ObtenerMensaje(m, v), -1);
    EXPECT_EQ(MirarMensaje(m, v), -1);
    EXPECT_EQ(VerCliente(v).pixeles, nullptr);
    // Everything asked of a window that is gone fails, and nothing is left to paint.
    EXPECT_FALSE(InvalidarVentana(v, nullptr, false));
    EXPECT_FALSE(ValidarVentana(v, nullptr));
    EXPECT_FALSE(PedirCierre(v));
    EXPECT_FALSE(DestruirVentana(v));
    EXPECT_FALSE(ActualizarVentana(v));
    EXPECT_EQ(DespacharMensaje(m), 0);
}

// The old handle must keep answering -1 even with a new window of the same class open, while the
// new one has its own first paint waiting.
TEST_F(Ventanas, UnaVentanaNuevaNoHeredaElAsaDeUnaDestruida) {
    DestruirVentana(v);
    const Ventana otra = CrearVentana("Prueba", "otra", 0, 0, ANCHO, ALTO);
    ASSERT_NE(otra, SinVentana);
    EXPECT_NE(otra, v);
    Mensaje m;
    EXPECT_EQ(ObtenerMensaje(m, v), -1);
    EXPECT_EQ(MirarMensaje(m, otra), 1);
}

TEST_F(Ventanas, OtroHiloDespiertaElBucleConUnRepintadoYLoTerminaConUnCierre) {
    // Leaves nothing pending, so the fetch below can only be answered by the other thread's
    // request.
    ActualizarVentana(v);
    registro = Registro{};
    // Holds back the close until the paint is dispatched. A close is served before a paint, so
    // sent earlier it could be fetched first and destroy the window unpainted.
    std::atomic<bool> pintado{false};
    std::thread hilo([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        InvalidarVentana(v, nullptr, false);
        while (!pintado.load()) std::this_thread::yield();
        PedirCierre(v);
    });
    Mensaje m;
    ASSERT_EQ(ObtenerMensaje(m, v), 1);  // waits for the other thread
    EXPECT_EQ(m.tipo, TipoMensaje::Pintar);
    DespacharMensaje(m);
    pintado = true;
    Servir();
    hilo.join();
    EXPECT_EQ(registro.pinturas, 1);
    EXPECT_EQ(ObtenerMensaje(m, v), -1);
}

// Many requests from a busy thread while the loop paints: one paint each time
// the loop comes round, never more paints than requests, and a clean end.
TEST_F(Ventanas, UnHiloQuePideSinParar) {
    ActualizarVentana(v);
    registro = Registro{};
    // Static so that the captureless lambda, stored as a plain function pointer, can reach it. It
    // outlives the test, hence the explicit reset.
    static std::atomic<bool> pintada;
    pintada = false;
    registro.duranteLaPintura = [](Ventana) { pintada = true; };
    // A plain int is enough: only the thread changes it, and it is read here after the join.
    int peticiones = 0;
    std::thread hilo([&] {
        // A paint is made only when no other message waits, so under load a
        // close sent right after the requests could come first: wait for one.
        while (peticiones < 2000 || !pintada) {
            InvalidarVentana(v, nullptr, false);
            ++peticiones;
            Ceder();
        }
        PedirCierre(v);
    });
    Servir();
    hilo.join();
    EXPECT_GE(registro.pinturas, 1);
    EXPECT_LE(registro.pinturas, peticiones);
}

TEST_F(Ventanas, UnaPinturaSoloCambiaLaParteQueSeRepinta) {
    ActualizarVentana(v);
    // Back to the background everywhere, by asking for an erase.
    const Rectangulo esquina{2, 3, 6, 5};
    // The creation paint left TINTA everywhere. Starting a paint by hand, outside the procedure,
    // erases to FONDO without drawing, and uses up this request; otherwise the next paint's
    // rectangle would be the whole client area.
    InvalidarVentana(v, nullptr, true);
    Pintura p;
    ASSERT_TRUE(IniciarPintura(v, p));  // erased, nothing drawn
    TerminarPintura(v, p);
    EXPECT_EQ(Pixel(0, 0), FONDO);

    InvalidarVentana(v, &esquina, false);
    Mensaje m;
    ASSERT_EQ(MirarMensaje(m, v), 1);
    DespacharMensaje(m);  // the procedure draws the whole client area
    EXPECT_EQ(registro.ultima.rect.izquierda, 2);
    EXPECT_EQ(registro.ultima.rect.arriba, 3);
    EXPECT_EQ(registro.ultima.rect.derecha, 6);
    EXPECT_EQ(registro.ultima.rect.abajo, 5);
    for (int32_t y = 0; y < ALTO; ++y)
        for (int32_t x = 0; x < ANCHO; ++x) {
            // Right and bottom are exclusive: columns 2 to 5 and rows 3 to 4 change, 8 pixels,
            // though the procedure draws all 1200.
            const bool dentro = x >= 2 && x < 6 && y >= 3 && y < 5;
            ASSERT_EQ(Pixel(x, y), dentro ? TINTA : FONDO) << x << "," << y;
        }
}

// Pending requests are kept as one bounding box: (1, 1, 3, 3) and (10, 20, 12, 25) give (1, 1, 12,
// 25), which also covers pixels neither asked for.
TEST_F(Ventanas, DosPeticionesDeRinconesPintanLaCajaQueLasUne) {
    ActualizarVentana(v);
    registro = Registro{};
    const Rectangulo a{1, 1, 3, 3}, b{10, 20, 12, 25};
    InvalidarVentana(v, &a, false);
    InvalidarVentana(v, &b, false);
    Mensaje m;
    ASSERT_EQ(MirarMensaje(m, v), 1);
    DespacharMensaje(m);
    EXPECT_EQ(registro.pinturas, 1);
    EXPECT_EQ(registro.ultima.rect.izquierda, 1);
    EXPECT_EQ(registro.ultima.rect.arriba, 1);
    EXPECT_EQ(registro.ultima.rect.derecha, 12);
    EXPECT_EQ(registro.ultima.rect.abajo, 25);
}

// A row write against the pixel-by-pixel rule it stands for: the same pixels
// set, the same ones dropped, the top byte cleared.
struct CasoFila {
    const char* por_que;
    Rectangulo recorte;
    // The row starts at x, which may be negative, and takes n cells from the first one on, even
    // where its left end is cut off.
    int32_t x, y, n;
};

TEST(PonerFila, PoneLoQuePondriaPixelAPixel) {
    constexpr int32_t FILAS = 4;
    std::atomic<uint32_t> celdas[ANCHO + 8];
    // Every cell differs, so a row shifted by one shows. The top byte is set, so a difference in
    // how the two writers treat it shows too: cell 1 is 0xFF01020A.
    for (uint32_t i = 0; i < ANCHO + 8; ++i) celdas[i].store(0xFF000000u | (i * 0x010203u + 7u));
    const Rectangulo todo{0, 0, ANCHO, FILAS}, parte{5, 1, 30, 3};
    // Cutting on the left must skip cells, not just pixels: 20 cells from x = -3 reach x = 16, and
    // with the part starting at 5 the cells 8 to 19 land on columns 5 to 16.
    const CasoFila casos[] = {
        {"a whole row of the whole picture", todo, 0, 2, ANCHO},
        {"a row inside the part", parte, 5, 1, 25},
        {"a row from left of the part is cut at its left edge", parte, -3, 2, 20},
        {"a row past the part's right edge is cut there", parte, 20, 1, 40},
        {"a row wider than the part on both sides", parte, 0, 2, ANCHO},
        {"a row too short for the wide copy", parte, 7, 1, 5},
        {"a row above the part", parte, 5, 0, 25},
        {"the part's bottom edge is outside it", parte, 5, 3, 25},
        {"a row wholly right of the part", parte, 30, 1, 8},
        {"a row below the picture", todo, 0, FILAS, ANCHO},
        {"no cells", todo, 10, 1, 0},
    };
    for (const CasoFila& c : casos) {
        SCOPED_TRACE(c.por_que);
        uint32_t porFila[ANCHO * FILAS], porPixel[ANCHO * FILAS];
        // Both pictures start alike and are compared whole, so a write outside the part fails as
        // surely as a missing one.
        std::fill_n(porFila, ANCHO * FILAS, FONDO);
        std::fill_n(porPixel, ANCHO * FILAS, FONDO);
        PonerFila(Contexto{porFila, ANCHO, c.recorte}, c.x, c.y, celdas, c.n);
        const Contexto dc{porPixel, ANCHO, c.recorte};
        for (int32_t i = 0; i < c.n; ++i) PonerPixel(dc, c.x + i, c.y, celdas[i].load());
        for (int32_t i = 0; i < ANCHO * FILAS; ++i)
            ASSERT_EQ(porFila[i], porPixel[i]) << "pixel " << i % ANCHO << "," << i / ANCHO;
    }
}

TEST_F(Ventanas, PeticionesNoValidasSeRechazan) {
    ClaseVentana sinProc;
    sinProc.nombre = "SinProc";
    EXPECT_FALSE(RegistrarClase(sinProc));
    ClaseVentana otra;
    otra.nombre = "Prueba";  // taken by another class
    otra.procedimiento = ProcedimientoPorDefecto;
    EXPECT_FALSE(RegistrarClase(otra));
    EXPECT_EQ(CrearVentana("NoExiste", "x", 0, 0, 10, 10), SinVentana);
    // Width and height must both be positive; zero and negative sizes give no window.
    EXPECT_EQ(CrearVentana("Prueba", "x", 0, 0, 0, 10), SinVentana);
    EXPECT_EQ(CrearVentana("Prueba", "x", 0, 0, 10, -1), SinVentana);
    Mensaje m;
    // No window answers like a destroyed one, at once, instead of blocking for a message.
    EXPECT_EQ(ObtenerMensaje(m, SinVentana), -1);
    EXPECT_EQ(MirarMensaje(m, SinVentana), -1);
}

}  // namespace
