// A small physical scene file for the tests, each piece replaceable.
#pragma once

#include <string>

namespace prueba_fisica {

// A glowing quad over a sphere, in a sky; each case replaces one piece.
inline std::string Fisica(const std::string& arriba = "", const std::string& material = R"("base_color": [0.7, 0.6, 0.5])",
                   const std::string& luces = R"([{"type": "point", "position": [0, 4, 2], "intensity": [5, 5, 5]}])",
                   const std::string& objeto = R"({"type": "sphere", "center": [0, 0, -3], "radius": 1, "material": "m"})") {
    return R"({"shading": "physical", "width": 24, "height": 16, )" + arriba + R"(
      "camera": {"eye": [0, 0, 2], "look_at": [0, 0, -3], "fov_degrees": 40},
      "environment": {"color": [0.2, 0.3, 0.4]},
      "lights": )" + luces + R"(,
      "materials": {"m": {)" + material + R"(}, "luz": {"emission": [1, 1, 1], "emission_strength": 8}},
      "objects": [)" + objeto + R"(,
        {"type": "quad", "corner": [-1, 3, -4], "edge1": [2, 0, 0], "edge2": [0, 0, 2], "material": "luz"}]})";
}

}  // namespace prueba_fisica
