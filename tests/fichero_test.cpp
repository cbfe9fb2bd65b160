// Replacing and reading files whole, on either system, with the system's
// own words for what went wrong.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <cerrno>

#include "carpeta_temporal.h"
#include "platform/fichero.h"

namespace {

// The names in the folder, as UTF-8, so that any name compares on any system.
std::string Utf8(const std::u8string& s) { return std::string(s.begin(), s.end()); }

std::vector<std::string> Nombres(const std::filesystem::path& carpeta) {
    std::vector<std::string> n;
    for (const auto& e : std::filesystem::directory_iterator(carpeta))
        n.push_back(Utf8(e.path().filename().u8string()));
    std::sort(n.begin(), n.end());
    return n;
}

}  // namespace

// Longer and shorter contents than the old file, bytes 0, 10 and 13 among
// them (no line-end translation), and a name beyond ASCII.
TEST(ReemplazarFichero, DejaSoloLosBytesNuevos) {
    struct Caso {
        std::u8string nombre;
        std::string viejo, nuevo;
    } casos[] = {
        {u8"ZorvRay.ppm", std::string(5000, 'v'), std::string("P6\n\0\n\r\n\xff", 9)},
        {u8"ZorvRay.ppm", "corto", std::string(3000000, '\r')},
        {u8"Año ñandú Ωμέγα.ppm", "viejo", std::string("\n\r\0", 3)},
    };
    for (const Caso& c : casos) {
        CarpetaTemporal carpeta;
        const std::filesystem::path ruta(c.nombre);
        EscribirFichero(ruta, c.viejo);
        std::string error;
        const auto* datos = reinterpret_cast<const unsigned char*>(c.nuevo.data());
        const int codigo = ReemplazarFichero(Utf8(c.nombre), datos, c.nuevo.size());
        ASSERT_EQ(codigo, 0) << TextoDeError(codigo);
        EXPECT_EQ(LeerFichero(ruta), c.nuevo);
        std::vector<unsigned char> leidos;
        EXPECT_EQ(LeerFicheroEntero(Utf8(c.nombre), leidos, c.nuevo.size()), 0);
        EXPECT_EQ(std::string(leidos.begin(), leidos.end()), c.nuevo);
        EXPECT_EQ(Nombres(carpeta.ruta), std::vector<std::string>{Utf8(c.nombre)}) << "a temporary file was left";
    }
}

// A name taken by a folder: the last step, the move, fails after the bytes
// were written; the folder and what it holds stay, the temporary goes. A
// missing folder fails at the first step and creates nothing. Each failure
// has the system's own code, and words for it on one line.
TEST(ReemplazarFichero, UnFalloDejaLoQueHabiaYDiceElPorQue) {
#ifdef _WIN32
    const int esCarpeta = ERROR_ACCESS_DENIED, sinCarpeta = ERROR_PATH_NOT_FOUND, demasiado = ERROR_FILE_TOO_LARGE;
#else
    const int esCarpeta = EISDIR, sinCarpeta = ENOENT, demasiado = EFBIG;
#endif
    CarpetaTemporal carpeta;
    std::filesystem::create_directory("ZorvRay.ppm");
    EscribirFichero("ZorvRay.ppm/dentro", "viejo");
    const unsigned char datos[] = "nuevo";
    EXPECT_EQ(ReemplazarFichero("ZorvRay.ppm", datos, sizeof datos), esCarpeta);
    EXPECT_EQ(Nombres(carpeta.ruta), std::vector<std::string>{"ZorvRay.ppm"});
    EXPECT_EQ(LeerFichero("ZorvRay.ppm/dentro"), "viejo");
    EXPECT_EQ(ReemplazarFichero("falta/ZorvRay.ppm", datos, sizeof datos), sinCarpeta);
    EXPECT_EQ(Nombres(carpeta.ruta), std::vector<std::string>{"ZorvRay.ppm"});

    // A file longer than the reader allows is refused unread; one as long is read.
    std::vector<unsigned char> leidos;
    EXPECT_NE(LeerFicheroEntero("falta/ZorvRay.ppm", leidos, 100), 0);
    EscribirFichero("largo", std::string(101, 'x'));
    EXPECT_EQ(LeerFicheroEntero("largo", leidos, 100), demasiado);
    EXPECT_TRUE(leidos.empty());
    EXPECT_EQ(LeerFicheroEntero("largo", leidos, 101), 0);
    EXPECT_EQ(leidos.size(), 101u);
    // Read by pieces, a reader that wants no more is given no more.
    EscribirFichero("grande", std::string(1 << 20, 'y'));
    std::size_t piezas = 0, bytes = 0;
    EXPECT_EQ(LeerFicheroPorTrozos("grande", 1 << 20, Origen::Fichero,
                                   [&](const unsigned char*, std::size_t n) {
                                       bytes += n;
                                       return ++piezas < 2;
                                   }),
              0);
    EXPECT_EQ(piezas, 2u);
    EXPECT_LT(bytes, std::size_t{1} << 20);
    EXPECT_EQ(LeerFicheroPorTrozos("grande", (1 << 20) - 1, Origen::Fichero,
                                   [](const unsigned char*, std::size_t) { return true; }),
              demasiado);
    for (const int codigo : {esCarpeta, sinCarpeta}) {
        const std::string texto = TextoDeError(codigo);
        EXPECT_FALSE(texto.empty());
        EXPECT_EQ(texto.find_first_of("\r\n"), std::string::npos) << texto;
    }
    EXPECT_NE(TextoDeError(esCarpeta), TextoDeError(sinCarpeta));
}
