#include "app/opciones.h"

#include <algorithm>
#include <cstring>
#include <thread>

#include "platform/nucleos.h"
#include "render/formatos.h"
#include "render/reparto.h"

const char* const USO =
    "Usage: zorvpath [--passes N] [--seed N] [--threads N] [--sampler S] [--headless]\n"
    "                [--snapshot FILE]... [--resume FILE.exr] [--version] [--help]\n"
    "  --passes N       end after pass N (1 to 2147483647), leaving its picture in the snapshots\n"
    "  --seed N         seed the random generator with N (0 to 4294967295) instead of the time\n"
    "  --threads N      render with N threads (1 to 256; 0: one per core); the picture then\n"
    "                   depends on the seed alone, not on N\n"
    "  --sampler S      where --threads passes draw: sobol (scrambled Sobol points, less noise;\n"
    "                   the default) or random (independent draws)\n"
    "  --headless       render without a preview window\n"
    "  --snapshot FILE  write the snapshots to FILE instead of ZorvRay.ppm; repeatable; by its\n"
    "                   extension: .ppm, .png (8-bit), .exr (linear floats and a checkpoint)\n"
    "  --resume FILE    go on with the render saved in the checkpoint FILE.exr, keeping it up to date\n"
    "  --version        print the version\n"
    "  --help           show this help\n"
    "Keys in the preview window:\n"
    "  Escape, Q        end the program, as closing the window does\n"
    "  S                save the snapshots now, after the pass in hand\n"
    "  Space            pause or resume the render\n";

const char* const VERSION = "zorvpath " ZORV_VERSION "\n";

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

}  // namespace

// A repeated option takes its last value.
LecturaOpciones LeerOpciones(int argc, const char* const* argv) {
    LecturaOpciones r;
    for (int i = 1; i < argc; ++i) {
        const char* opcion = argv[i];
        const bool pases = std::strcmp(opcion, "--passes") == 0;
        const bool semilla = std::strcmp(opcion, "--seed") == 0;
        const bool hilos = std::strcmp(opcion, "--threads") == 0;
        if (pases || semilla || hilos) {
            if (i + 1 >= argc) {
                r.error = std::string("zorvpath: missing value for ") + opcion;
                return r;
            }
            const char* texto = argv[++i];
            uint64_t valor = 0;
            const bool bueno = pases   ? LeerNatural(texto, INT32_MAX, valor) && valor >= 1
                               : hilos ? LeerNatural(texto, MAX_TRABAJADORES, valor)
                                       : LeerNatural(texto, UINT32_MAX, valor);
            if (!bueno) {
                r.error = std::string("zorvpath: invalid value for ") + opcion + ": " + texto;
                return r;
            }
            if (pases) {
                r.opciones.pases = static_cast<int32_t>(valor);
            } else if (hilos) {
                r.opciones.hilos = static_cast<int32_t>(valor);
            } else {
                r.opciones.conSemilla = true;
                r.opciones.semilla = static_cast<uint32_t>(valor);
            }
        } else if (std::strcmp(opcion, "--snapshot") == 0 || std::strcmp(opcion, "--resume") == 0) {
            const bool reanudar = opcion[2] == 'r';
            if (i + 1 >= argc) {
                r.error = std::string("zorvpath: missing value for ") + opcion;
                return r;
            }
            const std::string nombre = argv[++i];
            Formato formato;
            if (!FormatoDeNombre(nombre, formato) || (reanudar && formato != Formato::Exr)) {
                r.error = std::string("zorvpath: ") + opcion + " " + nombre + ": " +
                          (reanudar ? "a checkpoint is an .exr file" : "the extension must be .ppm, .png or .exr");
                return r;
            }
            if (reanudar) {
                r.opciones.reanudar = nombre;
            } else if (std::find(r.opciones.fotos.begin(), r.opciones.fotos.end(), nombre) == r.opciones.fotos.end()) {
                r.opciones.fotos.push_back(nombre);
            }
        } else if (std::strcmp(opcion, "--sampler") == 0) {
            if (i + 1 >= argc) {
                r.error = std::string("zorvpath: missing value for ") + opcion;
                return r;
            }
            const char* texto = argv[++i];
            if (std::strcmp(texto, "sobol") != 0 && std::strcmp(texto, "random") != 0) {
                r.error = std::string("zorvpath: invalid value for ") + opcion + ": " + texto;
                return r;
            }
            r.opciones.conMuestreo = true;
            r.opciones.aleatorio = std::strcmp(texto, "random") == 0;
        } else if (std::strcmp(opcion, "--headless") == 0) {
            r.opciones.sinVentana = true;
        } else if (std::strcmp(opcion, "--help") == 0) {
            r.opciones.ayuda = true;
        } else if (std::strcmp(opcion, "--version") == 0) {
            r.opciones.version = true;
        } else {
            r.error = std::string("zorvpath: unknown option: ") + opcion;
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
