// One writer per checkpoint: a lock held for a whole run on a small file
// beside it (NAME.zorvpath-lock), since the checkpoint itself is replaced by
// renames and a lock on it would stay with the old file. An advisory lock on
// Linux, which the system drops with the process however it ends; on
// Windows a file opened without sharing and deleted on its close.
#pragma once

#include <cstdint>
#include <string>

struct CerrojoFichero {
#ifdef _WIN32
    void* manija = nullptr;
#else
    int fd = -1;
#endif
    std::string nombre;  // the lock file's

    CerrojoFichero() = default;
    CerrojoFichero(const CerrojoFichero&) = delete;
    CerrojoFichero& operator=(const CerrojoFichero&) = delete;
    CerrojoFichero(CerrojoFichero&& o) noexcept;
    ~CerrojoFichero();
};

// How a try to take one went.
struct TomaCerrojo {
    bool tomado = false;
    bool ajeno = false;    // another process holds it
    int64_t proceso = 0;   // that process, where it can be known; 0 otherwise
    int codigo = 0;        // otherwise the system's code of why it could not be taken
};

// Takes the lock of the file ruta at once, or says who holds it; never waits.
TomaCerrojo TomarCerrojo(const std::string& ruta, CerrojoFichero& cerrojo);
