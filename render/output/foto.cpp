/*
 * Keeps the list of snapshot destinations and decides, at each snapshot, which of them go to the
 * writer. An EXR that is not denoised is a checkpoint, which scheduled snapshots may hold back for
 * a while; the other destinations go every time. The list and the EXR clock have no lock, so the
 * destinations must be chosen before snapshots begin.
 */
#include "render/output/foto.h"

#include "platform/consola.h"
#include "platform/reloj.h"
#include "render/output/escritor.h"

namespace {

std::vector<Destino> destinos{{NOMBRE_FOTO, Formato::Ppm}};
bool exrEscrito = false;
int64_t ultimoExr = 0;

}  // namespace

void ElegirFotos(const std::vector<std::string>& nombres, const std::vector<std::string>& limpias) {
    destinos.clear();
    for (const auto* lista : {&nombres, &limpias})
        for (const std::string& n : *lista) {
            Formato f;
            if (!FormatoDeNombre(n, f)) continue;
            // A name in both lists keeps its first entry, the one that is not denoised, since
            // nombres is walked first.
            bool ya = false;
            for (const Destino& d : destinos) ya = ya || d.nombre == n;
            if (!ya) destinos.push_back({n, f, lista == &limpias});
        }
    // The first scheduled snapshot after a new choice writes its checkpoint at once.
    exrEscrito = false;
}

namespace {

bool EsPuntoDeControl(const Destino& d) { return d.formato == Formato::Exr && !d.limpia; }

}  // namespace

bool FotosConExr() {
    for (const Destino& d : destinos)
        if (EsPuntoDeControl(d)) return true;
    return false;
}

void HacerFoto(const Pelicula& pelicula, MotivoFoto motivo, const PuntoControl& estado) {
    AvisarFallosDeFotos();
    // Only the schedule is bounded: passes of a few milliseconds would
    // otherwise rewrite megabytes of sums several times a second.
    bool conExr = motivo != MotivoFoto::Programada;
    if (!conExr && FotosConExr()) {
        const int64_t ahora = relojMs();
        conExr = !exrEscrito || ahora - ultimoExr >= INTERVALO_EXR_MS;
    }
    std::vector<Destino> ahora;
    for (const Destino& d : destinos)
        if (!EsPuntoDeControl(d) || conExr) ahora.push_back(d);
    if (ahora.empty()) return;
    // A snapshot of any motive restarts the interval: with a requested one at 3000 ms, a scheduled
    // checkpoint is held back at 7000 and goes from 8000.
    if (conExr && FotosConExr()) {
        exrEscrito = true;
        ultimoExr = relojMs();
    }
    EntregarFotos(ahora, pelicula, estado);
    for (const Destino& d : ahora) Escribir("\nGuardando " + d.nombre + "...");
}

void AvisarFallosDeFotos() {
    for (const std::string& f : TomarFallos()) Avisar(f);
}

void IniciarFotos(const Pelicula& p) { IniciarEscritor(p); }

// Waiting comes first, or failures of the last files would be missed.
void TerminarFotos() {
    EsperarEscritor();
    AvisarFallosDeFotos();
}

std::vector<std::string> FotosSinGuardar() { return FicherosSinGuardar(); }
