// A picture of linear light read from a file (.exr or .hdr): an
// environment's map. Read once before the render.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ImagenHdr {
    int32_t ancho = 0, alto = 0;
    std::vector<float> rgb;  // 3 per texel, rows from the top: [(fila * ancho + x) * 3 + canal]
};

// The most texels a map may have: a 8192 x 4096 picture, whose sampling
// tables take about a gigabyte with its texels.
constexpr int64_t TEXELES_MAXIMOS = int64_t{1} << 25;

// By the extension (.exr or .hdr, any letter case). Texels that are not
// finite or are negative become 0. False, with "RUTA: reason" in error
// (one line), for a file missing, unreadable, corrupt or too large.
bool LeerImagenHdr(const std::string& ruta, ImagenHdr& imagen, std::string& error);

// The decoders, from the whole file: false with the reason alone.
bool DecodificarHdr(const std::vector<unsigned char>& bytes, ImagenHdr& imagen, std::string& motivo);
bool DecodificarExr(const std::vector<unsigned char>& bytes, ImagenHdr& imagen, std::string& motivo);
