#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <utility>

#include "platform/cerrojo.h"

namespace {

flock Entero(short tipo) {
    flock f{};
    f.l_type = tipo;
    f.l_whence = SEEK_SET;
    return f;
}

}  // namespace

CerrojoFichero::CerrojoFichero(CerrojoFichero&& o) noexcept : fd(std::exchange(o.fd, -1)), nombre(std::move(o.nombre)) {}

// Removed while still held, so that a run that opens it later finds no
// file or a new one, never this one unlocked (TomarCerrojo checks).
CerrojoFichero::~CerrojoFichero() {
    if (fd < 0) return;
    unlink(nombre.c_str());
    close(fd);
}

TomaCerrojo TomarCerrojo(const std::string& ruta, CerrojoFichero& cerrojo) {
    TomaCerrojo t;
    const std::string nombre = ruta + ".zorvpath-lock";
    for (int intento = 0; intento < 100; ++intento) {
        const int fd = open(nombre.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0) {
            t.codigo = errno;
            return t;
        }
        flock f = Entero(F_WRLCK);
        if (fcntl(fd, F_SETLK, &f) != 0) {
            const int error = errno;
            flock quien = Entero(F_WRLCK);
            if (error == EACCES || error == EAGAIN) {
                t.ajeno = true;
                if (fcntl(fd, F_GETLK, &quien) == 0 && quien.l_type != F_UNLCK) t.proceso = quien.l_pid;
            } else {
                t.codigo = error;
            }
            close(fd);
            return t;
        }
        // The holder before may have removed the file between our open and
        // our lock: the lock is then on a file nobody else will find.
        struct stat abierto{}, nombrado{};
        if (fstat(fd, &abierto) == 0 && stat(nombre.c_str(), &nombrado) == 0 && abierto.st_dev == nombrado.st_dev &&
            abierto.st_ino == nombrado.st_ino) {
            cerrojo.~CerrojoFichero();
            new (&cerrojo) CerrojoFichero;
            cerrojo.fd = fd;
            cerrojo.nombre = nombre;
            t.tomado = true;
            return t;
        }
        close(fd);
    }
    t.codigo = EAGAIN;
    return t;
}
