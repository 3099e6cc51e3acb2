/*
 * Opens the window's dialogs and its context menu from the shared parts of the window. ShowMenu
 * offers each action as a callback, and the optional ones are filled in only when their condition
 * holds. Callbacks that need a source call ResizeSource or ReferenceSource when chosen, so they
 * use the picture and settings of that moment.
 */
#include "CWindowDialogs.h"

#include "CAboutDlg.h"
#include "CCompareControl.h"
#include "CGoToDialog.h"
#include "CIdentifyDialog.h"
#include "CKernelControl.h"
#include "CKeysHelpDlg.h"
#include "CPictureLoader.h"
#include "CReferenceEntry.h"
#include "CReportCardDialog.h"
#include "CScoresDialog.h"
#include "CViewLayout.h"
#include "CWindowMenu.h"
#include "CWindowReference.h"
#include "Notice.h"

CWindowDialogs::CWindowDialogs(QWidget* window, const Parts& parts, std::function<void()> repaint)
    : m_pWindow(window), m_Parts(parts), m_Repaint(std::move(repaint)) {}

void CWindowDialogs::About() {
    CAboutDlg about(m_pWindow);
    about.exec();
}

void CWindowDialogs::KeysHelp() {
    CKeysHelpDlg(m_pWindow).exec();
}

void CWindowDialogs::GoTo() {
    // The repaint callback runs only when Run returns true; otherwise nothing is redrawn.
    if (CGoToDialog::Run(m_Parts.navigator, m_pWindow)) {
        m_Repaint();
    }
}

void CWindowDialogs::Scores() {
    CScoresDialog::Open(m_pWindow, m_Parts.setup, m_Parts.texture, m_Parts.picture.Width(),
                        m_Parts.picture.Height(), m_Parts.layout.Prefilter());
}

void CWindowDialogs::ReportCard() {
    // The local copy lets the callback hold the control's pointer instead of this object, so it
    // depends only on the control still existing when a method is picked.
    CKernelControl* kernels = m_Parts.kernels;
    CReportCardDialog::Open(m_pWindow, m_Parts.setup, m_Parts.texture, m_Parts.picture.Width(),
                            m_Parts.picture.Height(),
                            [kernels](const MethodChoice& method) { kernels->Show(method); });
}

void CWindowDialogs::Tiles() {
    m_Parts.kernels->ChooseTiles(m_pWindow);
}

void CWindowDialogs::ShowMenu(QPoint globalPosition, bool ready) {
    CWindowMenu::Actions actions{[this] { About(); },
                                 [this] { Scores(); },
                                 [this] { ReportCard(); },
                                 [this] { Tiles(); },
                                 {}};
    actions.identify = [this] { CIdentifyDialog::Open(m_pWindow); };
    if (const QString failures = m_Parts.layout.ShaderFailures(); !failures.isEmpty()) {
        // The text is captured by value because the local string ends with the if statement,
        // before the menu runs.
        actions.shaderMessages = [this, failures] { ShowNotice(m_pWindow, failures); };
    }
    if (ready) {
        actions.saveResized = [this] { CResizedSaver::Run(m_pWindow, ResizeSource()); };
        actions.loadReference = [this] { m_Parts.referenceEntry.Load(m_pWindow); };
    }
    // Ranking needs both a ready window and a held reference, so loading a reference can be
    // offered while ranking is not.
    if (ready && m_Parts.reference.Holds()) {
        actions.rank = [this] { m_Parts.reference.Rank(m_pWindow, ReferenceSource()); };
    }
    CWindowMenu::Run(m_pWindow, globalPosition, actions);
}

CResizedSaver::Source CWindowDialogs::ResizeSource() {
    // The method and the linear light switch come from the layout, so they match the views. The
    // suggested name is the picture's base name plus a suffix: "photo" becomes "photo resized".
    return {m_Parts.setup,
            m_Parts.texture,
            m_Parts.picture.Width(),
            m_Parts.picture.Height(),
            m_Parts.layout.Method(),
            m_Parts.layout.Colour().linearLight,
            m_Parts.picture.SaveBaseName() + QStringLiteral(" resized")};
}

CResizedSaver::Source CWindowDialogs::ReferenceSource() {
    // Starting from ResizeSource keeps picture, light and name identical; only the method is
    // replaced, by Compare's method A, whatever the main view shows.
    CResizedSaver::Source source = ResizeSource();
    source.method = m_Parts.compare->Settings().methodA;
    return source;
}
