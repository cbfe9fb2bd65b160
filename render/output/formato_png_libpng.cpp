#include <png.h>
#include <zlib.h>

#include "render/output/formatos.h"

namespace {

void Anadir(png_structp png, png_bytep datos, png_size_t n) {
    auto* bytes = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
    bytes->insert(bytes->end(), datos, datos + n);
}

}  // namespace

bool BytesPng(const Pelicula& pel, std::vector<unsigned char>& bytes, std::string& error) {
    bytes.clear();
    const int32_t ancho = pel.ancho, alto = pel.alto;
    // Rows in file order, top first, as libpng takes them.
    std::vector<unsigned char> filas(static_cast<std::size_t>(ancho) * alto * 3);
    for (int y = alto - 1, f = 0; y >= 0; --y, ++f)
        for (int x = 0; x < ancho; ++x) {
            unsigned char* p = &filas[(static_cast<std::size_t>(f) * ancho + x) * 3];
            const Pixel& q = pel.Imagen(x, y);
            p[0] = q.r;
            p[1] = q.g;
            p[2] = q.b;
        }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        error = "out of memory";
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        error = "libpng failed";
        return false;
    }
    png_set_write_fn(png, &bytes, Anadir, nullptr);
    // Snapshots come every ten passes, several times a second on every
    // core, so speed comes first: run-length matches on unfiltered rows take
    // half the time of the fastest ordinary level (21 ms rather than 43 ms of
    // CPU for a rendered picture here) for a file 13% larger.
    png_set_compression_level(png, 1);
    png_set_compression_strategy(png, Z_RLE);
    png_set_filter(png, 0, PNG_FILTER_NONE);
    png_set_IHDR(png, info, ancho, alto, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int f = 0; f < alto; ++f) png_write_row(png, &filas[static_cast<std::size_t>(f) * ancho * 3]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}
