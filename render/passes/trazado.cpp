#include "render/passes/trazado.h"

#include <cstdio>
#include <thread>

#include "platform/aleatorio.h"
#include "platform/consola.h"
#include "platform/reloj.h"
#include "render/checkpoint/tramos.h"
#include "render/denoise/vista_limpia.h"
#include "render/film/buffers.h"
#include "render/film/muestra.h"
#include "render/film/respaldo.h"
#include "render/film/ruido.h"
#include "render/output/foto.h"
#include "render/passes/avance.h"
#include "render/passes/pixel.h"
#include "render/passes/progreso.h"
#include "render/passes/reparto.h"
#include "render/passes/trazado_lotes.h"
#include "scene/ajustes.h"
#include "scene/camara_libre.h"
#include "scene/escena.h"

namespace {

void Ceder(const AvisosRender& a) {
    if (a.ceder)
        a.ceder();
    else
        std::this_thread::yield();
}

}  // namespace

bool RayTracing(Corrida& c, int32_t pase) {
    Pelicula& p = *c.pelicula;
    const Escena& e = *c.escena;
    Escribir("\n[");
    if (e.fisica.activa) {
        const ModoFisico modo = ModoDeRespuestas(e.fisica, VECES, RECU);
        const bool mitad = PaseDeMitad(TOTAL);
        for (int y = 0; y < p.alto; ++y) {
            EsperarSiPausa(c.control);
            for (int x = 0; x < p.ancho; ++x) {
                Punto color{};
                Rasgo rasgo{};
                const bool hay = MuestraFisicaDePixel(e, modo, c.semilla, pase < 0 ? TOTAL : pase, p.ancho, x, y, color,
                                                      p.rasgos ? &rasgo : nullptr);
                AnadirMuestra(p, p.Celda(x, y), hay, color, rasgo, mitad, Cuenta::porPase);
            }
            if (Detenido(c.control)) return false;
            if ((y + 1) % FILAS_POR_MARCA == 0) Escribir(".");
        }
        Escribir("]");
        ++TOTAL;
        return true;
    }
    const bool enLotes = LotesPosibles(e);
    if (enLotes) EmpezarPaseEnLotes(e, p);
    const bool mitad = PaseDeMitad(TOTAL);
    for (int y = 0; y < p.alto; ++y) {
        EsperarSiPausa(c.control);
        if (enLotes && !FilaEnLotes(c, y)) return false;
        for (int x = 0; x < p.ancho && !enLotes; ++x) {
            MuestraEnPelicula(e, p, x, y, mitad);
            if (Detenido(c.control)) return false;
        }
        if ((y + 1) % FILAS_POR_MARCA == 0) Escribir(".");
    }
    Escribir("]");
    ++TOTAL;
    return true;
}

// Wider than the pass number, so the last possible pass has a successor.
bool FotoTrasPase(int32_t pase) { return (int64_t{pase} + 1) % 10 == 0; }

namespace {

// The sums hold TOTAL - 1 passes, up to pase: from pass 1 in a whole
// render, from a later one in a part of a split render.
PuntoControl EstadoTrasPase(const Corrida& c, int32_t pase, int64_t milisegundos, bool repartido) {
    PuntoControl e;
    e.pases = TOTAL - 1;
    if (e.pases > 0 && e.pases != pase) e.tramos = TextoDeTramos({Tramo{pase - e.pases + 1, pase}});
    e.semilla = c.semilla;
    e.veces = VECES;
    e.recu = RECU;
    e.escena = ESCENA;
    e.escenaFichero = c.huellaEscena;
    e.repartido = repartido;
    e.aleatorio = repartido && c.muestreo == Muestreo::aleatorio;
    e.generador = generador.estado;
    e.milisegundos = milisegundos;
    e.camara = c.vista.camara;
    return e;
}

}  // namespace

void PonerCamara(Corrida& c, const PeticionCamara& p) {
    if (p.propia || c.vista.base == nullptr || c.vista.movida == nullptr) {
        c.escena = c.vista.propia != nullptr ? c.vista.propia : c.escena;
        c.vista.camara.clear();
        return;
    }
    EscenaFichero f = *c.vista.base;
    MoverAlEncuadre(p.camara, f);
    AplicarEscena(f, *c.vista.movida);
    c.escena = c.vista.movida;
    c.vista.camara = CamaraATexto(p.camara);
}

void* fhRayTracing(void* corrida) {
    Corrida& c = *static_cast<Corrida*>(corrida);
    Pelicula& pelicula = *c.pelicula;
    ControlRender& control = c.control;
    if (!c.notaInicial.empty()) Avisar(c.notaInicial);
    int32_t pase = c.inicio.pase;
    // Summed in milliseconds: truncating every pass first would lose up to a
    // second per pass, and all of it when passes are short.
    int64_t msTotales = c.inicio.milisegundos;
    int64_t msCorrida = 0;  // this run's alone: a resume's limit is its own time
    const bool repartido = TrabajadoresDelReparto() > 0;
    PuntoControl entero = EstadoTrasPase(c, pase - 1, msTotales, repartido);  // the last whole pass
    int32_t guardado = -1;  // the last whole pass that every snapshot file got
    bool cortado = false;
    // The pixels still taking samples, as the last check left them.
    std::size_t activos = repartido && c.umbralRuido > 0.0 ? MarcasTrasReanudar(pelicula, pase - 1, c.umbralRuido)
                                                           : pelicula.Celdas();
    // A resumed batch may already be complete: its files still get its picture.
    const bool hecho = c.limitePases > 0 && pase > c.limitePases;
    if (hecho) {
        HacerFoto(pelicula, MotivoFoto::Ultima, entero);
        guardado = entero.pases;
    }
    // A new camera: everything starts again as a fresh run of that view
    // would, the generator seeded anew, the film cleared, pass 1 next.
    const auto reiniciar = [&] {
        PeticionCamara p;
        while (TomarCamara(control, p)) PonerCamara(c, p);  // the latest one asked for
        VaciarPelicula(pelicula);
        TOTAL = 1;
        pase = 1;
        msTotales = 0;
        SembrarAleatorio(c.semilla);
        entero = EstadoTrasPase(c, 0, 0, repartido);
        guardado = -1;
        activos = pelicula.Celdas();
        control.paseMostrado.store(0);
        if (c.avisos.repintar) c.avisos.repintar();
    };
    while (!hecho && !Parado(control)) {
        EsperarSiPausa(control);
        if (Parado(control)) break;
        if (control.reinicio.load()) {
            reiniciar();
            continue;
        }
        if (repartido)
            EmpezarRespaldoDeTeselas(pelicula);
        else
            RespaldarTodo(pelicula);
        const int64_t inicio = relojMs();
        const int64_t pausaAntes = MsEnPausa(control);
        // A shared-out pass converts each row as it is finished.
        if (!(repartido ? RayTracingRepartido(c, pase) : RayTracing(c, pase))) {
            if (!Parado(control) && control.reinicio.load()) continue;  // started again above
            cortado = true;
            break;
        }
        const int64_t ms = relojMs() - inicio - (MsEnPausa(control) - pausaAntes);
        // Every pixel still taking samples took one.
        c.resumen.muestras += activos;
        ++c.resumen.pases;
        const int32_t segundos = static_cast<int32_t>(ms / 1000);
        msTotales += ms;
        msCorrida += ms;
        if (!repartido) {
            ContarPase(pelicula);
            Volcar(pelicula);
        }
        entero = EstadoTrasPase(c, pase, msTotales, repartido);
        control.paseMostrado.store(pase);
        if (c.avisos.repintar) c.avisos.repintar();
        OfrecerVistaLimpia(pelicula, TOTAL - 1, c.avisos.repintar);
        char linea[80];
        std::snprintf(linea, sizeof linea, "\nPaseN: %d Tiempo: %d Seg Total: %d Seg", pase, segundos,
                      static_cast<int32_t>(msTotales / 1000));
        Escribir(linea);
        bool limpio = false;
        double ruido = 0.0;
        if (c.umbralRuido > 0.0) {
            const Ruido r = MedirRuido(pelicula, pase, c.umbralRuido);
            ruido = r.error;
            // Shared out, the pixels below the threshold stop; the share is
            // of those still taking samples, and none left ends the render too.
            if (repartido && PaseDeMarcas(pase)) activos = MarcarParados(pelicula, c.umbralRuido);
            // Only shared-out passes stop pixels, so only they have a share to show.
            if (repartido)
                std::snprintf(linea, sizeof linea, "\nRuido: %.5f Activos: %.1f %%", r.error,
                              100.0 * static_cast<double>(activos) / pelicula.Celdas());
            else
                std::snprintf(linea, sizeof linea, "\nRuido: %.5f", r.error);
            Escribir(linea);
            limpio = (pase >= PASES_MINIMOS_RUIDO && r.error < c.umbralRuido) || activos == 0;
        }
        // A batch run always leaves its final picture on disk.
        // The sums' divisor has room for no pass beyond PASES_MAXIMOS.
        const bool porPases = c.limitePases > 0 && pase >= c.limitePases;
        const bool porTiempo = c.limiteMs > 0 && msCorrida >= c.limiteMs;
        const bool lleno = TOTAL - 1 >= PASES_MAXIMOS;
        const bool ultimo = porPases || lleno || porTiempo || limpio;
        c.resumen.milisegundos = msCorrida;
        if (ultimo)
            AnotarFin(control, porPases ? (c.esTramo ? MotivoFin::tramo : MotivoFin::pases)
                               : limpio ? MotivoFin::ruido
                               : porTiempo ? MotivoFin::tiempo
                                           : MotivoFin::maximo);
        Avance avance;
        avance.pase = pase;
        avance.pases = c.resumen.pases;
        avance.milisegundos = msCorrida;
        avance.muestras = c.resumen.muestras;
        avance.ultimoPase = c.limitePases;
        avance.limiteMs = c.limiteMs;
        avance.ruido = ruido;
        avance.umbral = c.umbralRuido;
        Estado(TextoDeAvance(avance));
        const bool pedida = control.fotoPedida.exchange(false, std::memory_order_relaxed);
        if (ultimo || pedida) {
            HacerFoto(pelicula, ultimo ? MotivoFoto::Ultima : MotivoFoto::Pedida, entero);
            guardado = entero.pases;
        } else if (FotoTrasPase(pase)) {
            HacerFoto(pelicula, MotivoFoto::Programada, entero);
        }
        AvisarFallosDeFotos();
        DarLineaPedida(control);
        if (ultimo) break;
        ++pase;
        Ceder(c.avisos);
    }
    // The pass in hand is dropped, and so must be what it added.
    if (cortado && c.fotoAlFinal) {
        RestaurarRespaldo(pelicula);
        if (repartido) Volcar(pelicula);
    }
    if (c.fotoAlFinal && entero.pases > 0 && guardado != entero.pases) HacerFoto(pelicula, MotivoFoto::Final, entero);
    TerminarFotos();  // the render has ended when its pictures are on disk
    if (c.avisos.terminado) c.avisos.terminado();
    return nullptr;
}
