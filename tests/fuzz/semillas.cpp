// The seed corpora, written into the folder given: small checkpoints as the
// program writes them (the fuzz targets' small film and others), their
// truncations, command lines and console answers.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "peliculas_fuzz.h"
#include "render/checkpoint/punto_control_planos.h"
#include "scene/escena_fichero.h"

namespace {

// Binary mode keeps newline and zero bytes exactly as given. A file that can't be opened leaves
// the stream failed, and the write keeps it so, hence one check after both steps. It ends the
// process with status 1, so callers have no result to check.
void Escribir(const std::string& nombre, const std::vector<unsigned char>& bytes) {
    std::ofstream f(nombre, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!f) {
        std::perror(nombre.c_str());
        std::exit(1);
    }
}

// The length comes from the string and not from a terminator, so zero bytes inside t reach the
// file.
void Texto(const std::string& nombre, const std::string& t) { Escribir(nombre, {t.begin(), t.end()}); }

}  // namespace

// The five subfolders must exist beforehand, since opening a file for writing doesn't create its
// folder. Files of the same name are overwritten. Wrong usage returns 2, a failure later on 1.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: semillas FOLDER (with exr/, opciones/, dialogo/, escena/ and obj/ in it)\n");
        return 2;
    }
    const std::string carpeta = argv[1];
    PuntoControl uno;
    uno.pases = 3, uno.semilla = 7, uno.generador = 12345, uno.milisegundos = 250;
    // Each state starts as a copy of the one before, so hilos differs from uno in one field alone,
    // and aleatorio keeps the passes, seed and time of both.
    PuntoControl hilos = uno;
    hilos.repartido = true;
    PuntoControl aleatorio = hilos;
    aleatorio.aleatorio = true, aleatorio.veces = 0, aleatorio.recu = 5, aleatorio.escena = 0;
    const PuntoControl estados[] = {uno, hilos, aleatorio};
    // 4 x 3 is the small size in TAMANOS_FUZZ. The other two match no film there, and 3 x 4 has
    // the same 12 pixels with its sides swapped.
    const TamanoFuzz tamanos[] = {{4, 3}, {1, 1}, {3, 4}};
    // Counts the checkpoints over both loops. With three states per size, k % 3 is 0 at 0, 3 and
    // 6, so only the state uno is cut short, once for each size.
    int k = 0;
    for (const TamanoFuzz t : tamanos)
        for (const PuntoControl& e : estados) {
            Pelicula p;
            std::string error;
            if (!CrearPelicula(p, t.ancho, t.alto, CanalesPelicula{false, false}, error)) return 1;
            // Cell 4 gets (2, 16, 200000), while cells 0, 3, 6 and so on get an exact 0 in the
            // last channel.
            for (std::size_t i = 0; i < p.Celdas(); ++i)
                p.suma.datos[i] = Punto{float(i) * 0.5f, float(i * i), i % 3 == 0 ? 0.0f : 1e6f / float(i + 1)};
            std::vector<unsigned char> bytes;
            if (!BytesExr(e, p, bytes, error)) {
                std::fprintf(stderr, "semillas: %s\n", error.c_str());
                return 1;
            }
            // Size and mode together tell the files apart, and a cut one adds its length in bytes.
            // Two states with the same mode name would overwrite each other.
            const std::string base = carpeta + "/exr/" + std::to_string(t.ancho) + "x" + std::to_string(t.alto) +
                                     "-" + NombreDeModo(e);
            Escribir(base + ".exr", bytes);
            // Cut in the magic, in the header, at the offsets and in the rows.
            if (k++ % 3 == 0)
                for (const std::size_t corte : {std::size_t{6}, bytes.size() / 3, bytes.size() - 120, bytes.size() - 1})
                    Escribir(base + "-" + std::to_string(corte) + ".exr",
                             std::vector<unsigned char>(bytes.begin(), bytes.begin() + corte));
        }
    // Words split at zero bytes, as the target splits them.
    using namespace std::string_literals;
    // The s suffix keeps the zero bytes that a plain C string would end at. The literal is broken
    // before a 4 because \04 would be read as a single octal escape. No line ends in a zero byte,
    // as the target adds the last word itself: the fifth gives --seed and 4294967296, one more
    // than 32 bits hold.
    const std::string lineas[] = {
        "--passes\0" "9\0--seed=3\0--headless"s,
        "--threads\0" "4\0--sampler\0random\0--snapshot\0a.exr\0--snapshot=b.png"s,
        "--resume\0x.exr\0--passes=12\0--threads=0"s,
        "--version\0-h\0--help"s,
        "--seed\0" "4294967296"s,
    };
    int i = 0;
    for (const std::string& l : lineas) Texto(carpeta + "/opciones/" + std::to_string(i++), l);
    // Among the numbers are the lowest 32-bit signed value and one past the highest, besides a
    // leading space, a plus sign and a word that is no number.
    const char* respuestas[] = {"0\n1\n1\n", "1\n5\n0\n", " +2\n-2147483648\n2147483648\n", "x\n1\n"};
    i = 0;
    for (const char* r : respuestas) Texto(carpeta + "/dialogo/" + std::to_string(i++), r);
    // The built-in scenes as files, and a look_at camera.
    for (const int32_t cual : {1, 0}) {
        Escena propia;
        EscenaPropia(propia, cual);
        EscenaFichero e;
        TomarEscena(e, propia, 800, 600);
        // The counter runs on from the four answers, so scene 1 becomes 4.json and scene 0 becomes
        // 5.json.
        Texto(carpeta + "/escena/" + std::to_string(i++) + ".json", EscribirEscena(e));
    }
    Texto(carpeta + "/escena/mira.json",
          R"({"width": 64, "height": 48, "camera": {"eye": [0, 1, 5], "look_at": [0, 0, 0], "up": [0, 1, 0],
              "fov_degrees": 50}, "lights": [{"position": [2, 4, 3]}],
              "materials": {"m": {"color": [1, 0.5, 0.2], "path_color": [0.5, 0.5, 0.5], "shininess": 16}},
              "objects": [{"type": "sphere", "center": [0, 0, 0], "radius": 1, "material": "m"}]})");
    // Unlike mira.json, this one leaves out the camera's up vector, and it brings in two light
    // types, three kinds of material and the disk and quad shapes.
    Texto(carpeta + "/escena/fisica.json",
          R"({"shading": "physical", "width": 32, "height": 24, "exposure": 0.5, "max_depth": 8,
              "camera": {"eye": [0, 1, 4], "look_at": [0, 0.5, 0], "fov_degrees": 40},
              "environment": {"color": [0.2, 0.3, 0.4]},
              "lights": [{"type": "point", "position": [1, 3, 2], "intensity": [5, 5, 5]},
                         {"type": "directional", "direction": [0, -1, -1], "irradiance": [2, 2, 2], "angle_degrees": 1}],
              "materials": {"m": {"base_color": [0.8, 0.2, 0.2], "metallic": 0.5, "roughness": 0.3},
                            "v": {"transmission": 1, "roughness": 0, "ior": 1.5},
                            "luz": {"emission": [1, 1, 1], "emission_strength": 4}},
              "objects": [{"type": "sphere", "center": [0, 0.5, 0], "radius": 0.5, "material": "m"},
                          {"type": "disk", "center": [1, 0.3, 0], "normal": [0, 1, 0], "radius": 0.3, "material": "v"},
                          {"type": "quad", "corner": [-1, 2, -1], "edge1": [2, 0, 0], "edge2": [0, 0, 2], "material": "luz"}]})");
    // The first model has a face of four corners. The second counts vertices back from the latest,
    // so -3 is the first of three. The third leaves out texture indices, and its last face repeats
    // a vertex and so has no area.
    const char* modelos[] = {
        "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4\n",
        "v 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0 0 1\nvt 0 0\nf -3/1/1 -2/1/1 -1/1/1\n",
        "# a\no x\ng y\nusemtl m\nv 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\nf 1//1 2//1 3//1\nf 1 2 4\nf 1 1 2\n",
    };
    i = 0;
    for (const char* o : modelos) Texto(carpeta + "/obj/" + std::to_string(i++), o);
    return 0;
}
