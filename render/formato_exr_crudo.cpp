// The Windows build's checkpoints (Debian builds no OpenEXR for MinGW): from
// our own codec, which makes OpenEXR's very bytes.
#include "render/exr_crudo.h"
#include "render/formatos.h"

bool BytesExr(const PuntoControl& estado, const Punto (&suma)[ANCHO][ALTO], std::vector<unsigned char>& bytes,
              std::string&, int32_t version) {
    return BytesExrCrudo(estado, suma, bytes, version);
}

bool LeerExr(const std::vector<unsigned char>& bytes, PuntoControl& estado, Punto (&suma)[ANCHO][ALTO],
             std::string& error) {
    return LeerExrCrudo(bytes, estado, suma, error);
}
