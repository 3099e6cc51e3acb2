#pragma once

#include <cstdint>
#include <functional>

// What a decode may cost before it starts: the largest side the driver's textures can hold.
// A picture beyond it, or one with a side that is not positive, is refused from its header.
struct ImageLoadLimits {
    // What this program holds at most, in tiles where the driver's textures are smaller.
    static constexpr std::int32_t kLargestSide = 1 << 16;
    static constexpr std::int64_t kLargestPixels = std::int64_t{1} << 30;

    std::int32_t maxSide = 16384;
    // When set, the driver's limit is still to come (a decode may start while the context is
    // made): maxSide is then only a sanity bound for the band decoders, whose sink checks the
    // picture's size against the driver itself, and a decoder that holds the whole picture calls
    // this, which waits for the limit, before it reads its header.
    std::function<std::int32_t()> driverMaxSide;
    // When set, the most pixels a picture decoded whole may have (the memory holds it more than
    // once while it loads); a larger one is refused from its header as too large for the memory.
    // The band decoders' sinks judge the memory themselves.
    std::int64_t maxPixels = 0;
    // What a pixel decoded whole costs while it loads, which maxPixels was reckoned with: the
    // refusal for memory then says what the picture needs and what is free. 0: it says neither.
    std::int64_t bytesPerPixel = 0;
    // The most pixels any picture may have, whatever the memory: the program's own, or fewer
    // where the user asks for them (a service that reads files it did not make). A larger one is
    // refused from its header.
    std::int64_t pixelLimit = kLargestPixels;
    // When set, a JPEG decoded in bands may be reduced while it decodes (libjpeg's scaled IDCT) by
    // the factor this returns for its width x height: 2, 4 or 8; anything else decodes it whole.
    // The sink is then given the reduced picture's size and rows.
    std::function<int(std::int32_t width, std::int32_t height)> draftReduction;
};
