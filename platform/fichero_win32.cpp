/*
 * Replaces, probes and reads files whole through Win32 calls, with GetLastError values as codes.
 * UTF-8 names are widened first, and an empty result is refused as a bad name. A write fills a
 * temporary beside the target, flushes it, closes it and only then moves it into place. The
 * process number in the temporary's name lets a later cleaning ask Windows whether its writer
 * still runs. Reading whole collects the pieces of the piecewise reader, so both share its checks
 * and limit.
 */
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "platform/fichero.h"

namespace {

// An empty result for a name that is not UTF-8.
std::wstring Ancho(const std::string& utf8) {
    // The first call only measures, counting the final zero because of the -1: "ab" gives 3, and
    // the last resize brings the string back to 2. An empty name also ends up empty, so callers
    // refuse it like a malformed one.
    const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.c_str(), -1, nullptr, 0);
    if (n <= 0) return {};
    std::wstring w(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.c_str(), -1, w.data(), n);
    w.resize(static_cast<std::size_t>(n) - 1);
    return w;
}

// The way back to UTF-8, needed so that CrearTemporal can build its names with the same
// PrefijoTemporal.
std::string Estrecho(const std::wstring& w) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, nullptr, 0, nullptr, nullptr);
    if (n <= 0) return {};
    std::string s(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, s.data(), n, nullptr, nullptr);
    s.resize(static_cast<std::size_t>(n) - 1);
    return s;
}

// To be read straight after the failing call, since a later system call may overwrite the thread's
// last error.
int Codigo() { return static_cast<int>(GetLastError()); }

// "C:\a.png" gives "C:", which names the root only once the caller has added its backslash.
std::wstring Carpeta(const std::wstring& ruta) {
    const std::size_t barra = ruta.find_last_of(L"/\\");
    return barra == std::wstring::npos ? L"." : ruta.substr(0, barra == 0 ? 1 : barra);
}

// A name beside the file that no other writer uses: CREATE_NEW refuses a
// taken one, and the next try takes another.
HANDLE CrearTemporal(const std::wstring& ruta, std::wstring& temporal) {
    static std::atomic<uint32_t> contador{0};
    const std::wstring prefijo = Ancho(PrefijoTemporal(Estrecho(ruta), GetCurrentProcessId()));
    for (int intento = 0; intento < 100; ++intento) {
        // The counter is shared by all threads, so two that come here in the same tick still get
        // different numbers.
        const uint32_t n = (GetCurrentProcessId() * 2654435761u) ^ (GetTickCount() << 8) ^ ++contador;
        wchar_t sufijo[16];
        // Padded to six digits, 1f becoming 00001f, because LimpiarTemporales accepts only
        // suffixes of that length.
        std::swprintf(sufijo, 16, L"%06x", n & 0xFFFFFFu);
        temporal = prefijo + sufijo;
        const HANDLE h = CreateFileW(temporal.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
        // Only a taken name is worth another try; any other failure goes straight back, its code
        // still in GetLastError.
        if (h != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return h;
    }
    return INVALID_HANDLE_VALUE;
}

int EscribirTodo(HANDLE h, const unsigned char* datos, std::size_t n) {
    while (n > 0) {
        // WriteFile counts in 32 bits, so large buffers go in pieces of at most 1 GiB: 3 GiB takes
        // three calls or more.
        const DWORD trozo = n > (1u << 30) ? (1u << 30) : static_cast<DWORD>(n);
        DWORD escritos = 0;
        if (!WriteFile(h, datos, trozo, &escritos, nullptr)) return Codigo();
        datos += escritos;
        n -= escritos;
    }
    return 0;
}

bool Identidad(const std::wstring& ruta, BY_HANDLE_FILE_INFORMATION& info) {
    // Access 0 asks for no more than attributes, and sharing everything lets it open files that
    // others are using. The backup flag is what allows folders to be opened.
    const HANDLE h = CreateFileW(ruta.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    const bool bien = GetFileInformationByHandle(h, &info) != 0;
    CloseHandle(h);
    return bien;
}

}  // namespace

// LimpiarTemporales takes this shape apart again: a marker of 10 characters, the number, a hyphen,
// then the suffix.
std::string PrefijoTemporal(const std::string& ruta, int64_t proceso) {
    return ruta + ".zorvpath-" + std::to_string(proceso) + "-";
}

// Flushed before the move, and the move written through, so after a crash
// or a power cut the name holds the old file or the new one, whole. The
// move keeps the new file's own attributes; a read-only old file is refused
// by the move itself.
int ReemplazarFichero(const std::string& ruta, const ProducirFichero& producir) {
    const std::wstring destino = Ancho(ruta);
    if (destino.empty()) return ERROR_NO_UNICODE_TRANSLATION;
    std::wstring temporal;
    const HANDLE h = CrearTemporal(destino, temporal);
    if (h == INVALID_HANDLE_VALUE) return Codigo();
    int error = producir([h](const unsigned char* datos, std::size_t n) { return EscribirTodo(h, datos, n); });
    if (error == 0 && !FlushFileBuffers(h)) error = Codigo();
    // Must come before the move and the delete: the handle was opened without sharing, so Windows
    // would refuse both while it is open.
    if (!CloseHandle(h) && error == 0) error = Codigo();
    if (error == 0 &&
        !MoveFileExW(temporal.c_str(), destino.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        error = Codigo();
    // error already holds its code, so whatever the delete does to GetLastError is of no matter.
    if (error != 0) DeleteFileW(temporal.c_str());
    return error;
}

int ReemplazarFichero(const std::string& ruta, const unsigned char* datos, std::size_t n) {
    return ReemplazarFichero(ruta, [&](const PonerBytes& poner) { return poner(datos, n); });
}

int LimpiarTemporales(const std::string& ruta) {
    const std::wstring destino = Ancho(ruta);
    if (destino.empty()) return 0;
    const std::wstring carpeta = Carpeta(destino);
    WIN32_FIND_DATAW d;
    // The pattern is only a first sieve; the checks in the loop decide what is a temporary.
    const HANDLE busca = FindFirstFileW((carpeta + L"\\*.zorvpath-*").c_str(), &d);
    if (busca == INVALID_HANDLE_VALUE) return 0;
    int quitados = 0;
    // A continue in this loop still runs the condition below, so skipping a name moves on to the
    // next one.
    do {
        const std::wstring n = d.cFileName;
        const std::size_t marca = n.rfind(L".zorvpath-");
        if (marca == std::wstring::npos || (d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
        const std::size_t guion = n.find(L'-', marca + 10);
        if (guion == std::wstring::npos || n.size() - guion - 1 != 6 || guion == marca + 10) continue;
        wchar_t* fin = nullptr;
        const unsigned long pid = std::wcstoul(n.c_str() + marca + 10, &fin, 10);
        // The number must reach exactly to the hyphen, so "12x" is no process number.
        if (fin != n.c_str() + guion || pid == 0) continue;
        // A process that can be opened, or that we may not look at, is left alone.
        const HANDLE proceso = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
        if (proceso != nullptr) {
            // Opening it does not prove it alive: a process object outlasts its process while
            // anyone holds a handle. It is signalled once the process ends, so a timeout on a wait
            // of 0 means still running.
            const bool vivo = WaitForSingleObject(proceso, 0) == WAIT_TIMEOUT;
            CloseHandle(proceso);
            if (vivo) continue;
        } else if (GetLastError() != ERROR_INVALID_PARAMETER) {
            // ERROR_INVALID_PARAMETER is the answer for a number that no process has; after any
            // other error one may exist, and the file stays.
            continue;
        }
        if (DeleteFileW((carpeta + L"\\" + n).c_str())) ++quitados;
    } while (FindNextFileW(busca, &d));
    FindClose(busca);
    return quitados;
}

// Creates and removes the temporary a real write would begin with, leaving the target alone; no
// data is written, so free space is not tested.
int ProbarEscritura(const std::string& ruta) {
    const std::wstring destino = Ancho(ruta);
    if (destino.empty()) return ERROR_NO_UNICODE_TRANSLATION;
    std::wstring temporal;
    const HANDLE h = CrearTemporal(destino, temporal);
    if (h == INVALID_HANDLE_VALUE) return Codigo();
    CloseHandle(h);
    DeleteFileW(temporal.c_str());
    return 0;
}

// A file's index is unique only within its volume, hence the serial number. Both files must exist
// and open.
bool MismoFichero(const std::string& a, const std::string& b) {
    BY_HANDLE_FILE_INFORMATION ia{}, ib{};
    return Identidad(Ancho(a), ia) && Identidad(Ancho(b), ib) && ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber &&
           ia.nFileIndexHigh == ib.nFileIndexHigh && ia.nFileIndexLow == ib.nFileIndexLow;
}

// Origen goes unused: pipes are refused here whichever value is given.
int LeerFicheroPorTrozos(const std::string& ruta, std::size_t maximo, Origen, const TomarBytes& tomar) {
    const std::wstring nombre = Ancho(ruta);
    if (nombre.empty()) return ERROR_NO_UNICODE_TRANSLATION;
    // Sharing only reads keeps others from opening the file to write while its pieces are taken.
    const HANDLE h = CreateFileW(nombre.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return Codigo();
    // A device or a pipe might never end.
    if (GetFileType(h) != FILE_TYPE_DISK) {
        CloseHandle(h);
        return ERROR_BAD_FILE_TYPE;
    }
    LARGE_INTEGER largo{};
    // If the size cannot be had, the reading goes on and the running total below enforces maximo.
    if (GetFileSizeEx(h, &largo) && static_cast<uint64_t>(largo.QuadPart) > maximo) {
        CloseHandle(h);
        return ERROR_FILE_TOO_LARGE;
    }
    int error = 0;
    std::size_t total = 0;
    unsigned char trozo[1 << 16];
    for (;;) {
        DWORD leidos = 0;
        if (!ReadFile(h, trozo, sizeof trozo, &leidos, nullptr)) {
            error = Codigo();
            break;
        }
        if (leidos == 0) break;
        total += leidos;
        if (total > maximo) {
            error = ERROR_FILE_TOO_LARGE;
            break;
        }
        // A false from tomar is no error: the code stays 0.
        if (!tomar(trozo, leidos)) break;
    }
    CloseHandle(h);
    return error;
}

int LeerFicheroEntero(const std::string& ruta, std::vector<unsigned char>& datos, std::size_t maximo, Origen origen) {
    datos.clear();
    // A file's size is known: its memory is taken once.
    WIN32_FILE_ATTRIBUTE_DATA d{};
    const std::wstring nombre = Ancho(ruta);
    if (!nombre.empty() && GetFileAttributesExW(nombre.c_str(), GetFileExInfoStandard, &d) &&
        !(d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        // The size comes in two 32-bit halves: high 1 and low 0 make 4294967296.
        const uint64_t tam = (static_cast<uint64_t>(d.nFileSizeHigh) << 32) | d.nFileSizeLow;
        try {
            // A size over maximo reserves nothing and is left for the reader to refuse.
            if (tam <= maximo) datos.reserve(static_cast<std::size_t>(tam));
        } catch (const std::bad_alloc&) {
            return ERROR_NOT_ENOUGH_MEMORY;
        }
    }
    int falta = 0;
    // Catching here lets the reader reach its CloseHandle; falta then carries the failure, as
    // stopping early returns 0.
    const int error = LeerFicheroPorTrozos(ruta, maximo, origen, [&](const unsigned char* p, std::size_t n) {
        try {
            datos.insert(datos.end(), p, p + n);
        } catch (const std::bad_alloc&) {
            falta = ERROR_NOT_ENOUGH_MEMORY;
        }
        return falta == 0;
    });
    // Swapped rather than cleared, so a partial file's memory is released.
    if (error != 0 || falta != 0) std::vector<unsigned char>().swap(datos);
    return error != 0 ? error : falta;
}

std::string TextoDeError(int codigo) {
    char* texto = nullptr;
    // With ALLOCATE_BUFFER the system allocates the text and stores its address in texto, hence
    // the cast; it is ours to release with LocalFree.
    const DWORD n = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        static_cast<DWORD>(codigo), 0, reinterpret_cast<char*>(&texto), 0, nullptr);
    // Copied before the buffer is freed. A code without a message gives, for 12345, "error 12345".
    std::string s = n > 0 && texto != nullptr ? std::string(texto, n) : "error " + std::to_string(codigo);
    if (texto != nullptr) LocalFree(texto);
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
    return s;
}
