/*
 * Replaces and reads whole files through the wide Win32 calls, after turning UTF-8 names into
 * UTF-16. A replacement is written to a temporary name beside the target, flushed, closed and then
 * moved over it. Each failure comes back as the GetLastError code of the first step that failed.
 */
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <cstdio>

#include "platform/fichero.h"

namespace {

// An empty result for a name that is not UTF-8.
std::wstring Ancho(const std::string& utf8) {
    const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.c_str(), -1, nullptr, 0);
    if (n <= 0) return {};
    std::wstring w(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.c_str(), -1, w.data(), n);
    w.resize(static_cast<std::size_t>(n) - 1);
    return w;
}

// Call it straight after the failed call, before another one overwrites the thread's last error.
int Codigo() { return static_cast<int>(GetLastError()); }

// A name beside the file that no other writer uses: CREATE_NEW refuses a
// taken one, and the next try takes another.
HANDLE CrearTemporal(const std::wstring& ruta, std::wstring& temporal) {
    static std::atomic<uint32_t> contador{0};
    for (int intento = 0; intento < 100; ++intento) {
        // The counter separates calls within one process, the process id and the tick count those
        // of different processes.
        const uint32_t n = (GetCurrentProcessId() * 2654435761u) ^ (GetTickCount() << 8) ^ ++contador;
        wchar_t sufijo[16];
        std::swprintf(sufijo, 16, L".%06x", n & 0xFFFFFFu);
        temporal = ruta + sufijo;
        const HANDLE h = CreateFileW(temporal.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
        // Any error but a taken name ends the search, with the last error still set for the
        // caller.
        if (h != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return h;
    }
    return INVALID_HANDLE_VALUE;
}

bool EscribirTodo(HANDLE h, const unsigned char* datos, std::size_t n) {
    while (n > 0) {
        // WriteFile counts in 32 bits, so large data goes in pieces: 2.5 GiB is written as 1, 1
        // and 0.5 GiB.
        const DWORD trozo = n > (1u << 30) ? (1u << 30) : static_cast<DWORD>(n);
        DWORD escritos = 0;
        if (!WriteFile(h, datos, trozo, &escritos, nullptr)) return false;
        datos += escritos;
        n -= escritos;
    }
    return true;
}

}  // namespace

// Flushed before the move, and the move written through, so after a crash
// or a power cut the name holds the old file or the new one, whole.
int ReemplazarFichero(const std::string& ruta, const unsigned char* datos, std::size_t n) {
    const std::wstring destino = Ancho(ruta);
    if (destino.empty()) return ERROR_NO_UNICODE_TRANSLATION;
    std::wstring temporal;
    const HANDLE h = CrearTemporal(destino, temporal);
    if (h == INVALID_HANDLE_VALUE) return Codigo();
    int error = 0;
    if (!EscribirTodo(h, datos, n) || !FlushFileBuffers(h)) error = Codigo();
    // Closed before the move, because the handle was opened without sharing and would block the
    // rename. An earlier error is kept over one from closing.
    if (!CloseHandle(h) && error == 0) error = Codigo();
    if (error == 0 &&
        !MoveFileExW(temporal.c_str(), destino.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        error = Codigo();
    // The target has not been replaced at this point, so dropping the temporary file is enough.
    if (error != 0) DeleteFileW(temporal.c_str());
    return error;
}

int LeerFicheroEntero(const std::string& ruta, std::vector<unsigned char>& datos, std::size_t maximo) {
    const std::wstring nombre = Ancho(ruta);
    if (nombre.empty()) return ERROR_NO_UNICODE_TRANSLATION;
    const HANDLE h = CreateFileW(nombre.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return Codigo();
    datos.clear();
    int error = 0;
    LARGE_INTEGER largo{};
    // Refuses a long file before reading any of it; exactly maximo bytes is still accepted.
    if (GetFileSizeEx(h, &largo) && static_cast<uint64_t>(largo.QuadPart) > maximo) {
        CloseHandle(h);
        return ERROR_FILE_TOO_LARGE;
    }
    unsigned char trozo[1 << 16];
    for (;;) {
        DWORD leidos = 0;
        if (!ReadFile(h, trozo, sizeof trozo, &leidos, nullptr)) {
            error = Codigo();
            break;
        }
        if (leidos == 0) break;
        // Checked again while reading, so the limit holds even where the size could not be asked.
        // On this error datos keeps the pieces read so far.
        if (datos.size() + leidos > maximo) {
            error = ERROR_FILE_TOO_LARGE;
            break;
        }
        datos.insert(datos.end(), trozo, trozo + leidos);
    }
    CloseHandle(h);
    return error;
}

std::string TextoDeError(int codigo) {
    char* texto = nullptr;
    // The system allocates the text, hence the pointer passed as the buffer and the LocalFree
    // below. Inserts are ignored because no arguments are given. A code without a message becomes
    // "error " and its number.
    const DWORD n = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        static_cast<DWORD>(codigo), 0, reinterpret_cast<char*>(&texto), 0, nullptr);
    std::string s = n > 0 && texto != nullptr ? std::string(texto, n) : "error " + std::to_string(codigo);
    if (texto != nullptr) LocalFree(texto);
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
    return s;
}
