#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "GLHeaders.h"
#include "InterpolationType.h"
#include "MethodChoice.h"
#include "RoundTrip.h"

class CGLTexture;

// The round-trip score of every method as the GPU computes it: the shrunk picture is uploaded as
// a texture of its own and each method draws it enlarged back to the picture's own size, band by
// band into a frame buffer of its own, with nothing else in the view (no frame line, no overview,
// no labels, no grey: the view is exactly the picture). Each band is read back and its squared
// error against the original added up.
//
// Runs on whatever context is current, which must support frame buffer objects; the GL state it
// changes (bindings, viewport, matrices, enables, filters) is put back afterwards. For a worker
// thread, ScoreOnOwnContext makes a surfaceless EGL context of its own.
class CRoundTripScore {
public:
    using ProcLookup = std::function<void*(const char*)>;
    // Bands drawn so far, of all bands of the run.
    using Progress = std::function<void(std::int64_t done, std::int64_t total)>;

    static constexpr int kDefaultBandWidth = 1024;
    static constexpr int kDefaultBandHeight = 1024;

    struct Scores {
        int factor = 0;
        // Per method, in the order of Methods() (by default the seven, as InterpolationType
        // numbers them); NaN for a method that could not be drawn (its program did not build).
        std::vector<double> psnr;
    };

    struct Outcome {
        enum class Status { Done, Cancelled, Failed };
        Status status = Status::Failed;
        // One entry per factor asked for that fits the picture, in the order asked.
        std::vector<Scores> scores;
        // Why it failed, or the messages of programs that did not build.
        std::string failure;
    };

    explicit CRoundTripScore(ProcLookup lookup, int bandWidth = kDefaultBandWidth,
                             int bandHeight = kDefaultBandHeight);

    // The methods scored, in order; the seven fixed methods unless set.
    void SetMethods(std::vector<MethodChoice> methods) { m_Methods = std::move(methods); }
    const std::vector<MethodChoice>& Methods() const { return m_Methods; }
    // With the prefilter each method shrinks the picture itself, as a prefiltered view of the
    // whole picture at 1 / k of its size (a widened kernel for the shader methods and the family,
    // the mipmaps for the two OpenGL methods), in place of the box averaging; off by default.
    void SetPrefilter(bool on) { m_bPrefilter = on; }
    bool Prefilter() const { return m_bPrefilter; }

    // Scores every method at each factor. Factors that do not fit the picture are left out.
    // `cancel`, when given, is looked at before every band; `progress` is told after every band.
    Outcome Run(const RoundTrip::Picture& picture, const std::vector<int>& factors,
                const Progress& progress = {}, const std::atomic<bool>* cancel = nullptr) const;

    // The same on a surfaceless EGL context made for the call on the calling thread, released
    // before it returns: for a worker thread beside the window's own context.
    static Outcome ScoreOnOwnContext(const RoundTrip::Picture& picture,
                                     const std::vector<int>& factors, const Progress& progress = {},
                                     const std::atomic<bool>* cancel = nullptr,
                                     const std::vector<MethodChoice>& methods = SevenMethods(),
                                     bool prefilter = false);

    // The seven fixed methods in their order.
    static std::vector<MethodChoice> SevenMethods();

    // The picture a texture holds, read back through a frame buffer object on the current
    // context. False when it could not be read.
    static bool ReadTexture(const ProcLookup& lookup, GLuint texture, int width, int height,
                            RoundTrip::Picture& out);
    // The same for the picture's texture, from each of its tiles the part its core holds when it
    // is held in tiles.
    static bool ReadTexture(const ProcLookup& lookup, const CGLTexture& picture, int width,
                            int height, RoundTrip::Picture& out);

private:
    ProcLookup m_Lookup;
    int m_nBandWidth;
    int m_nBandHeight;
    std::vector<MethodChoice> m_Methods = SevenMethods();
    bool m_bPrefilter = false;
};
