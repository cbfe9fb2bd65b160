#include "platform/fichero.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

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

std::string Carpeta(const std::string& ruta) {
    const std::size_t barra = ruta.rfind('/');
    if (barra == std::string::npos) return ".";
    return barra == 0 ? "/" : ruta.substr(0, barra);
}

// Without this the rename itself may not survive a power cut.
int SincronizarCarpeta(const std::string& carpeta) {
    const int fd = open(carpeta.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    int error = fsync(fd) == 0 ? 0 : errno;
    close(fd);
    // Some filesystems cannot sync a folder; the rename is then as durable as they make it.
    if (error == EINVAL || error == ENOTSUP) error = 0;
    return error;
}

}  // namespace

int ReemplazarFichero(const std::string& ruta, const unsigned char* datos, std::size_t n) {
    std::string temporal = ruta + ".XXXXXX";
    const int fd = mkostemp(temporal.data(), O_CLOEXEC);
    if (fd < 0) return errno;
    int error = 0;
    if (fchmod(fd, 0666 & ~MascaraCreacion()) != 0 || !EscribirTodo(fd, datos, n) || fsync(fd) != 0)
        error = errno;
    if (close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && std::rename(temporal.c_str(), ruta.c_str()) != 0) error = errno;
    if (error != 0) {
        unlink(temporal.c_str());
        return error;
    }
    return SincronizarCarpeta(Carpeta(ruta));
}

int LeerFicheroEntero(const std::string& ruta, std::vector<unsigned char>& datos, std::size_t maximo) {
    const int fd = open(ruta.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    datos.clear();
    int error = 0;
    struct stat st{};
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) > maximo) {
        close(fd);
        return EFBIG;
    }
    unsigned char trozo[1 << 16];
    for (;;) {
        const ssize_t leidos = read(fd, trozo, sizeof trozo);
        if (leidos < 0) {
            if (errno == EINTR) continue;
            error = errno;
            break;
        }
        if (leidos == 0) break;
        if (datos.size() + static_cast<std::size_t>(leidos) > maximo) {
            error = EFBIG;
            break;
        }
        datos.insert(datos.end(), trozo, trozo + leidos);
    }
    close(fd);
    return error;
}

std::string TextoDeError(int codigo) { return std::strerror(codigo); }
