/*
 * Joins the file dialogs, the loader, the layout and the exporter, which it holds by reference and
 * does not own. Chosen, named and dropped files all go through Load, which refuses until the ready
 * hook agrees. After a cancel, in the dialog or while decoding, the tiles are built again; a
 * failed load calls notLoaded alone.
 */
#include "CPictureFiles.h"

#include <QTimer>

#include "CGLSetup.h"
#include "CMainViewExport.h"
#include "CPictureFileDialogs.h"
#include "CPictureLoader.h"
#include "CViewLayout.h"
#include "CWindowSettings.h"

CPictureFiles::CPictureFiles(QWidget* window, CPictureLoader& picture, CViewLayout& layout,
                             CGLSetup& setup, CWindowSettings& settings, CMainViewExport& exporter,
                             Hooks hooks)
    : m_pWindow(window),
      m_Picture(picture),
      m_Layout(layout),
      m_Setup(setup),
      m_Settings(settings),
      m_Export(exporter),
      m_Hooks(std::move(hooks)) {}

void CPictureFiles::ChooseAndLoad() {
    const QString path = CPictureFileDialogs::ChooseLoadPath(m_pWindow);
    if (!path.isEmpty()) {
        Load(NativePath::FromString(path));
    } else {
        RebuildAllInOne();
    }
}

void CPictureFiles::RebuildAllInOne() {
    // No picture came: All In One's tiles are built again for the picture still shown.
    if (m_Layout.IsAllInOne()) {
        // The context must be current before the tiles are created, as the dialog or decode that
        // ran before may have left another one current.
        m_Setup.MakeCurrent();
        m_Layout.CreateAllInOneViews();
        m_Hooks.repaint();
    }
}

bool CPictureFiles::Load(const NativePath& file) {
    if (!m_Hooks.ready()) {
        return false;
    }
    // An unset draftReduction becomes an empty function, meaning no reduction. ready, loaded and
    // repaint are not tested before use, so the owner has to set them.
    const CPictureLoader::Outcome outcome =
        m_Picture.Load(file, m_Hooks.loaded,
                       m_Hooks.draftReduction ? m_Hooks.draftReduction(file)
                                              : std::function<int(std::int32_t, std::int32_t)>{});
    if (outcome != CPictureLoader::Outcome::Loaded && m_Hooks.notLoaded) {
        m_Hooks.notLoaded();
    }
    if (outcome == CPictureLoader::Outcome::Cancelled) {
        RebuildAllInOne();
    }
    return outcome == CPictureLoader::Outcome::Loaded;
}

void CPictureFiles::ChooseAndSave() {
    bool frame = m_Settings.SaveFrame();
    const QString path =
        CPictureFileDialogs::ChooseSavePath(m_pWindow, m_Picture.SaveBaseName(), &frame);
    if (!path.isEmpty()) {
        // Stored before the save, so the choice is kept even if writing the file fails.
        m_Settings.SetSaveFrame(frame);
        m_Export.Save(path);
    }
}

bool CPictureFiles::Accepts(const QMimeData* data) {
    return !CPictureFileDialogs::DroppedFile(data).isEmpty();
}

bool CPictureFiles::Drop(const QMimeData* data) {
    const QString path = CPictureFileDialogs::DroppedFile(data);
    if (path.isEmpty()) {
        return false;
    }
    // Loading runs its own event loop; leave the drop's handling first.
    QTimer::singleShot(0, m_pWindow, [this, path] { Load(NativePath::FromString(path)); });
    // Says that the drop was taken, not that the picture loaded: Load runs later and its result is
    // not passed on.
    return true;
}
