// The console dialogue that fixes the settings, and the choice of scene.
#pragma once

#include <cstdint>
#include <iosfwd>

struct Escena;
struct EscenaFichero;

// Reads one decimal integer the way "%d" does: leading white space skipped,
// an optional sign, digits. Text that does not start a number stays unread.
// An answer outside the 32-bit range has its digits consumed and is refused.
bool LeerEntero(std::istream& entrada, int32_t& valor);

// The five lines of box text that open the dialogue.
void Banner(std::ostream& salida);

// Answers given before the dialogue, on the command line: a question whose
// answer is here is not asked.
struct RespuestasDadas {
    const int32_t* veces = nullptr;
    const int32_t* recu = nullptr;
    const int32_t* escena = nullptr;
};

// Banner, three questions, NSOM, and the seeding of the generator. A scene
// from a file leaves out the third question. Returns the number (from 1) of
// the first question asked whose answer was text that is no number, which
// it and every later question leave as they were; 0 for none (the end of
// input is no such text).
int32_t Dialogo(std::istream& entrada, std::ostream& salida, uint32_t semilla, bool preguntarEscena = true,
                const RespuestasDadas& dadas = {});

// The built-in scene ESCENA names, or the scene read from a file, into e.
void ElegirEscena(Escena& e, const EscenaFichero* deFichero = nullptr);

// The built-in scenes' picture, whose image plane Esquina centres.
inline constexpr int32_t ANCHO_ESCENAS = 800;
inline constexpr int32_t ALTO_ESCENAS = 600;
