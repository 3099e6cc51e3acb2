/*
 * Keeps the loaded reference, its texture, the views that can show it and the figures measured
 * against it in step. Load and LoadFile both end in Offer, which uploads the texture and only then
 * points the layout and the panel at it. Drop and Delete take it out of the layout before they
 * delete the texture. Figures fills a map on demand, which Offer and Drop empty because its
 * entries hold for one reference only.
 */
#include "CReferenceEntry.h"

#include "CCompareControl.h"
#include "CComparePanel.h"
#include "CGLSetup.h"
#include "CViewLayout.h"
#include "CWindowReference.h"

CReferenceEntry::CReferenceEntry(CWindowReference& reference, CViewLayout& layout,
                                 CComparePanel* panel, CCompareControl& compare, CGLSetup& setup,
                                 std::function<CResizedSaver::Source()> source,
                                 std::function<void()> repaint)
    : m_Reference(reference),
      m_Layout(layout),
      m_pPanel(panel),
      m_GLSetup(setup),
      m_Source(std::move(source)),
      m_Repaint(std::move(repaint)) {
    // The callback keeps `this`, so this object must stay in place for as long as `compare` may
    // call it.
    compare.SetReferenceFigures(
        [this](const MethodChoice& a, const MethodChoice& b) { return Figures(a, b); });
}

void CReferenceEntry::Load(QWidget* parent) {
    CResizedSaver::Source source = m_Source();
    // Holding the old pointer keeps its planes alive, so new ones cannot get the same address. A
    // load that leaves the old reference in place compares equal and is not offered again.
    const auto before = m_Reference.Shared();
    m_Reference.LoadAndMeasure(parent, source);
    if (m_Reference.Holds() && m_Reference.Shared() != before) {
        Offer();
    }
}

QString CReferenceEntry::LoadFile(const NativePath& path, const QString& name) {
    const QString message = m_Reference.Load(path, name);
    if (message.isEmpty()) {
        Offer();
    }
    return message;
}

void CReferenceEntry::Offer() {
    m_Figures.clear();
    const ReferenceCompare::Planes& planes = m_Reference.Planes();
    // Points at the rgb member but shares ownership of the whole reference, so the planes live as
    // long as a copy of this pointer does.
    const std::shared_ptr<const CReferenceImage::Planes> rgb(m_Reference.Shared(), &planes.rgb);
    if (!m_GLSetup.MakeCurrent() || !m_Image.Upload(rgb, planes.width, planes.height)) {
        // Measured and ranked still, but not drawn: the driver would not hold it.
        m_Layout.SetReference(nullptr);
        m_pPanel->SetReferenceAvailable(false);
        return;
    }
    m_Layout.SetReference(&m_Image);
    m_pPanel->SetReferenceAvailable(true);
    m_Repaint();
}

void CReferenceEntry::Drop() {
    m_Reference.Drop();
    m_Figures.clear();
    if (m_Layout.Reference() == nullptr) {
        return;
    }
    TileSet tiles = m_Layout.Tiles();
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        if (tiles[i].IsReference()) {
            // Each tile that showed the reference takes the default of its own position; the
            // others stay as chosen.
            tiles[i] = DefaultTiles()[i];
        }
    }
    m_Layout.SetReference(nullptr);
    m_Layout.SetTiles(tiles);
    m_pPanel->SetReferenceAvailable(false);
    m_Image.Delete();
}

void CReferenceEntry::Delete() {
    m_Layout.SetReference(nullptr);
    m_Image.Delete();
}

QString CReferenceEntry::Figures(const MethodChoice& a, const MethodChoice& b) {
    // Exactly one side must be the reference; with neither or both, the two flags are equal.
    if (a.IsReference() == b.IsReference() || !m_Reference.Holds() || !m_Image.Holds()) {
        return {};
    }
    CResizedSaver::Source source = m_Source();
    source.method = a.IsReference() ? b : a;
    // The light is part of the key because the same method is measured separately in linear and
    // gamma. The text of a failure is kept too, so it is not measured again until the map is
    // emptied.
    const std::string key = source.method.Key() + (source.linearLight ? " linear" : " gamma");
    auto kept = m_Figures.find(key);
    if (kept == m_Figures.end()) {
        QString figures = m_Reference.Figures(source);
        if (figures.isEmpty()) {
            figures = QStringLiteral("the picture shown cannot be read back to compare it");
        }
        kept = m_Figures.emplace(key, figures).first;
    }
    return kept->second;
}
