/*
 * Checks a run's files before any work and takes its locks. PrepararFicheros gathers two lists,
 * files to write and checkpoints to lock, which overlap but differ: a merge's parts are locked yet
 * only read, and denoised pictures are written without a lock of their own. Merge clashes come
 * first, then locks, then clearing and write tests, so a clash or another run's lock is found
 * before any output is touched. The first refusal ends it through Negar, with the locks already
 * taken left in f.
 */
#include "app/ficheros_corrida.h"

#include <algorithm>
#include <string>

#include "platform/consola.h"
#include "platform/fichero.h"
#include "render/output/formatos.h"

namespace {

bool EsExr(const std::string& n) {
    Formato f{};
    return FormatoDeNombre(n, f) && f == Formato::Exr;
}

int Negar(const std::string& linea, int estado) {
    Avisar("zorvpath: " + linea);
    return estado;
}

}  // namespace

int PrepararFicheros(const Opciones& o, FicherosCorrida& f) {
    std::vector<std::string> escritos = o.fotos;
    escritos.insert(escritos.end(), o.limpias.begin(), o.limpias.end());
    // The default picture is tested like the others, but only when the options name no output,
    // checkpoint or merge.
    if (o.unir.empty() && o.fotos.empty() && o.limpias.empty() && o.reanudar.empty()) escritos.push_back("ZorvRay.ppm");
    if (!o.reanudar.empty()) escritos.push_back(o.reanudar);
    // MismoFichero catches one file under two names, which comparing the text alone would miss.
    for (const std::string& parte : o.unir)
        for (const std::string& n : escritos)
            if (n == parte || MismoFichero(n, parte))
                return Negar((std::find(o.fotos.begin(), o.fotos.end(), n) != o.fotos.end() ? "--snapshot "
                                                                                          : "--denoised ") +
                                 n + " is " + (n == parte ? "" : "the same file as ") + "--merge " + parte +
                                 ": a merge never writes over one of its parts",
                             2);

    std::vector<std::string> cerrados;
    for (const std::string& n : o.unir) cerrados.push_back(n);
    if (!o.reanudar.empty()) cerrados.push_back(o.reanudar);
    for (const std::string& n : o.fotos)
        if (EsExr(n)) cerrados.push_back(n);
    for (const std::string& n : cerrados) {
        // A checkpoint both resumed and named as a snapshot is listed twice; f already holds its
        // lock, found by name, so it is not tried again.
        if (std::any_of(f.cerrojos.begin(), f.cerrojos.end(),
                        [&](const CerrojoFichero& c) { return c.nombre == n + ".zorvpath-lock"; }))
            continue;
        CerrojoFichero c;
        const TomaCerrojo t = TomarCerrojo(n, c);
        if (t.ajeno)
            return Negar(n + ": another zorvpath run" +
                             (t.proceso > 0 ? " (process " + std::to_string(t.proceso) + ")" : std::string()) +
                             " is writing this checkpoint; one run at a time may",
                         1);
        // A folder that cannot take the lock cannot take the file either: said below.
        if (t.tomado) f.cerrojos.push_back(std::move(c));
    }

    for (const std::string& n : escritos) {
        // Comes after the locks: a checkpoint another run is writing was refused above, before its
        // temporary files could be removed here.
        LimpiarTemporales(n);
        const int codigo = ProbarEscritura(n);
        if (codigo == 0) continue;
        if (n == o.reanudar)
            return Negar(n + ": cannot resume it, its folder cannot be written: " + TextoDeError(codigo), 1);
        // Refused now rather than found out after the last pass.
        return Negar(n + ": cannot be written: " + TextoDeError(codigo), 1);
    }
    return 0;
}
