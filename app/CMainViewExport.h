#pragma once

#include <QSize>
#include <QString>
#include <cstdint>
#include <functional>

class QWidget;

// The main view of the last frame, out of the window: saved to a file (PNG for a .png name, BMP
// for .bmp or none, any other suffix refused) or put on the clipboard as a picture. A failed save
// is told in the saving message.
class CMainViewExport {
public:
    // Reads the main view as bottom-up BGR rows into `out`; false when there is none.
    using Reader = std::function<bool(std::uint8_t* out)>;
    // The main view's size in pixels (800 x 600 at the window's first size).
    using Size = std::function<QSize()>;

    // `readWide`, when given, reads the view as 16-bit rows (RowSize(width, Bgr16) bytes each)
    // and is false when the views are not 16-bit: a 16-bit picture's view is saved with its 16
    // bits to a PNG.
    CMainViewExport(QWidget* window, Size size, Reader read, Reader readWide = {});

    bool Save(const QString& path);
    bool Copy();

private:
    QWidget* m_pWindow;
    Size m_Size;
    Reader m_Read;
    Reader m_ReadWide;
};
