/*
 * Turns the main view's pixels into a saved file or a clipboard picture. Both ask m_Size for the
 * dimensions at the time of the call and let a reader fill a buffer they own. Save prefers the
 * wide reader when there is one and falls back to the plain one, which is all that Copy uses.
 */
#include "CMainViewExport.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <memory>
#include <new>
#include <vector>

#include "CImageIO.h"
#include "Notice.h"
#include "PictureMessage.h"

CMainViewExport::CMainViewExport(QWidget* window, Size size, Reader read, Reader readWide)
    : m_pWindow(window),
      m_Size(std::move(size)),
      m_Read(std::move(read)),
      m_ReadWide(std::move(readWide)) {}

bool CMainViewExport::Save(const QString& path) {
    SaveStatus status;
    const int width = m_Size().width();
    const int height = m_Size().height();
    if (m_ReadWide) {
        ImageBuffer view;
        view.width = width;
        view.height = height;
        view.layout = PixelLayout::Bgr16;
        view.pixels.reset(new (std::nothrow)
                              std::uint8_t[static_cast<std::size_t>(view.ByteCount())]);
        // Failing to allocate or read the wide pixels is not reported; the code below tries again
        // with the plain reader. Once the read succeeds, the outcome of the write is final.
        if (view.pixels && m_ReadWide(view.pixels.get())) {
            CImageIO io;
            if (io.SavePictureFile(NativePath::FromString(path), view)) {
                return true;
            }
            ShowNotice(m_pWindow, PictureMessage::Text(io.LastSaveStatus(), path));
            return false;
        }
    }
    std::unique_ptr<std::uint8_t[]> buffer(
        new (std::nothrow) std::uint8_t[static_cast<size_t>(RowSize(width)) * height]);
    CImageIO io;
    if (!buffer) {
        status.failure = SaveFailure::NoMemory;
    } else if (!m_Read(buffer.get())) {
        status.failure = SaveFailure::NothingToSave;
    } else if (!io.SavePictureFile(path, width, height, buffer.get())) {
        status = io.LastSaveStatus();
    }
    // Nothing sets the status on success, so a default-made one has to count as saved.
    if (!status.Saved()) {
        ShowNotice(m_pWindow, PictureMessage::Text(status, path));
        return false;
    }
    return true;
}

bool CMainViewExport::Copy() {
    const int width = m_Size().width();
    const int height = m_Size().height();
    std::vector<std::uint8_t> rows(static_cast<size_t>(RowSize(width)) * height);
    if (!m_Read(rows.data())) {
        return false;
    }
    // The image only refers to `rows`, so the buffer must live until the mirrored copy is made.
    // Passing RowSize as the stride matches the row length the buffer was sized with.
    const QImage view(rows.data(), width, height, RowSize(width), QImage::Format_BGR888);
    // The frame's rows run bottom-up, a picture's top-down; mirroring also copies the pixels.
    QGuiApplication::clipboard()->setImage(view.mirrored());
    return true;
}
