#pragma once

// What a draft decode reduces a JPEG by: the largest of 8, 4 and 2 that the view shrinks the
// picture by (texels per view pixel), so that the reduced texels are still no larger than a view
// pixel; 1 where the view shrinks it less than twice.
namespace DraftReduction {

int For(double texelsPerPixel);

}  // namespace DraftReduction
