#pragma once

#include "IPictureDecoder.h"

// BMP through our own decoder, band by band where the load has a sink, whole otherwise, up to the
// program's own limits. What the data holds of the rows the headers announce is known from the
// headers and the file's size (and, for run-length data, a walk over its codes) before anything
// of the picture's size is allocated: a file that ends before 1 % of its rows is refused, one
// that ends later is shown with what arrived and the warning.
class CBmpDecoder : public IPictureDecoder {
public:
    bool Claims(const PictureProbe& probe) const override;
    DecodeResult Decode(const DecodeRequest& request) const override;
};
