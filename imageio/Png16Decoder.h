#pragma once

#include <QByteArray>
#include <atomic>

#include "ImageBuffer.h"

class QIODevice;
struct ImageLoadLimits;

// PNG files of 16 bits a sample, read with libpng so that they keep their 16 bits (Bgr16, or
// Bgra16 where they have alpha or a tRNS colour key, which becomes alpha): colour and grey alike
// converted to sRGB from their colour chunks as the general path converts colour files. Files it
// does not decode exactly so (an orientation to apply, anything libpng warns about, damage) are
// declined, and the general path decodes them from their start with its own messages.
namespace Png16Decoder {

// Whether the start of a PNG file says 16 bits a sample.
bool IsSixteenBit(const QByteArray& head);

enum class Outcome { Done, Declined, NoMemory, Cancelled };

// The device at the file's start; the picture is set only on Done.
Outcome Decode(QIODevice& device, const ImageLoadLimits& limits, const std::atomic_bool* cancel,
               ImageBuffer& picture);

}  // namespace Png16Decoder
