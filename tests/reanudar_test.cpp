// Renders that are never lost: --snapshot, --resume and the end of the
// program, from outside, as a user runs them.
#include <OpenEXR/ImfFrameBuffer.h>
#include <OpenEXR/ImfHeader.h>
#include <OpenEXR/ImfIntAttribute.h>
#include <OpenEXR/ImfOutputFile.h>
#include <OpenEXR/ImfRgbaFile.h>

#include <sys/stat.h>

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <random>

#include "pelicula_prueba.h"
#include "platform/fichero.h"
#include "programa_prueba.h"
#include "punto_control_prueba.h"
#include "render/checkpoint/punto_control.h"
#include "render/output/foto.h"

namespace {

// The same render, whatever the time it took.
void ComprobarMismoRender(const Guardado& a, const Guardado& b) {
    EXPECT_EQ(a.estado.pases, b.estado.pases);
    EXPECT_EQ(a.estado.semilla, b.estado.semilla);
    EXPECT_EQ(a.estado.generador, b.estado.generador);
    EXPECT_EQ(a.estado.repartido, b.estado.repartido);
    EXPECT_TRUE(MismasSumas(*a.sumas, *b.sumas)) << "the sums differ";
    // The features are among them, and a render with a checkpoint records them.
    const Punto albedo = a.sumas->albedo.datos[a.sumas->Celda(ANCHO / 2, ALTO / 2)];
    EXPECT_GT(albedo.x + albedo.y + albedo.z, 0.0f) << "no features in the checkpoint";
}

// The console of a resumed run: the banner and its one line, then passes.
ConsolaLeida PasesReanudados(const Fin& fin) {
    std::string_view t(fin.salida);
    const std::size_t anuncio = t.find("\n\tResuming ");
    EXPECT_NE(anuncio, std::string_view::npos) << fin.salida;
    // The passes, or the snapshots of a batch that was already complete.
    const std::size_t inicio = std::min(t.find("\n["), t.find("\nGuardando", anuncio));
    EXPECT_EQ(t.find("Recursividad"), std::string_view::npos) << "a question was asked";
    t.remove_prefix(std::min(inicio, t.size()));
    EXPECT_TRUE(!t.empty() && t.back() == '\n');
    if (!t.empty()) t.remove_suffix(1);
    return LeerConsola(t);
}

std::map<std::string, std::string> Ficheros(const std::filesystem::path& carpeta) {
    std::map<std::string, std::string> f;
    for (const auto& e : std::filesystem::directory_iterator(carpeta))
        f[e.path().filename().string()] = e.is_directory() ? "<folder>" : LeerFichero(e.path());
    return f;
}

}  // namespace

// Without --snapshot ZorvRay.ppm alone; with it, only the files
// named, each named after the snapshot, the PNG decoding to the PPM's
// pixels (checked in memory elsewhere) and the EXR holding the render.
TEST_F(Programa, LasFotosNombradasLargo) {
    std::filesystem::create_directory(trabajo / "sub");
    const Fin bien = Ejecutar({"--headless", "--seed", "2", "--passes", "10", "--snapshot", "a.png", "--snapshot",
                               "sub/b.ppm", "--snapshot", "c.exr", "--snapshot", "a.png"},
                              "0\n1\n1\n");
    EXPECT_TRUE(TerminoConCero(bien)) << bien.estado << bien.errores;
    EXPECT_EQ(bien.errores, "");
    EXPECT_EQ(ComprobarPases(Progreso(bien), 10, {9, 10}, {"a.png", "sub/b.ppm", "c.exr"}), "") << bien.salida;
    std::vector<std::string> restos = Restos();
    std::sort(restos.begin(), restos.end());
    EXPECT_EQ(restos, (std::vector<std::string>{"a.png", "c.exr", "sub"}));
    EXPECT_EQ(LeerFichero(trabajo / "sub" / "b.ppm").size(), BYTES_FOTO);
    EXPECT_EQ(Leer(trabajo / "c.exr").estado.pases, 10);
}

// A file whose folder cannot be written is refused before anything is
// asked or rendered, with one line naming it; nothing is written.
TEST_F(Programa, UnaCarpetaSinEscrituraNoEmpieza) {
    EscribirFichero(trabajo / "f", "a file, not a folder");
    struct Caso {
        std::vector<std::string> opciones;
        std::string dice;
    } casos[] = {
        {{"--snapshot", "no/b.ppm", "--snapshot", "a.ppm"}, "no/b.ppm: cannot be written: " + std::string(std::strerror(ENOENT))},
        {{"--denoised", "no/l.png"}, "no/l.png: cannot be written: " + std::string(std::strerror(ENOENT))},
        {{"-o", "f/x.exr"}, "f/x.exr: cannot be written: " + std::string(std::strerror(ENOTDIR))},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.dice);
        std::vector<std::string> opciones{"--headless", "--seed", "2", "--passes", "1"};
        opciones.insert(opciones.end(), c.opciones.begin(), c.opciones.end());
        const Fin fin = Ejecutar(opciones, "0\n1\n1\n");
        EXPECT_TRUE(WIFEXITED(fin.estado) && WEXITSTATUS(fin.estado) == 1) << fin.estado;
        EXPECT_EQ(fin.salida, "");
        EXPECT_EQ(fin.errores, "zorvpath: " + c.dice + "\n");
        EXPECT_EQ(Restos(), std::vector<std::string>{"f"});
    }
}

// A folder that goes away during the run: each snapshot says so in a line
// of its own, and the others are written. A run that ends while a file
// lacks its latest picture, a batch or one stopped by a signal, says so
// last and ends with status 1; a later save that succeeds makes up for a
// failed one.
TEST_F(Programa, UnaFotoPerdidaAcabaConUnoLargo) {
    const std::string noExiste = std::strerror(ENOENT);
    auto fallo = [&](const std::string& n) { return "zorvpath: could not save " + n + ": " + noExiste + "\n"; };
    struct Caso {
        const char* por_que;
        std::vector<std::string> opciones;
        std::function<void()> antesDeLaSenal;  // empty: a batch run, ending by itself
        int estado;
        std::string errores;  // the batch's whole stderr, or the signal run's last line
    } casos[] = {
        {"a batch, one of two files in the folder gone",
         {"--passes", "10", "--snapshot", "no/b.ppm", "--snapshot", "a.ppm"}, {}, 1,
         fallo("no/b.ppm") + fallo("no/b.ppm") + "zorvpath: the last snapshot was not saved to no/b.ppm\n"},
        {"two files lost", {"--passes", "10", "--snapshot", "no/b.ppm", "--snapshot", "no/c.exr"}, {}, 1,
         fallo("no/b.ppm") + fallo("no/c.exr") + fallo("no/b.ppm") + fallo("no/c.exr") +
             "zorvpath: the last snapshot was not saved to no/b.ppm, no/c.exr\n"},
        {"a signal, the folder still gone", {"--snapshot", "no/b.ppm"}, [] {}, 1,
         "zorvpath: the last snapshot was not saved to no/b.ppm\n"},
        {"a signal after the folder was made again", {"--snapshot", "no/b.ppm"},
         [&] { std::filesystem::create_directory(trabajo / "no"); }, 0, fallo("no/b.ppm")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.por_que);
        for (const auto& e : std::filesystem::directory_iterator(trabajo)) std::filesystem::remove_all(e.path());
        std::filesystem::create_directory(trabajo / "no");
        std::vector<std::string> opciones{"--headless", "--seed", "2"};
        opciones.insert(opciones.end(), c.opciones.begin(), c.opciones.end());
        EscribirFichero(carpeta.ruta / "entrada", "0\n1\n1\n");
        const int entrada = open((carpeta.ruta / "entrada").c_str(), O_RDONLY);
        const pid_t pid = Lanzar(opciones, entrada);
        close(entrada);
        // Gone during the first pass, long before pass 9's snapshot.
        EsperarTexto("\n[");
        std::filesystem::remove_all(trabajo / "no");
        Fin fin;
        if (!c.antesDeLaSenal) {
            fin = Esperar(pid);
            EXPECT_EQ(fin.errores, c.errores);
            std::vector<std::string> nombres;
            for (std::size_t i = 1; i < c.opciones.size(); i += 2)
                if (c.opciones[i - 1] == "--snapshot") nombres.push_back(c.opciones[i]);
            // The console's text is the one of a run without failures.
            EXPECT_EQ(ComprobarPases(Progreso(fin), 10, {9, 10}, nombres), "") << fin.salida;
        } else {
            // Pass 9's snapshot has failed.
            const auto hasta = std::chrono::steady_clock::now() + std::chrono::seconds(120);
            while (LeerFichero(carpeta.ruta / "errores").find("could not save") == std::string::npos &&
                   std::chrono::steady_clock::now() < hasta)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            c.antesDeLaSenal();
            kill(pid, SIGTERM);
            fin = Esperar(pid, std::chrono::seconds(60));
            ASSERT_GE(fin.errores.size(), c.errores.size()) << fin.errores;
            EXPECT_EQ(fin.errores.substr(fin.errores.size() - c.errores.size()), c.errores) << fin.errores;
            EXPECT_EQ(fin.salida.find("zorvpath"), std::string::npos) << "a note on the console";
            EXPECT_EQ(fin.salida.back(), '\n');
        }
        EXPECT_TRUE(WIFEXITED(fin.estado) && WEXITSTATUS(fin.estado) == c.estado) << fin.estado;
        EXPECT_TRUE(fin.errores.starts_with("zorvpath: ")) << fin.errores;
    }
}

// Each resumed render gives the very bytes of the uninterrupted one, in
// both modes, with a snapshot pass inside or outside the resumed part, and
// with a --passes already reached.
TEST_F(Programa, ReanudarEsComoNoHaberParadoLargo) {
    struct Caso {
        const char* por_que;
        std::vector<std::string> primero, despues;  // options of the first run and of the resume
        const char* respuestas;
        int32_t hasta, fin;  // the first run's last pass; the resumed run's --passes
        std::vector<int> fotos;  // passes of the resumed run followed by a snapshot
    } casos[] = {
        {"pass 9 in the resumed part", {}, {}, "0\n1\n1\n", 5, 12, {9, 12}},
        {"paths of 2, pass 9 before it", {}, {}, "1\n2\n1\n", 10, 11, {11}},
        {"--passes already reached", {}, {}, "0\n1\n1\n", 12, 9, {}},
        {"threads, resumed with others", {"--threads", "2"}, {"--threads", "3"}, "1\n1\n1\n", 5, 11, {9, 11}},
        {"threads, resumed without --threads", {"--threads", "3"}, {}, "0\n1\n1\n", 10, 11, {11}},
        {"threads with independent draws, resumed without --sampler", {"--threads", "2", "--sampler", "random"},
         {"--threads", "4"}, "1\n1\n0\n", 5, 7, {7}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.por_que);
        for (const auto& e : std::filesystem::directory_iterator(trabajo)) std::filesystem::remove_all(e.path());
        std::vector<std::string> base{"--headless", "--seed", "9"};
        base.insert(base.end(), c.primero.begin(), c.primero.end());

        auto entero = base;
        entero.insert(entero.end(), {"--passes", std::to_string(std::max(c.hasta, c.fin)), "--snapshot",
                                     "entero.exr", "--snapshot", "entero.ppm"});
        ASSERT_TRUE(TerminoConCero(Ejecutar(entero, c.respuestas)));
        auto parte = base;
        parte.insert(parte.end(), {"--passes", std::to_string(c.hasta), "--snapshot", "parte.exr"});
        ASSERT_TRUE(TerminoConCero(Ejecutar(parte, c.respuestas)));

        const int previos = static_cast<int>(Leer(trabajo / "parte.exr").estado.milisegundos / 1000);
        std::vector<std::string> reanudar{"--headless", "--resume", "parte.exr", "--passes", std::to_string(c.fin),
                                          "--snapshot", "parte.ppm"};
        reanudar.insert(reanudar.end(), c.despues.begin(), c.despues.end());
        struct stat antes{};
        ASSERT_EQ(stat((trabajo / "parte.exr").c_str(), &antes), 0);
        const Fin fin = Ejecutar(reanudar, "");
        ASSERT_TRUE(TerminoConCero(fin)) << fin.estado << fin.errores;
        const int reanudados = std::max(0, c.fin - c.hasta);
        const ConsolaLeida leida = PasesReanudados(fin);
        if (reanudados == 0) {
            // Said, and the checkpoint left as it is: only the other file gets its picture.
            EXPECT_EQ(fin.errores, "zorvpath: parte.exr is already at pass " + std::to_string(c.hasta) +
                                       "; nothing to render\n");
            EXPECT_EQ(leida.resto, "\nGuardando parte.ppm...");
            struct stat despues{};
            ASSERT_EQ(stat((trabajo / "parte.exr").c_str(), &despues), 0);
            EXPECT_EQ(despues.st_ino, antes.st_ino) << "the checkpoint was written again";
        } else {
            EXPECT_EQ(fin.errores, "");
            EXPECT_EQ(ComprobarPases(leida, reanudados, c.fotos, {"parte.exr", "parte.ppm"}, c.hasta + 1, previos), "")
                << fin.salida;
        }
        EXPECT_TRUE(LeerFichero(trabajo / "parte.ppm") == LeerFichero(trabajo / "entero.ppm"))
            << "the resumed picture differs";
        ComprobarMismoRender(Leer(trabajo / "parte.exr"), Leer(trabajo / "entero.exr"));
    }
}

// With --threads and --noise-threshold pixels stop taking samples: a resume
// after a check or between two finds which, from the counts, and goes on to
// the very sums, half sums and counts of a run never stopped.
TEST_F(Programa, ReanudarConPixelesParadosLargo) {
    const std::vector<std::string> base{"--headless", "--seed", "3", "--threads", "3", "--noise-threshold", "0.0015"};
    auto entero = base;
    entero.insert(entero.end(), {"--passes", "50", "--snapshot", "entero.exr", "--snapshot", "entero.ppm"});
    ASSERT_TRUE(TerminoConCero(Ejecutar(entero, "0\n1\n1\n")));
    const Guardado todo = Leer(trabajo / "entero.exr");
    float menos = 50, mas = 0;
    for (std::size_t i = 0; i < todo.sumas->Celdas(); ++i)
        menos = std::min(menos, todo.sumas->muestras.datos[i]), mas = std::max(mas, todo.sumas->muestras.datos[i]);
    EXPECT_EQ(menos, 32.0f) << "no pixel stopped at the first check";
    EXPECT_EQ(mas, 50.0f);
    for (const char* hasta : {"32", "41"}) {
        SCOPED_TRACE(hasta);
        auto parte = base;
        parte.insert(parte.end(), {"--passes", hasta, "--snapshot", "parte.exr"});
        ASSERT_TRUE(TerminoConCero(Ejecutar(parte, "0\n1\n1\n")));
        const Fin fin = Ejecutar({"--headless", "--resume", "parte.exr", "--passes", "50", "--noise-threshold",
                                  "0.0015", "--snapshot", "parte.ppm"},
                                 "");
        ASSERT_TRUE(TerminoConCero(fin)) << fin.errores;
        EXPECT_TRUE(LeerFichero(trabajo / "parte.ppm") == LeerFichero(trabajo / "entero.ppm"));
        ComprobarMismoRender(Leer(trabajo / "parte.exr"), todo);
    }
}

// A checkpoint that cannot be trusted is refused with one line and status
// 1, an option that contradicts it with status 2, and nothing is written.
TEST_F(Programa, PuntosDeControlMalosLargo) {
    ASSERT_TRUE(TerminoConCero(
        Ejecutar({"--headless", "--seed", "4", "--passes", "2", "--snapshot", "bueno.exr"}, "0\n1\n1\n")));
    const std::string bueno = LeerFichero(trabajo / "bueno.exr");
    ASSERT_GT(bueno.size(), 10000u);
    Guardado g = Leer(trabajo / "bueno.exr");
    // Written by OpenEXR itself, with the header made as asked.
    auto conCabecera = [&](auto cambiar, int ancho, int alto) {
        Imf::Header h(ancho, alto);
        cambiar(h);
        Imf::RgbaOutputFile f((trabajo / "hecho.exr").c_str(), h, Imf::WRITE_RGB);
        std::vector<Imf::Rgba> pixeles(static_cast<std::size_t>(ancho) * alto);
        f.setFrameBuffer(pixeles.data(), 1, ancho);
        f.writePixels(alto);
    };
    auto copiarAtributos = [&](Imf::Header& h) {
        EscribirFichero(trabajo / "tmp.exr", bueno);
        Imf::RgbaInputFile f((trabajo / "tmp.exr").c_str());
        for (auto a = f.header().begin(); a != f.header().end(); ++a)
            if (std::strncmp(a.name(), "zorvpath.", 9) == 0) h.insert(a.name(), a.attribute());
        std::filesystem::remove(trabajo / "tmp.exr");
    };
    std::vector<unsigned char> posterior;
    std::string error;
    ASSERT_TRUE(BytesExr(g.estado, *g.sumas, posterior, error, VERSION_PUNTO_CONTROL + 1));
    std::vector<unsigned char> impares;  // format 2: its half sum holds the odd passes
    ASSERT_TRUE(BytesExr(g.estado, *g.sumas, impares, error, 2));

    constexpr const char* NO_EXR = "zorvpath: x.exr: not an OpenEXR checkpoint\n";
    struct Caso {
        const char* por_que;
        std::function<void()> preparar;  // leaves the file to resume from as x.exr
        std::vector<std::string> opciones;
        int estado;
        const char* dice;  // part of the line on stderr
    } casos[] = {
        {"missing", [] {}, {}, 1, "No such file"},
        {"a folder", [&] { std::filesystem::create_directory(trabajo / "x.exr"); }, {}, 1, "Is a directory"},
        {"far larger than a checkpoint (not read)", [&] {
             EscribirFichero(trabajo / "x.exr", "");
             std::filesystem::resize_file(trabajo / "x.exr", std::uintmax_t{100} << 20);  // sparse
         }, {}, 1, "too large"},
        // Our own words for a file that OpenEXR cannot open, none of OpenEXR's.
        {"empty", [&] { EscribirFichero(trabajo / "x.exr", ""); }, {}, 1, NO_EXR},
        {"text", [&] { EscribirFichero(trabajo / "x.exr", "checkpoint\n"); }, {}, 1, NO_EXR},
        {"a PPM named .exr", [&] { EscribirFichero(trabajo / "x.exr", "P6 800 600 255\n" + std::string(99, 'x')); },
         {}, 1, NO_EXR},
        {"cut in its header", [&] { EscribirFichero(trabajo / "x.exr", bueno.substr(0, 300)); }, {}, 1, NO_EXR},
        {"cut in its rows", [&] { EscribirFichero(trabajo / "x.exr", bueno.substr(0, bueno.size() / 2)); }, {}, 1,
         "zorvpath: x.exr: cannot resume from it: it is damaged: its rows cannot be read\n"},
        {"one byte short", [&] { EscribirFichero(trabajo / "x.exr", bueno.substr(0, bueno.size() - 1)); }, {}, 1,
         "zorvpath: x.exr: cannot resume from it: it is damaged: its rows cannot be read\n"},
        {"a changed byte in a sum", [&] {
             std::string b = bueno;
             b[b.size() - 1000] ^= 1;
             EscribirFichero(trabajo / "x.exr", b);
         }, {}, 1, "checksum"},
        {"a changed byte in a row offset", [&] {
             std::string b = bueno;
             b[bueno.find("zorvpath.semilla") + 600] ^= 4;
             EscribirFichero(trabajo / "x.exr", b);
         }, {}, 1, "cannot resume"},
        {"another picture size", [&] {
             conCabecera([&](Imf::Header& h) { copiarAtributos(h); }, 400, 300);
             std::filesystem::rename(trabajo / "hecho.exr", trabajo / "x.exr");
         }, {}, 2, "it was rendered from a scene file (its picture is 400 x 300)"},
        {"not written by zorvpath", [&] {
             conCabecera([](Imf::Header&) {}, 800, 600);
             std::filesystem::rename(trabajo / "hecho.exr", trabajo / "x.exr");
         }, {}, 1, "not a checkpoint written by zorvpath"},
        {"a later format", [&] {
             EscribirFichero(trabajo / "x.exr", std::string(posterior.begin(), posterior.end()));
         }, {}, 1, "later zorvpath"},
        {"a half sum of other passes", [&] {
             EscribirFichero(trabajo / "x.exr", std::string(impares.begin(), impares.end()));
         }, {}, 1, "zorvpath: x.exr: cannot resume from it: written by an earlier zorvpath (checkpoint format 2, "
                   "whose half sum holds other passes)\n"},
        {"another seed", [&] { EscribirFichero(trabajo / "x.exr", bueno); }, {"--seed", "5"}, 2, "--seed 5"},
        {"--threads for a single-thread render", [&] { EscribirFichero(trabajo / "x.exr", bueno); },
         {"--threads", "2"}, 2, "--threads"},
        {"--sampler for a single-thread render", [&] { EscribirFichero(trabajo / "x.exr", bueno); },
         {"--sampler", "sobol"}, 2, "--sampler"},
        {"another sampler for a threaded render", [&] {
             PuntoControl repartido = g.estado;
             repartido.repartido = true;
             std::vector<unsigned char> b;
             std::string e;
             ASSERT_TRUE(BytesExr(repartido, *g.sumas, b, e));
             EscribirFichero(trabajo / "x.exr", std::string(b.begin(), b.end()));
         }, {"--sampler", "random"}, 2, "--sampler sobol"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.por_que);
        std::filesystem::remove_all(trabajo);
        std::filesystem::create_directory(trabajo);
        c.preparar();
        EscribirFichero(trabajo / "viejo.png", "an older picture");
        const auto antes = Ficheros(trabajo);
        std::vector<std::string> opciones{"--headless", "--resume", "x.exr", "--snapshot", "viejo.png", "--passes", "9"};
        opciones.insert(opciones.end(), c.opciones.begin(), c.opciones.end());
        const Fin fin = Ejecutar(opciones, "");
        EXPECT_TRUE(WIFEXITED(fin.estado) && WEXITSTATUS(fin.estado) == c.estado) << fin.estado;
        EXPECT_EQ(fin.salida, "");
        EXPECT_EQ(std::count(fin.errores.begin(), fin.errores.end(), '\n'), 1) << fin.errores;
        EXPECT_TRUE(fin.errores.starts_with("zorvpath: ")) << fin.errores;
        EXPECT_EQ(fin.errores.find('"'), std::string::npos) << "OpenEXR's words: " << fin.errores;
        if (std::string_view(c.dice).ends_with('\n'))
            EXPECT_EQ(fin.errores, c.dice);
        else
            EXPECT_NE(fin.errores.find(c.dice), std::string::npos) << fin.errores;
        EXPECT_TRUE(Ficheros(trabajo) == antes) << "a file was written or changed";
    }

    // The same seed contradicts nothing.
    std::filesystem::remove_all(trabajo);
    std::filesystem::create_directory(trabajo);
    EscribirFichero(trabajo / "x.exr", bueno);
    const Fin fin = Ejecutar({"--headless", "--resume", "x.exr", "--seed", "4", "--passes", "3"}, "");
    EXPECT_TRUE(TerminoConCero(fin)) << fin.errores;
    EXPECT_EQ(Leer(trabajo / "x.exr").estado.pases, 3);
}

// A close or a signal keeps every finished pass in the named files, and
// only finished ones: the pass in hand is dropped, so the checkpoint is the
// one an uninterrupted run has after the same number of passes.
TEST_F(Programa, UnaSenalGuardaLosPasesAcabadosLargo) {
    for (const std::vector<std::string>& hilos : {std::vector<std::string>{}, {"--threads", "2"}}) {
        SCOPED_TRACE(testing::PrintToString(hilos));
        for (const auto& e : std::filesystem::directory_iterator(trabajo)) std::filesystem::remove_all(e.path());
        std::vector<std::string> opciones{"--headless", "--seed", "6", "--snapshot", "s.exr", "--snapshot", "s.ppm"};
        opciones.insert(opciones.end(), hilos.begin(), hilos.end());
        EscribirFichero(carpeta.ruta / "entrada", "1\n1\n1\n");
        const int entrada = open((carpeta.ruta / "entrada").c_str(), O_RDONLY);
        const pid_t pid = Lanzar(opciones, entrada);
        close(entrada);
        EsperarTexto("PaseN: 2 ");
        kill(pid, SIGTERM);
        const Fin fin = Esperar(pid, std::chrono::seconds(60));
        ASSERT_TRUE(TerminoConCero(fin)) << fin.estado;
        const Guardado s = Leer(trabajo / "s.exr");
        const ConsolaLeida leida = Progreso(fin);
        EXPECT_EQ(s.estado.pases, static_cast<int>(leida.pases.size())) << fin.salida;
        // The last words are the end's own snapshot, also when the signal
        // came right after a scheduled one (whose messages then come twice).
        const std::string_view salida = fin.salida;
        const std::string_view final = "\nGuardando s.exr...\nGuardando s.ppm...\n";
        ASSERT_GE(salida.size(), final.size()) << fin.salida;
        EXPECT_EQ(salida.substr(salida.size() - final.size()), final) << fin.salida;

        auto entero = opciones;
        entero.insert(entero.end(), {"--passes", std::to_string(s.estado.pases)});
        entero[4] = "e.exr";
        entero[6] = "e.ppm";
        ASSERT_TRUE(TerminoConCero(Ejecutar(entero, "1\n1\n1\n")));
        ComprobarMismoRender(s, Leer(trabajo / "e.exr"));
        EXPECT_TRUE(LeerFichero(trabajo / "s.ppm") == LeerFichero(trabajo / "e.ppm"));
    }
}

// SIGKILL at random moments of a threaded render, each time resumed from
// what was left: the files are always whole, and the end is the
// uninterrupted render's bytes.
TEST_F(Programa, MatarYReanudarLargo) {
    const std::vector<std::string> comun{"--headless", "--threads", "2", "--passes", "40"};
    auto entero = comun;
    entero.insert(entero.end(), {"--seed", "8", "--snapshot", "e.exr", "--snapshot", "e.ppm"});
    ASSERT_TRUE(TerminoConCero(Ejecutar(entero, "0\n1\n1\n")));

    std::mt19937 azar(12);
    std::uniform_int_distribution<int> espera(200, 1500);
    int reanudados = 0;
    for (int vez = 0; vez < 6; ++vez) {
        auto opciones = comun;
        const bool hay = std::filesystem::exists(trabajo / "k.exr");
        if (hay) {
            opciones.insert(opciones.end(), {"--resume", "k.exr", "--snapshot", "k.ppm"});
            ++reanudados;
        } else {
            opciones.insert(opciones.end(), {"--seed", "8", "--snapshot", "k.exr", "--snapshot", "k.ppm"});
        }
        EscribirFichero(carpeta.ruta / "entrada", "0\n1\n1\n");
        const int entrada = open((carpeta.ruta / "entrada").c_str(), O_RDONLY);
        const pid_t pid = Lanzar(opciones, entrada);
        close(entrada);
        std::this_thread::sleep_for(std::chrono::milliseconds(espera(azar)));
        kill(pid, SIGKILL);
        Esperar(pid, std::chrono::seconds(60));
        if (std::filesystem::exists(trabajo / "k.ppm")) {
            EXPECT_EQ(LeerFichero(trabajo / "k.ppm").size(), BYTES_FOTO);
        }
        if (std::filesystem::exists(trabajo / "k.exr")) Leer(trabajo / "k.exr");  // whole, or a failure here
    }
    auto ultimo = comun;
    if (std::filesystem::exists(trabajo / "k.exr"))
        ultimo.insert(ultimo.end(), {"--resume", "k.exr", "--snapshot", "k.ppm"});
    else
        ultimo.insert(ultimo.end(), {"--seed", "8", "--snapshot", "k.exr", "--snapshot", "k.ppm"});
    const Fin fin = Ejecutar(ultimo, "0\n1\n1\n");
    ASSERT_TRUE(TerminoConCero(fin)) << fin.errores;
    EXPECT_TRUE(LeerFichero(trabajo / "k.ppm") == LeerFichero(trabajo / "e.ppm")) << "after " << reanudados << " resumes";
    ComprobarMismoRender(Leer(trabajo / "k.exr"), Leer(trabajo / "e.exr"));
    std::cout << "[ resumed " << reanudados << " times after a SIGKILL ]\n";
}
