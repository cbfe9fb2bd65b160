/*
 * Loads an environment map into float RGB, with the decoder chosen by the file's extension. The
 * extension is checked before the file is opened, the whole file is then read into memory, and the
 * decoder's picture is checked for size and cleaned of unusable texels. A failure at any step
 * leaves the picture empty and a one-line error.
 */
#include "scene/imagen_hdr.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/fichero.h"

namespace {

// Compressed maps this large hold more texels than TEXELES_MAXIMOS anyway.
constexpr std::size_t BYTES_MAXIMOS_IMAGEN = std::size_t{1} << 30;

std::string Extension(const std::string& ruta) {
    const std::size_t punto = ruta.find_last_of('.');
    const std::size_t barra = ruta.find_last_of("/\\");
    // A dot before the last separator belongs to a directory: "maps.d/sky" gives "", while
    // "maps.d/sky.HDR" gives "hdr".
    if (punto == std::string::npos || (barra != std::string::npos && punto < barra)) return "";
    std::string e = ruta.substr(punto + 1);
    for (char& c : e) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return e;
}

// A decoder's words may span lines; the message is one.
std::string UnaLinea(std::string s) {
    // Breaks become spaces first, so that the trim below also removes a final one: "bad\r\n" gives
    // "bad".
    std::replace_if(s.begin(), s.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s.empty() ? "it cannot be decoded" : s;
}

}  // namespace

bool LeerImagenHdr(const std::string& ruta, ImagenHdr& imagen, std::string& error) {
    imagen = ImagenHdr{};
    const std::string ext = Extension(ruta);
    if (ext != "exr" && ext != "hdr") {
        error = ruta + ": not an .exr or .hdr file";
        return false;
    }
    std::vector<unsigned char> bytes;
    if (const int codigo = LeerFicheroEntero(ruta, bytes, BYTES_MAXIMOS_IMAGEN); codigo != 0) {
        error = ruta + ": " + TextoDeError(codigo);
        return false;
    }
    std::string motivo;
    const bool hecho = ext == "exr" ? DecodificarExr(bytes, imagen, motivo) : DecodificarHdr(bytes, imagen, motivo);
    if (hecho && (imagen.ancho <= 0 || imagen.alto <= 0 ||
                  imagen.rgb.size() != std::size_t(imagen.ancho) * std::size_t(imagen.alto) * 3)) {
        motivo = "it holds no picture";
    } else if (hecho) {
        // The negated comparison also catches a NaN, which fails every ordering; isfinite is there
        // for +infinity.
        for (float& v : imagen.rgb)
            if (!(v >= 0.0f) || !std::isfinite(v)) v = 0.0f;
        return true;
    }
    imagen = ImagenHdr{};
    error = ruta + ": " + UnaLinea(motivo);
    return false;
}
