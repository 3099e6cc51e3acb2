#pragma once

#include <QString>
#include <cstdint>
#include <functional>

#include "NativePath.h"

class CGLSetup;
class CMainViewExport;
class CPictureLoader;
class CViewLayout;
class CWindowSettings;
class QMimeData;
class QWidget;

// The window's picture files: a picture loaded through "Load Image", by name or dropped on the
// window, and the main view saved through "Save Image" (the dialog's Frame box remembered). A load
// that brings no picture builds All In One's tiles again for the picture still shown.
class CPictureFiles {
public:
    struct Hooks {
        // Whether the views are up: nothing is loaded before.
        std::function<bool()> ready;
        // A new picture of that size is shown.
        std::function<void(int width, int height)> loaded;
        std::function<void()> repaint;
        // Before a load: what may reduce a JPEG while it decodes (ImageLoadLimits), or nothing.
        std::function<std::function<int(std::int32_t, std::int32_t)>(const NativePath& file)>
            draftReduction;
        // After a load that brought no picture.
        std::function<void()> notLoaded;
    };

    CPictureFiles(QWidget* window, CPictureLoader& picture, CViewLayout& layout, CGLSetup& setup,
                  CWindowSettings& settings, CMainViewExport& exporter, Hooks hooks);

    // "Load Image": the file dialog, then the load.
    void ChooseAndLoad();
    // True when the picture was loaded and shown.
    bool Load(const NativePath& file);
    // "Save Image": the file dialog, then the save of the main view.
    void ChooseAndSave();
    // Whether a drag carries a file to load.
    static bool Accepts(const QMimeData* data);
    // Loads the file a drop carries, once the drop's handling is over; false when it carries none.
    bool Drop(const QMimeData* data);

private:
    void RebuildAllInOne();

    QWidget* m_pWindow;
    CPictureLoader& m_Picture;
    CViewLayout& m_Layout;
    CGLSetup& m_Setup;
    CWindowSettings& m_Settings;
    CMainViewExport& m_Export;
    Hooks m_Hooks;
};
