// .exr maps through OpenEXR, any compression and channel layout it reads
// as RGBA (a luminance-only map becomes grey).
#include <OpenEXR/ImfArray.h>
#include <OpenEXR/ImfRgbaFile.h>

#include <cstring>
#include <exception>
#include <stdexcept>

#include "scene/entrada_exr.h"
#include "scene/imagen_hdr.h"

// Exceptions from the library or from an allocation end here as false with a reason. The picture
// may then be partly filled; LeerImagenHdr empties it.
bool DecodificarExr(const std::vector<unsigned char>& bytes, ImagenHdr& imagen, std::string& motivo) {
    try {
        EntradaExr entrada(bytes, "environment");
        Imf::RgbaInputFile f(entrada);
        const Imath::Box2i v = f.dataWindow();
        // The window's bounds are inclusive, hence the + 1: x from -2 to 5 is 8 texels. The 64
        // bits keep the subtraction from overflowing an int.
        const int64_t ancho = int64_t(v.max.x) - v.min.x + 1, alto = int64_t(v.max.y) - v.min.y + 1;
        if (ancho <= 0 || alto <= 0) {
            motivo = "it holds no picture";
            return false;
        }
        // Checked before the pixel array is allocated, since the size comes from the file's
        // header.
        if (ancho * alto > TEXELES_MAXIMOS) {
            motivo = std::to_string(ancho) + " x " + std::to_string(alto) + " texels, more than the " +
                     std::to_string(TEXELES_MAXIMOS) + " a map may have";
            return false;
        }
        Imf::Array2D<Imf::Rgba> px(alto, ancho);
        // The frame buffer is addressed from the data window's origin, which need not be 0.
        f.setFrameBuffer(&px[0][0] - v.min.x - int64_t(v.min.y) * ancho, 1, static_cast<std::size_t>(ancho));
        // Rows are asked for in window coordinates, both ends included. With the window's corner
        // at (-2, 3), pixel (-2, 3) lands in px[0][0].
        f.readPixels(v.min.y, v.max.y);
        imagen.ancho = static_cast<int32_t>(ancho);
        imagen.alto = static_cast<int32_t>(alto);
        imagen.rgb.resize(static_cast<std::size_t>(ancho * alto) * 3);
        for (int64_t y = 0; y < alto; ++y)
            for (int64_t x = 0; x < ancho; ++x) {
                const Imf::Rgba& p = px[y][x];
                float* t = &imagen.rgb[static_cast<std::size_t>(y * ancho + x) * 3];
                // Half floats widen to float exactly; alpha is dropped.
                t[0] = p.r, t[1] = p.g, t[2] = p.b;
            }
        return true;
    } catch (const std::exception& e) {
        motivo = std::string("corrupt (") + e.what() + ")";
    } catch (...) {
        motivo = "corrupt";
    }
    return false;
}
