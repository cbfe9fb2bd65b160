#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "carpeta_temporal.h"
#include "pelicula_prueba.h"
#include "platform/consola.h"
#include "render/output/formatos.h"
#include "render/output/foto.h"

namespace {

const std::string kViejo = "an older snapshot, which must survive a failed write";
const std::string kGuardando = "\nGuardando ZorvRay.ppm...";

Pelicula pelicula;

// The snapshot routine as the render thread calls it, then the wait for
// the writer thread that the end of the program makes.
void Guardar() {
    HacerFoto(pelicula, MotivoFoto::Programada, PuntoControl{});
    TerminarFotos();
}

// Console streams captured in files, and a clean picture to write.
struct Foto : ::testing::Test {
    CarpetaTemporal carpeta;
    std::FILE* salida = std::tmpfile();
    std::FILE* errores = std::tmpfile();

    void SetUp() override {
        DirigirConsola(salida, errores);
        NuevaPelicula(pelicula);
    }
    void TearDown() override {
        DirigirConsola(stdout, stderr);
        std::fclose(salida);
        std::fclose(errores);
    }

    // A failed snapshot: the old file as it was, no temporary left over,
    // and after the announcement of the save, whose line it ends, one line
    // naming the file and the reason.
    void EsperarFallo(int errorEsperado) {
        EXPECT_EQ(LeerFlujo(salida), kGuardando + "\n");
        const std::string e = LeerFlujo(errores);
        EXPECT_EQ(e, std::string("zorvpath: could not save ZorvRay.ppm: ") + std::strerror(errorEsperado) + "\n");
    }
};

}  // namespace

TEST_F(Foto, OrdenDeLosBytes) {
    pelicula.Imagen(0, 599) = Pixel{1, 2, 3};      // top-left: first in the file
    pelicula.Imagen(799, 0) = Pixel{4, 5, 6};      // bottom-right: last
    pelicula.Imagen(1, 599) = Pixel{0, 10, 255};   // 0 and 10 written as plain bytes
    pelicula.Imagen(0, 598) = Pixel{7, 8, 9};      // first pixel of the second row
    pelicula.Imagen(799, 599) = Pixel{11, 12, 13}; // end of the first row
    EscribirFichero("ZorvRay.ppm", std::string(2000000, 'x'));  // longer than a snapshot

    Guardar();

    const std::string f = LeerFichero("ZorvRay.ppm");
    ASSERT_EQ(f.size(), 1440015u);
    EXPECT_EQ(f.substr(0, 15), "P6 800 600 255\n");
    EXPECT_EQ(f.substr(15, 6), std::string("\1\2\3\0\12\377", 6));
    EXPECT_EQ(f.substr(15 + 799 * 3, 3), "\13\14\15");
    EXPECT_EQ(f.substr(15 + 800 * 3, 3), "\7\10\11");
    EXPECT_EQ(f.substr(f.size() - 3), "\4\5\6");
    EXPECT_EQ(LeerFlujo(salida), "\nGuardando ZorvRay.ppm...");
    EXPECT_EQ(LeerFlujo(errores), "");
    EXPECT_EQ(carpeta.Contenido(), std::vector<std::string>{"ZorvRay.ppm"});
}

// The temporary file starts as 0600; a new snapshot must end with the mode
// that creating it with fopen would have given, and a replaced one keeps its own.
TEST_F(Foto, ModoComoFopen) {
    for (mode_t mascara : {mode_t{022}, mode_t{027}, mode_t{0}}) {
        std::filesystem::remove("ZorvRay.ppm");
        const mode_t previa = umask(mascara);
        Guardar();
        umask(previa);
        struct stat st{};
        ASSERT_EQ(stat("ZorvRay.ppm", &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0666 & ~mascara) << std::oct << mascara;
        ASSERT_EQ(chmod("ZorvRay.ppm", 0604), 0);
        Guardar();
        ASSERT_EQ(stat("ZorvRay.ppm", &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0604u) << "the replaced file's mode was lost";
    }
}

// Root can write into any folder whatever its mode, so the unwritable folder
// is one that no longer exists: the working directory removed under us.
TEST_F(Foto, CarpetaBorradaNoAnunciaNada) {
    const std::filesystem::path dentro = carpeta.ruta / "borrada";
    std::filesystem::create_directory(dentro);
    std::filesystem::current_path(dentro);
    std::filesystem::remove(dentro);
    Guardar();
    std::filesystem::current_path(carpeta.ruta);
    EsperarFallo(ENOENT);
    EXPECT_TRUE(carpeta.Contenido().empty());
}

// A full disk, as a file size limit in a child: the writes fail with EFBIG
// after part of the picture, and the file counts as lost. The next
// snapshot, with room again, succeeds and makes up for it.
TEST_F(Foto, DiscoLlenoGuardaLaFotoAnterior) {
    EscribirFichero("ZorvRay.ppm", kViejo);
    std::fflush(nullptr);
    const pid_t hijo = fork();
    ASSERT_GE(hijo, 0);
    if (hijo == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limite{};
        getrlimit(RLIMIT_FSIZE, &limite);
        const rlimit lleno{65536, limite.rlim_max};
        setrlimit(RLIMIT_FSIZE, &lleno);
        Guardar();
        const bool viejoIntacto = LeerFichero("ZorvRay.ppm") == kViejo;
        const bool soloElViejo = carpeta.Contenido() == std::vector<std::string>{"ZorvRay.ppm"};
        const std::string s = LeerFlujo(salida), e = LeerFlujo(errores);
        const bool perdida = FotosSinGuardar() == std::vector<std::string>{"ZorvRay.ppm"};
        setrlimit(RLIMIT_FSIZE, &limite);
        Guardar();
        const bool nueva = LeerFichero("ZorvRay.ppm").size() == BYTES_FOTO;
        const bool recuperada = FotosSinGuardar().empty();
        std::fflush(nullptr);
        _exit((viejoIntacto ? 0 : 1) | (soloElViejo ? 0 : 2) | (s == kGuardando + "\n" ? 0 : 4) |
              (e == std::string("zorvpath: could not save ZorvRay.ppm: ") + std::strerror(EFBIG) + "\n" ? 0 : 8) |
              (nueva ? 0 : 16) | (perdida ? 0 : 32) | (recuperada ? 0 : 64));
    }
    int estado = 0;
    ASSERT_EQ(waitpid(hijo, &estado, 0), hijo);
    ASSERT_TRUE(WIFEXITED(estado));
    const int fallos = WEXITSTATUS(estado);
    EXPECT_FALSE(fallos & 1) << "the old snapshot changed";
    EXPECT_FALSE(fallos & 2) << "a temporary file was left behind";
    EXPECT_FALSE(fallos & 4) << "the save was not announced once";
    EXPECT_FALSE(fallos & 8) << "no single line naming the file and EFBIG";
    EXPECT_FALSE(fallos & 16) << "the next snapshot did not try again";
    EXPECT_FALSE(fallos & 32) << "the failed file is not among those without their picture";
    EXPECT_FALSE(fallos & 64) << "the file saved since is still counted as lost";
    EXPECT_EQ(LeerFlujo(salida), kGuardando + kGuardando) << "the failed save and the next";
}

// The last step, the rename, can fail too: here the name is taken by a
// folder, and the written temporary must not stay behind.
TEST_F(Foto, RenombradoFallidoBorraElTemporal) {
    std::filesystem::create_directory("ZorvRay.ppm");
    EscribirFichero("ZorvRay.ppm/dentro", kViejo);
    Guardar();
    EsperarFallo(EISDIR);
    EXPECT_EQ(carpeta.Contenido(), std::vector<std::string>{"ZorvRay.ppm"});
    EXPECT_EQ(LeerFichero("ZorvRay.ppm/dentro"), kViejo);
}

// The writer thread takes a film of any size, whose copies it makes anew.
TEST_F(Foto, OtroTamanoSeEscribeEntero) {
    NuevaPelicula(pelicula, 801, 333);
    pelicula.Imagen(0, 332) = Pixel{1, 2, 3};
    pelicula.Imagen(800, 0) = Pixel{4, 5, 6};
    Guardar();
    std::vector<unsigned char> esperado;
    BytesPpm(pelicula, esperado);
    const std::string f = LeerFichero("ZorvRay.ppm");
    EXPECT_EQ(f, std::string(esperado.begin(), esperado.end()));
    EXPECT_EQ(f.substr(0, 15), "P6 801 333 255\n");
    EXPECT_EQ(f.substr(15, 3), "\1\2\3");
    EXPECT_EQ(f.substr(f.size() - 3), "\4\5\6");
    NuevaPelicula(pelicula);
    Guardar();  // and back to the scenes' size
    EXPECT_EQ(LeerFichero("ZorvRay.ppm").size(), BYTES_FOTO);
}
