// Where the program writes its progress and its notes, from any thread.
// Tests point these at files of their own (DirigirConsola).
//
// A note is one whole line on consolaErrores. Progress lines are left open
// and ended by the next text's leading newline; a note that comes while one
// is open ends it first, on the console, and the next text then leaves out
// its leading newline. So the console holds the same text with or without
// notes, and where both go to one terminal no line is shared.
#pragma once

#include <cstdio>
#include <string>

inline std::FILE* consola = stdout;
inline std::FILE* consolaErrores = stderr;

// Progress text, seen at once: each dot must show as it happens.
void Escribir(const char* texto);
inline void Escribir(const std::string& texto) { Escribir(texto.c_str()); }

// Text written by other means (the dialogue, on std::cout) left the
// console's line open.
void LineaAbierta();

// Ends the console's line if it is open: whatever ends the program does.
void AcabarLinea();

// One note, given without its newline.
void Avisar(const std::string& linea);

// The status line, on consolaErrores only where it is a terminal: redrawn in
// place on a line of its own, or, where the console shares that terminal,
// after the console's open line (which its next text ends, as always).
// Notes clear it first and draw it again after them; "" clears it for good.
// Elsewhere (a file, a pipe) it writes nothing.
void Estado(const std::string& texto);

// Both streams elsewhere, the console's line taken as ended.
void DirigirConsola(std::FILE* salida, std::FILE* errores);
