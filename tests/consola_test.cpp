/*
 * Runs short scripts of console calls with both streams sent to temporary files, then compares
 * each file's whole text with what the case expects. The scripts are lambdas in one table, so a
 * single loop redirects, runs, restores and compares them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "carpeta_temporal.h"
#include "platform/consola.h"

// A note ends the console's open line and stands whole on its own; the
// console's text is then what it would have been without the note.
TEST(Consola, LasNotasSonLineasEnteras) {
    struct Caso {
        const char* por_que;
        std::function<void()> hacer;
        std::string salida, errores;
    } casos[] = {
        {"no notes", [] { Escribir("\n["); Escribir("."); Escribir("]"); AcabarLinea(); }, "\n[.]\n", ""},
        {"a note between lines",
         [] {
             Escribir("\nPaseN: 1");
             Avisar("zorvpath: a");
             // The note has already ended the line, so this leading newline must not give a second
             // one: a single \n is expected between "1" and "Guardando".
             Escribir("\nGuardando x.ppm...");
             AcabarLinea();
         },
         "\nPaseN: 1\nGuardando x.ppm...\n", "zorvpath: a\n"},
        {"two notes, then the end",
         [] {
             Escribir("\nGuardando x.ppm...");
             Avisar("zorvpath: a");
             Avisar("zorvpath: b");
             // Adds nothing here, as the first note closed the line and one \n is expected in all.
             AcabarLinea();
             Avisar("zorvpath: c");
         },
         "\nGuardando x.ppm...\n", "zorvpath: a\nzorvpath: b\nzorvpath: c\n"},
        {"a note before anything is written", [] { Avisar("zorvpath: a"); Escribir("\n["); }, "\n[",
         "zorvpath: a\n"},
        {"a line opened elsewhere (the dialogue)", [] { LineaAbierta(); Avisar("zorvpath: a"); Escribir("\n["); },
         "\n[", "zorvpath: a\n"},
        {"a status line where stderr is no terminal: nothing",
         [] {
             Escribir("\nPaseN: 1");
             // A temporary file is no terminal, so neither expected text shows the status.
             Estado("pass 1: 3 M samples/s");
             Avisar("zorvpath: a");
             Estado("");
         },
         "\nPaseN: 1\n", "zorvpath: a\n"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.por_que);
        std::FILE* salida = std::tmpfile();
        std::FILE* errores = std::tmpfile();
        ASSERT_TRUE(salida != nullptr && errores != nullptr);
        DirigirConsola(salida, errores);
        c.hacer();
        // Comes before the fclose calls, so the console is not left on a closed stream.
        DirigirConsola(stdout, stderr);
        EXPECT_EQ(LeerFlujo(salida), c.salida);
        EXPECT_EQ(LeerFlujo(errores), c.errores);
        std::fclose(salida);
        std::fclose(errores);
    }
}
