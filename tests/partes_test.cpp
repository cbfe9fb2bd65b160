// A render split over processes, as a cluster runs it: parts started with
// the schedulers' variables, merged, against one process that rendered
// every pass; and every merge or option that must be refused.
#include <cmath>
#include <functional>
#include <map>
#include <memory>

#include "app/opciones.h"
#include "pelicula_prueba.h"
#include "platform/fichero.h"
#include "programa_prueba.h"
#include "punto_control_prueba.h"
#include "render/checkpoint/punto_control.h"

namespace {

// Float sums of the same samples added in another order: equal to rounding.
bool SumasCasiIguales(const Pelicula& a, const Pelicula& b) {
    for (std::size_t i = 0; i < a.Celdas(); ++i)
        for (float Punto::*c : {&Punto::x, &Punto::y, &Punto::z}) {
            const float u = a.suma.datos[i].*c, v = b.suma.datos[i].*c;
            // The bound is relative plus a small absolute part. For v = 2 it allows 2.1e-5; for v
            // = 0 the relative part vanishes and 1e-6 is left, without which a dark cell would
            // have to match exactly. The count of cells comes from a, so b must have at least as
            // many.
            if (std::fabs(u - v) > 1e-5f * std::fabs(v) + 1e-6f) return false;
        }
    return true;
}

// How many bytes of two pictures differ, failing the test for a step of more than one level.
int BytesDistintos(const std::string& a, const std::string& b) {
    EXPECT_EQ(a.size(), b.size());
    int n = 0;
    // A size mismatch is recorded above but does not stop the function, so the loop ends at the
    // shorter string to stay inside both.
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        // Plain char may be signed: levels 127 and 128 would then read as 127 and -128, a step of
        // 255 instead of 1.
        const int d = std::abs(static_cast<unsigned char>(a[i]) - static_cast<unsigned char>(b[i]));
        EXPECT_LE(d, 1) << "byte " << i;
        // Adds one for each differing byte, whatever the size of the step.
        n += d != 0;
    }
    return n;
}

// Maps each file name to its whole content, so two of these maps are equal only if no file was
// added, removed or altered between them.
std::map<std::string, std::string> Ficheros(const std::filesystem::path& carpeta) {
    std::map<std::string, std::string> f;
    for (const auto& e : std::filesystem::directory_iterator(carpeta)) f[e.path().filename().string()] = LeerFichero(e.path());
    return f;
}

// The exit status has a meaning only after a normal exit, so WIFEXITED is asked first; a program
// killed by a signal matches no status.
bool Estado(const Fin& fin, int estado) { return WIFEXITED(fin.estado) && WEXITSTATUS(fin.estado) == estado; }

// A name without "=" asks for the variable to be absent from the program's environment, so one
// inherited from the machine running the tests cannot decide the result. That differs from
// "SLURM_ARRAY_TASK_ID=", which is set but empty and is refused as a bad index.
const std::string SIN_INDICE = "JOB_COMPLETION_INDEX", SIN_TAREA = "SLURM_ARRAY_TASK_ID";

}  // namespace

// Four parts of two passes, two from each scheduler's variable (the
// Kubernetes one wins where both are set), merged in any order: the picture
// of one process of eight passes. Parts whose later ones are single passes
// add up to its very sums, so their merge resumes to its very bytes; a merge
// with a gap says so, and merges again with what fills it.
TEST_F(Programa, PartesUnidasComoUnProcesoLargo) {
    const std::vector<std::string> base{"--headless", "--seed", "7", "--threads", "3"};
    const std::string respuestas = "1\n1\n1\n";
    // The variables hold for this one run: entorno is cleared afterwards so that later calls of
    // Ejecutar do not inherit them. The checks are EXPECT because ASSERT cannot be used in a
    // lambda that returns a value.
    auto rendir = [&](std::vector<std::string> mas, std::vector<std::string> variables) {
        auto opciones = base;
        opciones.insert(opciones.end(), mas.begin(), mas.end());
        entorno = variables;
        const Fin fin = Ejecutar(opciones, respuestas);
        entorno.clear();
        EXPECT_TRUE(TerminoConCero(fin)) << fin.estado << fin.errores;
        EXPECT_EQ(fin.errores, "");
        return fin;
    };
    // The reference: the .exr gives the sums and the .ppm the bytes that the merges below are
    // compared with.
    rendir({"--passes", "8", "--snapshot", "uno.exr", "--snapshot", "uno.ppm"}, {SIN_INDICE, SIN_TAREA});
    // "auto:2" turns a task index i into passes 2i+1 and 2i+2: index 1 gives 3-4 and index 3 gives
    // 7-8. In p3 the Slurm index 0 would give 1-2 instead, so its range shows which variable won.
    // "5:2" is explicit: first pass 5, two passes.
    struct Parte {
        const char* nombre;
        std::vector<std::string> variables;
        std::string rango;
        int primero;
        std::string tramos;  // what its checkpoint records
    } partes[] = {
        {"p0.exr", {"JOB_COMPLETION_INDEX=0", SIN_TAREA}, "auto:2", 1, ""},  // passes 1-2: a whole render's checkpoint
        {"p1.exr", {"SLURM_ARRAY_TASK_ID=1", SIN_INDICE}, "auto:2", 3, "3-4"},
        {"p2.exr", {SIN_INDICE, SIN_TAREA}, "5:2", 5, "5-6"},
        {"p3.exr", {"JOB_COMPLETION_INDEX=3", "SLURM_ARRAY_TASK_ID=0"}, "auto:2", 7, "7-8"},
    };
    for (const Parte& p : partes) {
        SCOPED_TRACE(p.nombre);
        const Fin fin = rendir({"--pass-range", p.rango, "--snapshot", p.nombre}, p.variables);
        // The passes must carry their numbers in the whole render, not start again at 1: for p1
        // they are 3 and 4, with the snapshot after 4. An empty string means that nothing was
        // wrong.
        EXPECT_EQ(ComprobarPases(Progreso(fin), 2, {p.primero + 1}, {p.nombre}, p.primero), "") << fin.salida;
        const Guardado g = Leer(trabajo / p.nombre);
        // This counts the passes summed in the file, not the last pass number: p3 ends at pass 8
        // and still holds 2.
        EXPECT_EQ(g.estado.pases, 2);
        EXPECT_EQ(g.estado.tramos, p.tramos);
    }

    // The parts are given out of order and one uses the "--merge=" form. The input is empty
    // because a merge asks no questions; seed and answers come from the parts.
    const Fin unido = Ejecutar({"--merge", "p2.exr", "--merge", "p0.exr", "--merge=p3.exr", "--merge", "p1.exr",
                                "--snapshot", "m.exr", "--snapshot", "m.ppm", "--snapshot", "m.png"},
                               "");
    EXPECT_TRUE(TerminoConCero(unido)) << unido.estado << unido.errores;
    EXPECT_EQ(unido.errores, "");
    EXPECT_EQ(unido.salida, "Merged 4 parts of seed 7, answers 1 1 1: 8 passes\nGuardando m.exr...\n"
                            "Guardando m.ppm...\nGuardando m.png...\n");
    const Guardado m = Leer(trabajo / "m.exr"), uno = Leer(trabajo / "uno.exr");
    EXPECT_EQ(m.estado.pases, 8);
    // Ranges that join up from pass 1 without a gap are recorded as an empty string, just as in an
    // ordinary render's checkpoint.
    EXPECT_EQ(m.estado.tramos, "");
    EXPECT_EQ(m.estado.semilla, 7u);
    EXPECT_EQ(m.estado.generador, uno.estado.generador);
    // Here pairs of passes were summed first and then added together, while one process adds pass
    // by pass. Float addition depends on that grouping, so only near equality can be asked.
    EXPECT_TRUE(SumasCasiIguales(*m.sumas, *uno.sumas));
    // An 800 x 600 picture has 1,440,000 colour bytes. A tiny difference in a sum can tip a few of
    // them over a rounding edge, by one level at most.
    EXPECT_LT(BytesDistintos(LeerFichero(trabajo / "m.ppm"), LeerFichero(trabajo / "uno.ppm")), 100);
    EXPECT_TRUE(std::filesystem::file_size(trabajo / "m.png") > 0);

    // Passes 1-2, then 3 and 4 alone: the sums of one process, to the bit.
    rendir({"--pass-range", "3:1", "--snapshot", "q3.exr"}, {});
    rendir({"--pass-range", "4:1", "--snapshot", "q4.exr"}, {});
    // The single passes are added as ((1-2) + 3) + 4, the grouping of one process. Since q4 is
    // named first, the bits can agree only if the merge adds in pass order and not in command-line
    // order.
    ASSERT_TRUE(TerminoConCero(
        Ejecutar({"--merge", "q4.exr", "--merge", "p0.exr", "--merge", "q3.exr", "--snapshot", "e.exr"}, "")));
    // The 8 is the total, not a number of further passes: e.exr holds 1-4, so the resume adds 5-8.
    // Seed and answers are not given again.
    const Fin reanudado = Ejecutar({"--headless", "--resume", "e.exr", "--passes", "8", "--snapshot", "e.ppm"}, "");
    EXPECT_TRUE(TerminoConCero(reanudado)) << reanudado.errores;
    EXPECT_TRUE(LeerFichero(trabajo / "e.ppm") == LeerFichero(trabajo / "uno.ppm")) << "the resumed picture differs";
    // The last run named only e.ppm as its snapshot, yet e.exr now has to hold all eight passes: a
    // resumed render also updates the checkpoint it came from.
    EXPECT_TRUE(MismasSumas(*Leer(trabajo / "e.exr").sumas, *uno.sumas));

    // Passes 1-2 and 7-8 leave a hole. That is a warning on the error stream, not a failure: the
    // status stays zero and the file is written.
    const Fin hueco = Ejecutar({"--merge", "p3.exr", "--merge", "p0.exr", "--snapshot", "h.exr"}, "");
    EXPECT_TRUE(TerminoConCero(hueco));
    EXPECT_EQ(hueco.errores, "zorvpath: passes 3-6 are missing: the picture is of the 4 passes 1-2,7-8\n");
    const Guardado h = Leer(trabajo / "h.exr");
    EXPECT_EQ(h.estado.pases, 4);
    EXPECT_EQ(h.estado.tramos, "1-2,7-8");
    // With a hole in its passes the file cannot be continued as a single render, so the resume is
    // refused with status 1; merging is the way to go on.
    const Fin sinResumir = Ejecutar({"--headless", "--resume", "h.exr"}, "");
    EXPECT_TRUE(Estado(sinResumir, 1));
    EXPECT_NE(sinResumir.errores.find("a part of a split render, passes 1-2,7-8"), std::string::npos)
        << sinResumir.errores;
    // A merge's own output serves as a part again, even with two ranges: 3-4 and 5-6 fit between
    // its 1-2 and 7-8. Those two were already added together, so the sums are compared only to
    // rounding.
    const Fin lleno = Ejecutar({"--merge", "p1.exr", "--merge", "h.exr", "--merge", "p2.exr", "--snapshot", "l.exr"}, "");
    EXPECT_TRUE(TerminoConCero(lleno)) << lleno.errores;
    EXPECT_EQ(lleno.errores, "");
    const Guardado l = Leer(trabajo / "l.exr");
    EXPECT_EQ(l.estado.pases, 8);
    EXPECT_EQ(l.estado.tramos, "");
    EXPECT_TRUE(SumasCasiIguales(*l.sumas, *uno.sumas));
}

// A part of another render, an overlap or a damaged file: one line naming
// the files, status 1, and nothing written.
TEST_F(Programa, UnirRechazaLasPartesAjenasLargo) {
    // The extra options come after "--seed 4", so a case that passes "--seed 5" overrides it. A
    // failed ASSERT leaves only this lambda, not the test.
    auto parte = [&](const std::string& nombre, std::vector<std::string> mas, const std::string& respuestas) {
        std::vector<std::string> opciones{"--headless", "--seed", "4", "--snapshot", nombre};
        opciones.insert(opciones.end(), mas.begin(), mas.end());
        ASSERT_TRUE(TerminoConCero(Ejecutar(opciones, respuestas)));
    };
    // Passes 3-4 follow on from the 1-2 of a.exr, so in the cases that use these options the range
    // itself is no reason to refuse.
    const std::vector<std::string> hilos{"--threads", "2", "--pass-range", "3:2"};
    parte("a.exr", {"--threads", "2", "--pass-range", "1:2"}, "0\n1\n1\n");
    struct Caso {
        const char* por_que;
        std::function<void()> preparar;  // leaves the second part as x.exr
        std::string dice;
    } casos[] = {
        {"another seed", [&] { parte("x.exr", {"--seed", "5", "--threads", "2", "--pass-range", "3:2"}, "0\n1\n1\n"); },
         "a.exr and x.exr are parts of different renders: seed 4 and seed 5"},
        {"other answers", [&] { parte("x.exr", hilos, "0\n2\n1\n"); },
         "a.exr and x.exr are parts of different renders: answers 0 1 1 and 0 2 1"},
        {"another scene", [&] { parte("x.exr", hilos, "0\n1\n0\n"); },
         "a.exr and x.exr are parts of different renders: answers 0 1 1 and 0 1 0"},
        {"another sampler", [&] {
             auto aleatorio = hilos;
             aleatorio.insert(aleatorio.end(), {"--sampler", "random"});
             parte("x.exr", aleatorio, "0\n1\n1\n");
         }, "a.exr and x.exr are parts of different renders: --sampler sobol and --sampler random"},
        {"an overlap", [&] { parte("x.exr", {"--threads", "2", "--pass-range", "2:3"}, "0\n1\n1\n"); },
         "a.exr and x.exr overlap: both hold pass 2"},
        {"the same part twice", [&] { std::filesystem::copy_file(trabajo / "a.exr", trabajo / "x.exr"); },
         "a.exr and x.exr overlap: both hold pass 1"},
        {"damaged", [&] {
             parte("x.exr", hilos, "0\n1\n1\n");
             std::string b = LeerFichero(trabajo / "x.exr");
             // Flips a single bit and keeps the file's length, so that the checksum is what gives
             // the damage away.
             b[b.size() - 1000] ^= 1;
             EscribirFichero(trabajo / "x.exr", b);
         }, "x.exr: cannot merge it: its checksum does not match: the file is damaged"},
        {"another size", [&] {
             parte("x.exr", hilos, "0\n1\n1\n");
             // Keeps the state of a real part and writes it with a black 400 x 300 film. The
             // result is a well-formed checkpoint, so only its size is left to object to.
             Guardado g = Leer(trabajo / "x.exr");
             Pelicula otra;
             NuevaPelicula(otra, 400, 300, CanalesPelicula{false, false});
             std::vector<unsigned char> b;
             std::string error;
             ASSERT_TRUE(BytesExr(g.estado, otra, b, error)) << error;
             EscribirFichero(trabajo / "x.exr", std::string(b.begin(), b.end()));
         }, "x.exr: it was rendered from a scene file (its picture is 400 x 300): give that file again with --scene"},
        {"the single render thread", [&] { parte("x.exr", {"--passes", "2"}, "0\n1\n1\n"); },
         "x.exr: cannot merge it: it was rendered by the single render thread, whose passes follow from every "
         "pass before them"},
        {"not a checkpoint", [&] { EscribirFichero(trabajo / "x.exr", "P6 800 600 255\n"); },
         "x.exr: not an OpenEXR checkpoint"},
        {"missing", [] {}, "x.exr: cannot merge it: " + std::string(std::strerror(ENOENT))},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.por_que);
        // Each case starts without the previous x.exr: copy_file fails if the target exists, and
        // the "missing" case relies on there being none.
        std::filesystem::remove(trabajo / "x.exr");
        c.preparar();
        // Taken after the case has made its x.exr and before the merge, so any difference later is
        // the merge's doing.
        const auto antes = Ficheros(trabajo);
        // Asks for a picture and a checkpoint, so that a refusal coming after either had been
        // written would show.
        const Fin fin = Ejecutar({"--merge", "a.exr", "--merge", "x.exr", "--snapshot", "m.ppm", "--snapshot", "m.exr"}, "");
        EXPECT_TRUE(Estado(fin, 1)) << fin.estado;
        EXPECT_EQ(fin.errores, "zorvpath: " + c.dice + "\n");
        EXPECT_EQ(fin.salida, "");
        EXPECT_TRUE(Ficheros(trabajo) == antes) << "a file was written or changed";
    }
}

// Options that do not go together, and a scheduler's index missing or bad:
// one line, status 2, before any question, and nothing written.
TEST_F(Programa, TramoYUnionRechazanOpciones) {
    // Complete and consistent options: in the cases that use them, only the scheduler's variables
    // can be at fault.
    const std::vector<std::string> auto2{"--seed", "1", "--threads", "2", "--pass-range", "auto:2", "--snapshot", "a.exr"};
    struct Caso {
        std::vector<std::string> opciones, variables;
        std::string dice;
    } casos[] = {
        {{"--pass-range", "1:4", "--snapshot", "a.exr"}, {},
         "--pass-range needs --threads: without it every pass follows from all the passes before it"},
        {auto2, {SIN_INDICE, SIN_TAREA},
         "--pass-range auto: neither JOB_COMPLETION_INDEX (a Kubernetes Indexed Job) nor SLURM_ARRAY_TASK_ID (a "
         "Slurm array task) is set"},
        {auto2, {"JOB_COMPLETION_INDEX=x", "SLURM_ARRAY_TASK_ID=1"},
         "--pass-range auto: JOB_COMPLETION_INDEX is not a task index (0 to 2147483647): x"},
        {auto2, {SIN_INDICE, "SLURM_ARRAY_TASK_ID="},
         "--pass-range auto: SLURM_ARRAY_TASK_ID is not a task index (0 to 2147483647): "},
        {auto2, {SIN_INDICE, "SLURM_ARRAY_TASK_ID=-1"},
         "--pass-range auto: SLURM_ARRAY_TASK_ID is not a task index (0 to 2147483647): -1"},
        {auto2, {"JOB_COMPLETION_INDEX=99999999999"},
         "--pass-range auto: JOB_COMPLETION_INDEX is not a task index (0 to 2147483647): 99999999999"},
        {auto2, {"JOB_COMPLETION_INDEX=1073741823"},
         "--pass-range auto: JOB_COMPLETION_INDEX=1073741823 times 2 passes goes past pass 2147483647"},
        {{"--threads", "2", "--pass-range", "1:4", "--snapshot", "a.exr"}, {},
         "--pass-range needs --seed: the parts of one render must share its seed"},
        {{"--seed", "1", "--threads", "2", "--pass-range", "1:4", "--snapshot", "a.png"}, {},
         "--pass-range needs an .exr --snapshot to hold its part"},
        {{"--threads", "2", "--pass-range", "1:4", "--snapshot", "a.exr", "--resume", "r.exr"}, {},
         "--pass-range renders a new part; it does not go with --resume"},
        {{"--seed", "1", "--threads", "2", "--pass-range", "1:4", "--snapshot", "a.exr", "--passes", "3"}, {},
         "--pass-range sets the last pass; it does not go with --passes"},
        {{"--merge", "a.exr", "--threads", "2"}, {}, "--merge renders nothing; --threads does not go with it"},
        {{"--merge", "a.exr", "--seed", "2"}, {}, "--merge renders nothing; --seed does not go with it"},
        {{"--seed", "1", "--threads", "2", "--pass-range", "1:4", "--snapshot", "a.exr", "--time-limit", "9"}, {},
         "--pass-range sets the last pass; it does not go with --time-limit"},
        {{"--seed", "1", "--threads", "2", "--pass-range", "1:4", "--snapshot", "a.exr", "--noise-threshold", "0.1"},
         {},
         "--pass-range renders every pixel of its passes; it does not go with --noise-threshold"},
        {{"--merge", "a.exr", "--noise-threshold", "0.1"}, {},
         "--merge renders nothing; --noise-threshold does not go with it"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.dice);
        std::vector<std::string> opciones{"--headless"};
        opciones.insert(opciones.end(), c.opciones.begin(), c.opciones.end());
        entorno = c.variables;
        // The answers are supplied although none should be read: had the program gone on to its
        // questions, the empty output expected below would not hold.
        const Fin fin = Ejecutar(opciones, "1\n1\n1\n");
        // This test makes no a.exr or r.exr before these runs, so status 2 instead of 1 also shows
        // that the options are judged before such files are opened.
        EXPECT_TRUE(Estado(fin, 2)) << fin.estado;
        // Options that do not go together are a usage error, with the help's pointer.
        const bool deUso = c.dice.find("go with") != std::string::npos || c.dice.find(" needs ") != std::string::npos;
        // The expected help line is chosen by the message's wording: "go with" or " needs " marks
        // a usage error. The messages about a scheduler's index contain neither, so they must
        // stand alone.
        EXPECT_EQ(fin.errores, "zorvpath: " + c.dice + "\n" + (deUso ? std::string(PRUEBA_AYUDA) + "\n" : ""));
        EXPECT_EQ(fin.salida, "");
        EXPECT_TRUE(Restos().empty());
    }
    // The largest index that fits: passes 2147483645 and 2147483646.
    entorno = {"JOB_COMPLETION_INDEX=1073741822"};
    const Fin ultimo = Ejecutar({"--headless", "--seed", "1", "--threads", "2", "--pass-range", "auto:2", "--snapshot",
                                 "u.exr"},
                                "0\n1\n1\n");
    EXPECT_TRUE(TerminoConCero(ultimo)) << ultimo.errores;
    // The line break before and the space after the number make the search match the whole pass
    // number, not part of a longer one.
    EXPECT_NE(ultimo.salida.find("\nPaseN: 2147483645 "), std::string::npos);
    EXPECT_NE(ultimo.salida.find("\nPaseN: 2147483646 "), std::string::npos);
    EXPECT_EQ(Leer(trabajo / "u.exr").estado.tramos, "2147483645-2147483646");
}
