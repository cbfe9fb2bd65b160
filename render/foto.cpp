#include "render/foto.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "render/buffers.h"
#include "render/consola.h"

namespace {

constexpr char CABECERA[] = "P6 800 600 255\n";
static_assert(sizeof(CABECERA) - 1 + ANCHO * ALTO * 3 == BYTES_FOTO);

unsigned char bytesFoto[BYTES_FOTO];

void LlenarBytesFoto() {
    std::memcpy(bytesFoto, CABECERA, sizeof(CABECERA) - 1);
    unsigned char* p = bytesFoto + sizeof(CABECERA) - 1;
    for (int y = ALTO - 1; y >= 0; --y) {
        for (int x = 0; x < ANCHO; ++x) {
            *p++ = Buffer[x][y].r;
            *p++ = Buffer[x][y].g;
            *p++ = Buffer[x][y].b;
        }
    }
}

// mkstemp creates the file as 0600; the snapshot should get the mode a plain
// fopen would give it. /proc reads the mask without changing it, which the
// umask() swap would do for every thread for a moment.
mode_t MascaraCreacion() {
    if (std::FILE* f = std::fopen("/proc/self/status", "r")) {
        char linea[128];
        unsigned int mascara = 0;
        bool hallada = false;
        while (!hallada && std::fgets(linea, sizeof linea, f))
            hallada = std::sscanf(linea, "Umask: %o", &mascara) == 1;
        std::fclose(f);
        if (hallada) return static_cast<mode_t>(mascara);
    }
    const mode_t mascara = umask(0);
    umask(mascara);
    return mascara;
}

bool EscribirTodo(int fd, const unsigned char* datos, std::size_t n) {
    while (n > 0) {
        const ssize_t escritos = write(fd, datos, n);
        if (escritos < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        datos += escritos;
        n -= static_cast<std::size_t>(escritos);
    }
    return true;
}

// Writes the bytes to a fresh file beside the snapshot and renames it over
// the old one; returns 0 or the errno of the step that failed.
int GuardarBytesFoto() {
    char temporal[] = "ZorvRay.ppm.XXXXXX";
    const int fd = mkstemp(temporal);
    if (fd < 0) return errno;
    int error = 0;
    if (fchmod(fd, 0666 & ~MascaraCreacion()) != 0 || !EscribirTodo(fd, bytesFoto, BYTES_FOTO))
        error = errno;
    if (close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && std::rename(temporal, NOMBRE_FOTO) != 0) error = errno;
    if (error != 0) unlink(temporal);
    return error;
}

}  // namespace

void HacerFoto() {
    LlenarBytesFoto();
    const int error = GuardarBytesFoto();
    if (error != 0) {
        // Laid out like the progress lines, which start with their newline.
        std::fprintf(consolaErrores, "\nzorvpath: could not save %s: %s", NOMBRE_FOTO, std::strerror(error));
        std::fflush(consolaErrores);
        return;
    }
    Escribir("\nGuardando ZorvRay.ppm...");
}
