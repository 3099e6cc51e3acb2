#pragma once

#include <QElapsedTimer>
#include <QString>
#include <atomic>
#include <memory>

#include "CImageLoadJob.h"
#include "RenderOptions.h"

class CHeadlessScene;

// Decodes on a worker, started before the context is made so that the two overlap, and takes its
// bands into the texture as they come, for at most the --timeout. A decoder does not always stop
// when asked (it checks between reads, and one read can take long), so on expiry the program
// tells why and ends at once instead of waiting for it.
class CPictureDecode {
public:
    explicit CPictureDecode(const RenderOptions& options);

    // What a draft decode asked of the decoder: the picture's own width and the reduction.
    struct Draft {
        std::atomic<int> width{0};
        std::atomic<int> reduction{1};
    };
    // The reduction the picture shown was decoded with, 1 for none.
    int DraftReduction(const CHeadlessScene& scene) const;

    // With the scene's context made.
    QString Show(CHeadlessScene& scene);

private:
    static ImageLoadLimits Limits(const RenderOptions& options,
                                  const std::shared_ptr<Draft>& draft);

    const RenderOptions& m_Options;
    std::shared_ptr<Draft> m_Draft = std::make_shared<Draft>();
    CImageLoadJob m_Job;
    QElapsedTimer m_Started;
};
