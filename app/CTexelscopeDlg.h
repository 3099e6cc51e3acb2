#pragma once

#include <QDialog>
#include <QRect>
#include <functional>
#include <memory>

#include "CCurveTile.h"
#include "CFrameLoop.h"
#include "CGLFont.h"
#include "CGLSetup.h"
#include "CGLTexture.h"
#include "CImageIO.h"
#include "CInterpolationCurve.h"
#include "CKeyMap.h"
#include "CMainViewExport.h"
#include "CPictureLoader.h"
#include "CPinnedPoint.h"
#include "CProbePin.h"
#include "CProbeReadout.h"
#include "CReferenceEntry.h"
#include "CResizedSaver.h"
#include "CStatusProbe.h"
#include "CViewArea.h"
#include "CViewInput.h"
#include "CViewLayout.h"
#include "CWindowReference.h"
#include "CWindowSettings.h"
#include "ZoomNavigator.h"

class QButtonGroup;
class QPushButton;
class QRadioButton;
class CRenderArea;
class CCurveArea;
class CStatusLine;
class CProbePanel;
class CComparePanel;
class CCompareControl;
class CKernelPanel;
class CKernelControl;
class CPrefilterBox;
class CDraftDecode;
class CViewOptions;
class CViewPointer;
class CWindowDialogs;
class CWindowLayout;
class CKeyCommands;
class CPictureFiles;
class CFramePainter;
class CWindowStart;

// The main window: wiring from the controls, the mouse, the timer and painting to the classes
// that hold the state (the layout of views, the zoom navigator) and draw it.
class CTexelscopeDlg : public QDialog {
    Q_OBJECT
public:
    // Told of every release while shutting down, with whether the context was current then.
    using ReleaseObserver = std::function<void(const char* what, bool contextCurrent)>;

    explicit CTexelscopeDlg(QWidget* parent = nullptr);
    ~CTexelscopeDlg() override;

    // A picture to show instead of the built-in one once the window is up; it starts decoding
    // now, and no frame is drawn before it unless it fails to load.
    void SetStartPicture(const NativePath& path);
    void SetStartPicture(const QString& path) { SetStartPicture(NativePath::FromString(path)); }
    void SetReleaseObserver(ReleaseObserver observer) { m_ReleaseObserver = std::move(observer); }

    // Handlers, public so that the window can be driven like a user would, and tested.
    void OnInterpolationType(unsigned buttonId);
    void OnBnClickedLoadImage();
    void OnBnClickedSaveImage();
    void OnBnClickedAbout();
    // The round-trip scores of the current picture, in a dialog of their own.
    void OnScores();
    void OnReportCard();
    void OnBnClickedZoomOut() { Zoom(-1.0f); }
    void OnBnClickedZoomIn() { Zoom(1.0f); }
    // Loads a picture through the same path as "Load Image", without the file dialog.
    bool LoadPicture(const QString& path);
    // The same for a file named by its bytes, which need not be valid UTF-8.
    bool LoadPicture(const NativePath& path);
    // Saves the main view of the last frame drawn: PNG for a .png name, BMP for .bmp or none;
    // any other suffix is refused with the saving message.
    bool SavePicture(const QString& path) { return m_Export.Save(path); }

    // State, for tests and the headless comparison.
    const ZoomWindow& CurrentZoomWindow() const { return m_Navigator.Zoom(); }
    void SetZoomWindow(const ZoomWindow& zoom);
    // A region from its lower-left corner and width; the height follows from square texels.
    void SetRegion(double x, double y, float width);
    const CViewLayout& Layout() const { return m_Layout; }
    int ImageWidth() const { return m_Picture.Width(); }
    int ImageHeight() const { return m_Picture.Height(); }
    // Frames shown, and of them the ones drawn anew; a paint with nothing changed shows the
    // frame the frame buffer holds, and a redraw tick with nothing changed paints nothing.
    int FramesDrawn() const { return m_Frames.FramesDrawn(); }
    int FramesRendered() const { return m_Frames.FramesRendered(); }
    int Ticks() const { return m_Frames.Ticks(); }
    // The ticks that found nothing changed: each stands for a frame the same as the last.
    int IdleTicks() const { return m_Frames.IdleTicks(); }
    CRenderArea* RenderArea() const { return m_pRenderArea; }
    CGLSetup& GLSetup() { return m_GLSetup; }
    const CGLTexture& Texture() const { return m_Texture; }
    QRect RenderRect() const { return m_rcRender; }
    bool IsInitialised() const { return m_bInitialised; }
    // Reads the main view (MainViewSize(), 800 x 600 at the first size; bottom-up BGR rows) of the
    // last frame drawn, without the texel grid or the probe's cross-hair.
    // `wide`: as 16-bit rows (RowSize(width, Bgr16) bytes), false unless the views are 16-bit.
    // `frame`: with the views' frame line; without it the method draws those pixels too.
    bool ReadMainView(std::uint8_t* out, bool wide = false, bool frame = true);
    QSize MainViewSize() const { return {m_Layout.MainWidth(), m_Layout.MainHeight()}; }
    // The main view's frame pixels per window pixel (the screen's device pixel ratio).
    qreal ViewPixelRatio() const;
    CWindowLayout* WindowLayout() const { return m_pWindowLayout; }
    // Puts the main view of the last frame on the clipboard as a picture.
    bool CopyMainView() { return m_Export.Copy(); }
    // What a key does, as the window-wide keys do it.
    void OnKeyCommand(const CKeyMap::Command& command);
    CWindowSettings& Settings() { return m_Settings; }
    QString StatusText() const;
    const CProbePanel* ProbePanel() const { return m_pProbePanel; }
    CComparePanel* ComparePanel() const { return m_pComparePanel; }
    CCompareControl* Compare() const { return m_pCompare; }
    CKernelControl* Kernels() const { return m_pKernels; }
    CPrefilterBox* Prefilter() const;
    const CInterpolationCurve& Curve() const { return m_Curve; }
    bool IsProbePinned() const { return m_Pin.IsPinned(); }
    // The messages of programs that did not build, for the user to read.
    QString ShaderFailures() const;
    // The picture shown and the view's method and light, for "Save Resized...".
    CResizedSaver::Source ResizeSource();
    // The same with Compare's method A, which the reference is measured against.
    CResizedSaver::Source ReferenceSource();
    CWindowReference& Reference() { return m_Reference; }
    CReferenceEntry& ReferenceEntry() { return *m_pReferenceEntry; }

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void BuildControls();
    void OnInitDialog();
    void RenderScene();
    void DrawFrame();
    void RequestRepaint();
    void Zoom(float step);
    // A mouse move at a position relative to the render area.
    void HandleMouseMove(QPointF position, Qt::MouseButtons buttons, Qt::KeyboardModifiers mods);
    void HandleWheel(int delta, QPointF position, Qt::KeyboardModifiers mods);
    void SetPointer(std::optional<QPoint> pointer);
    void SetCursorShape(Qt::CursorShape shape);
    void UpdateStatus();
    void ShowPictureName();
    void ShowWindowMenu(QPoint globalPosition);
    void OnPictureLoaded(int width, int height);
    // The render area moved or changed size.
    void OnAreaChanged();
    void Released(const char* what);

    CGLSetup m_GLSetup;
    CGLTexture m_Texture;
    ZoomNavigator m_Navigator;
    CInterpolationCurve m_Curve;
    QRect m_rcRender;
    CGLFont m_Font;
    CViewLayout m_Layout;
    CWindowSettings m_Settings;
    CStatusProbe m_Probe;
    CViewInput m_Input;
    CProbePin m_Pin;
    CProbeReadout m_Readout;
    CPinnedPoint m_PinnedPoint;
    CPictureLoader m_Picture;
    CMainViewExport m_Export;
    CWindowReference m_Reference;
    std::unique_ptr<CReferenceEntry> m_pReferenceEntry;
    CFrameLoop m_Frames;
    std::unique_ptr<CViewArea> m_pArea;
    std::unique_ptr<CFramePainter> m_pPainter;
    std::unique_ptr<CViewPointer> m_pPointer;
    CCurveTile m_CurveTile{m_Layout, m_Curve};

    CRenderArea* m_pRenderArea = nullptr;
    QWidget* m_pRenderContainer = nullptr;
    CCurveArea* m_pCurveArea = nullptr;
    QButtonGroup* m_pMethodButtons = nullptr;
    CStatusLine* m_pStatusLine = nullptr;
    CProbePanel* m_pProbePanel = nullptr;
    CComparePanel* m_pComparePanel = nullptr;
    CCompareControl* m_pCompare = nullptr;
    CKernelPanel* m_pKernelPanel = nullptr;
    CKernelControl* m_pKernels = nullptr;
    CWindowLayout* m_pWindowLayout = nullptr;
    std::unique_ptr<CViewOptions> m_pOptions;
    std::unique_ptr<CWindowDialogs> m_pDialogs;
    std::unique_ptr<CKeyCommands> m_pKeys;
    std::unique_ptr<CPictureFiles> m_pFiles;
    std::unique_ptr<CWindowStart> m_pStart;
    CDraftDecode* m_pDraft = nullptr;
    bool m_bInitialised = false;
    bool m_bClosing = false;
    bool m_bTitlePending = false;
    ReleaseObserver m_ReleaseObserver;
};
