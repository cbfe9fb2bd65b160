#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/fichero.h"

namespace {

// mkstemp creates the file as 0600; the file should get the mode a plain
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

}  // namespace

bool ReemplazarFichero(const char* nombre, const unsigned char* datos, std::size_t n, std::string& error) {
    std::string temporal = std::string(nombre) + ".XXXXXX";
    const int fd = mkstemp(temporal.data());
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    int fallo = 0;
    if (fchmod(fd, 0666 & ~MascaraCreacion()) != 0 || !EscribirTodo(fd, datos, n)) fallo = errno;
    if (close(fd) != 0 && fallo == 0) fallo = errno;
    if (fallo == 0 && std::rename(temporal.c_str(), nombre) != 0) fallo = errno;
    if (fallo == 0) return true;
    unlink(temporal.c_str());
    error = std::strerror(fallo);
    return false;
}
