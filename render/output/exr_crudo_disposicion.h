// What the writer and the reader of the checkpoint without OpenEXR
// (exr_crudo.h) share: the file's own layout and its attributes.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "render/checkpoint/punto_control.h"

namespace exr_crudo {

// The file's own layout: magic, version 2 (single part, scanlines, short
// names), the attributes sorted by name as OpenEXR keeps them, a table of
// row offsets, then one block per row: its y, its size and the channels
// in the channel list's order, sorted by name as OpenEXR sorts them.
inline constexpr unsigned char MAGICO[8] = {0x76, 0x2f, 0x31, 0x01, 0x02, 0x00, 0x00, 0x00};
inline constexpr int32_t TIPO_FLOAT = 2;

inline const std::array<int, NUM_CANALES> ORDEN_DE_CANALES = [] {
    std::array<int, NUM_CANALES> orden;
    for (int c = 0; c < NUM_CANALES; ++c) orden[c] = c;
    std::sort(orden.begin(), orden.end(),
              [](int a, int b) { return std::strcmp(CANALES[a].nombre, CANALES[b].nombre) < 0; });
    return orden;
}();

inline std::size_t BytesDeFila(int32_t ancho) { return NUM_CANALES * static_cast<std::size_t>(ancho) * sizeof(float); }

using AtributosExr = std::map<std::string, std::pair<std::string, std::vector<unsigned char>>>;

// Every attribute of the file, by name; std::map sorts as OpenEXR's header does.
AtributosExr Atributos(const PuntoControl& e, const std::string& huella, int32_t version, int32_t ancho, int32_t alto);

}  // namespace exr_crudo
