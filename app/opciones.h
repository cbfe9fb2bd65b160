// The command line. Without arguments the program runs as it always has.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Opciones {
    int32_t pases = 0;         // --passes: the last pass; 0 renders without end
    bool conSemilla = false;   // --seed given: semilla replaces the calendar time
    uint32_t semilla = 0;
    int32_t hilos = -1;        // --threads: render workers, 0 = every core; -1: the single render thread
    bool conMuestreo = false;  // --sampler given
    bool aleatorio = false;    // --sampler random: independent draws in --threads passes, not Sobol points
    bool sinVentana = false;   // --headless
    bool ayuda = false;        // --help
    bool version = false;      // --version
    std::vector<std::string> fotos;  // --snapshot, each file once, in order; empty: ZorvRay.ppm
    std::vector<std::string> limpias;  // --denoised, each file once, in order
    std::string reanudar;            // --resume: the checkpoint to go on with; empty: a new render
    // --pass-range FIRST:COUNT, a part of a split render; COUNT 0: the whole
    // render. FIRST 0: auto, from the scheduler's index (app/partes.h).
    int32_t tramoPrimero = 0, tramoPases = 0;
    std::vector<std::string> unir;   // --merge: the parts to add up, in order; empty: render
    int64_t limiteMs = 0;            // --time-limit, in milliseconds; 0: none
    double umbralRuido = 0.0;        // --noise-threshold; 0: none
    std::string escena;              // --scene: the scene file; empty: a built-in scene, asked for
    std::string imprimirEscena;      // --print-scene: "diffuse" or "mirrors", written out; empty: render
    // The dialogue's answers given on the command line (--mode, --depth,
    // --builtin): each given one is not asked.
    bool conModo = false, conProfundidad = false, conPropia = false;
    int32_t modo = 1, profundidad = 1, propia = 1;

    bool operator==(const Opciones&) const = default;
};

struct LecturaOpciones {
    Opciones opciones;
    std::string error;  // empty when the command line is good; one line otherwise
};

LecturaOpciones LeerOpciones(int argc, const char* const* argv);

// The workers --threads N asks for: N, or for 0 every core this process may run on.
int32_t TrabajadoresPedidos(int32_t hilos);

extern const char* const USO;
// The line after a usage error, as GNU tools end one.
inline constexpr const char* PRUEBA_AYUDA = "Try 'zorvpath --help' for more information.";
// The option of the command line within a small edit distance of palabra
// (or that it begins), for "did you mean"; empty when none is close.
std::string OpcionParecida(const std::string& palabra);

// "zorvpath VERSION\n", the version of the build.
extern const char* const VERSION;
