#pragma once

#include <optional>
#include <string>
#include <vector>

#include "TestPattern.h"

// Reads the kernel back from a resized test pattern: the scale from the sizes, which pattern it
// is from its flag, and along each axis the normalised weight each output pixel gave a line, at
// the distance from the line its sample lay. An output pixel i is taken to sample the pattern at
// x = (i + 0.5) / s - 0.5 + o(x), the pixel-centre convention shifted by o, which is measured from
// where each line's response is centred and may change linearly across the picture. Whether the
// program weighed in gamma or in linear light shows from the bright and the dark lines, whose
// weights agree only in the program's own light. Plain arithmetic, no Qt.
namespace identify {

// A picture's grey values from 0 to 1, rows from the top, and the largest value its samples took
// (255 or 65535), which sets the quantisation step.
struct GreyPicture {
    int width = 0;
    int height = 0;
    int maxValue = 65535;
    std::vector<double> values;

    double At(int x, int y) const { return values[static_cast<std::size_t>(y) * width + x]; }
};

enum class Light { Gamma, Linear };

// One line's response: where each output pixel sampled by the pixel-centre convention, and the
// weight it gave the line.
struct LineResponse {
    double position = 0.0;
    bool bright = true;
    std::vector<double> centres;
    std::vector<double> weights;
};

// The weights recovered along one axis.
struct AxisRecovery {
    // Output pixels per pattern texel, from the sizes.
    double scale = 1.0;
    // The shift of the sample positions: o(x) = offset + slope x.
    double offset = 0.0;
    double slope = 0.0;
    // Each recovered sample: the distance d in pattern texels from the line to where the output
    // pixel sampled, and the normalised weight w the line got.
    std::vector<double> distance;
    std::vector<double> weight;
    std::vector<LineResponse> lines;

    // Sets the shift from each line's own (a least-squares line through them) and the samples'
    // distances from it.
    void Settle(const std::vector<double>& shifts);

    // Where output pixel i samples, shift included.
    double Position(int i) const;
    // Where output pixel i samples by the pixel-centre convention.
    double CentrePosition(int i) const { return (i + 0.5) / scale - 0.5; }
    // The shift at output pixel 0, in pattern texels: 0 for the pixel-centre convention.
    double FirstPixelOffset() const { return offset + slope * CentrePosition(0); }
    // How much the kernel is widened: min(scale, 1).
    double Widening() const { return scale < 1.0 ? scale : 1.0; }
};

struct Recovery {
    const PatternLayout* layout = nullptr;
    AxisRecovery x;
    AxisRecovery y;
    Light light = Light::Gamma;
    // The ground as the picture has it, measured over the empty corner (a program whose weights
    // do not sum to exactly 1 moves it).
    double ground = kGround;
    // How far the bright and the dark lines' weights lay apart in each light, as RMS.
    double gammaMismatch = 0.0;
    double linearMismatch = 0.0;
    // One quantisation step of the picture as an RMS error in weight units.
    double noise = 0.0;
};

// The value the program worked with: `value` itself in gamma, decoded from sRGB in linear light.
double Working(double value, Light light);
double Displayed(double working, Light light);

// Null with `error` set when `picture` is not a resized pattern.
std::optional<Recovery> Recover(const GreyPicture& picture, std::string& error);

}  // namespace identify
