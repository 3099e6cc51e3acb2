#pragma once

#include <QImage>
#include <atomic>

#include "IPictureDecoder.h"

// A picture that Qt's reader decoded, turned into the bottom-up rows of its layout.
namespace QImageRows {

// Makes alpha irrelevant without touching the stored colour: formats with a twin of the same
// layout without alpha are reinterpreted as that twin, palettes are made opaque. The stored RGB
// is taken as it is, so a transparent pixel keeps the colour the file gave it.
void DropAlpha(QImage& image);

// The image's rows: Bgra8 where it has alpha (Bgr8 when none of it is used), Bgr8 otherwise.
// The image may be converted in place on the way.
DecodeResult Copy(QImage& image, const std::atomic_bool* cancel);

}  // namespace QImageRows
