// The Windows build has neither libpng nor OpenEXR (Debian builds neither
// for MinGW): PNG snapshots and EXR checkpoints fail there with a reason,
// as any failed snapshot does, and the PPM is written as everywhere.
#include "render/formatos.h"
#include "render/punto_control.h"

namespace {

const char* const SIN_PNG = "PNG is not available in the Windows build";
const char* const SIN_EXR = "OpenEXR is not available in the Windows build";

}  // namespace

bool BytesPng(const Pixel (&)[ANCHO][ALTO], std::vector<unsigned char>& bytes, std::string& error) {
    bytes.clear();
    error = SIN_PNG;
    return false;
}

bool BytesExr(const PuntoControl&, const Punto (&)[ANCHO][ALTO], std::vector<unsigned char>& bytes,
              std::string& error, int32_t) {
    bytes.clear();
    error = SIN_EXR;
    return false;
}

bool LeerExr(const std::vector<unsigned char>&, PuntoControl&, Punto (&)[ANCHO][ALTO], std::string& error) {
    error = SIN_EXR;
    return false;
}
