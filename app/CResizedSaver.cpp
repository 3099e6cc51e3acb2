/*
 * Asks for a size and a file, resizes a copy of the picture and writes it. Run goes through
 * AskSize, the file dialog and Save in turn, and giving up in either dialog ends it without a
 * message. Save opens no dialog: it reads the texture back, resizes it with the source's method
 * and light, and returns an empty string or the text of the failure.
 */
#include "CResizedSaver.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QSpinBox>
#include <algorithm>

#include "CGLSetup.h"
#include "CGLTexture.h"
#include "CImageIO.h"
#include "CPictureCopy.h"
#include "CPictureFileDialogs.h"
#include "Notice.h"
#include "PictureMessage.h"
#include "PictureResize.h"

namespace {

constexpr int kLargestSide = 65536;

QSpinBox* SideBox(QWidget* parent, const char* name, int value) {
    auto* box = new QSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    // The range goes first, because a new spin box runs from 0 to 99 and would cut a larger value.
    // For a picture 40000 wide the caller passes 80000, which is clamped to 65536.
    box->setRange(1, kLargestSide);
    box->setValue(std::clamp(value, 1, kLargestSide));
    return box;
}

}  // namespace

// `size` is written only when the dialog is accepted, so after a false return it holds what the
// caller put there. Both sides start at twice the picture's.
bool CResizedSaver::AskSize(QWidget* parent, const Source& source, Size& size) {
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("saveResizedDialog"));
    dialog.setWindowTitle(QStringLiteral("Save Resized"));
    auto* form = new QFormLayout(&dialog);
    QSpinBox* width = SideBox(&dialog, "resizeWidth", 2 * source.width);
    QSpinBox* height = SideBox(&dialog, "resizeHeight", 2 * source.height);
    auto* phase = new QComboBox(&dialog);
    phase->setObjectName(QStringLiteral("resizePhase"));
    phase->addItem(QStringLiteral("Pixel centres on pixel centres"));
    phase->addItem(QStringLiteral("Corner pixels on corner texels"));
    form->addRow(QStringLiteral("&Width:"), width);
    form->addRow(QStringLiteral("&Height:"), height);
    form->addRow(QStringLiteral("&Convention:"), phase);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    size.width = width->value();
    size.height = height->value();
    // Index 1 is the second item added above, so the order of the addItem calls must match this
    // test.
    size.phase =
        phase->currentIndex() == 1 ? kernels::ResizePhase::Corner : kernels::ResizePhase::Centre;
    return true;
}

void CResizedSaver::Run(QWidget* parent, const Source& source) {
    Size size;
    if (!AskSize(parent, source, size)) {
        return;
    }
    const QString path = CPictureFileDialogs::ChooseSavePath(parent, source.baseName);
    if (path.isEmpty()) {
        return;
    }
    const QString message = Save(source, size, NativePath::FromString(path), path);
    if (!message.isEmpty()) {
        ShowNotice(parent, message);
    }
}

QString CResizedSaver::Save(const Source& source, const Size& size, const NativePath& path,
                            const QString& name) {
    SaveStatus failed;
    failed.failure = SaveFailure::NothingToSave;
    // The picture as the views are given it; a picture held in tiles has no single copy.
    CPictureCopy copy;
    // The order counts: the context has to be current before Ensure is given the texture.
    // Whichever of the three tests fails, the message is the one for NothingToSave.
    if (source.texture.IsTiled() || !source.setup.MakeCurrent() ||
        !copy.Ensure(source.texture.Name(), source.width, source.height,
                     source.texture.ContentId())) {
        return PictureMessage::Text(failed, name);
    }
    PictureResize::Settings settings;
    settings.method = source.method;
    settings.width = size.width;
    settings.height = size.height;
    settings.phase = size.phase;
    settings.linearLight = source.linearLight;
    // The copy is asked for the same light as the settings hold, so that the samples and the
    // resize agree.
    const CSeparableResampler::Picture picture = copy.Picture(source.linearLight);
    ImageBuffer resized;
    // The third argument is true when the copy supplies rgba16 samples.
    if (!PictureResize::Resize(picture, settings, picture.rgba16 != nullptr,
                               CSeparableResampler::AvailableThreads(), resized)) {
        return PictureMessage::Text(failed, name);
    }
    CImageIO io;
    // The status is asked of the same CImageIO that did the saving, as it describes that object's
    // last save.
    return io.SavePictureFile(path, resized) ? QString()
                                             : PictureMessage::Text(io.LastSaveStatus(), name);
}
