#include "app/opciones.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "platform/nucleos.h"
#include "render/checkpoint/punto_control.h"
#include "render/output/formatos.h"
#include "render/passes/reparto.h"

const char* const USO =
    "Usage: zorvpath [--passes N] [--seed N] [--threads N] [--sampler S] [--headless]\n"
    "                [--snapshot FILE]... [--denoised FILE]... [--resume FILE.exr]\n"
    "                [--time-limit S] [--noise-threshold E] [--scene FILE.json]\n"
    "                [--print-scene NAME] [--version] [--help]\n"
    "                [--pass-range FIRST:COUNT | --merge FILE.exr...]\n"
    "  --passes N       end after pass N (1 to 2147483647), leaving its picture in the snapshots\n"
    "  --seed N         seed the random generator with N (0 to 4294967295) instead of the time\n"
    "  --threads N      render with N threads (1 to 256; 0: one per core); the picture then\n"
    "                   depends on the seed alone, not on N\n"
    "  --sampler S      where --threads passes draw: sobol (scrambled Sobol points, less noise;\n"
    "                   the default) or random (independent draws)\n"
    "  --headless       render without a preview window\n"
    "  --snapshot FILE  write the snapshots to FILE instead of ZorvRay.ppm; repeatable; by its\n"
    "                   extension: .ppm, .png (8-bit), .exr (linear floats and a checkpoint)\n"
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
    "  --scene FILE     render the scene of FILE.json (docs/scene-format.md) instead of asking\n"
    "                   for a built-in one\n"
    "  --print-scene S  write the built-in scene S (diffuse or mirrors) as a scene file on\n"
    "                   standard output\n"
    "  --version        print the version\n"
    "  -h, --help       show this help\n"
    "A value may also follow its option after =, as in --passes=9.\n"
    "Keys in the preview window:\n"
    "  Escape, Q        end the program, as closing the window does\n"
    "  S                save the snapshots now, after the pass in hand\n"
    "  Space            pause or resume the render\n"
    "  D                show the denoised picture or the raw one\n";

#ifndef ZORV_COMMIT
#define ZORV_COMMIT ""
#endif
const char* const VERSION = "zorvpath " ZORV_VERSION ZORV_COMMIT "\n";

namespace {

// Plain decimal digits only: no sign, no blanks, nothing after them, so a
// typo never turns silently into some other number.
bool LeerNatural(const char* texto, uint64_t maximo, uint64_t& valor) {
    if (*texto == '\0') return false;
    uint64_t n = 0;
    for (const char* c = texto; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9') return false;
        n = n * 10 + static_cast<uint64_t>(*c - '0');
        if (n > maximo) return false;
    }
    valor = n;
    return true;
}

// FIRST:COUNT, or auto:COUNT (primero 0); the last pass within range.
bool LeerTramo(const char* texto, int32_t& primero, int32_t& pases) {
    const char* dos = std::strchr(texto, ':');
    if (dos == nullptr) return false;
    const std::string inicio(texto, dos);
    uint64_t p = 0, n = 0;
    if (!LeerNatural(dos + 1, PASES_MAXIMOS, n) || n < 1) return false;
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
    if (digitos == 0 || puntos > 1 || digitos > 30) return false;
    const double v = std::strtod(texto, nullptr);
    if (!(v > 0.0 && v <= maximo)) return false;
    valor = v;
    return true;
}

}  // namespace

// A repeated option takes its last value. A value follows its option as the
// next word or after "=" in the same word, as GNU programs take it.
LecturaOpciones LeerOpciones(int argc, const char* const* argv) {
    LecturaOpciones r;
    for (int i = 1; i < argc; ++i) {
        const std::string palabra = argv[i];
        const std::size_t igual = palabra.rfind("--", 0) == 0 ? palabra.find('=') : std::string::npos;
        const std::string nombre = palabra.substr(0, igual);
        const char* opcion = nombre.c_str();
        const bool conIgual = igual != std::string::npos;
        // The value after "=" or the next word; nullptr when there is none.
        auto valor = [&]() -> const char* {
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
                r.opciones.conSemilla = true;
                r.opciones.semilla = static_cast<uint32_t>(n);
            }
        } else if (nombre == "--pass-range") {
            const char* texto = valor();
            if (texto == nullptr) {
                r.error = std::string("zorvpath: missing value for ") + opcion;
                return r;
            }
            if (!LeerTramo(texto, r.opciones.tramoPrimero, r.opciones.tramoPases)) {
                r.error = std::string("zorvpath: invalid value for ") + opcion + ": " + texto +
                          " (FIRST:COUNT or auto:COUNT, passes from 1 to 2147483647, at most " +
                          std::to_string(PASES_MAXIMOS) + " of them)";
                return r;
            }
        } else if (nombre == "--snapshot" || nombre == "--denoised" || nombre == "--resume" || nombre == "--merge") {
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
            if (nombre == "--merge") {
                r.opciones.unir.push_back(fichero);
            } else if (reanudar) {
                r.opciones.reanudar = fichero;
            } else {
                std::vector<std::string>& lista = nombre == "--denoised" ? r.opciones.limpias : r.opciones.fotos;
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
            if (tiempo)
                r.opciones.limiteMs = static_cast<int64_t>(v * 1000.0 + 0.5);
            else
                r.opciones.umbralRuido = v;
        } else if (nombre == "--scene" || nombre == "--print-scene") {
            const bool imprimir = nombre == "--print-scene";
            const char* texto = valor();
            if (texto == nullptr || *texto == '\0') {
                r.error = std::string("zorvpath: missing value for ") + opcion;
                return r;
            }
            if (imprimir && std::strcmp(texto, "diffuse") != 0 && std::strcmp(texto, "mirrors") != 0) {
                r.error = std::string("zorvpath: invalid value for ") + opcion + ": " + texto + " (diffuse or mirrors)";
                return r;
            }
            (imprimir ? r.opciones.imprimirEscena : r.opciones.escena) = texto;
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
            r.opciones.conMuestreo = true;
            r.opciones.aleatorio = std::strcmp(texto, "random") == 0;
        } else if (nombre == "--headless" || nombre == "--help" || nombre == "-h" || nombre == "--version") {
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
            r.error = "zorvpath: unknown option: " + palabra;
            return r;
        }
    }
    return r;
}

int32_t TrabajadoresPedidos(int32_t hilos) {
    if (hilos != 0) return hilos;
    int n = NucleosDelProceso();
    if (n <= 0) n = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(n, 1, MAX_TRABAJADORES);
}
