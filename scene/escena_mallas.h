// The OBJ files a scene file names, read after its text and before any pass.
#pragma once

#include <string>
#include <vector>

#include "scene/escena_fichero.h"

// Where a mesh's file is: relative to the folder of the scene file nombre,
// unless it is absolute.
std::string RutaDeMalla(const std::string& nombre, const std::string& fichero);

// Reads, places and checks e's meshes as AplicarEscena will add them. On
// failure false and one line "nombre: objects[i].file: FILE:LINE: what"; on
// success the warnings of degenerate triangles (one line each, without the
// program's name) and each mesh file's print, in e.pedidas' order.
struct CargaMallas {
    bool ok;
    std::string error;
    std::vector<std::string> avisos;
    std::vector<uint64_t> huellas;
};
CargaMallas CargarMallas(EscenaFichero& e, const std::string& nombre);
