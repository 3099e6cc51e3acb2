#pragma once

#include <cstdint>

#include "CPendingView.h"
#include "CPolarResampler.h"
#include "CSeparableResampler.h"

// A widened polar view as a job of CPendingView: the key says everything its result depends on
// (the picture's content id, size and light, the disc's positions, radius, profile and strength),
// and the job computes CPolarResampler's view from its own copies of the positions and the
// profile, a band of rows at a time so that it stops soon after it is told to. Each view pixel
// depends on its own position alone, so the bands give the same bytes as one Run. The picture's
// texels are read where `picture` points: the caller keeps them alive (CPendingView::Settle).
namespace PolarViewJob {

CPendingView::Request Make(const CSeparableResampler::Picture& picture, std::uint64_t content,
                           const CPolarResampler::Disc& disc, int threads);

}  // namespace PolarViewJob
