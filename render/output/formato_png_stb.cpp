// The Windows build's PNG (Debian builds no libpng for MinGW): from
// stb_image_write, Debian's header library; other bytes than libpng's, the
// same pixels.
#include "render/output/formatos.h"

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

bool BytesPng(const Pelicula& p, std::vector<unsigned char>& bytes, std::string& error) {
    bytes.clear();
    // The PPM's pixels are the rows in file order, top first, after its header.
    std::vector<unsigned char> ppm;
    BytesPpm(p, ppm);
    const unsigned char* filas = ppm.data() + (ppm.size() - p.Celdas() * 3);
    if (stbi_write_png_to_func(Anadir, &bytes, p.ancho, p.alto, 3, filas, p.ancho * 3) == 0) {
        bytes.clear();
        error = "the PNG could not be made";
        return false;
    }
    return true;
}
