/*
 * Tries the factors from the largest down, so 5 texels per pixel give 4.
 */
#include "DraftReduction.h"

#include <initializer_list>

namespace DraftReduction {

int For(double texelsPerPixel) {
    for (const int reduction : {8, 4, 2}) {
        if (texelsPerPixel >= reduction) {
            return reduction;
        }
    }
    return 1;
}

}  // namespace DraftReduction
