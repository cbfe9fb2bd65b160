// Scenes of one's own: the JSON scene file, read into the very records the
// built-in scenes fill, and the built-in scenes written back as such files.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "scene/encuadre.h"
#include "scene/escena.h"
#include "scene/fisica.h"
#include "scene/malla.h"
#include "scene/punto.h"

constexpr int32_t LADO_MINIMO_ESCENA = 16;
constexpr int32_t LADO_MAXIMO_ESCENA = 8192;

// A "mesh" object, its file read after the scene file's text.
struct MallaPedida {
    std::string clave;    // its key path, "objects[3].file"
    std::string fichero;  // as the scene file names it
    Colocacion colocacion;
    std::size_t indice;   // its place in EscenaFichero::mallas
};

// Everything a scene file fixes. Applied, it replaces what a builder writes.
struct EscenaFichero {
    int32_t ancho = 800, alto = 600;
    Punto foco{0, 0, 693};
    Punto esquina{-400, -300, 0};
    // The lights, the first LuzPos.
    int32_t numLuces = 1;
    Luz luces[MAX_LUCES] = {Luz{Punto{0, 750, -2250}, LUZ_POR_DEFECTO.intensidad, LUZ_POR_DEFECTO.arista}};
    ConstantesLuz constantes = CONSTANTES_POR_DEFECTO;
    int32_t numObj = 0;
    int32_t planos = 0;  // of those objects, at most MAX_PLANOS
    std::vector<Objeto> objetos;  // numObj of them; on the heap, as a large table would not fit a stack
    // Triangles and meshes in their objects' order; a mesh's stays empty
    // until CargarMallas reads its file.
    std::vector<Malla> mallas;
    std::vector<MallaPedida> pedidas;
    int64_t degenerados = 0;  // triangle objects of no area, left out
    // The file's index of each of objetos and of mallas: where to say that
    // the look_at camera moved one out of the float range.
    std::vector<int32_t> objetoEnFichero, mallaEnFichero;
    bool encuadrada = false;  // the look_at form, which moves meshes too
    Encuadre encuadre{};
    AjustesFisicos fisica;
    std::shared_ptr<const Entorno> entorno;  // made by CargarEntorno
};

// The scene of texto, the contents of the file nombre. On failure false and
// one line without the program's name: "nombre:LINE:COLUMN: ..." for JSON
// syntax, "nombre: key.path: ..." for a bad value; e is then unspecified.
bool LeerEscena(const std::string& texto, const std::string& nombre, EscenaFichero& e, std::string& error);

// The objects, the camera, the lights, the constants and the meshes of f
// into e, prepared.
void AplicarEscena(const EscenaFichero& f, Escena& e);

// Moves the objects, meshes and lights of e rigidly into the frame of c
// (made by PrepararEncuadre), as a look_at camera does, and sets its eye
// and corner to the renderer's for e's size.
void MoverAlEncuadre(const Encuadre& c, EscenaFichero& e);

// The scene e as a scene file of the given size.
void TomarEscena(EscenaFichero& f, const Escena& e, int32_t ancho, int32_t alto);

// A scene file that LeerEscena reads back into e exactly: every float is
// written with the fewest digits that give its bits again.
std::string EscribirEscena(const EscenaFichero& e);

// 64-bit FNV-1a of the bytes, the scene's print in a checkpoint; h carries
// it on over further bytes.
constexpr uint64_t HUELLA_INICIAL = 0xcbf29ce484222325ull;
uint64_t HuellaDeTexto(std::string_view texto, uint64_t h = HUELLA_INICIAL);
