// An OpenEXR input stream over bytes already read whole, for OpenEXR's
// readers of checkpoints and of environment maps: a short file is an error
// of its own, never a read past the end.
#pragma once

#include <OpenEXR/ImfIO.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

class EntradaExr : public Imf::IStream {
public:
    EntradaExr(const std::vector<unsigned char>& b, const char* nombre) : Imf::IStream(nombre), bytes(b) {}
    bool read(char c[], int n) override {
        if (n < 0 || pos > bytes.size() || bytes.size() - pos < static_cast<uint64_t>(n))
            throw std::runtime_error("the file ends too early");
        std::memcpy(c, bytes.data() + pos, static_cast<std::size_t>(n));
        pos += static_cast<uint64_t>(n);
        return pos < bytes.size();
    }
    uint64_t tellg() override { return pos; }
    void seekg(uint64_t p) override { pos = p; }

private:
    const std::vector<unsigned char>& bytes;
    uint64_t pos = 0;
};
