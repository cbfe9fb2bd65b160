// The Windows build's PNG writer, read back with stb_image.
#include <gtest/gtest.h>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>

#include <cstring>
#include "imagenes_prueba.h"
#include "render/formatos.h"

TEST(FormatosWin32, PngEsElPpmSinPerdida) {
    const auto patron = Patron();
    const auto& im = patron->pixeles;
    std::vector<unsigned char> png, ppm;
    std::string error;
    ASSERT_TRUE(BytesPng(im, png, error)) << error;
    BytesPpm(im, ppm);
    int ancho = 0, alto = 0, canales = 0;
    unsigned char* leidos =
        stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &ancho, &alto, &canales, 3);
    ASSERT_NE(leidos, nullptr);
    EXPECT_EQ(ancho, ANCHO);
    EXPECT_EQ(alto, ALTO);
    EXPECT_EQ(canales, 3);
    // The PPM's pixels follow its 15-byte header, top row first, as the PNG's rows.
    EXPECT_EQ(std::memcmp(leidos, ppm.data() + 15, static_cast<std::size_t>(ANCHO) * ALTO * 3), 0);
    stbi_image_free(leidos);
}
