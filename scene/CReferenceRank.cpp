/*
 * Resizes one picture with every preset method, in both light modes and both phases, and ranks the
 * results by how closely they match a reference. Run takes the combinations from Cases, measures
 * each against the reference, and sorts by PSNR, then SSIM. When only the best few are wanted,
 * SSIM is worked out in a second pass, just for the rows it could still move into or within them.
 */
#include "CReferenceRank.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

std::string CReferenceRank::Row::Line() const {
    char psnr[32];
    if (std::isinf(figures.psnr)) {
        std::snprintf(psnr, sizeof psnr, "inf");
    } else {
        std::snprintf(psnr, sizeof psnr, "%.3f", figures.psnr);
    }
    char line[256];
    std::snprintf(line, sizeof line, "%s light %s phase %s psnr %s ssim %.5f max %d",
                  settings.method.Name().c_str(), settings.linearLight ? "linear" : "gamma",
                  settings.phase == kernels::ResizePhase::Centre ? "centre" : "corner", psnr,
                  figures.ssim, figures.maxDifference);
    return line;
}

CReferenceRank::CReferenceRank(const PictureResize::Packed& picture,
                               const ReferenceCompare::Planes& reference, int threads)
    : m_Picture(picture),
      m_Reference(reference),
      m_nThreads(threads),
      m_Ssim(reference.rgb, reference.width, reference.height, threads) {}

// Each preset yields four cases: gamma then linear light, each with centre then corner phase. This
// order also settles full ties in Run, whose sorts are stable. The size is left unset here, and
// Run writes the reference's into its rows.
std::vector<PictureResize::Settings> CReferenceRank::Cases() {
    std::vector<PictureResize::Settings> cases;
    for (const MethodChoice& method : MethodPresets()) {
        for (const bool linear : {false, true}) {
            for (const kernels::ResizePhase phase :
                 {kernels::ResizePhase::Centre, kernels::ResizePhase::Corner}) {
                PictureResize::Settings settings;
                settings.method = method;
                settings.linearLight = linear;
                settings.phase = phase;
                cases.push_back(settings);
            }
        }
    }
    return cases;
}

std::vector<CReferenceRank::Row> CReferenceRank::Run(const Progress& progress, int top) {
    const std::vector<PictureResize::Settings> cases = Cases();
    // A top of zero or less, or one reaching the number of cases, asks for the full ranking.
    const bool all = top <= 0 || top >= static_cast<int>(cases.size());
    std::vector<Row> rows;
    ReferenceCompare::Planes resized;
    CSeparableResampler resampler;
    for (const PictureResize::Settings& settings : cases) {
        if (!ReferenceCompare::ResizedPlanes(m_Picture, settings, m_Reference, m_nThreads, resized,
                                             resampler)) {
            return {};
        }
        Row row;
        row.settings = settings;
        row.settings.width = m_Reference.width;
        row.settings.height = m_Reference.height;
        row.figures = all ? ReferenceCompare::Compare(resized, m_Reference, m_Ssim, m_nThreads)
                          : ReferenceCompare::Differences(resized, m_Reference, m_nThreads);
        rows.push_back(row);
        // Progress is reported after each case of this first pass only; a false answer drops the
        // rows gathered so far, so the caller gets the same empty list as after a failed resize.
        if (progress && !progress(static_cast<int>(rows.size()), static_cast<int>(cases.size()))) {
            return {};
        }
    }
    const auto byPsnr = [](const Row& a, const Row& b) { return a.figures.psnr > b.figures.psnr; };
    if (!all) {
        std::stable_sort(rows.begin(), rows.end(), byPsnr);
        // The SSIM decides only between equal PSNRs: past the last that ties with row `top`, no
        // row can come among the first `top`.
        std::size_t kept = static_cast<std::size_t>(top);
        // With top = 2 and PSNRs 40, 38, 38, 35, kept grows from 2 to 3: the third row ties with
        // the second and may beat it on SSIM, while 35 cannot. Infinite PSNRs compare equal, so
        // they count as ties too.
        while (kept < rows.size() && rows[kept].figures.psnr == rows[top - 1].figures.psnr) {
            ++kept;
        }
        rows.resize(kept);
        for (Row& row : rows) {
            // The buffer is reused and holds only the latest case, so each kept row has to be
            // resized again before its SSIM can be taken.
            if (!ReferenceCompare::ResizedPlanes(m_Picture, row.settings, m_Reference, m_nThreads,
                                                 resized, resampler)) {
                return {};
            }
            row.figures.ssim = m_Ssim.Index(resized.rgb, m_nThreads);
        }
    }
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        if (a.figures.psnr != b.figures.psnr) {
            return a.figures.psnr > b.figures.psnr;
        }
        return a.figures.ssim > b.figures.ssim;
    });
    // Ties kept for the SSIM comparison may exceed the requested number, so the surplus is cut
    // only after the final sort.
    if (!all) {
        rows.resize(static_cast<std::size_t>(top));
    }
    return rows;
}
