#pragma once

#include <QString>
#include <functional>
#include <map>
#include <string>

#include "CReferenceImage.h"
#include "CResizedSaver.h"
#include "MethodChoice.h"
#include "NativePath.h"

class CCompareControl;
class CComparePanel;
class CGLSetup;
class CViewLayout;
class CWindowReference;
class QWidget;

// The loaded reference as an entry "Reference" of the window: offered in Compare's A and B lists
// and in All In One's tile set while one is loaded, drawn from a texture of its own
// (CReferenceImage), read by the probe, and measured against the other side's method resized to
// the reference's size (not against the view) for the comparison's figures. A new picture drops
// it: a reference is another program's resize of one picture.
class CReferenceEntry {
public:
    // `source`: the picture shown, its light and Compare's A, as "Load Reference..." measures;
    // `repaint` asks for a frame once the views show a new reference.
    CReferenceEntry(CWindowReference& reference, CViewLayout& layout, CComparePanel* panel,
                    CCompareControl& compare, CGLSetup& setup,
                    std::function<CResizedSaver::Source()> source, std::function<void()> repaint);

    // "Load Reference...": the file, its figures, and the entry when it loaded.
    void Load(QWidget* parent);
    // The file at `path` (called `name` in messages) without the dialogs: empty when it loaded and
    // is offered, else the message.
    QString LoadFile(const NativePath& path, const QString& name);
    // A new picture was loaded: the reference goes, with its entry; sides and tiles that showed it
    // go back to their defaults.
    void Drop();
    // With the context current, before it goes.
    void Delete();
    const CReferenceImage& Image() const { return m_Image; }

    // The comparison's figures while one side is the reference: the other side's method resized
    // to the reference's size against it, "max M mean X psnr P ssim S" (kept per method and
    // light); empty when neither side (or both) is the reference.
    QString Figures(const MethodChoice& a, const MethodChoice& b);

private:
    // Shows the reference held by m_Reference in the views and lists.
    void Offer();

    CWindowReference& m_Reference;
    CViewLayout& m_Layout;
    CComparePanel* m_pPanel;
    CGLSetup& m_GLSetup;
    std::function<CResizedSaver::Source()> m_Source;
    std::function<void()> m_Repaint;
    CReferenceImage m_Image;
    std::map<std::string, QString> m_Figures;
};
