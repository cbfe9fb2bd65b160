// The Windows build's checkpoints (Debian builds no OpenEXR for MinGW): from
// our own codec, which makes OpenEXR's very bytes.
#include "render/output/exr_crudo.h"
#include "render/output/formatos.h"

bool BytesExr(const PuntoControl& estado, const Pelicula& p, std::vector<unsigned char>& bytes, std::string&,
              int32_t version) {
    return BytesExrCrudo(estado, p, bytes, version);
}

bool LeerExr(const std::vector<unsigned char>& bytes, PuntoControl& estado, Pelicula& p, std::string& error) {
    return LeerExrCrudo(bytes, estado, p, error);
}
