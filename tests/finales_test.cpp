// How a run ends and what it refuses up front, run as a user would: every
// stop signal and a closed pipe keep the finished passes, one run at a time
// writes a checkpoint, snapshots keep what the user set up around them, and
// bad values are refused with their place and reason before anything runs.
#include <sys/stat.h>

#include <cstring>
#include <filesystem>

#include "imagenes_prueba.h"
#include "programa_prueba.h"
#include "punto_control_prueba.h"
#include "render/output/exr_crudo.h"

namespace {

// The diffuse scene as a file of another size.
std::string EscenaDeTamano(const std::string& difusa, int32_t ancho, int32_t alto) {
    std::string e = difusa;
    auto cambiar = [&](const std::string& de, const std::string& a) {
        const std::size_t i = e.find(de);
        if (i != std::string::npos) e.replace(i, de.size(), a);
    };
    cambiar("\"width\": 800", "\"width\": " + std::to_string(ancho));
    cambiar("\"height\": 600", "\"height\": " + std::to_string(alto));
    cambiar("\"corner\": [-400, -300, 0]",
            "\"corner\": [" + std::to_string(-ancho / 2) + ", " + std::to_string(-alto / 2) + ", 0]");
    return e;
}

}  // namespace

struct Finales : Programa {
    // The built-in diffuse scene as a file, for the cases that need one.
    std::string Difusa() {
        const Fin fin = Ejecutar({"--print-scene", "diffuse"}, "");
        EXPECT_TRUE(TerminoConCero(fin));
        return fin.salida;
    }
    pid_t LanzarCon(const std::vector<std::string>& argumentos, const std::string& respuestas) {
        EscribirFichero(carpeta.ruta / "entrada", respuestas);
        const int entrada = open((carpeta.ruta / "entrada").c_str(), O_RDONLY);
        const pid_t pid = Lanzar(argumentos, entrada);
        close(entrada);
        return pid;
    }
};

// SIGHUP (an ssh disconnect) and SIGQUIT end a run as SIGTERM and SIGINT
// do, with its final checkpoint of every finished pass; their status is
// the one a shell reports for them.
TEST_F(Finales, CadaSenalGuardaSusPases) {
    const struct {
        int senal, estado;
    } casos[] = {{SIGINT, 0}, {SIGTERM, 0}, {SIGHUP, 128 + SIGHUP}, {SIGQUIT, 128 + SIGQUIT}};
    for (const auto& c : casos) {
        SCOPED_TRACE(strsignal(c.senal));
        std::filesystem::remove(trabajo / "s.exr");
        const pid_t pid = LanzarCon({"--headless", "--seed", "3", "--threads", "2", "--snapshot", "s.exr"}, "0\n1\n1\n");
        EsperarTexto("PaseN: 3 ");
        kill(pid, c.senal);
        const Fin fin = Esperar(pid, std::chrono::seconds(60));
        ASSERT_TRUE(WIFEXITED(fin.estado)) << "killed by the signal";
        EXPECT_EQ(WEXITSTATUS(fin.estado), c.estado) << fin.errores;
        const int pases = static_cast<int>(Progreso(fin).pases.size());
        EXPECT_EQ(Leer(trabajo / "s.exr").estado.pases, pases) << "the last finished pass was not saved";
        EXPECT_EQ(Restos(), std::vector<std::string>{"s.exr"});
    }
}

// A reader that goes away (`| head -c 100`) ends the printing, not the run:
// every pass is rendered and saved, and the run ends as usual.
TEST_F(Finales, UnaTuberiaCerradaNoPierdeLaFoto) {
    int tubo[2];
    ASSERT_EQ(pipe(tubo), 0);
    EscribirFichero(carpeta.ruta / "entrada", "1\n3\n1\n");
    const pid_t pid = fork();
    if (pid == 0) {
        const int entrada = open((carpeta.ruta / "entrada").c_str(), O_RDONLY);
        dup2(entrada, 0);
        dup2(tubo[1], 1);
        close(tubo[0]);
        if (chdir(trabajo.c_str()) == 0)
            execl(ZORV_BINARY, ZORV_BINARY, "--headless", "--seed", "3", "--threads", "3", "--passes", "30",
                  "--snapshot", "pp.exr", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(tubo[1]);
    char algo[100];
    ASSERT_GT(read(tubo[0], algo, sizeof algo), 0);
    close(tubo[0]);  // as head does after its 100 bytes
    int estado = 0;
    waitpid(pid, &estado, 0);
    EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0) << estado;
    EXPECT_EQ(Leer(trabajo / "pp.exr").estado.pases, 30);
}

// While one run writes a checkpoint, a second that would resume it or write
// it is refused at once, naming the process; once the first is gone, the
// checkpoint is free again and keeps every pass.
TEST_F(Finales, UnSoloEscritorPorPuntoDeControl) {
    const pid_t primero = LanzarCon({"--headless", "--seed", "1", "--threads", "2", "--snapshot", "live.exr"}, "0\n1\n1\n");
    EsperarTexto("PaseN: 2 ");
    const std::string quien = "(process " + std::to_string(primero) + ")";
    for (const std::vector<std::string>& otro :
         {std::vector<std::string>{"--headless", "--resume", "live.exr", "--passes", "40"},
          std::vector<std::string>{"--headless", "--seed", "1", "--passes", "1", "--snapshot", "live.exr"},
          std::vector<std::string>{"--merge", "live.exr", "--snapshot", "x.png"}}) {
        SCOPED_TRACE(otro[1] + " " + otro[2]);
        const Fin fin = Ejecutar(otro, "0\n1\n1\n");
        EXPECT_TRUE(WIFEXITED(fin.estado) && WEXITSTATUS(fin.estado) == 1) << fin.estado;
        EXPECT_EQ(fin.errores, "zorvpath: live.exr: another zorvpath run " + quien +
                                   " is writing this checkpoint; one run at a time may\n");
        EXPECT_EQ(fin.salida, "") << "it asked or rendered";
    }
    kill(primero, SIGTERM);
    // The others' runs took the capture files: its own console is gone.
    const Fin fin = Esperar(primero, std::chrono::seconds(60));
    EXPECT_TRUE(WIFEXITED(fin.estado) && WEXITSTATUS(fin.estado) == 0) << fin.estado;
    const int pases = Leer(trabajo / "live.exr").estado.pases;
    EXPECT_GE(pases, 2);
    EXPECT_EQ(Restos(), std::vector<std::string>{"live.exr"}) << "the lock was left behind";
    const Fin luego = Ejecutar({"--headless", "--resume", "live.exr", "--passes", std::to_string(pases + 1)}, "");
    EXPECT_TRUE(TerminoConCero(luego)) << luego.errores;
    EXPECT_EQ(Leer(trabajo / "live.exr").estado.pases, pases + 1);
}

// A snapshot through a symbolic link replaces the file it names; a file
// keeps its mode; what a killed writer left mid-write is removed once its
// process is gone, and a live one's is left alone.
TEST_F(Finales, LaFotoRespetaLoQueHabia) {
    EscribirFichero(trabajo / "destino.ppm", "viejo");
    ASSERT_EQ(chmod((trabajo / "destino.ppm").c_str(), 0640), 0);
    std::filesystem::create_symlink("destino.ppm", trabajo / "enlace.ppm");
    const std::string muerto = "enlace.ppm.zorvpath-" + std::to_string(INT32_MAX) + "-abcdef";
    const std::string vivo = "destino.ppm.zorvpath-" + std::to_string(getpid()) + "-abcdef";
    EscribirFichero(trabajo / muerto, "resto");
    EscribirFichero(trabajo / vivo, "en curso");
    const Fin fin = Ejecutar({"--headless", "--seed", "1", "--passes", "1", "--snapshot", "enlace.ppm"}, "0\n1\n1\n");
    ASSERT_TRUE(TerminoConCero(fin)) << fin.errores;
    EXPECT_TRUE(std::filesystem::is_symlink(trabajo / "enlace.ppm"));
    EXPECT_EQ(LeerFichero(trabajo / "destino.ppm").size(), BYTES_FOTO);
    struct stat st{};
    ASSERT_EQ(stat((trabajo / "destino.ppm").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_FALSE(std::filesystem::exists(trabajo / muerto)) << "a dead writer's file was kept";
    EXPECT_TRUE(std::filesystem::exists(trabajo / vivo)) << "a live writer's file was removed";
}

// Every size the scene file allows renders without a screen, the window's
// margins no longer counted against its limit (a side of 8183 to 8192 was
// refused), in one run and as a part.
TEST_F(Finales, ElTamanoMayorSinPantalla) {
    const std::string difusa = Difusa();
    for (const auto& [ancho, alto] : {std::pair{8192, 16}, std::pair{16, 8192}, std::pair{8183, 17}}) {
        SCOPED_TRACE(std::to_string(ancho) + " x " + std::to_string(alto));
        EscribirFichero(trabajo / "e.json", EscenaDeTamano(difusa, ancho, alto));
        Fin fin = Ejecutar({"--headless", "--seed", "1", "--passes", "1", "--scene", "e.json", "--snapshot", "e.ppm"},
                           "0\n1\n");
        EXPECT_TRUE(TerminoConCero(fin)) << fin.errores;
        EXPECT_EQ(LeerFichero(trabajo / "e.ppm").size(),
                  std::to_string(ancho).size() + std::to_string(alto).size() + 9 + std::size_t(3) * ancho * alto);
        fin = Ejecutar({"--headless", "--seed", "1", "--threads", "2", "--pass-range", "3:1", "--scene", "e.json",
                        "--snapshot", "p.exr"},
                       "0\n1\n");
        EXPECT_TRUE(TerminoConCero(fin)) << fin.errores;
    }
}

// The last pass there can be: a checkpoint one short of it renders that
// pass and ends by itself; one at it is refused, as is a limit past it.
TEST_F(Finales, ElUltimoPase) {
    auto sumas = Rellena(*Patron(ANCHO, ALTO), 0);
    PuntoControl e;
    e.pases = PASES_MAXIMOS - 1;
    e.repartido = true;
    e.semilla = 4;
    std::vector<unsigned char> bytes;
    std::string error;
    ASSERT_TRUE(BytesExr(e, *sumas, bytes, error)) << error;
    EscribirFichero(trabajo / "casi.exr", std::string(bytes.begin(), bytes.end()));
    Fin fin = Ejecutar({"--headless", "--resume", "casi.exr", "--threads", "2"}, "");
    EXPECT_TRUE(TerminoConCero(fin)) << fin.errores;
    EXPECT_EQ(Leer(trabajo / "casi.exr").estado.pases, PASES_MAXIMOS);
    fin = Ejecutar({"--headless", "--resume", "casi.exr", "--threads", "2"}, "");
    EXPECT_TRUE(WIFEXITED(fin.estado) && WEXITSTATUS(fin.estado) == 1) << fin.estado;
    EXPECT_EQ(fin.errores, "zorvpath: casi.exr: cannot resume from it: it has every pass there can be\n");
}

// Refused before anything is asked, each with its place and its reason.
TEST_F(Finales, RechazosConSuLugar) {
    const std::string difusa = Difusa();
    EscribirFichero(trabajo / "grande.json", [&] {
        std::string e = difusa;
        e.replace(e.find("\"width\": 800"), 12, "\"width\": 1e400");
        return e;
    }());
    ASSERT_EQ(mkfifo((trabajo / "fifo.json").c_str(), 0644), 0);
    EscribirFichero(trabajo / "pequena.json", EscenaDeTamano(difusa, 64, 48));
    ASSERT_TRUE(TerminoConCero(Ejecutar({"--headless", "--seed", "1", "--threads", "1", "--passes", "1", "--scene",
                                         "pequena.json", "--snapshot", "pequena.exr"},
                                        "0\n1\n")));
    const int lineaAncho = [&] {
        const std::string antes = difusa.substr(0, difusa.find("\"width\""));
        return 1 + static_cast<int>(std::count(antes.begin(), antes.end(), '\n'));
    }();
    const struct Caso {
        const char* que;
        std::vector<std::string> opciones;
        int estado;
        std::string errores;  // the first line of stderr
    } casos[] = {
        {"a pass past the last", {"--passes", "2147483647"}, 2,
         "zorvpath: invalid value for --passes: 2147483647 (a whole number from 1 to 2147483646)"},
        {"a threshold in exponent form", {"--noise-threshold", "1e-12"}, 2,
         "zorvpath: invalid value for --noise-threshold: 1e-12 (plain decimal digits, above 0 and at most 1000000: "
         "0.01)"},
        {"a time limit in exponent form", {"--time-limit", "1e9"}, 2,
         "zorvpath: invalid value for --time-limit: 1e9 (seconds as plain decimal digits, from 0.001 to 1000000000: "
         "90, 0.5)"},
        {"a number past a double", {"--scene", "grande.json"}, 1,
         "zorvpath: grande.json:" + std::to_string(lineaAncho) + ":"},
        {"a FIFO as the scene", {"--scene", "fifo.json"}, 1, "zorvpath: fifo.json: not a regular file"},
        {"a device as the scene", {"--scene", "/dev/zero"}, 1, "zorvpath: /dev/zero: not a regular file"},
        {"a scene file's checkpoint without its scene", {"--resume", "pequena.exr"}, 2,
         "zorvpath: pequena.exr: it was rendered from a scene file (its picture is 64 x 48): give that file again "
         "with --scene"},
        {"a scene file's part merged without its scene", {"--merge", "pequena.exr", "--snapshot", "m.png"}, 1,
         "zorvpath: pequena.exr: it was rendered from a scene file (its picture is 64 x 48): give that file again "
         "with --scene"},
        {"a merge over one of its parts", {"--merge", "pequena.exr", "--snapshot", "pequena.exr"}, 2,
         "zorvpath: --snapshot pequena.exr is --merge pequena.exr: a merge never writes over one of its parts"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        std::vector<std::string> opciones{"--headless"};
        opciones.insert(opciones.end(), c.opciones.begin(), c.opciones.end());
        const Fin fin = Ejecutar(opciones, "0\n1\n1\n");
        EXPECT_TRUE(WIFEXITED(fin.estado) && WEXITSTATUS(fin.estado) == c.estado) << fin.estado << fin.errores;
        EXPECT_EQ(fin.errores.substr(0, c.errores.size()), c.errores);
        EXPECT_EQ(fin.salida, "") << "asked or rendered before refusing";
    }
}
