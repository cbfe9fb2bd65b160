/*
 * Splits one render among several processes and puts the pieces back together. ElegirTramo settles
 * which passes this process renders, from an explicit range or from a scheduler's task index. Unir
 * reads the parts' checkpoints twice: a first round checks them against each other and against the
 * scene, and a second adds their sums in pass order, so a part that does not belong is refused
 * before anything is added or a snapshot is made. Both return 0 to go on, or the status of a
 * refusal whose message has been handed out.
 */
#include "app/partes.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/dialogo.h"
#include "app/uso.h"
#include "platform/consola.h"
#include "platform/entorno.h"
#include "platform/fichero.h"
#include "render/film/buffers.h"
#include "render/output/formatos.h"
#include "render/output/foto.h"
#include "scene/escena_fichero.h"

namespace {

// Prints the reason and hands the status back, so that a caller can refuse in one return
// statement. Here 2 goes with a bad scheduler variable and 1 with films or parts that cannot be
// used.
int Rechazo(const std::string& linea, int estado) {
    std::fprintf(stderr, "zorvpath: %s\n", linea.c_str());
    return estado;
}

// Options that do not go together: a usage error.
int NoVanJuntas(const std::string& linea) { return ErrorDeUso("zorvpath: " + linea); }

// Plain decimal digits up to 2147483647.
bool LeerIndice(const std::string& t, int64_t& n) {
    // 2147483647 has ten digits, so a longer text is refused unread, leading zeros included. Ten
    // digits fit easily in n; the last line refuses those above the limit. n may be changed even
    // when the answer is false.
    if (t.empty() || t.size() > 10) return false;
    n = 0;
    for (char c : t) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + (c - '0');
    }
    return n <= INT32_MAX;
}

// The schedulers' words for the task's index, counted from 0.
constexpr const char* VARIABLES[] = {"JOB_COMPLETION_INDEX", "SLURM_ARRAY_TASK_ID"};

// What the first round keeps of a part: its state and its ranges of passes, not its sums. Memory
// for pixels therefore stays at two films, however many parts there are.
struct Parte {
    std::string nombre;
    PuntoControl estado;
    std::vector<Tramo> tramos;
};

// One part, checked as --resume checks a checkpoint; "" or the reason.
std::string LeerParte(const std::string& nombre, const std::string& huellaEscena, PuntoControl& estado,
                      Pelicula& sumas) {
    std::vector<unsigned char> bytes;
    // The size of sumas sets the limit given to the read, so sumas must already have been created
    // at the render's size. It is overwritten by the part that is read.
    const int codigo = LeerFicheroEntero(nombre, bytes, BytesMaximosPuntoControl(sumas.ancho, sumas.alto));
    if (codigo != 0) return "cannot merge it: " + TextoDeError(codigo);
    std::string error;
    if (!LeerExr(bytes, estado, sumas, error)) {
        // Without --scene a mismatch in size gets SinEscena's wording. It is recognised by the
        // start of the error text, so that text must go on beginning with OTRO_TAMANO.
        if (huellaEscena.empty() && error.rfind(OTRO_TAMANO, 0) == 0) return SinEscena(error);
        return error == NO_ES_EXR ? error : "cannot merge it: " + error;
    }
    if (!estado.repartido)
        return "cannot merge it: it was rendered by the single render thread, whose passes follow from every "
               "pass before them";
    return "";
}

std::string Respuestas(const PuntoControl& e) {
    return std::to_string(e.veces) + " " + std::to_string(e.recu) + " " + std::to_string(e.escena);
}

// Why parts a and b are not of one render; "" when they are.
std::string Diferencia(const PuntoControl& a, const PuntoControl& b) {
    // The first difference found is the one reported. Passes, time and ranges are left out, since
    // parts of one render differ in them.
    if (a.semilla != b.semilla) return "seed " + std::to_string(a.semilla) + " and seed " + std::to_string(b.semilla);
    if (a.veces != b.veces || a.recu != b.recu || a.escena != b.escena)
        return "answers " + Respuestas(a) + " and " + Respuestas(b);
    if (a.aleatorio != b.aleatorio)
        return std::string("--sampler ") + (a.aleatorio ? "random" : "sobol") + " and --sampler " +
               (b.aleatorio ? "random" : "sobol");
    if (a.generador != b.generador) return "generator states that differ";
    if (a.escenaFichero != b.escenaFichero) return "two scenes";
    if (a.camara != b.camara) return "two cameras";
    return "";
}

// One pass is written alone and several as a range: 4 to 4 gives "4", 4 to 7 gives "4-7".
std::string TextoDeTramo(Tramo t) {
    return t.primero == t.ultimo ? std::to_string(t.primero)
                                 : std::to_string(t.primero) + "-" + std::to_string(t.ultimo);
}

}  // namespace

int ElegirTramo(const Opciones& o, Tramo& tramo) {
    // A range that ends before it starts stands for no range. It is set before the checks, so
    // tramo has a defined value after a refusal too.
    tramo = Tramo{1, 0};
    if (o.tramoPases == 0) return 0;
    if (o.hilos < 0)
        return NoVanJuntas("--pass-range needs --threads: without it every pass follows from all the passes before it");
    if (!o.reanudar.empty()) return NoVanJuntas("--pass-range renders a new part; it does not go with --resume");
    if (!o.conSemilla) return NoVanJuntas("--pass-range needs --seed: the parts of one render must share its seed");
    if (o.pases > 0) return NoVanJuntas("--pass-range sets the last pass; it does not go with --passes");
    // Either would end a part by its own passes, which then no longer add up
    // to one render's.
    if (o.limiteMs > 0) return NoVanJuntas("--pass-range sets the last pass; it does not go with --time-limit");
    if (o.umbralRuido > 0.0)
        return NoVanJuntas("--pass-range renders every pixel of its passes; it does not go with --noise-threshold");
    // One .exr among the snapshots is enough. The && matters: f is looked at after FormatoDeNombre
    // has accepted the name.
    const bool conExr = std::any_of(o.fotos.begin(), o.fotos.end(), [](const std::string& n) {
        Formato f;
        return FormatoDeNombre(n, f) && f == Formato::Exr;
    });
    if (!conExr) return NoVanJuntas("--pass-range needs an .exr --snapshot to hold its part");
    int64_t primero = o.tramoPrimero;
    // LeerTramo stores auto as 0, a value it refuses as an explicit FIRST.
    if (primero == 0) {
        std::string valor;
        const char* variable = nullptr;
        // The first variable found wins, and the test on variable stops later reads from replacing
        // valor. With both set, JOB_COMPLETION_INDEX is used.
        for (const char* v : VARIABLES)
            if (variable == nullptr && LeerVariable(v, valor)) variable = v;
        if (variable == nullptr)
            return Rechazo("--pass-range auto: neither JOB_COMPLETION_INDEX (a Kubernetes Indexed Job) nor "
                           "SLURM_ARRAY_TASK_ID (a Slurm array task) is set",
                           2);
        int64_t indice = 0;
        if (!LeerIndice(valor, indice))
            return Rechazo(std::string("--pass-range auto: ") + variable + " is not a task index (0 to 2147483647): " +
                               valor,
                           2);
        // Index i renders passes i x COUNT + 1 .. (i + 1) x COUNT: passes count from 1.
        if ((indice + 1) * o.tramoPases > INT32_MAX)
            return Rechazo(std::string("--pass-range auto: ") + variable + "=" + valor + " times " +
                               std::to_string(o.tramoPases) + " passes goes past pass 2147483647",
                           2);
        // Index 2 with COUNT 5 ends at pass 3 x 5 = 15, which is within range, and starts at 2 x 5
        // + 1 = 11. The sums are done in 64 bits, so the limit is tested before anything is
        // narrowed.
        primero = indice * o.tramoPases + 1;
    }
    // Both casts fit: LeerTramo has checked the last pass of an explicit range, and the test above
    // that of an auto one.
    tramo = Tramo{static_cast<int32_t>(primero), static_cast<int32_t>(primero + o.tramoPases - 1)};
    return 0;
}

int Unir(const Opciones& o, int32_t ancho, int32_t alto, const std::string& huellaEscena, const Revelado& revelado) {
    // Finds the first option that has no place in a merge, by comparing each field with its value
    // when not given. hilos counts from 0, because --threads 0 is a request too. The snapshot and
    // denoised files stay allowed, as the merge writes them.
    const char* ajena = o.pases > 0            ? "--passes"
                        : o.conSemilla         ? "--seed"
                        : o.hilos >= 0         ? "--threads"
                        : o.conMuestreo        ? "--sampler"
                        : !o.reanudar.empty()  ? "--resume"
                        : o.tramoPases > 0     ? "--pass-range"
                        : o.limiteMs > 0       ? "--time-limit"
                        : o.umbralRuido > 0.0  ? "--noise-threshold"
                        : o.conModo            ? "--mode"
                        : o.conProfundidad     ? "--depth"
                        : o.conPropia          ? "--builtin"
                                               : nullptr;
    if (ajena != nullptr)
        return NoVanJuntas(std::string("--merge renders nothing; ") + ajena + " does not go with it");

    // sumas receives one part at a time; pelicula gathers the total.
    Pelicula sumas, pelicula;
    std::string error;
    if (!CrearPelicula(sumas, ancho, alto, CanalesPelicula{false, false}, error) ||
        !CrearPelicula(pelicula, ancho, alto, CanalesPelicula{true, false}, error))
        return Rechazo(error, 1);
    sumas.revelado = pelicula.revelado = revelado;
    // Every part is checked before anything is added or written.
    std::vector<Parte> partes;
    // This round reads each part in full to check it, but its sums are dropped: the next part
    // reuses sumas.
    for (const std::string& nombre : o.unir) {
        Parte p{nombre, {}, {}};
        if (const std::string porque = LeerParte(nombre, huellaEscena, p.estado, sumas); !porque.empty())
            return Rechazo(nombre + ": " + porque, 1);
        // Comparing with the first part is enough: parts that all equal it in these fields also
        // equal each other.
        if (!partes.empty()) {
            if (const std::string d = Diferencia(partes[0].estado, p.estado); !d.empty())
                return Rechazo(partes[0].nombre + " and " + nombre + " are parts of different renders: " + d, 1);
        }
        // --scene gives the parts' size, and must be their scene.
        if (p.estado.escenaFichero != huellaEscena)
            return Rechazo(nombre + ": " +
                               (p.estado.escenaFichero.empty() ? "rendered from a built-in scene, not from --scene"
                                : huellaEscena.empty()          ? "rendered from a scene file: give it with --scene"
                                                                : "rendered from another scene than --scene"),
                           1);
        TramosDe(p.estado, p.tramos);  // the reader has checked them
        partes.push_back(std::move(p));
    }
    // A part may hold several ranges, so parts can interleave, such as 1-2 and 5-6 in one and 3-4
    // in another. Each range is therefore placed by itself, with the index of its part for the
    // messages.
    struct Lugar {
        Tramo tramo;
        std::size_t parte;
    };
    std::vector<Lugar> lugares;
    for (std::size_t i = 0; i < partes.size(); ++i)
        for (const Tramo& t : partes[i].tramos) lugares.push_back({t, i});
    std::sort(lugares.begin(), lugares.end(),
              [](const Lugar& a, const Lugar& b) { return a.tramo.primero < b.tramo.primero; });
    for (std::size_t k = 1; k < lugares.size(); ++k) {
        const Lugar &a = lugares[k - 1], &b = lugares[k];
        // In order of first pass, checking neighbours covers every pair, since each range must
        // start after the previous one ends. 1-4 followed by 4-6 is refused with pass 4, the first
        // one held twice.
        if (b.tramo.primero <= a.tramo.ultimo)
            return Rechazo(partes[a.parte].nombre + " and " + partes[b.parte].nombre + " overlap: both hold pass " +
                               std::to_string(b.tramo.primero),
                           1);
    }

    // Added in pass order, from the part holding the first passes: where
    // every later part is one pass, the sums are those of one process.
    std::vector<std::size_t> orden(partes.size());
    for (std::size_t i = 0; i < orden.size(); ++i) orden[i] = i;
    // Parts are ordered by their first range, so each must have at least one.
    std::sort(orden.begin(), orden.end(), [&](std::size_t a, std::size_t b) {
        return partes[a].tramos[0].primero < partes[b].tramos[0].primero;
    });
    // Seed, answers, scene and camera come from the earliest part, as the checks found them equal.
    // Passes and time go back to 0 because the loop adds that part's own as well.
    PuntoControl unido = partes[orden[0]].estado;
    unido.pases = 0;
    unido.milisegundos = 0;
    std::vector<Tramo> todos;
    for (const std::size_t i : orden) {
        // The first round left just the last part's sums in memory, so each file is read again.
        // Comparing the new state with the checked one stops a file replaced in between from
        // entering the total.
        PuntoControl releido;
        if (const std::string porque = LeerParte(partes[i].nombre, huellaEscena, releido, sumas); !porque.empty())
            return Rechazo(partes[i].nombre + ": " + porque, 1);
        if (!(releido == partes[i].estado)) return Rechazo(partes[i].nombre + ": it changed while being merged", 1);
        // Widening to 64 bits before adding lets the sum go past the limit and be compared, rather
        // than overflow.
        if (int64_t{unido.pases} + releido.pases > PASES_MAXIMOS)
            return Rechazo("the parts hold more than " + std::to_string(PASES_MAXIMOS) +
                               " passes, the most one picture can", 1);
        SumarPeliculas(pelicula, sumas);
        unido.pases += releido.pases;
        // Time is the sum over the parts, so parts rendered side by side count in full.
        unido.milisegundos += releido.milisegundos;
        todos.insert(todos.end(), partes[i].tramos.begin(), partes[i].tramos.end());
    }
    unido.tramos = TextoDeTramos(todos);

    Escribir("Merged " + std::to_string(partes.size()) + (partes.size() == 1 ? " part" : " parts") + " of seed " +
             std::to_string(unido.semilla) + ", answers " + Respuestas(unido) + ": " + std::to_string(unido.pases) +
             (unido.pases == 1 ? " pass" : " passes"));
    if (!unido.tramos.empty()) {
        std::string faltan;
        // siguiente is the first pass not yet accounted for, in 64 bits because a range may end at
        // 2147483647. With 1-3, 6-8 and 10-12 it goes 1, 4, 9, 13, and faltan becomes "4-5, 9".
        // This needs lugares in pass order.
        int64_t siguiente = 1;
        for (const Lugar& l : lugares) {
            if (l.tramo.primero > siguiente)
                faltan += (faltan.empty() ? "" : ", ") +
                          TextoDeTramo({static_cast<int32_t>(siguiente), l.tramo.primero - 1});
            siguiente = int64_t{l.tramo.ultimo} + 1;
        }
        Avisar("zorvpath: passes " + faltan + " are missing: the picture is of the " + std::to_string(unido.pases) +
               " passes " + unido.tramos);
    }
    // The loop has held the count to PASES_MAXIMOS, 2147483646 in the help text, so one more still
    // fits in 32 signed bits.
    TOTAL = unido.pases + 1;
    Volcar(pelicula);
    // Without --snapshot the merge writes the default picture, as a render does.
    ElegirFotos(o.fotos.empty() ? std::vector<std::string>{NOMBRE_FOTO} : o.fotos, o.limpias);
    IniciarFotos(pelicula);
    // unido goes along with the summed film, carrying the joined count, time and ranges instead of
    // those of one part.
    HacerFoto(pelicula, MotivoFoto::Ultima, unido);
    TerminarFotos();
    AcabarLinea();
    return 0;
}
