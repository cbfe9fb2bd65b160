/*
 * Chooses a snapshot format by file name and lays out the picture as binary PPM bytes.
 */
#include <algorithm>
#include <cctype>
#include <cstring>

#include "render/formatos.h"

bool FormatoDeNombre(const std::string& nombre, Formato& formato) {
    // A slash after the last dot puts the dot in a directory's name: "salida.d/foto" has no
    // extension.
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

void BytesPpm(const Pixel (&imagen)[ANCHO][ALTO], std::vector<unsigned char>& bytes) {
    static constexpr char CABECERA[] = "P6 800 600 255\n";
    // The minus one drops the literal's closing null, which leaves a 15-byte header.
    static_assert(BYTES_PPM == sizeof(CABECERA) - 1 + ANCHO * ALTO * 3);
    bytes.resize(BYTES_PPM);
    std::memcpy(bytes.data(), CABECERA, sizeof(CABECERA) - 1);
    unsigned char* p = bytes.data() + sizeof(CABECERA) - 1;
    // Row 0 is the bottom of the picture and a PPM starts at the top, so y runs down.
    for (int y = ALTO - 1; y >= 0; --y) {
        for (int x = 0; x < ANCHO; ++x) {
            *p++ = imagen[x][y].r;
            *p++ = imagen[x][y].g;
            *p++ = imagen[x][y].b;
        }
    }
}
