/*
 * Wires the main window together and routes its events to the parts that do the work. Input
 * changes the navigator, the layout or the settings and then asks for a repaint; the render area's
 * paint goes through the frame loop, which calls back into DrawFrame. Construction builds the
 * parts, but GL work waits until the render area's context exists and OnInitDialog runs the start,
 * which sets m_bInitialised. Until then, and again once m_bClosing is set, drawing and status
 * updates return early. The destructor releases the GL objects before the context.
 */
#include "CTexelscopeDlg.h"

#include <QButtonGroup>
#include <QContextMenuEvent>
#include <QOpenGLContext>
#include <QRadioButton>

#include "CCompareControl.h"
#include "CComparePanel.h"
#include "CCurveArea.h"
#include "CDraftDecode.h"
#include "CFileDialogFolders.h"
#include "CFramePainter.h"
#include "CKernelControl.h"
#include "CKernelPanel.h"
#include "CKeyCommands.h"
#include "CMainViewExport.h"
#include "CPictureFiles.h"
#include "CPictureLoader.h"
#include "CProbePanel.h"
#include "CRenderArea.h"
#include "CRenderView.h"
#include "CStatusLine.h"
#include "CViewOptions.h"
#include "CViewPointer.h"
#include "CWindowDialogs.h"
#include "CWindowKeys.h"
#include "CWindowLayout.h"
#include "CWindowStart.h"
#include "ControlTable.h"
#include "ViewLayoutHooks.h"
#include "WindowGeometry.h"

using ControlTable::ControlName;

// The hooks given to the members capture the window and read pointers such as m_pCompare and
// m_pRenderArea, which BuildControls fills in later. They may therefore run only after the body
// has got that far. The two export readers differ in the wide flag alone, and both look up the
// frame setting at the time of the read.
CTexelscopeDlg::CTexelscopeDlg(QWidget* parent)
    : QDialog(parent),
      m_Layout(ViewLayoutHooks(m_GLSetup, m_Texture, m_Curve), &m_Texture, &m_Navigator.ZoomQuad(),
               &m_Font),
      m_Probe(m_GLSetup, m_Texture, m_Layout, m_Navigator),
      m_Input(m_Navigator, m_Layout),
      m_Readout(m_GLSetup, m_Texture, m_Layout, m_Navigator),
      m_PinnedPoint(m_Pin, m_Readout, m_Layout),
      m_Picture(this, m_GLSetup, m_Texture),
      m_Export(
          this, [this] { return MainViewSize(); },
          [this](std::uint8_t* out) { return ReadMainView(out, false, m_Settings.SaveFrame()); },
          [this](std::uint8_t* out) { return ReadMainView(out, true, m_Settings.SaveFrame()); }),
      m_Frames(CFrameLoop::Hooks{[this] {
                                     // A comparison's figures, measured over several ticks.
                                     const bool measured = m_pCompare->Measure();
                                     if (measured) {
                                         UpdateStatus();
                                     }
                                     return measured;
                                 },
                                 [this] { m_pRenderArea->update(); }, [this] { DrawFrame(); },
                                 [this] { m_GLSetup.Swap(); }}) {
    setWindowTitle(QStringLiteral("Texelscope"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint);
    // The scalable icon follows the first frame (CWindowStart): its plugin takes a while to load.
    setWindowIcon(ControlTable::WindowIcon(false));
    setMouseTracking(true);
    setAcceptDrops(true);
    // Comes before the parts below, which take the render container or dereference the pointer,
    // options and dialogs made there.
    BuildControls();
    m_pWindowLayout = new CWindowLayout(this, m_pRenderContainer);
    // Set before Restore, so that a change of the area made by restoring also reaches
    // OnAreaChanged.
    m_pWindowLayout->changed = [this] { OnAreaChanged(); };
    m_pWindowLayout->Restore(m_Settings);
    m_pKeys = std::make_unique<CKeyCommands>(
        this,
        CKeyCommands::Parts{m_Input, *m_pPointer, m_Pin, m_PinnedPoint, m_Layout, *m_pOptions,
                            *m_pDialogs, m_pMethodButtons, m_pCurveArea, m_pKernels, m_pCompare,
                            m_pWindowLayout},
        CKeyCommands::Hooks{[this] { RequestRepaint(); }, [this] { OnBnClickedLoadImage(); },
                            [this] { OnBnClickedSaveImage(); }, [this] { CopyMainView(); },
                            [this] { OnScores(); }, [this] { OnReportCard(); }});
    new CWindowKeys(this, m_pRenderArea, [this](const CKeyMap::Command& c) { OnKeyCommand(c); });
    new CFileDialogFolders(this, &m_Settings);
    m_pFiles = std::make_unique<CPictureFiles>(
        this, m_Picture, m_Layout, m_GLSetup, m_Settings, m_Export,
        CPictureFiles::Hooks{[this] { return m_bInitialised; },
                             [this](int width, int height) { OnPictureLoaded(width, height); },
                             [this] { RequestRepaint(); },
                             [this](const NativePath& file) {
                                 // Asked at the time of a load, so a draft decode is given the
                                 // region and view size then in force.
                                 const RegionGeometry& view = m_Navigator.Geometry();
                                 return m_pDraft->Hook(file, m_Navigator.Zoom(), view.ViewWidth(),
                                                       view.ViewHeight());
                             },
                             [this] { m_pDraft->LoadEnded(); }});
    // Nothing starts here: Run is called from OnInitDialog, and the hook that sets m_bInitialised
    // opens the guards across this class.
    m_pStart = std::make_unique<CWindowStart>(
        this,
        CWindowStart::Parts{m_GLSetup, m_pRenderArea, m_Picture, m_Navigator, m_pMethodButtons,
                            m_Probe, m_Readout, m_Curve, m_Layout, m_Frames, m_Font, m_pKernels,
                            m_pCompare, *m_pOptions},
        CWindowStart::Hooks{[this] { ShowPictureName(); }, [this] { m_bInitialised = true; },
                            [this](unsigned method) { OnInterpolationType(method); },
                            [this](bool usable) { return m_Settings.MethodToRestore(usable); },
                            [this](const NativePath& file) { LoadPicture(file); }});
}

void CTexelscopeDlg::BuildControls() {
    // The layout's sizes were made for a small 8-point face; Arial's metric twin at 11 pixels
    // keeps every caption inside its control.
    QFont controlsFont(QStringLiteral("Arial"));
    controlsFont.setPixelSize(11);
    setFont(controlsFont);
    // The group's ids go straight to OnInterpolationType. The kernel panel's button joins the same
    // group further down, so its clicks arrive by this connection too.
    m_pMethodButtons = ControlTable::BuildMethodGroup(this);
    connect(m_pMethodButtons, &QButtonGroup::idClicked, this,
            [this](int id) { OnInterpolationType(static_cast<unsigned>(id)); });
    ControlTable::BuildPushButtons(this, [this](unsigned id) {
        if (id == 1009) {
            OnBnClickedLoadImage();
        } else if (id == 1014) {
            OnBnClickedSaveImage();
        } else if (id == 1011) {
            OnBnClickedAbout();
        } else {
            // The last branch takes whatever id is left, so a further push button needs a branch
            // of its own above it, or it would zoom out.
            id == 1013 ? OnBnClickedZoomIn() : OnBnClickedZoomOut();
        }
    });

    m_pRenderArea = new CRenderArea;
    // The order matters from here on: the area needs the render window, and the painter
    // dereferences the area.
    m_pArea = std::make_unique<CViewArea>(m_pRenderArea, m_GLSetup, m_Navigator, m_Layout, m_Font);
    m_pPainter = std::make_unique<CFramePainter>(m_GLSetup, m_Layout, *m_pArea, m_Texture,
                                                 m_Navigator, m_Picture);
    // The container takes ownership of the render window and gives it a place among the dialog's
    // widgets.
    m_pRenderContainer = QWidget::createWindowContainer(m_pRenderArea, this);
    m_pRenderContainer->setObjectName(ControlName(1000));
    m_pRenderContainer->setGeometry(WindowGeometry::RenderArea());
    // Mouse and wheel events of the dialog subtract this rectangle's corner, so it has to follow
    // the container's place.
    m_rcRender = m_pRenderContainer->geometry();
    m_pProbePanel = new CProbePanel(this);
    m_pProbePanel->move(WindowGeometry::ProbePanel());
    m_pStatusLine = new CStatusLine(this);
    m_pStatusLine->setGeometry(WindowGeometry::StatusLine());
    m_pPainter->Hold().SetHooks(
        m_pStatusLine, this, [this] { RequestRepaint(); }, [this] { UpdateStatus(); });
    m_pComparePanel = new CComparePanel(this);
    m_pComparePanel->setGeometry(WindowGeometry::ComparePanel());
    m_pCompare = new CCompareControl(m_pComparePanel, m_Layout, m_GLSetup, m_Settings,
                                     [this] { RequestRepaint(); });
    // ReferenceSource goes through m_pDialogs, which is made further down, so this hook must not
    // be called while the controls are being built.
    m_pReferenceEntry = std::make_unique<CReferenceEntry>(
        m_Reference, m_Layout, m_pComparePanel, *m_pCompare, m_GLSetup,
        [this] { return ReferenceSource(); }, [this] { RequestRepaint(); });
    m_pPointer = std::make_unique<CViewPointer>(*m_pCompare, m_Pin, m_Layout, m_Input, m_Probe);
    m_pKernelPanel = new CKernelPanel(this);
    m_pKernelPanel->setGeometry(WindowGeometry::KernelPanel());
    // Sharing the group makes the kernel button exclusive with the method buttons.
    m_pMethodButtons->addButton(m_pKernelPanel->Button(), int(CKernelPanel::kButtonId));
    m_pKernels = new CKernelControl(m_pKernelPanel, m_pMethodButtons, m_Layout, m_GLSetup,
                                    m_Settings, [this] { RequestRepaint(); });
    connect(m_pKernels, &CKernelControl::choiceChanged, m_pComparePanel, &CComparePanel::AddMethod);
    m_pOptions = std::make_unique<CViewOptions>(
        this, m_Layout, m_GLSetup, m_Settings, [this] { RequestRepaint(); },
        [this] { UpdateStatus(); });
    m_pDialogs = std::make_unique<CWindowDialogs>(
        this,
        CWindowDialogs::Parts{m_GLSetup, m_Texture, m_Navigator, m_Layout, m_Picture, m_Reference,
                              *m_pReferenceEntry, m_pKernels, m_pCompare},
        [this] { RequestRepaint(); });
    m_pDraft =
        new CDraftDecode(this, m_Settings, [this](const NativePath& file) { LoadPicture(file); });
    // The render area is a window of its own and gets its own events; these hooks bring them back
    // to the dialog's handlers, with positions already relative to the area.
    m_pRenderArea->onInitialize = [this] { OnInitDialog(); };
    m_pRenderArea->onPaint = [this] { RenderScene(); };
    m_pRenderArea->onMouse = [this](QPointF position, Qt::MouseButtons buttons,
                                    Qt::KeyboardModifiers modifiers) {
        HandleMouseMove(position, buttons, modifiers);
    };
    m_pRenderArea->onWheel = [this](int delta, QPointF position, Qt::KeyboardModifiers mods) {
        HandleWheel(delta, position, mods);
    };
    // No pointer is a state of its own: the status and the probe panel are refreshed at once,
    // without waiting for another move.
    m_pRenderArea->onLeave = [this] { SetPointer(std::nullopt); };
    m_pRenderArea->onContextMenu = [this](QPoint globalPosition) {
        ShowWindowMenu(globalPosition);
    };

    ControlTable::BuildCurveCaption(this);
    // RequestRepaint updates this widget as well, so none of the repaint hooks handed out above
    // may fire before this line.
    m_pCurveArea = new CCurveArea(this, &m_Curve);
    m_pCurveArea->setObjectName(ControlName(1010));
    m_pCurveArea->setGeometry(WindowGeometry::CurveArea());
}

// Runs once, when the render area's context first exists: the window has been built but is not
// shown yet.
void CTexelscopeDlg::OnInitDialog() {
    // The flag is set through a hook given to the start, so a later call does not run the start
    // again.
    if (!m_bInitialised) {
        m_rcRender = m_pRenderContainer->geometry();
        m_pStart->Run();
    }
}

// The start runs from OnInitDialog, so the path is set between construction and exec, as
// CTexelscopeApp does.
void CTexelscopeDlg::SetStartPicture(const NativePath& path) {
    // A draft decode needs the start region, which the picture's size sets.
    m_pStart->SetStartPicture(path, !m_pDraft->isChecked());
}

// The closing flag goes up first, so that a paint or status update arriving during the teardown
// returns at once. The frame loop is stopped next, then the GL objects go while their context is
// current, and the context goes last because deleting them needs it.
CTexelscopeDlg::~CTexelscopeDlg() {
    m_bClosing = true;
    m_Frames.Stop();
    // A window that was built but did not get as far as a context has nothing to make current.
    if (m_GLSetup.HasContext()) {
        m_GLSetup.MakeCurrent();
    }
    m_pReferenceEntry->Delete();
    m_Layout.DeleteViews();
    Released("views");
    m_Layout.DeleteCurrentShader();
    Released("shader");
    m_pOptions->Delete();
    m_Font.DeleteFontLists();
    Released("font");
    m_Probe.Delete();
    m_Readout.Delete();
    m_Texture.DeleteTexture();
    Released("texture");
    m_GLSetup.DeleteGL();
    Released("context");
}

// Tells the observer, where one is set, what was just released and whether the render area's own
// context was current at that moment. Another context being current counts as false, and so does
// having none.
void CTexelscopeDlg::Released(const char* what) {
    if (m_ReleaseObserver) {
        QOpenGLContext* context = m_pRenderArea ? m_pRenderArea->context() : nullptr;
        m_ReleaseObserver(what, context != nullptr && QOpenGLContext::currentContext() == context);
    }
}

void CTexelscopeDlg::RenderScene() {
    // Nothing is drawn while the start picture is on its way and the chart was left out.
    if (m_bInitialised && !m_bClosing && !m_Picture.BuiltInDeferred()) {
        m_Frames.Paint();
    }
}

// The order is the point here. The pinned cross-hair is placed for the current layout before the
// picture is drawn, the measuring parts are told of the frame while it holds the picture alone,
// and the overlays come last.
void CTexelscopeDlg::DrawFrame() {
    m_pStart->FrameDrawn();
    const bool pinMoved = m_PinnedPoint.PlaceCrossHair();
    m_pPainter->DrawPicture();
    // OnPictureLoaded only raises the flag. Naming the picture here ties the title to a drawn
    // frame, which the exit after the first frame relies on when it waits for the file name in the
    // title.
    if (m_bTitlePending) {
        m_bTitlePending = false;
        ShowPictureName();
    }
    m_pCompare->FrameDrawn(m_Navigator.Zoom(), m_Texture.Name());
    m_pDraft->FrameDrawn(m_Navigator.Zoom(), m_Navigator.Geometry().ViewWidth());
    // Read before the grid and the cross-hair go over the picture: the status and the probe
    // report what the method drew.
    m_Probe.FrameDrawn();
    // The clipped pixels are counted anew with every frame.
    if (pinMoved || m_Probe.IsStale() || m_Layout.Colour().showClipping) {
        // Without a moved pin, a stale probe or the clipping display, the status text already
        // shown is kept and the work of describing it again is saved.
        UpdateStatus();
    }
    m_pPainter->DrawOverlays();
}

void CTexelscopeDlg::OnAreaChanged() {
    // Taken over even when Sync reports no change, since the area may have moved without changing
    // size and mouse positions are measured from its corner.
    m_rcRender = m_pWindowLayout->RenderRect();
    if (m_pArea->Sync()) {
        UpdateStatus();
        RequestRepaint();
    }
}

qreal CTexelscopeDlg::ViewPixelRatio() const {
    return m_pRenderArea->devicePixelRatio();
}

// Every change of what is shown ends here. The frame loop is told that its frame is out of date
// before the paint is asked for, and the curve area, a separate widget, needs its own update.
void CTexelscopeDlg::RequestRepaint() {
    m_Frames.MarkStale();
    m_pRenderArea->update();
    m_pCurveArea->update();
}

// Choices made before the start are dropped; the start calls this itself through its hook to set
// the first method.
void CTexelscopeDlg::OnInterpolationType(unsigned buttonId) {
    if (!m_bInitialised) {
        return;
    }
    // Made current ahead of both branches, since this runs from a button or key and not from a
    // paint, where a context would already be current.
    m_GLSetup.MakeCurrent();
    // The kernel control is asked first and returns false for an id it does not take, which then
    // goes to the layout. The id is stored in both cases, so that the next start can restore it.
    if (!m_pKernels->Choose(buttonId)) {
        m_Layout.OnInterpolationType(buttonId);
    }
    m_Settings.SetMethod(buttonId);
    RequestRepaint();
}

CPrefilterBox* CTexelscopeDlg::Prefilter() const {
    return m_pOptions->Prefilter();
}

void CTexelscopeDlg::OnBnClickedAbout() {
    m_pDialogs->About();
}

void CTexelscopeDlg::OnScores() {
    if (m_bInitialised) {
        m_pDialogs->Scores();
    }
}

void CTexelscopeDlg::OnReportCard() {
    if (m_bInitialised) {
        m_pDialogs->ReportCard();
    }
}

// Needs no start check: the navigator takes the step, and RenderScene skips the drawing until the
// window is initialised.
void CTexelscopeDlg::Zoom(float step) {
    m_Navigator.ZoomBy(step);
    RequestRepaint();
}

void CTexelscopeDlg::SetZoomWindow(const ZoomWindow& zoom) {
    m_Navigator.SetZoomWindow(zoom);
    RequestRepaint();
}

void CTexelscopeDlg::SetRegion(double x, double y, float width) {
    m_Navigator.SetRegion(x, y, width);
    RequestRepaint();
}

// The position is in the render area's own coordinates; ToFrame turns it into frame pixels before
// the pointer logic sees it. Presses, drags and plain moves all come through here, and the outcome
// says whether the picture, the status alone or nothing has to be refreshed.
void CTexelscopeDlg::HandleMouseMove(QPointF position, Qt::MouseButtons buttons,
                                     Qt::KeyboardModifiers mods) {
    const CViewPointer::Outcome outcome =
        m_pPointer->Move(m_pArea->ToFrame(position), buttons, mods, m_pArea->FrameSize());
    m_PinnedPoint.Keep();  // a probe pinned now takes its picture point from this layout
    if (outcome.cursor) {
        SetCursorShape(*outcome.cursor);
    }
    // A repaint leaves the status to DrawFrame, which refreshes it once the new frame can be read.
    if (outcome.follow == CViewPointer::Follow::Repaint) {
        RequestRepaint();
    } else if (outcome.follow == CViewPointer::Follow::Status) {
        UpdateStatus();
    }
}

void CTexelscopeDlg::SetCursorShape(Qt::CursorShape shape) {
    // The render area is a window of its own and keeps a cursor of its own.
    setCursor(shape);
    m_pRenderArea->setCursor(shape);
}

// With the area's corner at (10, 20), an event at (110, 70) becomes (100, 50). Events beside the
// area give negative or too large positions, so the handlers must cope with points outside it.
void CTexelscopeDlg::mouseMoveEvent(QMouseEvent* event) {
    HandleMouseMove(event->position() - QPointF(m_rcRender.topLeft()), event->buttons(),
                    event->modifiers());
}

void CTexelscopeDlg::mousePressEvent(QMouseEvent* event) {
    // A press is a move with the new buttons: a drag can start without waiting for motion.
    HandleMouseMove(event->position() - QPointF(m_rcRender.topLeft()), event->buttons(),
                    event->modifiers());
}

void CTexelscopeDlg::wheelEvent(QWheelEvent* event) {
    HandleWheel(CRenderArea::WheelDelta(*event), event->position() - QPointF(m_rcRender.topLeft()),
                event->modifiers());
    // Accepted even when the zoom did not change, so that the event does not travel on to a
    // parent.
    event->accept();
}

void CTexelscopeDlg::HandleWheel(int delta, QPointF position, Qt::KeyboardModifiers mods) {
    if (m_Input.Wheel(delta, m_pArea->ToFrame(position), mods)) {
        RequestRepaint();
    }
}

void CTexelscopeDlg::OnKeyCommand(const CKeyMap::Command& command) {
    m_pKeys->Run(command);
}

// An empty value means that the pointer is over no view; the status is told either way.
void CTexelscopeDlg::SetPointer(std::optional<QPoint> pointer) {
    m_pPointer->Set(pointer);
    UpdateStatus();
}

// The probe fills a fresh StatusInfo, then the comparison, the options and the draft add their
// parts to it before the line is shown. The probe must come first, as it returns the whole struct
// and would overwrite what the others had set.
void CTexelscopeDlg::UpdateStatus() {
    if (m_bInitialised && !m_bClosing) {
        // The status may be told before the next frame: the pin first keeps its point.
        if (m_PinnedPoint.Keep()) {
            // This only asks for a later frame; the status below is still told from the last one.
            RequestRepaint();
        }
        StatusInfo info = m_Probe.Describe();
        m_pCompare->Describe(info, m_pPointer->Pointer());
        m_pOptions->Describe(info);
        m_pDraft->Describe(info);
        m_pStatusLine->Show(info);
        m_CurveTile.Follow(m_pPointer->Pointer(), *m_pCurveArea);
        // The pinned pixel, else the one under the pointer.
        const std::optional<QPoint> pixel = m_Pin.Pinned() ? m_Pin.Pinned() : m_pPointer->Pointer();
        m_pProbePanel->ShowReadout(
            m_pDraft->Marked(pixel ? m_Readout.Read(*pixel) : CProbeReadout::Result{}),
            m_Pin.IsPinned());
    }
}

QString CTexelscopeDlg::StatusText() const {
    return m_pStatusLine->text();
}

void CTexelscopeDlg::ShowPictureName() {
    setWindowTitle(
        CStatusText::WindowTitle(m_Picture.Name(), m_Picture.Width(), m_Picture.Height()));
}

// Closing a dialog hides it, so the layout is stored here while the widgets are still intact and
// not in the destructor.
void CTexelscopeDlg::hideEvent(QHideEvent* event) {
    m_pWindowLayout->Store(m_Settings);
    QDialog::hideEvent(event);
}

void CTexelscopeDlg::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        return;  // no default button: Enter must not close the window by accident
    }
    // Release reports whether there was a pin to let go. If so the key is used up; a second Escape
    // then reaches QDialog, which closes the window.
    if (event->key() == Qt::Key_Escape && m_Pin.Release()) {
        RequestRepaint();  // Escape closes the window only while no probe is pinned
        return;
    }
    QDialog::keyPressEvent(event);
}

void CTexelscopeDlg::contextMenuEvent(QContextMenuEvent* event) {
    ShowWindowMenu(event->globalPos());
}

CResizedSaver::Source CTexelscopeDlg::ResizeSource() {
    return m_pDialogs->ResizeSource();
}

CResizedSaver::Source CTexelscopeDlg::ReferenceSource() {
    return m_pDialogs->ReferenceSource();
}

// Passes on whether the start has run, so the menu can be opened at any time and still know what
// is ready.
void CTexelscopeDlg::ShowWindowMenu(QPoint globalPosition) {
    m_pDialogs->ShowMenu(globalPosition, m_bInitialised);
}

QString CTexelscopeDlg::ShaderFailures() const {
    return m_Layout.ShaderFailures();
}

void CTexelscopeDlg::changeEvent(QEvent* event) {
    // The event also comes when the window loses activation; the check limits the repaint to
    // gaining it.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        RequestRepaint();
    }
    QDialog::changeEvent(event);
}

void CTexelscopeDlg::focusInEvent(QFocusEvent* event) {
    QDialog::focusInEvent(event);
    RequestRepaint();
}

void CTexelscopeDlg::dragEnterEvent(QDragEnterEvent* event) {
    // Qt sends no drop for a drag that was not accepted on entering, so this test decides what can
    // reach dropEvent at all.
    if (CPictureFiles::Accepts(event->mimeData())) {
        event->acceptProposedAction();
    }
}

void CTexelscopeDlg::dropEvent(QDropEvent* event) {
    // The action is accepted only when Drop reports success, so the source of the drag learns that
    // a refused file was not taken.
    if (m_pFiles->Drop(event->mimeData())) {
        event->acceptProposedAction();
    }
}

void CTexelscopeDlg::OnBnClickedLoadImage() {
    m_pFiles->ChooseAndLoad();
}

bool CTexelscopeDlg::LoadPicture(const QString& path) {
    return m_pFiles->Load(NativePath::FromString(path));
}

bool CTexelscopeDlg::LoadPicture(const NativePath& file) {
    return m_pFiles->Load(file);
}

// Called by the file part with the new size. The draft is told first, then the navigator takes the
// size its region is measured in, and the reference of the previous picture is dropped before the
// layout is set up for the new one. The alpha setting is read from m_Picture, which must hold the
// new picture by now.
void CTexelscopeDlg::OnPictureLoaded(int width, int height) {
    m_pDraft->Loaded(width, height);
    m_Navigator.SetPicture(width, height);
    m_pReferenceEntry->Drop();
    m_Layout.OnPictureLoaded(width, height);
    m_Layout.SetPictureAlpha(PixelLayouts::HasAlpha(m_Picture.Layout()));
    RequestRepaint();
    m_bTitlePending = true;  // named once a frame shows it
}

// Returns false before the start without touching the buffer. The caller supplies room for the
// whole main view, with wide asking for the wider samples though the pointer is to bytes.
bool CTexelscopeDlg::ReadMainView(std::uint8_t* out, bool wide, bool frame) {
    return m_bInitialised && m_pPainter->ReadMainView(out, wide, frame);
}

void CTexelscopeDlg::OnBnClickedSaveImage() {
    m_pFiles->ChooseAndSave();
}
