// Scenes of one's own: the JSON scene file, read into the very records the
// built-in scenes fill, and the built-in scenes written back as such files.
#pragma once

#include <cstdint>
#include <string>

#include "scene/escena.h"
#include "scene/punto.h"

constexpr int32_t LADO_MINIMO_ESCENA = 16;
constexpr int32_t LADO_MAXIMO_ESCENA = 8192;

// Everything a scene file fixes. Applied, it replaces what a builder writes.
struct EscenaFichero {
    int32_t ancho = 800, alto = 600;
    Punto foco{0, 0, 693};
    Punto esquina{-400, -300, 0};
    Punto luz{0, 750, -2250};
    int32_t numObj = 0;
    Objeto objetos[MAX_OBJETOS];
};

// The scene of texto, the contents of the file nombre. On failure false and
// one line without the program's name: "nombre:LINE:COLUMN: ..." for JSON
// syntax, "nombre: key.path: ..." for a bad value; e is then unspecified.
bool LeerEscena(const std::string& texto, const std::string& nombre, EscenaFichero& e, std::string& error);

// The object table, Foco, Esquina and LuzPos from e, the search table
// prepared.
void AplicarEscena(const EscenaFichero& e);

// The scene now in the globals, at the given size.
void TomarEscena(EscenaFichero& e, int32_t ancho, int32_t alto);

// A scene file that LeerEscena reads back into e exactly: every float is
// written with the fewest digits that give its bits again.
std::string EscribirEscena(const EscenaFichero& e);

// 64-bit FNV-1a of the bytes, the scene's print in a checkpoint.
uint64_t HuellaDeTexto(const std::string& texto);

// The print of the scene file being rendered, in hexadecimal; empty for a
// built-in scene. Set with the scene, before the render thread starts.
extern std::string huellaEscena;
