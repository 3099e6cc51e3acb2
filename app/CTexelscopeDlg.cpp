#include "CTexelscopeDlg.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QContextMenuEvent>
#include <QOpenGLContext>
#include <QRadioButton>
#include <QTimer>

#include "CAboutDlg.h"
#include "CCompareControl.h"
#include "CComparePanel.h"
#include "CCurveArea.h"
#include "CFileDialogFolders.h"
#include "CFrameBuffer.h"
#include "CGoToDialog.h"
#include "CIdentifyDialog.h"
#include "CKernelControl.h"
#include "CKernelPanel.h"
#include "CKeysHelpDlg.h"
#include "CMainViewExport.h"
#include "CPictureFileDialogs.h"
#include "CPictureLoader.h"
#include "CProbePanel.h"
#include "CRenderArea.h"
#include "CRenderView.h"
#include "CReportCardDialog.h"
#include "CScoresDialog.h"
#include "CShaderSupport.h"
#include "CStatusLine.h"
#include "CViewOptions.h"
#include "CViewPointer.h"
#include "CWindowKeys.h"
#include "CWindowLayout.h"
#include "CWindowMenu.h"
#include "ControlTable.h"
#include "Notice.h"
#include "ViewLayoutHooks.h"
#include "WindowGeometry.h"

using ControlTable::ControlName;

CTexelscopeDlg::CTexelscopeDlg(QWidget* parent)
    : QDialog(parent),
      m_Layout(ViewLayoutHooks(m_GLSetup, m_Texture, m_Curve), &m_Texture, &m_Navigator.ZoomQuad(),
               &m_Font),
      m_Probe(m_GLSetup, m_Texture, m_Layout, m_Navigator),
      m_Input(m_Navigator, m_Layout),
      m_Readout(m_GLSetup, m_Texture, m_Layout, m_Navigator),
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
    setWindowIcon(ControlTable::WindowIcon());
    setMouseTracking(true);
    setAcceptDrops(true);
    BuildControls();
    m_pWindowLayout = new CWindowLayout(this, m_pRenderContainer);
    m_pWindowLayout->changed = [this] { OnAreaChanged(); };
    m_pWindowLayout->Restore(m_Settings.FittingSize(m_pWindowLayout->MinimumSize()));
    new CWindowKeys(this, m_pRenderArea, [this](const CKeyMap::Command& c) { OnKeyCommand(c); });
    new CFileDialogFolders(this, &m_Settings);
    if (const std::optional<QPoint> position = m_Settings.ReachablePosition(size())) {
        move(*position);
    }
}

void CTexelscopeDlg::BuildControls() {
    // The layout's sizes were made for a small 8-point face; Arial's metric twin at 11 pixels
    // keeps every caption inside its control.
    QFont controlsFont(QStringLiteral("Arial"));
    controlsFont.setPixelSize(11);
    setFont(controlsFont);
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
            id == 1013 ? OnBnClickedZoomIn() : OnBnClickedZoomOut();
        }
    });

    m_pRenderArea = new CRenderArea;
    m_pArea = std::make_unique<CViewArea>(m_pRenderArea, m_GLSetup, m_Navigator, m_Layout, m_Font);
    m_pRenderContainer = QWidget::createWindowContainer(m_pRenderArea, this);
    m_pRenderContainer->setObjectName(ControlName(1000));
    m_pRenderContainer->setGeometry(WindowGeometry::RenderArea());
    m_rcRender = m_pRenderContainer->geometry();
    m_pProbePanel = new CProbePanel(this);
    m_pProbePanel->move(WindowGeometry::ProbePanel());
    m_pStatusLine = new CStatusLine(this);
    m_pStatusLine->setGeometry(WindowGeometry::StatusLine());
    m_pComparePanel = new CComparePanel(this);
    m_pComparePanel->setGeometry(WindowGeometry::ComparePanel());
    m_pCompare = new CCompareControl(m_pComparePanel, m_Layout, m_GLSetup, m_Settings,
                                     [this] { RequestRepaint(); });
    m_pReferenceEntry = std::make_unique<CReferenceEntry>(
        m_Reference, m_Layout, m_pComparePanel, *m_pCompare, m_GLSetup,
        [this] { return ReferenceSource(); }, [this] { RequestRepaint(); });
    m_pPointer = std::make_unique<CViewPointer>(*m_pCompare, m_Pin, m_Layout, m_Input, m_Probe);
    m_pKernelPanel = new CKernelPanel(this);
    m_pKernelPanel->setGeometry(WindowGeometry::KernelPanel());
    m_pMethodButtons->addButton(m_pKernelPanel->Button(), int(CKernelPanel::kButtonId));
    m_pKernels = new CKernelControl(m_pKernelPanel, m_pMethodButtons, m_Layout, m_GLSetup,
                                    m_Settings, [this] { RequestRepaint(); });
    connect(m_pKernels, &CKernelControl::choiceChanged, m_pComparePanel, &CComparePanel::AddMethod);
    m_pOptions = std::make_unique<CViewOptions>(
        this, m_Layout, m_GLSetup, m_Settings, [this] { RequestRepaint(); },
        [this] { UpdateStatus(); });
    m_pRenderArea->onInitialize = [this] { OnInitDialog(); };
    m_pRenderArea->onPaint = [this] { RenderScene(); };
    m_pRenderArea->onMouse = [this](QPointF position, Qt::MouseButtons buttons,
                                    Qt::KeyboardModifiers modifiers) {
        HandleMouseMove(position, buttons, modifiers);
    };
    m_pRenderArea->onWheel = [this](int delta, QPointF position, Qt::KeyboardModifiers mods) {
        HandleWheel(delta, position, mods);
    };
    m_pRenderArea->onLeave = [this] { SetPointer(std::nullopt); };
    m_pRenderArea->onContextMenu = [this](QPoint globalPosition) {
        ShowWindowMenu(globalPosition);
    };

    ControlTable::BuildCurveCaption(this);
    m_pCurveArea = new CCurveArea(this, &m_Curve);
    m_pCurveArea->setObjectName(ControlName(1010));
    m_pCurveArea->setGeometry(WindowGeometry::CurveArea());
}

// Runs once, when the render area's context first exists: the window has been built but is not
// shown yet.
void CTexelscopeDlg::OnInitDialog() {
    if (m_bInitialised) {
        return;
    }
    m_GLSetup.InitGL(std::make_unique<CWidgetSurface>(m_pRenderArea));

    m_Picture.LoadBuiltIn();
    m_FullQuad.SetFullQuad();
    m_Navigator.SetPicture(m_Picture.Width(), m_Picture.Height());
    m_Navigator.Reset();
    m_pMethodButtons->button(1002)->setChecked(true);
    m_Probe.Create();
    m_Readout.Create();
    ShowPictureName();

    const CShaderSupport shaders = CShaderSupport::Check(m_GLSetup);
    if (!shaders.usable) {
        // Told once the render area is up: the notice's own event loop must not run inside the
        // context's first initialisation.
        QTimer::singleShot(0, this, [this, shaders] {
            ShowNotice(this, shaders.Notice());
            for (unsigned id : ControlTable::ShaderButtons()) {
                m_pMethodButtons->button(static_cast<int>(id))->setEnabled(false);
            }
        });
    }

    m_Curve.SetCurveType(m_Layout.InterpolationType());
    m_rcRender = m_pRenderContainer->geometry();
    m_Frames.Start();
    m_Font.SetScale(ViewPixelRatio());
    m_Font.CreateFontLists();
    m_Layout.SetMagFilter(GL_LINEAR);
    m_Layout.SetImageSize(m_Picture.Width(), m_Picture.Height());
    m_Layout.CreateSingleView();
    m_bInitialised = true;
    m_pKernels->Start(shaders.usable);
    if (const unsigned method = m_Settings.MethodToRestore(shaders.usable)) {
        m_pMethodButtons->button(static_cast<int>(method))->setChecked(true);
        OnInterpolationType(method);
    }
    m_pCompare->Start(shaders.usable);
    m_pOptions->Start(shaders.usable);

    if (!m_StartPicture.bytes.isEmpty()) {
        QTimer::singleShot(0, this, [this] { LoadPicture(m_StartPicture); });
    }
}

CTexelscopeDlg::~CTexelscopeDlg() {
    m_bClosing = true;
    m_Frames.Stop();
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

void CTexelscopeDlg::Released(const char* what) {
    if (m_ReleaseObserver) {
        QOpenGLContext* context = m_pRenderArea ? m_pRenderArea->context() : nullptr;
        m_ReleaseObserver(what, context != nullptr && QOpenGLContext::currentContext() == context);
    }
}

void CTexelscopeDlg::RenderScene() {
    if (m_bInitialised && !m_bClosing) {
        m_Frames.Paint();
    }
}

void CTexelscopeDlg::DrawFrame() {
    const bool pinMoved = PlaceCrossHair();
    DrawPicture();
    if (m_bTitlePending) {
        m_bTitlePending = false;
        ShowPictureName();
    }
    m_pCompare->FrameDrawn(m_Navigator.Zoom(), m_Texture.Name());
    // Read before the grid and the cross-hair go over the picture: the status and the probe
    // report what the method drew.
    m_Probe.FrameDrawn();
    // The clipped pixels are counted anew with every frame.
    if (pinMoved || m_Probe.IsStale() || m_Layout.Colour().showClipping) {
        UpdateStatus();
    }
    m_Layout.DrawOverlays(m_pArea->Geometry(m_Picture.Width(), m_Picture.Height()));
}

void CTexelscopeDlg::DrawPicture() {
    // The screen's pixel ratio may have changed with the screen.
    m_pArea->Sync();
    m_pArea->FitFrame();
    m_GLSetup.BindFrame();
    m_Layout.DrawFrame(m_Texture, m_FullQuad, m_Navigator.Zoom(),
                       m_pArea->Geometry(m_Picture.Width(), m_Picture.Height()));
}

void CTexelscopeDlg::OnAreaChanged() {
    m_rcRender = m_pWindowLayout->RenderRect();
    if (m_pArea->Sync()) {
        UpdateStatus();
        RequestRepaint();
    }
}

qreal CTexelscopeDlg::ViewPixelRatio() const {
    return m_pRenderArea->devicePixelRatio();
}

void CTexelscopeDlg::RequestRepaint() {
    m_Frames.MarkStale();
    m_pRenderArea->update();
    m_pCurveArea->update();
}

void CTexelscopeDlg::OnInterpolationType(unsigned buttonId) {
    if (!m_bInitialised) {
        return;
    }
    m_GLSetup.MakeCurrent();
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
    CAboutDlg about(this);
    about.exec();
}

void CTexelscopeDlg::OnScores() {
    if (m_bInitialised) {
        CScoresDialog::Open(this, m_GLSetup, m_Texture, ImageWidth(), ImageHeight(),
                            m_Layout.Prefilter());
    }
}

void CTexelscopeDlg::OnReportCard() {
    if (m_bInitialised) {
        CReportCardDialog::Open(this, m_GLSetup, m_Texture, ImageWidth(), ImageHeight(),
                                [this](const MethodChoice& method) { m_pKernels->Show(method); });
    }
}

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

void CTexelscopeDlg::HandleMouseMove(QPointF position, Qt::MouseButtons buttons,
                                     Qt::KeyboardModifiers mods) {
    const CViewPointer::Outcome outcome =
        m_pPointer->Move(m_pArea->ToFrame(position), buttons, mods, m_pArea->FrameSize());
    KeepPinnedPoint();  // a probe pinned now takes its picture point from this layout
    if (outcome.cursor) {
        SetCursorShape(*outcome.cursor);
    }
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
    event->accept();
}

void CTexelscopeDlg::HandleWheel(int delta, QPointF position, Qt::KeyboardModifiers mods) {
    if (m_Input.Wheel(delta, m_pArea->ToFrame(position), mods)) {
        RequestRepaint();
    }
}

void CTexelscopeDlg::OnKeyCommand(const CKeyMap::Command& command) {
    using Action = CKeyMap::Action;
    if (m_Input.Key(command, m_pPointer->Pointer())) {
        RequestRepaint();
    } else if (command.action == Action::Help || command.action == Action::GoTo) {
        // The dialog runs its own event loop; leave the key's handling first.
        QTimer::singleShot(0, this, [this, help = command.action == Action::Help] {
            if (help) {
                CKeysHelpDlg(this).exec();
            } else if (CGoToDialog::Run(m_Navigator, this)) {
                RequestRepaint();
            }
        });
    } else if (command.action == Action::Method) {
        if (QAbstractButton* button = m_pMethodButtons->button(int(command.button))) {
            button->click();  // does nothing while disabled
        }
    } else if (command.action == Action::Load || command.action == Action::Save) {
        // The file dialog runs its own event loop; leave the key's handling first.
        QTimer::singleShot(0, this, [this, load = command.action == Action::Load] {
            load ? OnBnClickedLoadImage() : OnBnClickedSaveImage();
        });
    } else if (command.action == Action::Copy) {
        CopyMainView();
    } else if (command.action == Action::Probe) {
        m_Pin.Toggle(m_pPointer->Pointer());
        KeepPinnedPoint();
        RequestRepaint();
    } else if (command.action == Action::Grid) {
        m_Layout.SetGrid(!m_Layout.ShowsGrid());
        RequestRepaint();
    } else if (command.action == Action::CurvePlot) {
        m_pCurveArea->TogglePlot();
    } else if (command.action == Action::Scores) {
        QTimer::singleShot(0, this, [this] { OnScores(); });  // leave the key's handling first
    } else if (command.action == Action::ReportCard) {
        QTimer::singleShot(0, this, [this] { OnReportCard(); });
    } else if (command.action == Action::StepKernel) {
        m_pKernels->Step(command.step);
    } else if (command.action == Action::Tiles) {
        QTimer::singleShot(0, this, [this] { m_pKernels->ChooseTiles(this); });
    } else if (command.action == Action::HoldB) {
        m_pCompare->Hold(command.down);
    } else if (command.action == Action::FullScreen) {
        m_pWindowLayout->ToggleFullScreen();
    } else if (command.action == Action::Controls) {
        m_pWindowLayout->SetControlsShown(!m_pWindowLayout->ControlsShown());
    } else {
        m_pOptions->OnKey(command.action);
    }
}

void CTexelscopeDlg::SetPointer(std::optional<QPoint> pointer) {
    m_pPointer->Set(pointer);
    UpdateStatus();
}

bool CTexelscopeDlg::KeepPinnedPoint() {
    const int shape = (m_Layout.IsAllInOne() ? 1 : 0) | (m_Layout.IsComparing() ? 2 : 0);
    return m_Pin.KeepPicturePoint(
        shape, [this](QPoint pixel) { return m_Readout.PointOf(pixel); },
        [this](CProbePin::PicturePoint point, QPoint near) {
            return m_Readout.PixelOf(point, near);
        });
}

bool CTexelscopeDlg::PlaceCrossHair() {
    const bool moved = KeepPinnedPoint();
    const std::optional<std::pair<float, float>> point =
        m_Pin.Pinned() ? m_Readout.PointOf(*m_Pin.Pinned()) : std::nullopt;
    m_Layout.SetCrossHair(point.has_value(), point ? point->first : 0.0f,
                          point ? point->second : 0.0f);
    return moved;
}

void CTexelscopeDlg::UpdateStatus() {
    if (m_bInitialised && !m_bClosing) {
        // The status may be told before the next frame: the pin first keeps its point.
        if (KeepPinnedPoint()) {
            RequestRepaint();
        }
        StatusInfo info = m_Probe.Describe();
        m_pCompare->Describe(info, m_pPointer->Pointer());
        m_pOptions->Describe(info);
        m_pStatusLine->Show(info);
        // The pinned pixel, else the one under the pointer.
        const std::optional<QPoint> pixel = m_Pin.Pinned() ? m_Pin.Pinned() : m_pPointer->Pointer();
        m_pProbePanel->ShowReadout(pixel ? m_Readout.Read(*pixel) : CProbeReadout::Result{},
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

void CTexelscopeDlg::hideEvent(QHideEvent* event) {
    m_Settings.SetPosition(pos());
    if (!isFullScreen() && !isMaximized()) {
        m_Settings.SetSize(size());
    }
    QDialog::hideEvent(event);
}

void CTexelscopeDlg::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        return;  // no default button: Enter must not close the window by accident
    }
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
    return {m_GLSetup,
            m_Texture,
            ImageWidth(),
            ImageHeight(),
            m_Layout.Method(),
            m_Layout.Colour().linearLight,
            m_Picture.SaveBaseName() + QStringLiteral(" resized")};
}

CResizedSaver::Source CTexelscopeDlg::ReferenceSource() {
    CResizedSaver::Source source = ResizeSource();
    source.method = m_pCompare->Settings().methodA;
    return source;
}

void CTexelscopeDlg::ShowWindowMenu(QPoint globalPosition) {
    CWindowMenu::Actions actions{[this] { OnBnClickedAbout(); },
                                 [this] { OnScores(); },
                                 [this] { OnReportCard(); },
                                 [this] { m_pKernels->ChooseTiles(this); },
                                 {}};
    actions.identify = [this] { CIdentifyDialog::Open(this); };
    if (const QString failures = ShaderFailures(); !failures.isEmpty()) {
        actions.shaderMessages = [this, failures] { ShowNotice(this, failures); };
    }
    if (m_bInitialised) {
        actions.saveResized = [this] { CResizedSaver::Run(this, ResizeSource()); };
        actions.loadReference = [this] { m_pReferenceEntry->Load(this); };
    }
    if (m_bInitialised && m_Reference.Holds()) {
        actions.rank = [this] { m_Reference.Rank(this, ReferenceSource()); };
    }
    CWindowMenu::Run(this, globalPosition, actions);
}

QString CTexelscopeDlg::ShaderFailures() const {
    return m_Layout.ShaderFailures();
}

void CTexelscopeDlg::changeEvent(QEvent* event) {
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
    if (!CPictureFileDialogs::DroppedFile(event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
    }
}

void CTexelscopeDlg::dropEvent(QDropEvent* event) {
    if (const QString path = CPictureFileDialogs::DroppedFile(event->mimeData()); !path.isEmpty()) {
        event->acceptProposedAction();
        // Loading runs its own event loop; leave the drop's handling first.
        QTimer::singleShot(0, this, [this, path] { LoadPicture(path); });
    }
}

void CTexelscopeDlg::OnBnClickedLoadImage() {
    const QString path = CPictureFileDialogs::ChooseLoadPath(this);
    if (!path.isEmpty()) {
        LoadPicture(path);
    } else {
        RebuildAllInOne();
    }
}

void CTexelscopeDlg::RebuildAllInOne() {
    // No picture came: All In One's tiles are built again for the picture still shown.
    if (m_Layout.IsAllInOne()) {
        m_GLSetup.MakeCurrent();
        m_Layout.CreateAllInOneViews();
        RequestRepaint();
    }
}

bool CTexelscopeDlg::LoadPicture(const QString& path) {
    return LoadPicture(NativePath::FromString(path));
}

bool CTexelscopeDlg::LoadPicture(const NativePath& file) {
    if (!m_bInitialised) {
        return false;
    }
    const CPictureLoader::Outcome outcome = m_Picture.Load(file, [this](int width, int height) {
        m_Navigator.SetPicture(width, height);
        m_pReferenceEntry->Drop();
        m_Layout.OnPictureLoaded(width, height);
        m_Layout.SetPictureAlpha(PixelLayouts::HasAlpha(m_Picture.Layout()));
        RequestRepaint();
        m_bTitlePending = true;  // named once a frame shows it
    });
    if (outcome == CPictureLoader::Outcome::Cancelled) {
        RebuildAllInOne();
    }
    return outcome == CPictureLoader::Outcome::Loaded;
}

bool CTexelscopeDlg::ReadMainView(std::uint8_t* out, bool wide, bool frame) {
    if (!m_bInitialised || m_GLSetup.Frame() == nullptr || !m_GLSetup.MakeCurrent() ||
        (wide && m_GLSetup.Frame()->ColourFormat() != GL_RGBA16)) {
        return false;
    }
    const int width = m_Layout.MainWidth();
    const int height = m_Layout.MainHeight();
    const auto read = [this, out, wide, width, height] {
        return wide ? m_GLSetup.Frame()->ReadBgr16(0, 0, width, height, out)
                    : m_GLSetup.Frame()->ReadBgr(0, 0, width, height, out);
    };
    if (!m_Layout.HasOverlays() && frame) {
        return read();
    }
    // The grid and the cross-hair are for the eye, not for the saved or copied picture: the same
    // frame is drawn again without them (and without the frame line where it is not wanted) for
    // the read, then it is drawn as shown again.
    m_Layout.SetFrameLine(frame);
    DrawPicture();
    const bool done = read();
    if (!frame) {
        m_Layout.SetFrameLine(true);
        DrawPicture();
    }
    m_Layout.DrawOverlays(m_pArea->Geometry(m_Picture.Width(), m_Picture.Height()));
    return done;
}

void CTexelscopeDlg::OnBnClickedSaveImage() {
    bool frame = m_Settings.SaveFrame();
    const QString path =
        CPictureFileDialogs::ChooseSavePath(this, m_Picture.SaveBaseName(), &frame);
    if (!path.isEmpty()) {
        m_Settings.SetSaveFrame(frame);
        SavePicture(path);
    }
}
