#include <windows.h>

#include <atomic>
#include <cstdio>

#include "platform/fichero.h"

namespace {

std::wstring Ancho(const std::string& utf8) {
    const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.c_str(), -1, nullptr, 0);
    if (n <= 0) return {};
    std::wstring w(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.c_str(), -1, w.data(), n);
    w.resize(static_cast<std::size_t>(n) - 1);
    return w;
}

// The system's message for the code, without its line end.
std::string TextoDeError(DWORD codigo) {
    char* texto = nullptr;
    const DWORD n = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        codigo, 0, reinterpret_cast<char*>(&texto), 0, nullptr);
    std::string s = n > 0 && texto != nullptr ? std::string(texto, n) : "error " + std::to_string(codigo);
    if (texto != nullptr) LocalFree(texto);
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
    return s;
}

// A name beside the file that no other writer uses: CREATE_NEW refuses a
// taken one, and the next try takes another.
HANDLE CrearTemporal(const std::wstring& nombre, std::wstring& temporal) {
    static std::atomic<uint32_t> contador{0};
    for (int intento = 0; intento < 100; ++intento) {
        const uint32_t n = (GetCurrentProcessId() * 2654435761u) ^ (GetTickCount() << 8) ^ ++contador;
        wchar_t sufijo[16];
        std::swprintf(sufijo, 16, L".%06x", n & 0xFFFFFFu);
        temporal = nombre + sufijo;
        const HANDLE h = CreateFileW(temporal.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return h;
    }
    return INVALID_HANDLE_VALUE;
}

bool EscribirTodo(HANDLE h, const unsigned char* datos, std::size_t n) {
    while (n > 0) {
        const DWORD trozo = n > (1u << 30) ? (1u << 30) : static_cast<DWORD>(n);
        DWORD escritos = 0;
        if (!WriteFile(h, datos, trozo, &escritos, nullptr)) return false;
        datos += escritos;
        n -= escritos;
    }
    return true;
}

}  // namespace

bool ReemplazarFichero(const char* nombre, const unsigned char* datos, std::size_t n, std::string& error) {
    const std::wstring destino = Ancho(nombre);
    if (destino.empty()) {
        error = TextoDeError(ERROR_NO_UNICODE_TRANSLATION);
        return false;
    }
    std::wstring temporal;
    const HANDLE h = CrearTemporal(destino, temporal);
    if (h == INVALID_HANDLE_VALUE) {
        error = TextoDeError(GetLastError());
        return false;
    }
    DWORD fallo = 0;
    // Flushed before the move, so after a crash the name holds a whole file.
    if (!EscribirTodo(h, datos, n) || !FlushFileBuffers(h)) fallo = GetLastError();
    if (!CloseHandle(h) && fallo == 0) fallo = GetLastError();
    if (fallo == 0 &&
        !MoveFileExW(temporal.c_str(), destino.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        fallo = GetLastError();
    if (fallo == 0) return true;
    DeleteFileW(temporal.c_str());
    error = TextoDeError(fallo);
    return false;
}
