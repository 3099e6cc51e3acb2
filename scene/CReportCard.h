#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <vector>

#include "CRoundTripScore.h"
#include "KernelFigures.h"
#include "MethodChoice.h"
#include "RoundTrip.h"

// One method's report card on one picture: the figures of its kernel (KernelFigures), the
// cumulative rotation test (CRotationTest) and the round trip at K = 2, 3 and 4.
struct ReportRow {
    MethodChoice method;
    KernelFigures figures;
    double rotationPsnr = 0.0;
    // At K = kRoundTripFactors[i]; NaN where K does not fit the picture or the method did not
    // draw.
    std::array<double, 3> roundTrip{};
};

// The report card of a list of methods on a picture: the kernel figures and the rotation test on
// the CPU, the round trip on the GPU through CRoundTripScore on whatever context is current.
class CReportCard {
public:
    static constexpr std::array<int, 3> kRoundTripFactors = {2, 3, 4};
    // Methods done so far, of all.
    using Progress = std::function<void(int done, int total)>;

    explicit CReportCard(std::vector<MethodChoice> methods) : m_Methods(std::move(methods)) {}

    void SetRotations(int rotations) { m_nRotations = rotations; }
    // Threads of the rotation test; 0 for as many as the machine has.
    void SetThreads(int threads) { m_nThreads = threads; }

    // Every row but the round trip (NaN), method by method; stops early (returning the rows done)
    // when `cancel` is set.
    std::vector<ReportRow> MeasureOnCpu(const RoundTrip::Picture& picture,
                                        const Progress& progress = {},
                                        const std::atomic<bool>* cancel = nullptr) const;
    // The round trip of every row's method into the rows, from a score run of the same methods;
    // false with `failure` set when the run failed.
    static bool AddRoundTrip(std::vector<ReportRow>& rows, const CRoundTripScore::Outcome& outcome);
    // The round trip's factors that fit the picture.
    static std::vector<int> FittingFactors(const RoundTrip::Picture& picture);

    const std::vector<MethodChoice>& Methods() const { return m_Methods; }

private:
    std::vector<MethodChoice> m_Methods;
    int m_nRotations = 15;
    int m_nThreads = 0;
};
