/*
 * Makes an open Windows handle serve as the lock: whoever has the file open for writing holds it,
 * and closing the handle releases it. TomarCerrojo tries one exclusive open, then either records
 * its process number and hands the handle to the caller's CerrojoFichero, or reads the holder's
 * number.
 */
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <utility>

#include "platform/cerrojo.h"

namespace {

std::wstring Ancho(const std::string& utf8) {
    // The length -1 makes n count the final null, which the resize below drops.
    const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.c_str(), -1, nullptr, 0);
    if (n <= 0) return {};
    std::wstring w(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.c_str(), -1, w.data(), n);
    w.resize(static_cast<std::size_t>(n) - 1);
    return w;
}

}  // namespace

CerrojoFichero::CerrojoFichero(CerrojoFichero&& o) noexcept
    : manija(std::exchange(o.manija, nullptr)), nombre(std::move(o.nombre)) {}

// Deleted on close, by the system too when the process dies.
CerrojoFichero::~CerrojoFichero() {
    if (manija != nullptr) CloseHandle(manija);
}

// The holder shares reading only, so the process it wrote in can be read.
TomaCerrojo TomarCerrojo(const std::string& ruta, CerrojoFichero& cerrojo) {
    TomaCerrojo t;
    const std::string nombre = ruta + ".zorvpath-lock";
    const std::wstring w = Ancho(nombre);
    // The name has a suffix, so an empty result can only be a failed conversion.
    if (w.empty()) {
        t.codigo = ERROR_NO_UNICODE_TRANSLATION;
        return t;
    }
    const HANDLE h = CreateFileW(w.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, FILE_SHARE_READ, nullptr,
                                 OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED) {
            t.codigo = static_cast<int>(error);
            return t;
        }
        t.ajeno = true;
        // Must share writing and deletion, which the holder's handle already has, or this open
        // would fail too.
        const HANDLE leer = CreateFileW(w.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (leer != INVALID_HANDLE_VALUE) {
            char texto[24] = {};
            DWORD leidos = 0;
            if (ReadFile(leer, texto, sizeof texto - 1, &leidos, nullptr)) t.proceso = std::atoll(texto);
            CloseHandle(leer);
        }
        return t;
    }
    char texto[24];
    const int n = std::snprintf(texto, sizeof texto, "%lu", static_cast<unsigned long>(GetCurrentProcessId()));
    DWORD escritos = 0;
    // Empties a leftover file first: 678 written over 12345 would read as 67845.
    SetEndOfFile(h);
    WriteFile(h, texto, static_cast<DWORD>(n), &escritos, nullptr);
    // Closes any handle cerrojo already had; assignment is deleted, so it is rebuilt in place.
    cerrojo.~CerrojoFichero();
    new (&cerrojo) CerrojoFichero;
    cerrojo.manija = h;
    cerrojo.nombre = nombre;
    t.tomado = true;
    return t;
}
