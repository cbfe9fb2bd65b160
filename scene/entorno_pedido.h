// The environment a physical scene file asks for, made once its text is read.
#pragma once

#include <cstdint>
#include <string>

#include "scene/escena_fichero.h"

// Into e.entorno: the constant sky, the map (its file relative to the scene
// file nombre's folder unless absolute), or none for a black sky. On
// failure false and one line "nombre: environment.file: FILE: reason".
// huella: the map file's print (HuellaDeTexto of its bytes), 0 for none.
bool CargarEntorno(EscenaFichero& e, const std::string& nombre, std::string& error, uint64_t* huella = nullptr);
