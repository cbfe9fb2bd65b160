/*
 * Replaces, probes and reads files whole through POSIX calls, with errno values as codes. A write
 * follows symbolic links to the final name, fills a temporary in that folder, flushes it, renames
 * it over the target and flushes the folder; renaming before the flush could leave the name on
 * bytes that never reached the disk. The temporary's name carries the writer's process number,
 * which the cleaning parses to spare live writers. Reading whole goes through reading by pieces,
 * so both refuse the same files.
 */
#include "platform/fichero.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// mkstemp creates the file as 0600; the snapshot should get the mode a plain
// fopen would give it. /proc reads the mask without changing it, which the
// umask() swap would do for every thread for a moment.
mode_t MascaraCreacion() {
    if (std::FILE* f = std::fopen("/proc/self/status", "r")) {
        char linea[128];
        unsigned int mascara = 0;
        bool hallada = false;
        // The blank in the format also matches the tab after the colon, and the digits are octal:
        // 0022 is read as 18.
        while (!hallada && std::fgets(linea, sizeof linea, f))
            hallada = std::sscanf(linea, "Umask: %o", &mascara) == 1;
        std::fclose(f);
        if (hallada) return static_cast<mode_t>(mascara);
    }
    // Reached only when /proc gives no mask: umask() tells the old value only by setting a new
    // one, so the second call puts it back.
    const mode_t mascara = umask(0);
    umask(mascara);
    return mascara;
}

// write may take less than it was given: if 4 of 10 bytes go out, the next turn starts 4 further
// on with n at 6.
int EscribirTodo(int fd, const unsigned char* datos, std::size_t n) {
    while (n > 0) {
        const ssize_t escritos = write(fd, datos, n);
        if (escritos < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        datos += escritos;
        n -= static_cast<std::size_t>(escritos);
    }
    return 0;
}

// Never empty: "a/b.png" gives "a", "/b.png" gives "/" and "b.png" gives ".".
std::string Carpeta(const std::string& ruta) {
    const std::size_t barra = ruta.rfind('/');
    if (barra == std::string::npos) return ".";
    return barra == 0 ? "/" : ruta.substr(0, barra);
}

// The file a chain of symbolic links ends at, existing or not; ruta itself
// when it is no link. A loop is left to the writing to report.
std::string Final(std::string ruta) {
    for (int vuelta = 0; vuelta < 40; ++vuelta) {
        struct stat st{};
        if (lstat(ruta.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return ruta;
        // One byte more than the link's reported length: readlink cuts a long target without
        // saying so, so a full buffer counts as a failure. Some filesystems report length 0, hence
        // the 4096.
        std::string destino(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
        const ssize_t n = readlink(ruta.c_str(), destino.data(), destino.size());
        if (n < 0 || static_cast<std::size_t>(n) >= destino.size()) return ruta;
        destino.resize(static_cast<std::size_t>(n));
        // A relative target counts from the link's own folder: "out/a" pointing to "../b" becomes
        // "out/../b".
        ruta = destino[0] == '/' ? destino : Carpeta(ruta) + "/" + destino;
    }
    return ruta;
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

// A pipe on the command line: the shell's /dev/fd/N of `<(...)`.
bool DeLaOrden(const std::string& ruta) {
    return ruta.rfind("/dev/fd/", 0) == 0 || ruta.rfind("/proc/self/fd/", 0) == 0 || ruta == "/dev/stdin";
}

}  // namespace

// LimpiarTemporales reads this shape back, including the marker's length of 10, so the two must
// change together.
std::string PrefijoTemporal(const std::string& ruta, int64_t proceso) {
    return ruta + ".zorvpath-" + std::to_string(proceso) + "-";
}

int ReemplazarFichero(const std::string& ruta, const ProducirFichero& producir) {
    const std::string destino = Final(ruta);
    std::string temporal = PrefijoTemporal(destino, getpid()) + "XXXXXX";
    // Fills in the six X's within temporal, which from here on holds the real name.
    const int fd = mkostemp(temporal.data(), O_CLOEXEC);
    if (fd < 0) return errno;
    struct stat antes{};
    // An old regular file passes on its permission, setuid, setgid and sticky bits. Otherwise a
    // mask of 022 gives 0644; fchmod ignores the mask, so it is applied here.
    const mode_t modo = stat(destino.c_str(), &antes) == 0 && S_ISREG(antes.st_mode) ? antes.st_mode & 07777
                                                                                      : 0666 & ~MascaraCreacion();
    int error = fchmod(fd, modo) != 0 ? errno : 0;
    if (error == 0) error = producir([fd](const unsigned char* datos, std::size_t n) { return EscribirTodo(fd, datos, n); });
    if (error == 0 && fsync(fd) != 0) error = errno;
    // Closed whatever happened before, but an earlier error keeps its place as the code returned.
    if (close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && std::rename(temporal.c_str(), destino.c_str()) != 0) error = errno;
    if (error != 0) {
        unlink(temporal.c_str());
        return error;
    }
    return SincronizarCarpeta(Carpeta(destino));
}

int ReemplazarFichero(const std::string& ruta, const unsigned char* datos, std::size_t n) {
    return ReemplazarFichero(ruta, [&](const PonerBytes& poner) { return poner(datos, n); });
}

// The part of a name before the marker is not compared with ruta, so leftovers of other targets in
// the folder go too.
int LimpiarTemporales(const std::string& ruta) {
    const std::string destino = Final(ruta);
    const std::string carpeta = Carpeta(destino);
    DIR* d = opendir(carpeta.c_str());
    if (d == nullptr) return 0;
    int quitados = 0;
    while (const dirent* e = readdir(d)) {
        // NAME.zorvpath-PID-XXXXXX, as mkstemp fills it.
        const std::string n = e->d_name;
        const std::size_t marca = n.rfind(".zorvpath-");
        if (marca == std::string::npos) continue;
        // In "a.png.zorvpath-123-Ab3dE9" the marker is at 5, the number starts at 15 and the
        // hyphen is at 18, which leaves 25 - 18 - 1 = 6 characters of suffix.
        const std::size_t guion = n.find('-', marca + 10);
        if (guion == std::string::npos || n.size() - guion - 1 != 6 || guion == marca + 10) continue;
        char* fin = nullptr;
        const long pid = std::strtol(n.c_str() + marca + 10, &fin, 10);
        // The number must fill the whole space up to the hyphen. Zero is refused because kill
        // would take it as the caller's own process group.
        if (fin != n.c_str() + guion || pid <= 0) continue;
        // Alive, or another user's: left alone.
        if (kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        const std::string resto = carpeta + "/" + n;
        struct stat st{};
        if (lstat(resto.c_str(), &st) == 0 && S_ISREG(st.st_mode) && unlink(resto.c_str()) == 0) ++quitados;
    }
    closedir(d);
    return quitados;
}

// Goes only as far as creating the temporary a real write would start with; ruta's file is not
// touched, and room for the data is not tested.
int ProbarEscritura(const std::string& ruta) {
    const std::string destino = Final(ruta);
    std::string temporal = PrefijoTemporal(destino, getpid()) + "XXXXXX";
    const int fd = mkostemp(temporal.data(), O_CLOEXEC);
    if (fd < 0) return errno;
    close(fd);
    unlink(temporal.c_str());
    return 0;
}

// Inode numbers repeat between filesystems, so the device must match too. A missing file makes
// this false, even for two equal names.
bool MismoFichero(const std::string& a, const std::string& b) {
    struct stat sa{}, sb{};
    return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

int LeerFicheroPorTrozos(const std::string& ruta, std::size_t maximo, Origen origen, const TomarBytes& tomar) {
    // Not waiting at the open for a FIFO's writer that may never come.
    const int fd = open(ruta.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return errno;
    struct stat st{};
    // Asked of the open descriptor, not the name, so the checks hold for the very file that is
    // read.
    if (fstat(fd, &st) != 0) {
        const int error = errno;
        close(fd);
        return error;
    }
    const bool tuberia = S_ISFIFO(st.st_mode) && origen == Origen::Orden && DeLaOrden(ruta);
    if (S_ISDIR(st.st_mode) || (!S_ISREG(st.st_mode) && !tuberia)) {
        close(fd);
        return S_ISDIR(st.st_mode) ? EISDIR : ENODEV;
    }
    if (S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) > maximo) {
        close(fd);
        return EFBIG;
    }
    // With the flag left on, a pipe that is still empty would fail with EAGAIN instead of waiting
    // for its writer.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    int error = 0;
    std::size_t total = 0;
    unsigned char trozo[1 << 16];
    for (;;) {
        const ssize_t leidos = read(fd, trozo, sizeof trozo);
        if (leidos < 0) {
            if (errno == EINTR) continue;
            error = errno;
            break;
        }
        if (leidos == 0) break;
        total += static_cast<std::size_t>(leidos);
        // Covers what the size check cannot: pipes, and files that grow while being read. tomar
        // may already have had earlier pieces by then.
        if (total > maximo) {
            error = EFBIG;
            break;
        }
        if (!tomar(trozo, static_cast<std::size_t>(leidos))) break;
    }
    close(fd);
    return error;
}

int LeerFicheroEntero(const std::string& ruta, std::vector<unsigned char>& datos, std::size_t maximo, Origen origen) {
    datos.clear();
    // A regular file's size is known: its memory is taken once.
    struct stat st{};
    if (stat(ruta.c_str(), &st) == 0 && S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) <= maximo) {
        try {
            datos.reserve(static_cast<std::size_t>(st.st_size));
        } catch (const std::bad_alloc&) {
            return ENOMEM;
        }
    }
    int falta = 0;
    // The exception is caught inside the callback; passing through LeerFicheroPorTrozos it would
    // skip the close. Returning false ends the reading with code 0, so falta carries the failure
    // out.
    const int error = LeerFicheroPorTrozos(ruta, maximo, origen, [&](const unsigned char* d, std::size_t n) {
        try {
            datos.insert(datos.end(), d, d + n);
        } catch (const std::bad_alloc&) {
            falta = ENOMEM;
        }
        return falta == 0;
    });
    // The swap gives the memory back, which clear() would keep as capacity.
    if (error != 0 || falta != 0) std::vector<unsigned char>().swap(datos);
    return error != 0 ? error : falta;
}

std::string TextoDeError(int codigo) {
    // ENODEV marks a refused kind of file here, which the system's own words for it would not
    // convey.
    if (codigo == ENODEV) return "not a regular file";
    return std::strerror(codigo);
}
