#pragma once

#include <QString>
#include <QStringList>

#include "ProbeReading.h"

namespace ProbeTapText {

// The values a tap's cell of `reading` shows: its texel's red, green and blue on the reading's
// scale; where the picture has alpha, the straight colour with the alpha beside it ("255 75 56
// A 128"), and "A 0" alone for a texel with no colour to tell.
QString Values(const ProbeReading& reading, const CReferenceRenderer::Tap& tap);
// What follows the on-screen colour of `reading` where the picture has alpha: the view's own
// alpha on the reading's scale ("  A 128"); empty where it has none.
QString ViewAlpha(const ProbeReading& reading);
// Values() of every tap of `reading`, in the order of its taps.
QStringList Cells(const ProbeReading& reading);

}  // namespace ProbeTapText
