#pragma once

#include <QString>

#include "MethodChoice.h"
#include "NativePath.h"
#include "ResizeAxis.h"

class CGLSetup;
class CGLTexture;
class QWidget;

// The window's "Save Resized...": the whole picture resized to a size the user gives, through
// the view's method and light, written to a file as texelscope-render --resize writes it
// (PictureResize). The picture is read back from the texture once per save, on the CPU.
class CResizedSaver {
public:
    // What is resized: the picture shown and how the view draws it.
    struct Source {
        CGLSetup& setup;
        const CGLTexture& texture;
        int width;
        int height;
        MethodChoice method;
        bool linearLight;
        // What the file dialog proposes, without a suffix.
        QString baseName;
    };
    struct Size {
        int width = 0;
        int height = 0;
        kernels::ResizePhase phase = kernels::ResizePhase::Centre;
    };

    // Asks the size and the convention (object name "saveResizedDialog"; twice the picture's
    // size at first), then the file, then saves; a failure is told in a notice.
    static void Run(QWidget* parent, const Source& source);
    // Saves without asking: empty when saved, else the message to show. `name` is the file as
    // the user knows it, for the message.
    static QString Save(const Source& source, const Size& size, const NativePath& path,
                        const QString& name);
    // The size dialog alone; false when cancelled.
    static bool AskSize(QWidget* parent, const Source& source, Size& size);
};
