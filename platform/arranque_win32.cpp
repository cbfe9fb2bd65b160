/*
 * Rebuilds argv from the wide command line: each argument becomes a UTF-8 string kept at namespace
 * scope, and argv is pointed at those strings.
 */
#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "platform/arranque.h"

namespace {

std::string Utf8(const wchar_t* w) {
    // The count includes the terminating zero, which the resize below drops.
    const int n = WideCharToMultiByte(CP_UTF8, 0, w, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 0) return {};
    std::string s(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w, -1, s.data(), n, nullptr, nullptr);
    s.resize(static_cast<std::size_t>(n) - 1);
    return s;
}

// Kept for the whole run, as argv would be.
std::vector<std::string> textos;
std::vector<char*> punteros;

}  // namespace

void PrepararArgumentos(int& argc, char**& argv) {
    SetConsoleOutputCP(CP_UTF8);
    int n = 0;
    wchar_t** anchos = CommandLineToArgvW(GetCommandLineW(), &n);
    if (anchos == nullptr) return;  // the narrow ones are better than none
    textos.clear();
    for (int i = 0; i < n; ++i) textos.push_back(Utf8(anchos[i]));
    LocalFree(anchos);
    punteros.clear();
    // Pointers are taken once every string is in place, because a growing vector moves its
    // strings.
    for (std::string& t : textos) punteros.push_back(t.data());
    punteros.push_back(nullptr);
    argc = n;
    argv = punteros.data();
}
