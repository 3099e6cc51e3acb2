#pragma once

#include "IPictureDecoder.h"

// TGA with stb_image. TGA has no signature: a .tga name and a header that passes TGA's checks
// take its place. The header's size is checked, and a file too short for it refused, before stb
// allocates the picture; 32-bit and grey-with-alpha files keep their alpha where they use it.
class CTgaDecoder : public IPictureDecoder {
public:
    bool Claims(const PictureProbe& probe) const override;
    DecodeResult Decode(const DecodeRequest& request) const override;
};
