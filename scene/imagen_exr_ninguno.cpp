// The Windows build has no OpenEXR, and its own codec reads only the
// checkpoint's uncompressed files, which a map seldom is.
#include "scene/imagen_hdr.h"

bool DecodificarExr(const std::vector<unsigned char>&, ImagenHdr&, std::string& motivo) {
    motivo = "this build reads no .exr map; convert it to .hdr";
    return false;
}
