// The Windows build has neither libpng nor OpenEXR (Debian builds neither
// for MinGW). PNG snapshots come from stb_image_write, Debian's header
// library (other bytes than libpng's, the same pixels); checkpoints from our
// own codec, which makes OpenEXR's very bytes.
#include "render/exr_crudo.h"
#include "render/formatos.h"
#include "render/punto_control.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

namespace {

void Anadir(void* destino, void* datos, int n) {
    auto* bytes = static_cast<std::vector<unsigned char>*>(destino);
    const auto* d = static_cast<const unsigned char*>(datos);
    bytes->insert(bytes->end(), d, d + n);
}

}  // namespace

bool BytesPng(const Pixel (&imagen)[ANCHO][ALTO], std::vector<unsigned char>& bytes, std::string& error) {
    bytes.clear();
    // Rows in file order, top first.
    std::vector<unsigned char> filas(static_cast<std::size_t>(ANCHO) * ALTO * 3);
    for (int y = ALTO - 1, f = 0; y >= 0; --y, ++f)
        for (int x = 0; x < ANCHO; ++x) {
            unsigned char* p = &filas[(static_cast<std::size_t>(f) * ANCHO + x) * 3];
            p[0] = imagen[x][y].r;
            p[1] = imagen[x][y].g;
            p[2] = imagen[x][y].b;
        }
    if (stbi_write_png_to_func(Anadir, &bytes, ANCHO, ALTO, 3, filas.data(), ANCHO * 3) == 0) {
        bytes.clear();
        error = "the PNG could not be made";
        return false;
    }
    return true;
}

bool BytesExr(const PuntoControl& estado, const Punto (&suma)[ANCHO][ALTO], std::vector<unsigned char>& bytes,
              std::string&, int32_t version) {
    return BytesExrCrudo(estado, suma, bytes, version);
}

bool LeerExr(const std::vector<unsigned char>& bytes, PuntoControl& estado, Punto (&suma)[ANCHO][ALTO],
             std::string& error) {
    return LeerExrCrudo(bytes, estado, suma, error);
}
