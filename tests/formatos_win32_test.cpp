// The Windows build's PNG writer, read back with stb_image.
#include <gtest/gtest.h>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>

#include <cstring>
#include "imagenes_prueba.h"
#include "render/output/formatos.h"

TEST(FormatosWin32, PngEsElPpmSinPerdida) {
    const int32_t tamanos[][2] = {{ANCHO, ALTO}, {16, 16}, {801, 333}};
    for (const auto& t : tamanos) {
        SCOPED_TRACE(testing::Message() << t[0] << " x " << t[1]);
        const auto im = Patron(t[0], t[1]);
        std::vector<unsigned char> png, ppm;
        std::string error;
        ASSERT_TRUE(BytesPng(*im, png, error)) << error;
        BytesPpm(*im, ppm);
        int ancho = 0, alto = 0, canales = 0;
        unsigned char* leidos =
            stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &ancho, &alto, &canales, 3);
        ASSERT_NE(leidos, nullptr);
        EXPECT_EQ(ancho, t[0]);
        EXPECT_EQ(alto, t[1]);
        EXPECT_EQ(canales, 3);
        // The PPM's pixels follow its header, top row first, as the PNG's rows.
        const std::size_t n = im->Celdas() * 3;
        EXPECT_EQ(std::memcmp(leidos, ppm.data() + (ppm.size() - n), n), 0);
        stbi_image_free(leidos);
    }
}
