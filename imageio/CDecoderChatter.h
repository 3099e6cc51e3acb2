#pragma once

#include <QString>
#include <QStringList>

// What the picture libraries say while a decode runs on this thread, collected so that it reaches
// the user inside the message instead of as loose lines on standard error. Qt's readers speak
// through its message handler (the "qt.gui.imageio" categories), which is caught here; our own
// libpng callbacks hand their words in with Add. Collectors nest: the innermost one collects.
class CDecoderChatter {
public:
    CDecoderChatter();
    ~CDecoderChatter();
    CDecoderChatter(const CDecoderChatter&) = delete;
    CDecoderChatter& operator=(const CDecoderChatter&) = delete;

    // To this thread's collector; dropped when there is none. `gaveUp`: the library stopped
    // decoding, as opposed to a warning it read past.
    static void Add(const QString& words, bool gaveUp = false);

    // Every distinct line once, in order, joined by "; ".
    QString Text() const;
    bool GaveUp() const { return m_bGaveUp; }

private:
    CDecoderChatter* m_pOuter;
    QStringList m_Lines;
    bool m_bGaveUp = false;
};
