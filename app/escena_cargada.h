// --scene and --print-scene: the scene file read and checked before anything
// is asked or written, and the built-in scenes written as such files.
#pragma once

#include <iosfwd>
#include <string>

#include "scene/escena_fichero.h"

// The scene of --scene, once read.
struct EscenaCargada {
    std::string nombre;  // as given
    EscenaFichero fichero;
    // Its print in hexadecimal, then a space and the print of each mesh
    // file it reads: what a checkpoint keeps of the scene.
    std::string huella;
};

// Longer than any scene of MAX_OBJETOS objects written out by hand.
constexpr std::size_t BYTES_MAXIMOS_ESCENA = 16u << 20;

// Reads nombre into c. Returns 0, or 1 after one line on stderr that names
// the file and where it is wrong.
int CargarEscena(const std::string& nombre, EscenaCargada& c);

// The mesh file whose print differs between the checkpoint's scene print
// antes and the scene read; empty when the scene file itself differs.
std::string MallaCambiada(const EscenaCargada& c, const std::string& antes);

// The built-in scene "diffuse" or "mirrors" as a scene file.
void ImprimirEscena(std::ostream& salida, const std::string& cual);
