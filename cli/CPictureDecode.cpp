#include "CPictureDecode.h"

#include <QByteArray>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "CHeadlessScene.h"
#include "DraftReduction.h"

namespace {

constexpr int kExitFailure = 1;

void Print(std::FILE* stream, const QString& text) {
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
    std::fflush(stream);
}

// What a draft decode reduces a width x height picture by: the window's rule, on what the view
// shrinks it by along both axes (at the fit or the region asked for).
int DraftReductionFor(const RenderOptions& options, int width, int height) {
    double shrink = 0.0;
    if (options.fit) {
        // Square texels: the axis that fills the view sets the shrink of both.
        shrink = std::max(double(width) / options.mainWidth, double(height) / options.mainHeight);
    } else if (options.hasRegion) {
        shrink = options.regionSize * width / options.mainWidth;
    }
    return DraftReduction::For(shrink);
}

}  // namespace

CPictureDecode::CPictureDecode(const RenderOptions& options)
    : m_Options(options),
      m_Job(options.picturePath, Limits(options, m_Draft), CImageLoadJob::Bands{true}) {
    m_Started.start();
}

int CPictureDecode::DraftReduction(const CHeadlessScene& scene) const {
    const int reduction = m_Draft->reduction.load();
    return reduction > 1 && scene.ImageWidth() < m_Draft->width.load() ? reduction : 1;
}

QString CPictureDecode::Show(CHeadlessScene& scene) {
    m_Job.SetDriverMaxSide(CHeadlessScene::PictureLimits().maxSide);
    const qint64 limit =
        static_cast<qint64>(std::min<double>(std::ceil(m_Options.timeoutSeconds * 1000.0), 1e15));
    while (!m_Job.DeliverBands(scene.Bands(), 20)) {
        if (m_Started.elapsed() >= limit) {
            m_Job.Cancel();
            Print(stderr, QStringLiteral("texelscope-render: decoding %1 took longer than %2 s\n")
                              .arg(m_Options.picture, QString::number(m_Options.timeoutSeconds)));
            std::fflush(stdout);
            std::_Exit(kExitFailure);
        }
    }
    return scene.ShowDecoded(m_Job.TakeResult(), m_Options.picture);
}

ImageLoadLimits CPictureDecode::Limits(const RenderOptions& options,
                                       const std::shared_ptr<Draft>& draft) {
    ImageLoadLimits limits = CHeadlessScene::ProvisionalLimits(options.maxPixels);
    if (options.draft) {
        // On the decoding thread, once the header is read.
        limits.draftReduction = [&options, draft](std::int32_t width, std::int32_t height) {
            const int reduction = DraftReductionFor(options, width, height);
            draft->width = width;
            draft->reduction = reduction;
            return reduction;
        };
    }
    return limits;
}
