// Prints the FNV-1a print of a file, as the tests pin pictures by it.
// Built by .ci/windows only: c++ -std=c++20 -O2 huella.cpp
#include <cinttypes>
#include <cstdint>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "uso: huella FICHERO\n");
        return 2;
    }
    std::FILE* f = std::fopen(argv[1], "rb");
    if (f == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    uint64_t h = 0xcbf29ce484222325u;
    unsigned char trozo[1 << 16];
    for (std::size_t n; (n = std::fread(trozo, 1, sizeof trozo, f)) > 0;)
        for (std::size_t i = 0; i < n; ++i) h = (h ^ trozo[i]) * 0x100000001b3u;
    std::fclose(f);
    std::printf("0x%016" PRIx64 "\n", h);
    return 0;
}
