#pragma once

#include <string>

#include "CSsimReference.h"
#include "ImageBuffer.h"
#include "PictureResize.h"

// A picture's resize against another program's resize of it (a reference), in the reference's
// own size and levels: the largest and the mean difference over R, G and B, the PSNR and the
// SSIM (CSsimReference). No GL.
namespace ReferenceCompare {

// A picture's R, G and B as planes of values in [0, 1] (its levels over its largest level).
struct Planes {
    CSsimReference::Planes rgb;
    int width = 0;
    int height = 0;
    // 255 or 65535: the levels the figures count in.
    int maxValue = 255;
};

// The planes of a decoded picture (alpha left out); false when it is empty or memory ran out.
bool PlanesOf(const ImageBuffer& picture, Planes& planes);

// `picture` resized through `settings` to the size of `like` (the settings' size is ignored),
// rounded to `like`'s levels as a file of that depth would hold it. `resized` and `resampler` may
// be kept from one call to the next, so that their memory is not faulted in anew.
bool ResizedPlanes(const PictureResize::Packed& picture, PictureResize::Settings settings,
                   const Planes& like, int threads, Planes& resized,
                   CSeparableResampler& resampler);

struct Figures {
    // In the reference's levels.
    int maxDifference = 0;
    double meanAbsolute = 0.0;
    // 10 log10(1 / MSE) over the values in [0, 1]; infinite when equal.
    double psnr = 0.0;
    double ssim = 0.0;
};

Figures Compare(const Planes& picture, const Planes& reference, const CSsimReference& ssim,
                int threads);
// The same without the SSIM, which costs many times the rest (NaN in its place).
Figures Differences(const Planes& picture, const Planes& reference, int threads);

// "max M mean X psnr P ssim S": X with 4 decimals, P with 3 or "inf", S with 5.
std::string Format(const Figures& figures);

}  // namespace ReferenceCompare
