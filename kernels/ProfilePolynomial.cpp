/*
 * Replaces a tabulated profile by a short polynomial where one fits. FitProfile has Interpolate
 * build a candidate from samples of the table, rounds its coefficients to single precision and
 * measures it with EvaluateProfile, the same arithmetic that a user of the coefficients gets. The
 * lower degree is tried first because it costs fewer multiply-adds, and an empty result tells the
 * caller to stay with the table.
 */
#include "ProfilePolynomial.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kernels {

namespace {

// The table's weight at q, linearly between its entries as the lookups take it.
double TableAt(const std::vector<float>& profile, double q) {
    // Each entry takes four floats, of which the first two are read: the weight and the step to
    // the next. With 5 entries, q = 0.3 gives x = 1.2, so entry 1 plus 0.2 of its step. At q = 1
    // the last entry is taken with a fraction of 0, so its step does not count.
    const int entries = static_cast<int>(profile.size() / 4);
    const double x = std::clamp(q, 0.0, 1.0) * (entries - 1);
    const int entry = std::min(static_cast<int>(x), entries - 1);
    return profile[4 * entry] + profile[4 * entry + 1] * (x - entry);
}

// Interpolation at the Chebyshev points of `degree` (close to the best fit of that degree),
// turned into coefficients of t^i.
std::vector<double> Interpolate(const std::vector<float>& profile, int degree) {
    const int n = degree + 1;
    std::vector<double> values(static_cast<std::size_t>(n));
    for (int j = 0; j < n; ++j) {
        // The points lie strictly between -1 and 1; (t + 1) / 2 brings them to the table's q.
        const double t = std::cos(std::numbers::pi * (j + 0.5) / n);
        values[j] = TableAt(profile, (t + 1.0) / 2.0);
    }
    std::vector<double> chebyshev(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        double sum = 0.0;
        for (int j = 0; j < n; ++j) {
            sum += values[j] * std::cos(std::numbers::pi * i * (j + 0.5) / n);
        }
        // The discrete cosine sum gives each coefficient with a factor of 2 / n, except the
        // constant one, which takes 1 / n.
        chebyshev[i] = sum * (i == 0 ? 1.0 : 2.0) / n;
    }
    // T_i's coefficients by T_{i+1} = 2 t T_i - T_{i-1}.
    std::vector<double> result(static_cast<std::size_t>(n), 0.0);
    std::vector<double> previous(static_cast<std::size_t>(n), 0.0);
    std::vector<double> current(static_cast<std::size_t>(n), 0.0);
    current[0] = 1.0;
    // Each round adds T_i's share to the powers of t and then steps on to T_{i+1}. The last round
    // steps to a polynomial that is not used, so its top power, which has no slot, can be dropped.
    for (int i = 0; i < n; ++i) {
        for (int k = 0; k < n; ++k) {
            result[k] += chebyshev[i] * current[k];
        }
        std::vector<double> next(static_cast<std::size_t>(n), 0.0);
        for (int k = 0; k + 1 < n; ++k) {
            next[k + 1] = 2.0 * current[k];
        }
        for (int k = 0; k < n; ++k) {
            next[k] -= i == 0 ? 0.0 : previous[k];
        }
        if (i == 0) {
            // T_1 = t, not 2 t.
            next[1] = 1.0;
        }
        previous = current;
        current = next;
    }
    return result;
}

}  // namespace

// Horner's rule from the highest coefficient down. {1, 2, 3} at q = 0.75 has t = 0.5 and goes 3,
// 3.5, 2.75. The list must not be empty, so FitProfile's empty result has to be ruled out first.
float EvaluateProfile(const std::vector<float>& coefficients, float q) {
    const float t = 2.0f * q - 1.0f;
    float value = coefficients.back();
    for (std::size_t i = coefficients.size() - 1; i-- > 0;) {
        value = std::fma(value, t, coefficients[i]);
    }
    return value;
}

// A profile of fewer than two entries has no interval to fit and gives an empty result as well.
std::vector<float> FitProfile(const std::vector<float>& profile, double tolerance) {
    const int entries = static_cast<int>(profile.size() / 4);
    if (entries < 2) {
        return {};
    }
    for (const int degree : {12, kMaxProfileDegree}) {
        const std::vector<double> fit = Interpolate(profile, degree);
        const std::vector<float> coefficients(fit.begin(), fit.end());
        bool close = true;
        // Every entry and every half-way point short of the radius.
        for (int s = 0; s < 2 * (entries - 1) && close; ++s) {
            // With 5 entries, s runs from 0 to 7 and q from 0 to 0.875 in steps of an eighth; the
            // end q = 1 is not held to the tolerance.
            const double q = s / (2.0 * (entries - 1));
            close = std::abs(EvaluateProfile(coefficients, static_cast<float>(q)) -
                             TableAt(profile, q)) <= tolerance;
        }
        if (close) {
            return coefficients;
        }
    }
    return {};
}

}  // namespace kernels
