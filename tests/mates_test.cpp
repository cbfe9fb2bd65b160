// The C library's maths where the picture depends on them, narrowed to float
// as the renderer narrows them, pinned to glibc's results: a C library that
// rounds one of these differently (MinGW's, say) changes the pictures, and
// this says where. tools/mates/comparar_mates.cpp checks every float input.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

namespace {

// FNV-1a over the float bits of f at every step-th float from desde to hasta.
template <class F>
uint64_t Huella(float desde, float hasta, uint32_t paso, F f) {
    uint64_t h = 0xcbf29ce484222325u;
    const uint32_t a = std::bit_cast<uint32_t>(desde), b = std::bit_cast<uint32_t>(hasta);
    for (uint64_t i = a; i <= b; i += paso) {
        const uint32_t r = std::bit_cast<uint32_t>(static_cast<float>(f(std::bit_cast<float>(uint32_t(i)))));
        for (int k = 0; k < 4; ++k) h = (h ^ ((r >> (8 * k)) & 0xFF)) * 0x100000001b3u;
    }
    return h;
}

}  // namespace

TEST(Mates, ComoLasDeGlibc) {
    struct Caso {
        const char* que;
        uint64_t huella;
    };
    const uint32_t paso = 997;  // about a million inputs per range
    const Caso casos[] = {
        {"pow(c, 64)", Huella(0.0f, 1.0f, paso, [](float c) { return std::pow(double(c), 64.0); })},
        {"pow(c, 128)", Huella(0.0f, 1.0f, paso, [](float c) { return std::pow(double(c), 128.0); })},
        {"sin(acos(c)) / 1.33, c >= 0",
         Huella(0.0f, 1.0f, paso, [](float c) { return std::sin(std::acos(double(c))) / 1.33; })},
        {"sin(acos(c)) / 1.33, c <= 0",
         Huella(-0.0f, -1.0f, paso, [](float c) { return std::sin(std::acos(double(c))) / 1.33; })},
        {"exp2(-151 / e)", Huella(64.0f, 128.0f, 1u << 16, [](float e) { return std::exp2(-151.0 / e); })},
    };
    const uint64_t glibc[] = {0xd2771a6fe6e66414u, 0xba1664711b4dd220u, 0x96a06bfa130aa619u, 0x96a06bfa130aa619u,
                              0xbda65684ac95bc31u};
    for (std::size_t i = 0; i < std::size(casos); ++i)
        EXPECT_EQ(casos[i].huella, glibc[i]) << casos[i].que << std::hex << " 0x" << casos[i].huella;
}
