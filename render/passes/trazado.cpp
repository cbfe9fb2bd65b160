#include "render/passes/trazado.h"

#include <cstdio>
#include <thread>

#include "platform/aleatorio.h"
#include "platform/consola.h"
#include "render/film/buffers.h"
#include "render/output/foto.h"
#include "render/passes/pausa.h"
#include "platform/reloj.h"
#include "render/passes/reparto.h"
#include "scene/escena_fichero.h"
#include "render/film/respaldo.h"
#include "render/checkpoint/tramos.h"
#include "render/film/ruido.h"
#include "render/passes/trazado_lotes.h"
#include "render/denoise/vista_limpia.h"
#include "scene/ajustes.h"
#include "scene/escena.h"
#include "scene/interseccion.h"
#include "shading/formulas.h"
#include "shading/sombrear.h"

AvisosRender avisos;
std::atomic<bool> detenerRender{false};
int32_t LimitePases = 0;
int64_t LimiteMs = 0;
double UmbralRuido = 0.0;
InicioRender inicioRender;
std::string notaInicial;
bool FotoAlFinal = false;

void PedirParada() {
    detenerRender.store(true, std::memory_order_relaxed);
    DespertarPausa();  // a paused render must see it too
}

bool MuestraDePixel(int x, int y, Punto& color, Rasgo* rasgo) {
    const double u = AleatorioUnidad();
    const double v = AleatorioUnidad();
    const Punto objetivo{static_cast<float>(ObjetivoPrimarioC(u, double(x), Esquina.x)),
                         static_cast<float>(ObjetivoPrimarioC(v, double(y), Esquina.y)), Esquina.z};
    Punto impacto{};
    const int32_t indice = Intersec(impacto, Foco, objetivo, -1);
    if (indice < 0) return false;
    color = Sombrear(indice, 0, impacto, 1.0f, Foco);
    if (rasgo) *rasgo = RasgoDe(indice, 0, impacto, 1.0f, Foco);
    return true;
}

void MuestraEnPelicula(Pelicula& p, int x, int y, bool mitad) {
    Punto color;
    Rasgo rasgo;
    if (!MuestraDePixel(x, y, color, p.rasgos ? &rasgo : nullptr)) return;
    if (p.rasgos) SumarRasgo(p, p.Celda(x, y), rasgo);
    SumarMuestra(p.Suma(x, y), color);
    if (mitad) SumarMuestra(p.mitad.datos[p.Celda(x, y)], color);
}

namespace {

void Ceder() {
    if (avisos.ceder)
        avisos.ceder();
    else
        std::this_thread::yield();
}

}  // namespace

bool RayTracing(Pelicula& p) {
    Escribir("\n[");
    const bool enLotes = LotesPosibles();
    if (enLotes) EmpezarPaseEnLotes(p);
    const bool mitad = PaseDeMitad(TOTAL);
    for (int y = 0; y < p.alto; ++y) {
        EsperarSiPausa();
        if (enLotes && !FilaEnLotes(p, y)) return false;
        for (int x = 0; x < p.ancho && !enLotes; ++x) {
            MuestraEnPelicula(p, x, y, mitad);
            if (detenerRender.load(std::memory_order_relaxed)) return false;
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
PuntoControl EstadoTrasPase(int32_t pase, int64_t milisegundos, bool repartido) {
    PuntoControl e;
    e.pases = TOTAL - 1;
    if (e.pases > 0 && e.pases != pase) e.tramos = TextoDeTramos({Tramo{pase - e.pases + 1, pase}});
    e.semilla = semillaInicial;
    e.veces = VECES;
    e.recu = RECU;
    e.escena = ESCENA;
    e.escenaFichero = huellaEscena;
    e.repartido = repartido;
    e.aleatorio = repartido && muestreoRepartido == Muestreo::aleatorio;
    e.generador = generador.estado;
    e.milisegundos = milisegundos;
    return e;
}

}  // namespace

void* fhRayTracing(void*) {
    if (!notaInicial.empty()) Avisar(notaInicial);
    int32_t pase = inicioRender.pase;
    // Summed in milliseconds: truncating every pass first would lose up to a
    // second per pass, and all of it when passes are short.
    int64_t msTotales = inicioRender.milisegundos;
    int64_t msCorrida = 0;  // this run's alone: a resume's limit is its own time
    const bool repartido = TrabajadoresDelReparto() > 0;
    PuntoControl entero = EstadoTrasPase(pase - 1, msTotales, repartido);  // the last whole pass
    int32_t guardado = -1;  // the last whole pass that every snapshot file got
    bool cortado = false;
    // The pixels still taking samples, as the last check left them.
    std::size_t activos = repartido && UmbralRuido > 0.0 ? MarcasTrasReanudar(pelicula, pase - 1, UmbralRuido)
                                                         : pelicula.Celdas();
    // A resumed batch may already be complete: its files still get its picture.
    const bool hecho = LimitePases > 0 && pase > LimitePases;
    if (hecho) {
        HacerFoto(MotivoFoto::Ultima, entero);
        guardado = entero.pases;
    }
    while (!hecho && !detenerRender.load(std::memory_order_relaxed)) {
        EsperarSiPausa();
        if (detenerRender.load(std::memory_order_relaxed)) break;
        if (repartido)
            EmpezarRespaldoDeTeselas(pelicula);
        else
            RespaldarTodo(pelicula);
        const int64_t inicio = relojMs();
        const int64_t pausaAntes = MsEnPausa();
        // A shared-out pass converts each row as it is finished.
        if (!(repartido ? RayTracingRepartido(pelicula, pase) : RayTracing(pelicula))) {
            cortado = true;
            break;
        }
        const int64_t ms = relojMs() - inicio - (MsEnPausa() - pausaAntes);
        const int32_t segundos = static_cast<int32_t>(ms / 1000);
        msTotales += ms;
        msCorrida += ms;
        if (!repartido) {
            ContarPase(pelicula);
            Volcar(pelicula);
        }
        entero = EstadoTrasPase(pase, msTotales, repartido);
        if (avisos.repintar) avisos.repintar();
        OfrecerVistaLimpia(pelicula, TOTAL - 1);
        char linea[80];
        std::snprintf(linea, sizeof linea, "\nPaseN: %d Tiempo: %d Seg Total: %d Seg", pase, segundos,
                      static_cast<int32_t>(msTotales / 1000));
        Escribir(linea);
        bool limpio = false;
        if (UmbralRuido > 0.0) {
            const Ruido r = MedirRuido(pelicula, pase, UmbralRuido);
            // Shared out, the pixels below the threshold stop; the share is
            // of those still taking samples, and none left ends the render too.
            if (repartido && PaseDeMarcas(pase)) activos = MarcarParados(pelicula, UmbralRuido);
            const double parte = repartido ? static_cast<double>(activos) / pelicula.Celdas() : r.activos;
            std::snprintf(linea, sizeof linea, "\nRuido: %.5f Activos: %.1f %%", r.error, 100.0 * parte);
            Escribir(linea);
            limpio = (pase >= PASES_MINIMOS_RUIDO && r.error < UmbralRuido) || activos == 0;
        }
        // A batch run always leaves its final picture on disk.
        const bool ultimo =
            (LimitePases > 0 && pase >= LimitePases) || (LimiteMs > 0 && msCorrida >= LimiteMs) || limpio;
        const bool pedida = fotoPedida.exchange(false, std::memory_order_relaxed);
        if (ultimo || pedida) {
            HacerFoto(ultimo ? MotivoFoto::Ultima : MotivoFoto::Pedida, entero);
            guardado = entero.pases;
        } else if (FotoTrasPase(pase)) {
            HacerFoto(MotivoFoto::Programada, entero);
        }
        AvisarFallosDeFotos();
        if (ultimo) break;
        ++pase;
        Ceder();
    }
    // The pass in hand is dropped, and so must be what it added.
    if (cortado && FotoAlFinal) {
        RestaurarRespaldo(pelicula);
        if (repartido) Volcar(pelicula);
    }
    if (FotoAlFinal && entero.pases > 0 && guardado != entero.pases) HacerFoto(MotivoFoto::Final, entero);
    TerminarFotos();  // the render has ended when its pictures are on disk
    if (avisos.terminado) avisos.terminado();
    return nullptr;
}
