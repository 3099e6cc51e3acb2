#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

#include "CompareSettings.h"

// The words and numbers the window shows about a comparison of two methods. Widget-free, so the
// wording is tested without a window.
namespace CompareText {

using Rgb = std::array<int, 3>;

// The status line's figures over the whole view, for methods captioned `a` and `b` over a view of
// `pixels` pixels: "A <a>, B <b>: max M   mean X   PSNR P dB   differing N of T px", M in 8-bit
// levels, X with 4 decimals, P with 2 ("PSNR inf" when the views are equal). Without figures yet,
// says they are being measured.
QString Figures(const QString& a, const QString& b, const std::optional<CompareStats>& stats,
                std::int64_t pixels);

// The same line while one side is the reference: "A <a>, B <b>: resized to the reference's size,
// max M mean X psnr P ssim S", the figures of the other side's method resized to the reference's
// size against it (ReferenceCompare::Format's text, or why there are none).
QString ReferenceFigures(const QString& a, const QString& b, const QString& figures);

// What the compared main view shows at column `column` of a view `width` pixels wide: the caption
// of A or B with its letter, "GLSL Bi-Linear (A)", or the difference, "|A - B| x16" (signed:
// "A - B x16, grey at zero").
QString ShownAt(const CompareSettings& settings, int column, int width);

// The probe's pair: "A r g b   B r g b   A-B dr dg db", each 0-255, the difference signed.
QString ProbePair(const Rgb& a, const Rgb& b);

}  // namespace CompareText
