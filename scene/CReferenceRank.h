#pragma once

#include <functional>
#include <string>
#include <vector>

#include "CSsimReference.h"
#include "PictureResize.h"
#include "ReferenceCompare.h"

// Which method, light and phase another program's resize was made with: the picture resized to
// the reference's size through every method the menus offer (MethodPresets), in gamma and in
// linear light, in both phases, each compared with the reference (ReferenceCompare), closest
// first. No GL.
class CReferenceRank {
public:
    struct Row {
        PictureResize::Settings settings;
        ReferenceCompare::Figures figures;
        // "NAME light gamma|linear phase centre|corner psnr P ssim S max M".
        std::string Line() const;
    };
    // Told after each resize, with how many are done of how many; false stops the ranking.
    using Progress = std::function<bool(int done, int total)>;

    // Both must outlive this.
    CReferenceRank(const PictureResize::Packed& picture, const ReferenceCompare::Planes& reference,
                   int threads);

    // Every method, light and phase, in the order they are tried.
    static std::vector<PictureResize::Settings> Cases();
    // The rows, closest first (the highest PSNR, then the highest SSIM, then the order tried);
    // empty when stopped or when memory ran out. With `top` above 0 only the `top` closest, and
    // the SSIM is worked out for those alone (and for any that tie with the last of them in
    // PSNR), after every case's PSNR: the same rows as the first `top` of all, in less time.
    std::vector<Row> Run(const Progress& progress = {}, int top = 0);

private:
    const PictureResize::Packed& m_Picture;
    const ReferenceCompare::Planes& m_Reference;
    int m_nThreads;
    CSsimReference m_Ssim;
};
