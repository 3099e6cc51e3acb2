/*
 * Turns a widened polar view into a request with two parts: a key made of the raw bytes of the
 * inputs, and a closure that fills the output when called. The closure cuts the view's rows into
 * bands, has one resampler weigh each band and copies the rows into their place in the output.
 * Between bands it asks whether it has been cancelled, and its return value tells a finished view
 * from an abandoned one.
 */
#include "PolarViewJob.h"

#include <algorithm>
#include <memory>

namespace {

// Rows a band: with eight workers of eight rows each, a band costs a few dozen milliseconds at
// worst, which is how late a superseded job stops.
constexpr int kBandRows = 64;

// Takes the object's own bytes, so it suits plain numbers and flags. A vector of floats goes to
// the overload below, which C++ prefers to a template that matches equally well; here its pointers
// would be stored instead of its elements.
template <typename T>
void Append(std::string& key, const T& value) {
    key.append(reinterpret_cast<const char*>(&value), sizeof(value));
}

// The length goes in first so that neighbouring lists cannot run together: 2 columns and 3 rows
// give other bytes than 3 columns and 2 rows with the same five numbers.
void Append(std::string& key, const std::vector<float>& values) {
    Append(key, values.size());
    key.append(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(float));
}

}  // namespace

namespace PolarViewJob {

CPendingView::Request Make(const CSeparableResampler::Picture& picture, std::uint64_t content,
                           const CPolarResampler::Disc& disc, int threads) {
    CPendingView::Request request;
    request.picture = content;
    std::string& key = request.key;
    Append(key, content);
    Append(key, picture.width);
    Append(key, picture.height);
    // Only whether the 8-bit pointer is set enters the key, not the address; the content id stands
    // for the texels themselves.
    Append(key, picture.rgba8 != nullptr);
    Append(key, picture.linearLight);
    Append(key, disc.radius);
    Append(key, disc.antiring);
    Append(key, disc.u);
    Append(key, disc.v);
    // A missing profile becomes an empty one. The shared pointer keeps the table alive as long as
    // a copy of the closure exists, whatever happens to the caller's.
    auto profile = std::make_shared<const std::vector<float>>(
        disc.profile != nullptr ? *disc.profile : std::vector<float>{});
    Append(key, *profile);
    // The row positions and the profile pointer are left out on purpose: the job sets both itself,
    // the rows anew for each band.
    CPolarResampler::Disc copy;
    copy.u = disc.u;
    copy.radius = disc.radius;
    copy.antiring = disc.antiring;
    request.job = [picture, copy, all = disc.v, profile, threads](
                      std::vector<float>& out, const CPendingView::Cancelled& cancelled) {
        CPolarResampler resampler;
        CPolarResampler::Disc band = copy;
        band.profile = profile.get();
        const std::size_t rowFloats = copy.u.size() * 4;
        out.assign(rowFloats * all.size(), 0.0f);
        // 150 rows, for example, go as 0 to 63, 64 to 127 and 128 to 149.
        for (std::size_t first = 0; first < all.size(); first += kBandRows) {
            if (cancelled()) {
                // The output then holds the finished bands and zeros below them, so false means
                // that it is not a view.
                return false;
            }
            const std::size_t end = std::min(all.size(), first + kBandRows);
            band.v.assign(all.begin() + static_cast<std::ptrdiff_t>(first),
                          all.begin() + static_cast<std::ptrdiff_t>(end));
            const std::vector<float>& rows = resampler.Run(picture, band, threads);
            if (rows.size() != rowFloats * (end - first)) {
                // Nothing to weigh: the view is empty, as one Run would make it.
                out.clear();
                return true;
            }
            std::copy(rows.begin(), rows.end(),
                      out.begin() + static_cast<std::ptrdiff_t>(first * rowFloats));
        }
        return true;
    };
    return request;
}

}  // namespace PolarViewJob
