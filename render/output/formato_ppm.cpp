/*
 * Recognises a snapshot's format from its file name and lays out the film's 8-bit picture as a
 * binary PPM. The size and the contents rest on the same header text, so the buffer is sized once
 * and filled exactly. The picture is stored column by column with y pointing up, so the writer
 * steps across columns to give rows from the top.
 */
#include <algorithm>
#include <cctype>
#include <cstring>

#include "render/output/formatos.h"

bool FormatoDeNombre(const std::string& nombre, Formato& formato) {
    // A dot before the last slash belongs to a directory: "a.b/foto" has no extension.
    const std::size_t punto = nombre.rfind('.');
    if (punto == std::string::npos || nombre.find('/', punto) != std::string::npos) return false;
    std::string extension = nombre.substr(punto + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // A bare extension names no file.
    if (punto == 0 || nombre[punto - 1] == '/') return false;
    if (extension == "ppm") formato = Formato::Ppm;
    else if (extension == "png") formato = Formato::Png;
    else if (extension == "exr") formato = Formato::Exr;
    else return false;
    return true;
}

namespace {

std::string Cabecera(int32_t ancho, int32_t alto) {
    return "P6 " + std::to_string(ancho) + " " + std::to_string(alto) + " 255\n";
}

}  // namespace

// For 800 by 600 the header takes 15 bytes and the pixels 1440000, so 1440015.
std::size_t BytesDePpm(int32_t ancho, int32_t alto) {
    return Cabecera(ancho, alto).size() + static_cast<std::size_t>(ancho) * static_cast<std::size_t>(alto) * 3;
}

void BytesPpm(const Pelicula& pel, std::vector<unsigned char>& bytes) {
    const std::string cabecera = Cabecera(pel.ancho, pel.alto);
    bytes.resize(BytesDePpm(pel.ancho, pel.alto));
    std::memcpy(bytes.data(), cabecera.data(), cabecera.size());
    unsigned char* p = bytes.data() + cabecera.size();
    const int32_t ancho = pel.ancho;
    const std::size_t alto = static_cast<std::size_t>(pel.alto);
    // Testing before the decrement lets the unsigned y reach row 0 and stop there.
    for (std::size_t y = alto; y-- > 0;) {
        const Pixel* q = pel.imagen.datos.get() + y;  // along the row, a column apart
        for (int32_t x = 0; x < ancho; ++x, q += alto) {
            *p++ = q->r;
            *p++ = q->g;
            *p++ = q->b;
        }
    }
}
