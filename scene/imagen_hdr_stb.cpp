// Radiance .hdr pictures through stb_image (Debian's libstb-dev), built
// here alone and for that format alone.
#include "scene/imagen_hdr.h"

#include <climits>
#include <string>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_HDR
#define STBI_NO_STDIO
#include <stb_image.h>

namespace {

// stb_image keeps only the latest failure's reason, so this is called straight after the call that
// failed.
std::string Razon() {
    const char* r = stbi_failure_reason();
    return r != nullptr ? r : "unknown";
}

}  // namespace

bool DecodificarHdr(const std::vector<unsigned char>& bytes, ImagenHdr& imagen, std::string& motivo) {
    // stb_image takes the length as an int, so a larger size would not survive the cast below.
    if (bytes.size() > std::size_t(INT_MAX)) {
        motivo = "too large a file";
        return false;
    }
    const auto* datos = bytes.data();
    const int n = static_cast<int>(bytes.size());
    int ancho = 0, alto = 0, canales = 0;
    // This reads the header without decoding the texels, so the size limit below applies before
    // the picture's memory is allocated.
    if (!stbi_info_from_memory(datos, n, &ancho, &alto, &canales)) {
        motivo = "not a Radiance picture (" + Razon() + ")";
        return false;
    }
    if (int64_t(ancho) * alto > TEXELES_MAXIMOS) {
        motivo = std::to_string(ancho) + " x " + std::to_string(alto) + " texels, more than the " +
                 std::to_string(TEXELES_MAXIMOS) + " a map may have";
        return false;
    }
    // The final 3 asks for three floats per texel whatever the file holds; canales receives the
    // file's own count.
    float* texeles = stbi_loadf_from_memory(datos, n, &ancho, &alto, &canales, 3);
    if (texeles == nullptr) {
        motivo = "corrupt (" + Razon() + ")";
        return false;
    }
    imagen.ancho = ancho;
    imagen.alto = alto;
    // Copied because the buffer belongs to stb_image and must go back through stbi_image_free.
    imagen.rgb.assign(texeles, texeles + std::size_t(ancho) * std::size_t(alto) * 3);
    stbi_image_free(texeles);
    return true;
}
