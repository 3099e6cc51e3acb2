/*
 * Reads the text of the resize and reference options into RenderOptions. Each reader checks its
 * whole value before it stores anything, so a refused value leaves the options as they were and
 * puts a one-line message in `reason`.
 */
#include "ResizeOptionReaders.h"

#include <climits>
#include <optional>

#include "OptionValues.h"

namespace ResizeOptionReaders {

bool Resize(const OptionValue& value, RenderOptions& options, QString& reason) {
    const std::optional<QStringList> fields = OptionValues::Fields(value.text, QLatin1Char('x'), 2);
    std::optional<int> sides[2];
    // Without exactly two fields the loop does not run and both sides stay empty, so one test
    // below catches a bad shape and a bad number alike.
    for (int i = 0; fields && i < 2; ++i) {
        sides[i] = OptionValues::WholeNumber((*fields)[i], 1, kMaxSide);
    }
    // The product is taken in 64 bits: 65536x65536 passes both side checks, but its 2^32 pixels
    // would overflow an int.
    if (!sides[0] || !sides[1] ||
        static_cast<std::int64_t>(*sides[0]) * *sides[1] > ImageLoadLimits::kLargestPixels) {
        reason = QStringLiteral(
                     "--resize must be WxH with sides from 1 to %1 and at most 2^30 pixels, "
                     "not '%2'")
                     .arg(kMaxSide)
                     .arg(value.text);
        return false;
    }
    options.resizing = true;
    options.resizeWidth = *sides[0];
    options.resizeHeight = *sides[1];
    return true;
}

bool Phase(const OptionValue& value, RenderOptions& options, QString& reason) {
    if (value.text == QLatin1String("centre")) {
        options.phase = kernels::ResizePhase::Centre;
    } else if (value.text == QLatin1String("corner")) {
        options.phase = kernels::ResizePhase::Corner;
    } else {
        reason = QStringLiteral("--phase must be centre or corner, not '%1'").arg(value.text);
        return false;
    }
    return true;
}

bool Reference(const OptionValue& value, RenderOptions& options, QString& reason) {
    if (value.text.isEmpty()) {
        reason = QStringLiteral("--reference needs a file name");
        return false;
    }
    // The text is for messages; the bytes are what the file is opened by.
    options.reference = value.text;
    options.referencePath = NativePath{value.bytes};
    return true;
}

bool Rank(const OptionValue&, RenderOptions& options, QString&) {
    options.rank = true;
    return true;
}

bool Top(const OptionValue& value, RenderOptions& options, QString& reason) {
    // Zero is refused because `top` at 0 means that no limit was given.
    const std::optional<int> top = OptionValues::WholeNumber(value.text, 1, INT_MAX);
    if (!top) {
        reason = QStringLiteral("--top needs a whole number from 1 up, not '%1'").arg(value.text);
        return false;
    }
    options.top = *top;
    return true;
}

}  // namespace ResizeOptionReaders
