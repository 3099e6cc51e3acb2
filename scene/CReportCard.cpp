/*
 * Builds the report rows of a list of methods in two stages. The first works out the kernel
 * figures and the rotation PSNR on the CPU and leaves the round trip as NaN; the second copies the
 * scores of a finished round trip run into those same rows, matching methods by their position in
 * the list.
 */
#include "CReportCard.h"

#include <cmath>
#include <limits>

#include "CRotationTest.h"

std::vector<ReportRow> CReportCard::MeasureOnCpu(const RoundTrip::Picture& picture,
                                                 const Progress& progress,
                                                 const std::atomic<bool>* cancel) const {
    CRotationTest rotation(picture);
    rotation.SetRotations(m_nRotations);
    rotation.SetThreads(m_nThreads);
    std::vector<ReportRow> rows;
    const int total = static_cast<int>(m_Methods.size());
    for (const MethodChoice& method : m_Methods) {
        // Looked at only between methods, so a method already begun is finished and its row kept.
        if (cancel != nullptr && cancel->load()) {
            break;
        }
        ReportRow row;
        row.method = method;
        row.figures = MeasureKernelFigures(method);
        row.rotationPsnr = rotation.Psnr(method);
        row.roundTrip.fill(std::numeric_limits<double>::quiet_NaN());
        rows.push_back(row);
        if (progress) {
            progress(static_cast<int>(rows.size()), total);
        }
    }
    return rows;
}

std::vector<int> CReportCard::FittingFactors(const RoundTrip::Picture& picture) {
    std::vector<int> factors;
    for (const int factor : kRoundTripFactors) {
        if (RoundTrip::FactorFits(factor, picture.width, picture.height)) {
            factors.push_back(factor);
        }
    }
    return factors;
}

bool CReportCard::AddRoundTrip(std::vector<ReportRow>& rows,
                               const CRoundTripScore::Outcome& outcome) {
    if (outcome.status != CRoundTripScore::Outcome::Status::Done) {
        return false;
    }
    for (const CRoundTripScore::Scores& scores : outcome.scores) {
        for (std::size_t f = 0; f < kRoundTripFactors.size(); ++f) {
            if (kRoundTripFactors[f] != scores.factor) {
                continue;
            }
            // Row m takes score m, so both lists must hold the same methods in the same order;
            // rows past the shorter list keep their NaN.
            for (std::size_t m = 0; m < rows.size() && m < scores.psnr.size(); ++m) {
                rows[m].roundTrip[f] = scores.psnr[m];
            }
        }
    }
    return true;
}
