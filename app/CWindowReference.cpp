/*
 * Decodes a picture file into planes held as the reference, and measures or ranks resizing methods
 * against them. Load completes the new planes before it replaces the held ones. Figures and Rank
 * both get the shown picture through ReadPicture, which copies it out of its texture and so needs
 * the GL context. Figures then resizes that copy to the reference's size and compares the two,
 * while Rank leaves the work to its dialog.
 */
#include "CWindowReference.h"

#include <QFileInfo>
#include <QMessageBox>

#include "CGLSetup.h"
#include "CGLTexture.h"
#include "CHeadlessScene.h"
#include "CImageLoadJob.h"
#include "CPictureCopy.h"
#include "CPictureFileDialogs.h"
#include "CRankDialog.h"
#include "CSsimReference.h"
#include "Notice.h"
#include "PictureMessage.h"

namespace {

QString NoMemory(const QString& name) {
    LoadStatus status;
    status.failure = LoadFailure::NoMemory;
    return PictureMessage::Text(status, name);
}

}  // namespace

QString CWindowReference::Load(const NativePath& path, const QString& name) {
    CImageLoadJob job(path, CHeadlessScene::PictureLimits());
    CImageLoadJob::Result result = job.TakeResult();
    // An empty return means success, so a failure for which PictureMessage has no text is reported
    // as lack of memory.
    if (!result.status.Loaded() || !result.buffer.pixels) {
        const QString message = PictureMessage::Text(result.status, name);
        return message.isEmpty() ? NoMemory(name) : message;
    }
    auto planes = std::make_shared<ReferenceCompare::Planes>();
    if (!ReferenceCompare::PlanesOf(result.buffer, *planes)) {
        return NoMemory(name);
    }
    // Reached only after decoding and conversion succeeded. Whoever took the old planes through
    // Shared() keeps them alive.
    m_pPlanes = std::move(planes);
    m_Name = QFileInfo(name).fileName();
    return {};
}

bool CWindowReference::Choose(QWidget* parent) {
    const QString path = CPictureFileDialogs::ChooseLoadPath(parent);
    if (path.isEmpty()) {
        return false;
    }
    // The path goes in twice: in native form to open the file, and as text for the messages and
    // the name kept.
    const QString message = Load(NativePath::FromString(path), path);
    if (!message.isEmpty()) {
        ShowNotice(parent, message);
        return false;
    }
    return true;
}

bool CWindowReference::ReadPicture(const CResizedSaver::Source& source,
                                   PictureResize::Packed& packed) {
    CPictureCopy copy;
    // The order matters: a tiled picture is refused before the context is touched, and the context
    // must be current before the texture is copied.
    if (source.texture.IsTiled() || !source.setup.MakeCurrent() ||
        !copy.Ensure(source.texture.Name(), source.width, source.height,
                     source.texture.ContentId())) {
        return false;
    }
    const CSeparableResampler::Picture picture = copy.Picture(false);
    packed = PictureResize::Packed{};
    // Counts samples, four to a pixel, whatever their depth: 100 x 50 pixels make 20000. The cast
    // comes first so that the product is formed in size_t.
    const std::size_t count = static_cast<std::size_t>(picture.width) * picture.height * 4;
    if (picture.rgba16 != nullptr) {
        packed.rgba16.assign(picture.rgba16, picture.rgba16 + count);
    } else {
        // Just one of the two vectors is filled, the other staying empty from the reset above.
        // `packed` gets its own samples because `copy` ends with this function.
        packed.rgba8.assign(picture.rgba8, picture.rgba8 + count);
    }
    packed.width = picture.width;
    packed.height = picture.height;
    return true;
}

QString CWindowReference::Figures(const CResizedSaver::Source& source) const {
    PictureResize::Packed packed;
    // Holds() is asked first, since m_pPlanes is dereferenced below and it saves reading the
    // picture back for nothing.
    if (!Holds() || !ReadPicture(source, packed)) {
        return {};
    }
    PictureResize::Settings settings;
    settings.method = source.method;
    settings.linearLight = source.linearLight;
    const int threads = CSeparableResampler::AvailableThreads();
    ReferenceCompare::Planes resized;
    CSeparableResampler resampler;
    if (!ReferenceCompare::ResizedPlanes(packed, settings, *m_pPlanes, threads, resized,
                                         resampler)) {
        return {};
    }
    const CSsimReference ssim(m_pPlanes->rgb, m_pPlanes->width, m_pPlanes->height, threads);
    return QString::fromStdString(
        ReferenceCompare::Format(ReferenceCompare::Compare(resized, *m_pPlanes, ssim, threads)));
}

void CWindowReference::LoadAndMeasure(QWidget* parent, const CResizedSaver::Source& source) {
    // Choose has already shown the notice if the load failed, and a cancelled dialog needs none.
    if (!Choose(parent)) {
        return;
    }
    const QString figures = Figures(source);
    QMessageBox box(QMessageBox::Information, QStringLiteral("Texelscope"),
                    figures.isEmpty()
                        ? QStringLiteral("The picture shown cannot be read back to compare it.")
                        : QStringLiteral("%1 (%2 x %3) against %4 resized to its size:\n%5")
                              .arg(m_Name)
                              .arg(m_pPlanes->width)
                              .arg(m_pPlanes->height)
                              .arg(QString::fromStdString(source.method.Name()), figures),
                    QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("referenceFigures"));
    box.exec();
}

void CWindowReference::Rank(QWidget* parent, const CResizedSaver::Source& source) {
    PictureResize::Packed packed;
    if (!Holds() || !ReadPicture(source, packed)) {
        ShowNotice(parent, QStringLiteral("The picture shown cannot be read back to rank it."));
        return;
    }
    // The dialog reads both while it runs; they stay here until it closes.
    const std::shared_ptr<const ReferenceCompare::Planes> reference = m_pPlanes;
    // The dialog runs its own event loop, and the local pointer keeps these planes even if
    // m_pPlanes is replaced or dropped meanwhile.
    CRankDialog dialog(parent, packed, *reference);
    dialog.exec();
}
