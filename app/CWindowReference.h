#pragma once

#include <QString>

#include <memory>

#include "CResizedSaver.h"
#include "NativePath.h"
#include "PictureResize.h"
#include "ReferenceCompare.h"

class QWidget;

// The window's reference: another program's resize of the picture shown, loaded with "Load
// Reference..." through the decoders, limits and messages of a picture. It is measured against
// Compare's method A resized to its size (PictureResize, ReferenceCompare), and "Rank..." ranks
// every method against it (CRankDialog).
class CWindowReference {
public:
    // Decodes `path`; empty when loaded, else the message to show, and the old reference kept.
    QString Load(const NativePath& path, const QString& name);
    // The file dialog, the load and its notice; false when cancelled or refused.
    bool Choose(QWidget* parent);
    // "Load Reference...": Choose, then the figures of `source`'s method against it in a message.
    void LoadAndMeasure(QWidget* parent, const CResizedSaver::Source& source);
    // "Rank...": CRankDialog over the picture shown.
    void Rank(QWidget* parent, const CResizedSaver::Source& source);
    bool Holds() const { return m_pPlanes != nullptr; }
    // The reference held, shared with those who read it; null when none.
    std::shared_ptr<const ReferenceCompare::Planes> Shared() const { return m_pPlanes; }
    // Lets the reference go (a new picture came).
    void Drop() {
        m_pPlanes.reset();
        m_Name.clear();
    }
    const ReferenceCompare::Planes& Planes() const { return *m_pPlanes; }
    QString Name() const { return m_Name; }

    // The picture shown, as the ranking and the figures read it: false when it cannot be read back
    // (a picture held in tiles).
    static bool ReadPicture(const CResizedSaver::Source& source, PictureResize::Packed& packed);
    // "max M mean X psnr P ssim S" of `method` (in the source's light, centre convention)
    // against the reference; empty when the picture cannot be read back.
    QString Figures(const CResizedSaver::Source& source) const;

private:
    std::shared_ptr<const ReferenceCompare::Planes> m_pPlanes;
    QString m_Name;
};
