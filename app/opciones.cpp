/*
 * Turns the command line into an Opciones value or one line of error text, and holds the help and
 * version texts. LeerOpciones walks the words once, left to right; small strict readers turn a
 * value's text into a number and leave their output alone when they refuse it, so a bad value ends
 * the walk with its message. Conflicts between options wait until the walk is over, because the
 * options may come in either order. An unknown option goes to OpcionParecida, which looks for a
 * suggestion by edit distance or prefix. TrabajadoresPedidos works apart from the parsing, on the
 * thread count it left.
 */
#include "app/opciones.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/nucleos.h"
#include "render/checkpoint/punto_control.h"
#include "render/output/formatos.h"
#include "render/passes/reparto.h"

// The limits in this text are typed by hand, while the error lines below build some of theirs from
// PASES_MAXIMOS and MAX_TRABAJADORES, so a change to either constant has to be repeated here. The
// header's extern declaration is what gives this const pointer external linkage.
const char* const USO =
    "Usage: zorvpath [OPTION]... [FILE.json]\n"
    "Renders a built-in scene, or the scene file FILE.json, in a preview window, pass\n"
    "after pass, until it is closed or a limit is reached.\n"
    "It first asks three questions on standard input, each answered by a number and\n"
    "Enter (or piped: printf '1\\n3\\n1\\n' | zorvpath), or by an option, which leaves\n"
    "its question out; with all three given nothing is read:\n"
    "  RayTracing[0] o PathTracing[1]   --mode rt|pt      ray tracing, or path tracing\n"
    "  Recursividad de los PATHS        --depth N         segments per indirect path\n"
    "  Escena Espejos=0, Difusa=1       --builtin mirrors|diffuse  the built-in scene\n"
    "A scene file (FILE.json or --scene) leaves out the third question.\n"
    "\n"
    "  --passes N       end after pass N (1 to 2147483646), leaving its picture in the snapshots\n"
    "  --seed N         seed the random generator with N (0 to 4294967295) instead of the time\n"
    "  --threads N      render with N threads (1 to 256; 0: one per core); the picture then\n"
    "                   depends on the seed alone, not on N\n"
    "  --sampler S      where --threads passes draw: sobol (scrambled Sobol points, less noise;\n"
    "                   the default) or random (independent draws)\n"
    "  --headless       render without a preview window\n"
    "  -o, --snapshot FILE  write the snapshots to FILE instead of ZorvRay.ppm; repeatable; by\n"
    "                   its extension: .ppm, .png (8-bit), .exr (linear floats and a checkpoint)\n"
    "  --denoised FILE  write the denoised picture of every snapshot's pass to FILE too;\n"
    "                   repeatable; by its extension: .ppm, .png, .exr (linear floats only)\n"
    "  --resume FILE    go on with the render saved in the checkpoint FILE.exr, keeping it up to date\n"
    "  --pass-range F:C with --threads and --seed, render passes F to F+C-1 only (passes\n"
    "                   count from 1) into the .exr --snapshot, a part to --merge; auto:C\n"
    "                   starts at pass i*C+1, i from JOB_COMPLETION_INDEX or\n"
    "                   SLURM_ARRAY_TASK_ID (counted from 0)\n"
    "  --merge FILE     add up the parts FILE.exr (repeatable) into the --snapshot files,\n"
    "                   rendering nothing\n"
    "  --time-limit S   end after the pass during which S seconds of rendering are reached\n"
    "                   (this run's time, pauses not counted; a decimal such as 0.5 or 90)\n"
    "  --noise-threshold E  end once the estimated noise of the picture is below E (such\n"
    "                   as 0.01), printing the estimate after each pass; with --threads,\n"
    "                   pixels below E stop taking samples\n"
    "  --scene FILE     render the scene of FILE.json (docs/scene-format.md), as FILE.json alone does\n"
    "  --print-scene S  write the built-in scene S (diffuse or mirrors) as a scene file on\n"
    "                   standard output\n"
    "  --version        print the version\n"
    "  -h, --help       show this help\n"
    "A value may also follow its option after =, as in --passes=9; -- ends the options.\n"
    "Keys in the preview window:\n"
    "  Escape, Q        end the program, as closing the window does\n"
    "  S                save the snapshots now, after the pass in hand\n"
    "  Space            pause or resume the render\n"
    "  D                show the denoised picture or the raw one\n"
    "  drag             orbit around the point under the cursor; shift-drag or the middle\n"
    "                   button: pan; the wheel: dolly; W A S D E C: fly; R: the scene's camera\n"
    "  P                print the camera as a scene file's \"camera\" on standard output\n"
    "Progress goes to standard error when it is a terminal; every render ends with a\n"
    "line there: its passes, time, samples per second and why it ended.\n";

#ifndef ZORV_COMMIT
// The fallback must be a string literal, because VERSION joins it to its neighbours by literal
// concatenation.
#define ZORV_COMMIT ""
#endif
// ZORV_VERSION has no fallback here: it must be defined as a string literal before this line, or
// the concatenation does not compile.
const char* const VERSION = "zorvpath " ZORV_VERSION ZORV_COMMIT "\n";

namespace {

// Plain decimal digits only: no sign, no blanks, nothing after them, so a
// typo never turns silently into some other number.
bool LeerNatural(const char* texto, uint64_t maximo, uint64_t& valor) {
    // The loop below would accept an empty text as 0, so it needs a test of its own.
    if (*texto == '\0') return false;
    uint64_t n = 0;
    for (const char* c = texto; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9') return false;
        // n is at most maximo before each step and the callers' limits fit in 32 bits, so this
        // cannot overflow 64 bits however long the text is. With maximo 256, "300" goes 3, 30, 300
        // and is refused at the third digit, while "007" reads as 7.
        n = n * 10 + static_cast<uint64_t>(*c - '0');
        if (n > maximo) return false;
    }
    valor = n;
    return true;
}

// FIRST:COUNT, or auto:COUNT (primero 0); the last pass within range.
bool LeerTramo(const char* texto, int32_t& primero, int32_t& pases) {
    // The split is at the first colon; a second one stays in the COUNT text, where LeerNatural
    // refuses it.
    const char* dos = std::strchr(texto, ':');
    if (dos == nullptr) return false;
    const std::string inicio(texto, dos);
    uint64_t p = 0, n = 0;
    if (!LeerNatural(dos + 1, PASES_MAXIMOS, n) || n < 1) return false;
    // FIRST 0 is refused because 0 is how auto is stored. Testing p < 1 first keeps the unsigned p
    // - 1 from wrapping. p - 1 + n is the last pass: 5:3 gives 7, so passes 5 to 7, and
    // 2147483647:1 just fits.
    if (inicio != "auto" && (!LeerNatural(inicio.c_str(), INT32_MAX, p) || p < 1 || p - 1 + n > INT32_MAX))
        return false;
    primero = static_cast<int32_t>(p);
    pases = static_cast<int32_t>(n);
    return true;
}

// A plain decimal above 0 and at most maximo, such as 90, 0.5 or .25: digits
// and one point only, so no sign, exponent, "inf" or "nan" slips through.
bool LeerDecimal(const char* texto, double maximo, double& valor) {
    int digitos = 0, puntos = 0;
    for (const char* c = texto; *c != '\0'; ++c) {
        if (*c == '.')
            ++puntos;
        else if (*c >= '0' && *c <= '9')
            ++digitos;
        else
            return false;
    }
    // Permitted characters alone do not make a number: "." has no digit and "1.2.3" has two
    // points. The digit limit also bounds the text that strtod gets.
    if (digitos == 0 || puntos > 1 || digitos > 30) return false;
    const double v = std::strtod(texto, nullptr);
    // "0.0" gets through the character tests and stops here; in Opciones a 0 stands for no limit
    // or no threshold.
    if (!(v > 0.0 && v <= maximo)) return false;
    valor = v;
    return true;
}

}  // namespace

// A repeated option takes its last value. A value follows its option as the
// next word or after "=" in the same word, as GNU programs take it.
LecturaOpciones LeerOpciones(int argc, const char* const* argv) {
    // The options are filled in word by word, so after an early return they hold what was read up
    // to then. The caller has to look at error first.
    LecturaOpciones r;
    bool finOpciones = false;  // after "--" every word is a file
    std::string posicional;    // the scene file given without --scene
    for (int i = 1; i < argc; ++i) {
        const std::string palabra = argv[i];
        if (!finOpciones && palabra == "--") {
            finOpciones = true;
            continue;
        }
        // A lone "-" is too short for an option and counts as a file name. The empty word lands
        // here too and is refused, since an empty escena stands for a built-in scene.
        if (finOpciones || palabra.size() < 2 || palabra[0] != '-') {
            if (palabra.empty()) {
                r.error = "zorvpath: an empty word is no scene file";
                return r;
            }
            // posicional is kept apart from escena: two bare file names are refused, while a bare
            // name and a --scene replace each other, the later one winning.
            if (!posicional.empty()) {
                r.error = "zorvpath: one scene file at a time: " + posicional + " and " + palabra;
                return r;
            }
            posicional = palabra;
            r.opciones.escena = palabra;
            continue;
        }
        // -oFILE, as short options take their value in the same word.
        const bool corta = palabra.rfind("-o", 0) == 0;
        // igual is the index just before the value: the = of a long option, or the "o" of -oFILE.
        // --passes=9 gives 8 and the name --passes; -oa.png gives 1 and the name -o. Without = it
        // is npos, and substr(0, npos) takes the whole word.
        const std::size_t igual = palabra.rfind("--", 0) == 0 ? palabra.find('=') : corta ? 1 : std::string::npos;
        const std::string nombre = corta ? std::string("-o") : palabra.substr(0, igual);
        const char* opcion = nombre.c_str();
        // A bare -o also has igual 1, so its length tells it from -oFILE; its value is then the
        // next word.
        const bool conIgual = igual != std::string::npos && (!corta || palabra.size() > 2);
        // The value after "=" or the next word; nullptr when there is none.
        auto valor = [&]() -> const char* {
            // A call may move i on to the value's word, so a branch calls this once and keeps the
            // pointer. An empty value after = comes back as an empty text, not as nullptr. The
            // next word is taken even when it starts with a dash: "--passes --seed" reports --seed
            // as an invalid number.
            if (conIgual) return argv[i] + igual + 1;
            return i + 1 < argc ? argv[++i] : nullptr;
        };
        const bool pases = nombre == "--passes";
        const bool semilla = nombre == "--seed";
        const bool hilos = nombre == "--threads";
        if (pases || semilla || hilos) {
            const char* texto = valor();
            if (texto == nullptr) {
                r.error = std::string("zorvpath: missing value for ") + opcion;
                return r;
            }
            uint64_t n = 0;
            // Zero passes is refused because pases 0 means a render without end, whereas 0 threads
            // is a real request, one per core.
            const bool bueno = pases   ? LeerNatural(texto, PASES_MAXIMOS, n) && n >= 1
                               : hilos ? LeerNatural(texto, MAX_TRABAJADORES, n)
                                       : LeerNatural(texto, UINT32_MAX, n);
            if (!bueno) {
                r.error = std::string("zorvpath: invalid value for ") + opcion + ": " + texto +
                          (pases   ? " (a whole number from 1 to " + std::to_string(PASES_MAXIMOS) + ")"
                           : hilos ? " (a whole number from 0 to " + std::to_string(MAX_TRABAJADORES) + ")"
                                   : std::string(" (a whole number from 0 to 4294967295)"));
                return r;
            }
            if (pases) {
                r.opciones.pases = static_cast<int32_t>(n);
            } else if (hilos) {
                r.opciones.hilos = static_cast<int32_t>(n);
            } else {
                // 0 is a valid seed, so the flag, not the value, tells that one was given.
                r.opciones.conSemilla = true;
                r.opciones.semilla = static_cast<uint32_t>(n);
            }
        } else if (nombre == "--pass-range") {
            const char* texto = valor();
            if (texto == nullptr) {
                r.error = std::string("zorvpath: missing value for ") + opcion;
                return r;
            }
            // The range goes straight into the options: LeerTramo sets both fields together, and
            // just when the whole text is good.
            if (!LeerTramo(texto, r.opciones.tramoPrimero, r.opciones.tramoPases)) {
                r.error = std::string("zorvpath: invalid value for ") + opcion + ": " + texto +
                          " (FIRST:COUNT or auto:COUNT, passes from 1 to 2147483647, at most " +
                          std::to_string(PASES_MAXIMOS) + " of them)";
                return r;
            }
        } else if (nombre == "--snapshot" || nombre == "-o" || nombre == "--denoised" || nombre == "--resume" ||
                   nombre == "--merge") {
            // --resume and --merge both read a checkpoint, so they share the narrower rule on the
            // extension; the other options here name outputs in one of three formats.
            const bool reanudar = nombre == "--resume" || nombre == "--merge";
            const char* texto = valor();
            if (texto == nullptr) {
                r.error = std::string("zorvpath: missing value for ") + opcion;
                return r;
            }
            const std::string fichero = texto;
            Formato formato;
            if (!FormatoDeNombre(fichero, formato) || (reanudar && formato != Formato::Exr)) {
                r.error = std::string("zorvpath: ") + opcion + " " + fichero + ": " +
                          (reanudar ? "a checkpoint is an .exr file" : "the extension must be .ppm, .png or .exr");
                return r;
            }
            // Parts are listed as often as they are named, so a part given twice reaches Unir and
            // its overlap check instead of vanishing here.
            if (nombre == "--merge") {
                r.opciones.unir.push_back(fichero);
            } else if (reanudar) {
                r.opciones.reanudar = fichero;
            } else {
                std::vector<std::string>& lista = nombre == "--denoised" ? r.opciones.limpias : r.opciones.fotos;
                // The first mention keeps its place. Names are compared as text, so a.png and
                // ./a.png stay two entries, and the two lists are not compared with each other.
                if (std::find(lista.begin(), lista.end(), fichero) == lista.end()) lista.push_back(fichero);
            }
        } else if (nombre == "--time-limit" || nombre == "--noise-threshold") {
            const bool tiempo = nombre == "--time-limit";
            const char* texto = valor();
            if (texto == nullptr) {
                r.error = std::string("zorvpath: missing value for ") + opcion;
                return r;
            }
            double v = 0.0;
            // A limit under a millisecond would be no limit at all.
            const bool bueno = tiempo ? LeerDecimal(texto, 1.0e9, v) && v >= 0.001 : LeerDecimal(texto, 1.0e6, v);
            if (!bueno) {
                r.error = std::string("zorvpath: invalid value for ") + opcion + ": " + texto +
                          (tiempo ? " (seconds as plain decimal digits, from 0.001 to 1000000000: 90, 0.5)"
                                  : " (plain decimal digits, above 0 and at most 1000000: 0.01)");
                return r;
            }
            // Adding 0.5 before the cast rounds to the nearest millisecond: 0.001 gives 1.5 and so
            // 1. A value such as 0.0004 would give 0.9 and so 0, the mark for no limit, which is
            // why the test above starts at 0.001.
            if (tiempo)
                r.opciones.limiteMs = static_cast<int64_t>(v * 1000.0 + 0.5);
            else
                r.opciones.umbralRuido = v;
        } else if (nombre == "--scene" || nombre == "--print-scene") {
            const bool imprimir = nombre == "--print-scene";
            const char* texto = valor();
            // An empty value is refused as a missing one, because an empty string in either field
            // means the option was not given.
            if (texto == nullptr || *texto == '\0') {
                r.error = std::string("zorvpath: missing value for ") + opcion;
                return r;
            }
            if (imprimir && std::strcmp(texto, "diffuse") != 0 && std::strcmp(texto, "mirrors") != 0) {
                r.error = std::string("zorvpath: invalid value for ") + opcion + ": " + texto + " (diffuse or mirrors)";
                return r;
            }
            (imprimir ? r.opciones.imprimirEscena : r.opciones.escena) = texto;
        } else if (nombre == "--mode" || nombre == "--builtin") {
            const bool modo = nombre == "--mode";
            const char* texto = valor();
            if (texto == nullptr) {
                r.error = std::string("zorvpath: missing value for ") + opcion;
                return r;
            }
            // uno and cero are the words for the answers 1 and 0 of the dialogue's question, so
            // --mode pt stores what typing 1 would, and --builtin mirrors what typing 0 would.
            const char* uno = modo ? "pt" : "diffuse";
            const char* cero = modo ? "rt" : "mirrors";
            if (std::strcmp(texto, uno) != 0 && std::strcmp(texto, cero) != 0) {
                r.error = std::string("zorvpath: invalid value for ") + opcion + ": " + texto + " (" + cero + " or " +
                          uno + ")";
                return r;
            }
            (modo ? r.opciones.conModo : r.opciones.conPropia) = true;
            (modo ? r.opciones.modo : r.opciones.propia) = std::strcmp(texto, uno) == 0 ? 1 : 0;
        } else if (nombre == "--depth") {
            const char* texto = valor();
            uint64_t n = 0;
            if (texto == nullptr) {
                r.error = std::string("zorvpath: missing value for ") + opcion;
                return r;
            }
            if (!LeerNatural(texto, INT32_MAX, n)) {
                r.error = std::string("zorvpath: invalid value for ") + opcion + ": " + texto +
                          " (a whole number from 0 to 2147483647; 0 and 1 trace one segment)";
                return r;
            }
            // profundidad starts at 1, so without the flag --depth 1 would look like no --depth,
            // and the question would still be asked.
            r.opciones.conProfundidad = true;
            r.opciones.profundidad = static_cast<int32_t>(n);
        } else if (nombre == "--sampler") {
            const char* texto = valor();
            if (texto == nullptr) {
                r.error = std::string("zorvpath: missing value for ") + opcion;
                return r;
            }
            if (std::strcmp(texto, "sobol") != 0 && std::strcmp(texto, "random") != 0) {
                r.error = std::string("zorvpath: invalid value for ") + opcion + ": " + texto;
                return r;
            }
            // aleatorio is false both by default and for --sampler sobol; conMuestreo tells the
            // two apart, which Unir needs to refuse either choice.
            r.opciones.conMuestreo = true;
            r.opciones.aleatorio = std::strcmp(texto, "random") == 0;
        } else if (nombre == "--headless" || nombre == "--help" || nombre == "-h" || nombre == "--version") {
            // Without this test --headless=no would switch headless on, as the value would go
            // unread.
            if (conIgual) {
                r.error = std::string("zorvpath: ") + opcion + " takes no value: " + palabra;
                return r;
            }
            if (nombre == "--headless")
                r.opciones.sinVentana = true;
            else if (nombre == "--version")
                r.opciones.version = true;
            else
                r.opciones.ayuda = true;
        } else {
            // The name goes in without its =value, which would otherwise add to the edit distance;
            // the message still shows the word as typed.
            const std::string parecida = OpcionParecida(nombre);
            r.error = "zorvpath: unknown option: " + palabra + (parecida.empty() ? "" : "; did you mean " + parecida + "?");
            return r;
        }
    }
    const Opciones& o = r.opciones;
    // When several answers were given, the message names the first of them in this order. The
    // clash of two scenes is tested before it, so that one is reported if both apply.
    const char* respuesta = o.conModo ? "--mode" : o.conProfundidad ? "--depth" : o.conPropia ? "--builtin" : nullptr;
    if (o.conPropia && !o.escena.empty())
        r.error = "zorvpath: --builtin and the scene file " + o.escena + " name two scenes; give one";
    else if (respuesta != nullptr && !o.reanudar.empty())
        r.error = std::string("zorvpath: ") + respuesta + " does not go with --resume: the render goes on with " +
                  o.reanudar + "'s answers";
    return r;
}

namespace {

// The optimal string alignment distance: insertions, deletions,
// substitutions and swaps of two neighbours, as typing slips them.
std::size_t Distancia(const std::string& a, const std::string& b) {
    // d[i][j] is the distance between the first i letters of a and the first j of b. Row 0 and
    // column 0 are the cost of building or deleting a whole prefix, and each later cell needs the
    // rows above it already filled.
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i)
        for (std::size_t j = 1; j <= b.size(); ++j) {
            // The three candidates delete a letter of a, insert one of b, or pair the two last
            // letters, where the comparison adds 1 if they differ and 0 if they match.
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] != b[j - 1])});
            // A swap costs 1 on top of the cell two back on both sides, hence the guard on i and
            // j. "sede" against "seed" ends in "de" and "ed", so d[4][4] is d[2][2] + 1 = 1
            // instead of 2.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[a.size()][b.size()];
}

// A new long option is suggested once it is listed here. OpcionParecida skips two characters of
// each entry, so the entries must start with "--". Their order settles ties: the earlier one wins.
constexpr const char* LARGAS[] = {"--passes",   "--seed",       "--threads",    "--sampler",         "--headless",
                                  "--snapshot", "--denoised",   "--resume",     "--pass-range",      "--merge",
                                  "--time-limit", "--noise-threshold", "--scene", "--print-scene",  "--mode",
                                  "--depth",    "--builtin",    "--version",    "--help"};

}  // namespace

std::string OpcionParecida(const std::string& palabra) {
    // Dashes are the least telling part of a slip: -passes is --passes.
    const std::string raiz = palabra.substr(std::min(palabra.find_first_not_of('-'), palabra.size()));
    // A word of dashes alone leaves nothing to compare.
    if (raiz.empty()) return "";
    std::string mejor;
    // menor is an exclusive bound that shrinks as better matches turn up. Up to four letters one
    // slip is allowed, and two for longer words: "sed" is 1 from "seed" and is suggested, while
    // "pass" is 2 from "passes" and is not.
    std::size_t menor = raiz.size() <= 4 ? 2 : 3;  // more than a third of a short word is no slip
    int prefijos = 0;
    std::string prefijo;
    for (const char* l : LARGAS) {
        const std::string otra = l + 2;
        const std::size_t d = Distancia(raiz, otra);
        if (d < menor) menor = d, mejor = l;
        // Prefixes are counted beside the distances, from three letters on, so that a cut-off word
        // is no guess between several options.
        if (raiz.size() >= 3 && otra.rfind(raiz, 0) == 0) ++prefijos, prefijo = l;
    }
    // A close match beats a prefix, and a prefix helps just when a single option begins with it:
    // "snap" gives --snapshot, but "pass" begins both --passes and --pass-range and gives nothing.
    if (mejor.empty() && prefijos == 1) return prefijo;
    return mejor;
}

// A nonzero count comes back unchanged, including the -1 that stands for the single render thread;
// LeerOpciones has already bounded the N typed by the user.
int32_t TrabajadoresPedidos(int32_t hilos) {
    if (hilos != 0) return hilos;
    int n = NucleosDelProceso();
    // hardware_concurrency may return 0 when the count is unknown, so the clamp below also
    // guarantees at least one worker.
    if (n <= 0) n = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(n, 1, MAX_TRABAJADORES);
}
