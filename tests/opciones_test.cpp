/*
 * Feeds command lines to LeerOpciones and checks what comes back: an options structure when the
 * line is good, an error text when it is not. Nearly every test walks a table whose rows hold the
 * words of one line and the expected outcome, and the helper turns each row into an argument array
 * with the program's name in front. Good rows must leave the error empty, while bad rows are
 * matched by a fragment of the message. The thread count test is the exception, as its expected
 * value comes from the processors the system lets this process use. No state passes from row to
 * row, so rows can be added or reordered freely.
 */
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <sched.h>
#endif

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "app/opciones.h"

namespace {

// The program name takes index 0, as in main, so a case's own words start at index 1 and an empty
// list still gives a count of 1. Unlike main's array this one has no null pointer after the last
// word, so the reader has to stop by the count. The pointer array dies on return; only the words,
// which are literals in the tables, outlive the call.
LecturaOpciones Leer(std::initializer_list<const char*> argumentos) {
    std::vector<const char*> argv{"zorvpath"};
    argv.insert(argv.end(), argumentos);
    return LeerOpciones(static_cast<int>(argv.size()), argv.data());
}

}  // namespace

TEST(Opciones, Buenas) {
    // Each row states every checked field, so an option that disturbs another one's value fails
    // too. Zero passes stands for "not given", but 0 is a real seed, which is why conSemilla goes
    // with it: "--seed 0" expects true and 0, no arguments expect false and 0. The seed 4294967295
    // is the largest a uint32_t holds, and the table of bad lines refuses the next number. "007"
    // is read as decimal 7.
    struct Caso {
        std::initializer_list<const char*> argumentos;
        int32_t pases;
        bool conSemilla;
        uint32_t semilla;
        bool sinVentana, ayuda;
        int32_t hilos = -1;  // no option: the single render thread
        bool aleatorio = false;  // Sobol points unless asked otherwise
    } casos[] = {
        {{}, 0, false, 0, false, false},  // no arguments: the program as it always was
        {{"--passes", "9"}, 9, false, 0, false, false},
        {{"--passes", "1"}, 1, false, 0, false, false},
        {{"--passes", "2147483646"}, 2147483646, false, 0, false, false},
        {{"--passes", "007"}, 7, false, 0, false, false},
        {{"--seed", "0"}, 0, true, 0, false, false},
        {{"--seed", "4294967295"}, 0, true, 4294967295u, false, false},
        {{"--headless"}, 0, false, 0, true, false},
        {{"--help"}, 0, false, 0, false, true},
        {{"-h"}, 0, false, 0, false, true},
        {{"--passes=9", "--seed=3"}, 9, true, 3, false, false},
        {{"--headless", "--seed", "1", "--passes", "9"}, 9, true, 1, true, false},
        {{"--passes", "3", "--passes", "5"}, 5, false, 0, false, false},  // the last one counts
        {{"--threads", "0"}, 0, false, 0, false, false, 0},  // every core
        {{"--threads", "1"}, 0, false, 0, false, false, 1},
        {{"--threads", "256"}, 0, false, 0, false, false, 256},
        {{"--threads", "2", "--sampler", "random"}, 0, false, 0, false, false, 2, true},
        {{"--sampler", "random", "--sampler", "sobol"}, 0, false, 0, false, false, -1, false},
    };
    for (const Caso& c : casos) {
        const LecturaOpciones r = Leer(c.argumentos);
        // Copied into strings because gtest prints a bare char pointer with its address, which
        // would clutter the trace that tells which row failed.
        SCOPED_TRACE(testing::PrintToString(std::vector<std::string>(c.argumentos.begin(), c.argumentos.end())));
        EXPECT_EQ(r.error, "");
        EXPECT_EQ(r.opciones.pases, c.pases);
        EXPECT_EQ(r.opciones.conSemilla, c.conSemilla);
        EXPECT_EQ(r.opciones.semilla, c.semilla);
        EXPECT_EQ(r.opciones.sinVentana, c.sinVentana);
        EXPECT_EQ(r.opciones.ayuda, c.ayuda);
        EXPECT_EQ(r.opciones.hilos, c.hilos);
        EXPECT_EQ(r.opciones.aleatorio, c.aleatorio);
    }
}

// An option's value after "=" reads as the next word does, for every
// option that takes one; only the first "=" divides.
TEST(Opciones, ValorTrasIgual) {
    // The two-word spelling is the reference and the other list must read the same. In
    // "--snapshot=a=b.png" the split at the first "=" leaves "a=b.png" as the value, so a file
    // name may contain the sign. The help row has no value and checks that the short name equals
    // the long one.
    struct Caso {
        std::initializer_list<const char*> palabras, igual;
    } casos[] = {
        {{"--passes", "2147483646"}, {"--passes=2147483646"}},
        {{"--seed", "0"}, {"--seed=0"}},
        {{"--threads", "0"}, {"--threads=0"}},
        {{"--sampler", "random"}, {"--sampler=random"}},
        {{"--snapshot", "a=b.png", "--snapshot", "c.exr"}, {"--snapshot=a=b.png", "--snapshot=c.exr"}},
        {{"--resume", "r.exr"}, {"--resume=r.exr"}},
        {{"--pass-range", "9:8"}, {"--pass-range=9:8"}},
        {{"--merge", "a.exr", "--merge", "b.exr"}, {"--merge=a.exr", "--merge=b.exr"}},
        {{"--time-limit", "2.5"}, {"--time-limit=2.5"}},
        {{"--noise-threshold", "0.01"}, {"--noise-threshold=0.01"}},
        {{"--help"}, {"-h"}},
        {{"--passes", "3", "--passes", "5"}, {"--passes=3", "--passes", "5"}},  // the forms mix
    };
    for (const auto& [palabras, igual] : casos) {
        SCOPED_TRACE(testing::PrintToString(std::vector<std::string>(igual.begin(), igual.end())));
        const LecturaOpciones dos = Leer(palabras), una = Leer(igual);
        // Fatal, unlike the checks after it: if the reference line itself is refused, comparing
        // against it proves nothing.
        ASSERT_EQ(dos.error, "");
        EXPECT_EQ(una.error, "");
        EXPECT_TRUE(una.opciones == dos.opciones);
        // Two readings that both ignored the option would also be equal, so the result must differ
        // from the defaults as well. Zero values still pass this: "--seed 0" sets conSemilla, and
        // "--threads 0" differs from the default of -1.
        EXPECT_FALSE(una.opciones == Opciones{}) << "nothing was read";
    }
}

// The scene file as given; the built-in scene to write by its name.
TEST(Opciones, EscenaYEscenaEscrita) {
    // The spaces belong to a single argument, so the name must arrive whole and not be cut at the
    // first blank.
    const LecturaOpciones a = Leer({"--scene", "sala de estar.json", "--passes", "3"});
    EXPECT_EQ(a.error, "");
    EXPECT_EQ(a.opciones.escena, "sala de estar.json");
    const LecturaOpciones b = Leer({"--print-scene=mirrors"});
    EXPECT_EQ(b.error, "");
    EXPECT_EQ(b.opciones.imprimirEscena, "mirrors");
    // Asking for a built-in scene to be written must not also name a scene file to read.
    EXPECT_EQ(b.opciones.escena, "");
}

// Seconds to whole milliseconds, rounded; the threshold as written.
TEST(Opciones, TiempoYRuido) {
    // Zero means "not given" for both fields, which is possible because the options refuse 0 as a
    // value. The row 1.0005 tells rounding from truncation: it is 1000.5 ms and 1001 is expected,
    // where cutting off would give 1000. A time such as 0.0004 rounds to 0 ms and so is listed
    // among the bad lines.
    struct Caso {
        std::initializer_list<const char*> argumentos;
        int64_t limiteMs;
        double umbral;
    } casos[] = {
        {{}, 0, 0.0},
        {{"--time-limit", "90"}, 90000, 0.0},
        {{"--time-limit", ".25"}, 250, 0.0},
        {{"--time-limit", "0.001"}, 1, 0.0},
        {{"--time-limit", "1.0005"}, 1001, 0.0},
        {{"--noise-threshold", "0.02", "--passes", "50"}, 0, 0.02},
        {{"--noise-threshold", "1", "--time-limit", "3"}, 3000, 1.0},
    };
    for (const Caso& c : casos) {
        const LecturaOpciones r = Leer(c.argumentos);
        SCOPED_TRACE(testing::PrintToString(std::vector<std::string>(c.argumentos.begin(), c.argumentos.end())));
        EXPECT_EQ(r.error, "");
        EXPECT_EQ(r.opciones.limiteMs, c.limiteMs);
        // Exact equality is meant: the text must become the same double the compiler makes of the
        // literal, with no tolerance.
        EXPECT_EQ(r.opciones.umbralRuido, c.umbral);
    }
}

TEST(Opciones, TrabajadoresPedidos) {
    // A count above zero comes back unchanged, even on a machine with fewer processors.
    EXPECT_EQ(TrabajadoresPedidos(7), 7);
#ifdef _WIN32
    DWORD_PTR proceso = 0, sistema = 0;
    // The mask has one bit for each processor this process may run on. The call requires the
    // system mask too, but the test does not use it.
    ASSERT_TRUE(GetProcessAffinityMask(GetCurrentProcess(), &proceso, &sistema));
    const int permitidos = __builtin_popcountll(proceso);
#else
    cpu_set_t cpus;
    // Process id 0 means the caller, so a restricted affinity is respected: a run confined to 4
    // processors of 16 expects 4.
    ASSERT_EQ(sched_getaffinity(0, sizeof cpus, &cpus), 0);
    const int permitidos = CPU_COUNT(&cpus);
#endif
    // Zero asks for all permitted processors, capped at 256, the largest count --threads accepts;
    // with 300 permitted, 256 is expected.
    EXPECT_EQ(TrabajadoresPedidos(0), std::min(permitidos, 256)) << "every core this process may use";
}

// Each error is one line that names what was wrong.
TEST(Opciones, Malas) {
    // The fragment is just the option or the offending word where the wording is free, and a
    // longer phrase where the wording itself is fixed. Numbers must be plain digits in range:
    // signs, a leading blank, trailing letters and an empty value are refused. The long run of
    // nines exceeds even 64 bits, so a reader that let the value wrap could mistake it for a valid
    // count.
    struct Caso {
        std::initializer_list<const char*> argumentos;
        const char* nombrado;
    } casos[] = {
        {{"--passes", "0"}, "--passes"},
        {{"--passes", "-1"}, "--passes"},
        {{"--passes", "+5"}, "--passes"},
        {{"--passes", "2147483648"}, "--passes"},
        {{"--passes", "99999999999999999999999"}, "--passes"},
        {{"--passes", "abc"}, "abc"},
        {{"--passes", "9x"}, "--passes"},
        {{"--passes", " 9"}, "--passes"},
        {{"--passes", ""}, "--passes"},
        {{"--passes"}, "--passes"},
        {{"--seed", "4294967296"}, "--seed"},
        {{"--seed", "-1"}, "--seed"},
        {{"--seed"}, "--seed"},
        {{"--fast"}, "--fast"},
        {{"--fast=1"}, "unknown option: --fast=1"},
        {{"-h=1"}, "-h=1"},
        {{"-help"}, "-help"},
        {{"--passes="}, "invalid value for --passes"},
        {{"--passes=0"}, "--passes"},
        {{"--passes=9x"}, "--passes: 9x"},
        {{"--passes", "--passes=9"}, "--passes: --passes=9"},  // the next word is the value, as ever
        {{"--seed=-1"}, "--seed"},
        {{"--threads=257"}, "--threads"},
        {{"--sampler=Sobol"}, "Sobol"},
        {{"--snapshot=a.gif"}, "a.gif"},
        {{"--resume=r.png"}, "r.png"},
        {{"--merge", "a.ppm"}, "--merge a.ppm"},
        {{"--merge"}, "--merge"},
        {{"--pass-range", "0:8"}, "--pass-range: 0:8"},
        {{"--pass-range", "1:0"}, "--pass-range: 1:0"},
        {{"--pass-range", "8"}, "--pass-range: 8"},
        {{"--pass-range", "-1:8"}, "--pass-range: -1:8"},
        {{"--pass-range", "auto:"}, "--pass-range: auto:"},
        {{"--pass-range", "Auto:2"}, "--pass-range: Auto:2"},
        {{"--pass-range", "2147483647:2"}, "--pass-range: 2147483647:2"},  // its last pass past the last
        {{"--pass-range"}, "--pass-range"},
        {{"--headless=yes"}, "--headless takes no value: --headless=yes"},
        {{"--help="}, "--help takes no value"},
        {{"--version=2"}, "--version takes no value"},
        {{"--help", "--bogus"}, "--bogus"},  // an error wins over the help
        {{"--threads", "257"}, "--threads"},
        {{"--threads", "-1"}, "--threads"},
        {{"--threads", "two"}, "two"},
        {{"--threads"}, "--threads"},
        {{"--sampler", "Sobol"}, "Sobol"},
        {{"--sampler", ""}, "--sampler"},
        {{"--sampler"}, "--sampler"},
        {{"--time-limit", "0"}, "--time-limit"},
        {{"--time-limit", "0.0004"}, "--time-limit"},  // under a millisecond
        {{"--time-limit", "-1"}, "--time-limit"},
        {{"--time-limit", "1e3"}, "1e3"},
        {{"--time-limit", "inf"}, "inf"},
        {{"--time-limit", "1.2.3"}, "1.2.3"},
        {{"--time-limit", "."}, "--time-limit"},
        {{"--time-limit"}, "--time-limit"},
        {{"--noise-threshold", "0"}, "--noise-threshold"},
        {{"--noise-threshold", "nan"}, "nan"},
        {{"--noise-threshold="}, "--noise-threshold"},
        {{"--scene"}, "--scene"},
        {{"--scene="}, "--scene"},
        {{"--print-scene", "kitchen"}, "kitchen"},
        {{"--print-scene"}, "--print-scene"},
        {{"--mode", "1"}, "--mode: 1 (rt or pt)"},
        {{"--mode"}, "--mode"},
        {{"--depth", "-1"}, "--depth: -1"},
        {{"--depth", "2147483648"}, "--depth"},
        {{"--builtin", "kitchen"}, "--builtin: kitchen (mirrors or diffuse)"},
        {{"--builtin", "mirrors", "room.json"}, "--builtin and the scene file room.json name two scenes"},
        {{"--depth", "2", "--resume", "r.exr"}, "--depth does not go with --resume"},
        {{"a.json", "b.json"}, "one scene file at a time: a.json and b.json"},
        {{""}, "an empty word is no scene file"},
        {{"-o"}, "missing value for -o"},
        {{"-o", "x.gif"}, "-o x.gif"},
        {{"-o", "--", "x.json"}, "-o --"},  // the value is the next word, whatever it is
    };
    for (const Caso& c : casos) {
        const LecturaOpciones r = Leer(c.argumentos);
        SCOPED_TRACE(testing::PrintToString(std::vector<std::string>(c.argumentos.begin(), c.argumentos.end())));
        // Also fails when the line was accepted, since the error is then empty and no fragment
        // here is.
        EXPECT_NE(r.error.find(c.nombrado), std::string::npos) << r.error;
        EXPECT_EQ(r.error.find('\n'), std::string::npos) << r.error;
    }
}

// The dialogue's answers, a scene file without --scene, -o and "--": each
// as the long form or the piped answer it stands for.
TEST(Opciones, RespuestasYFicheros) {
    // Mode 0 is rt and 1 is pt; built-in scene 0 is mirrors and 1 is diffuse. Snapshots keep the
    // order given and a repeated name is stored once: a.png, b.exr, a.png gives two entries.
    // "-ob.exr" carries its value in the same word, and after "--" a word starting with dashes is
    // a file name.
    struct Caso {
        std::initializer_list<const char*> argumentos;
        std::string escena;
        std::vector<std::string> fotos;
        int32_t modo = -1, profundidad = -1, propia = -1;  // -1: not given
    } casos[] = {
        {{"--mode", "rt", "--depth", "3", "--builtin", "mirrors"}, "", {}, 0, 3, 0},
        {{"--mode=pt", "--depth=0", "--builtin=diffuse"}, "", {}, 1, 0, 1},
        {{"--depth", "2147483647"}, "", {}, -1, 2147483647, -1},
        {{"--mode", "rt", "--mode", "pt"}, "", {}, 1, -1, -1},
        {{"room.json"}, "room.json", {}},
        {{"--scene", "a.json", "b.json"}, "b.json", {}},  // the last one counts, as for any option
        {{"-o", "a.png", "-ob.exr", "--snapshot", "a.png"}, "", {"a.png", "b.exr"}},
        {{"--", "--odd.json"}, "--odd.json", {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::PrintToString(std::vector<std::string>(c.argumentos.begin(), c.argumentos.end())));
        const LecturaOpciones r = Leer(c.argumentos);
        EXPECT_EQ(r.error, "");
        EXPECT_EQ(r.opciones.escena, c.escena);
        EXPECT_EQ(r.opciones.fotos, c.fotos);
        // Zero is a valid answer, so the flag decides whether there is one; without it the row's
        // -1 is compared, whatever the value field holds.
        EXPECT_EQ(r.opciones.conModo ? r.opciones.modo : -1, c.modo);
        EXPECT_EQ(r.opciones.conProfundidad ? r.opciones.profundidad : -1, c.profundidad);
        EXPECT_EQ(r.opciones.conPropia ? r.opciones.propia : -1, c.propia);
    }
}

// An unknown option is named with the option a slip of it may have meant;
// nothing is suggested for a word far from every option.
TEST(Opciones, ParecidaAUnaConocida) {
    // An empty second string means no suggestion is expected. A shortened name counts as a slip
    // when it points to one option, as "--snap" does, but "--pass" begins two of them and gets
    // none.
    struct Caso {
        const char* palabra;
        const char* parecida;
    } casos[] = {
        {"--pases", "--passes"},      {"--thread", "--threads"},  {"--seeed", "--seed"},
        {"--sampeler", "--sampler"},  {"-passes", "--passes"},    {"--snap", "--snapshot"},
        {"--hepl", "--help"},         {"--noise", "--noise-threshold"},
        {"--pass", ""},               // --passes and --pass-range: no one guess
        {"--fast", ""},               {"--x", ""},                {"--frobnicate", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.palabra);
        EXPECT_EQ(OpcionParecida(c.palabra), c.parecida);
        const LecturaOpciones r = Leer({c.palabra});
        const std::string dice = std::string("zorvpath: unknown option: ") + c.palabra;
        // The whole message is compared here, not a fragment. The first character of an empty
        // string is the terminator, which selects the plain form; "--pases" expects "zorvpath:
        // unknown option: --pases; did you mean --passes?".
        EXPECT_EQ(r.error, *c.parecida ? dice + "; did you mean " + c.parecida + "?" : dice);
    }
}

// FIRST:COUNT as given, auto as FIRST 0; the last pass may be the last one.
TEST(Opciones, TramoDePases) {
    // Passes count from 1, as "0:8" is refused, which leaves 0 free to mark auto. The last pass is
    // first + count - 1: "2147483647:1" ends exactly at 2147483647 and is accepted, while
    // "2147483647:2" would end at 2147483648, which an int32_t cannot hold, and is among the bad
    // lines.
    struct Caso {
        std::initializer_list<const char*> argumentos;
        int32_t primero, pases;
    } casos[] = {
        {{"--pass-range", "1:8"}, 1, 8},
        {{"--pass-range", "auto:16"}, 0, 16},
        {{"--pass-range", "2147483647:1"}, 2147483647, 1},
        {{"--pass-range", "1:2147483646"}, 1, 2147483646},
        {{"--pass-range", "auto:2147483646"}, 0, 2147483646},
    };
    for (const Caso& c : casos) {
        // The range is the second word, so each row must keep at least two words for this access
        // to be valid.
        SCOPED_TRACE(*(c.argumentos.begin() + 1));
        const LecturaOpciones r = Leer(c.argumentos);
        EXPECT_EQ(r.error, "");
        EXPECT_EQ(r.opciones.tramoPrimero, c.primero);
        EXPECT_EQ(r.opciones.tramoPases, c.pases);
    }
}
