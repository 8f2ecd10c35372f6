// What the diagram view's tests share: a real CDiagramView over a real
// document in a child frame of the recording main frame, with mouse input
// sent to the view's window as the toolkit sends it, and the elements of
// the current page at hand.
#pragma once

#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "document/UndoStore.h"
#include "foundation/files/TempFiles.h"
#include "foundation/image/BitmapDC.h"
#include "framework/gdi/WmfPlayer.h"
#include "framework/win/WndPrivate.h"
#include "model/element/OlvoObject.h"
#include "model/settings/ProgramSettings.h"
#include "resources/Program/ProgramMenus.h"
#include "tests/support/Japanese.h"
#include "tests/support/MouseInput.h"
#include "tests/views/base/ViewHarness.h"
#include "views/diagram/DiagramDialogs.h"
#include "views/diagram/DiagramView.h"

#include <QImage>
#include <QTest>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

// A screenshot for people to look at, written into the build folder.
// The META_EXTTEXTOUT texts of a metafile's records, in order.
inline std::vector<std::string> MetafileTexts(const std::vector<BYTE>& bits)
{
    std::vector<std::string> texts;
    size_t at = sizeof(METAHEADER);
    while (at + 6 <= bits.size())
    {
        DWORD words;
        WORD fn;
        std::memcpy(&words, bits.data() + at, 4);
        std::memcpy(&fn, bits.data() + at + 4, 2);
        if (words < 3 || fn == 0)
            break;
        if (fn == 0x0A32)
        {
            SHORT count;
            std::memcpy(&count, bits.data() + at + 10, 2);
            texts.emplace_back(reinterpret_cast<const char*>(bits.data() + at + 14), count);
        }
        at += words * 2;
    }
    return texts;
}

inline void SaveShot(const QImage& image, std::string name)
{
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0)
        name.resize(name.size() - 4);
    image.save(QString::fromStdString((std::filesystem::path(TIVANE_BINARY_DIR) / (name + ".png")).string()), "PNG");
}

// Stand-in dialogs that decline the dialogs every installation has; a test
// derives and answers the ones it drives.
class CDecliningDialogs : public IDiagramViewDialogs
{
public:
    bool RunTableDialog(CDiagramView&, int&, int&) override { return false; }
    bool RunGanttDialog(CDiagramView&, GanttChartRequest&) override { return false; }
    bool RunPageViewDialog(CDiagramView&, COlvoObject&) override { return false; }
};

class DiagramHarness : public ViewHarness
{
protected:
    void TearDown() override
    {
        m_pMain->pActiveView = nullptr;
        m_pDiagram = nullptr;
        ViewHarness::TearDown();
        CDiagramView::Pointer() = PointerState{};
    }

    // The diagram view in a child frame whose drawing area is about the
    // client size; it is the frame's active view.
    CDiagramView& OpenDiagram(CSize client = CSize(800, 600))
    {
        CloseView();
        CCreateContext context;
        context.m_pCurrentDoc = m_doc.get();
        context.m_pNewViewClass = RUNTIME_CLASS(CDiagramView);
        m_pChild = new CMDIChildWnd;
        EXPECT_TRUE(m_pChild->Create(nullptr, "doc", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW,
                                     CRect(0, 0, client.cx + 40, client.cy + 60), m_pMain, &context));
        m_pDiagram = dynamic_cast<CDiagramView*>(m_pChild->GetDlgItem(AFX_IDW_PANE_FIRST));
        EXPECT_NE(m_pDiagram, nullptr);
        m_pChild->SetActiveView(m_pDiagram);
        m_pMain->pActiveView = m_pDiagram;
        m_pDiagram->OnInitialUpdate();
        CRect frame;
        m_pChild->GetWindowRect(&frame);
        CRect view;
        m_pDiagram->GetClientRect(&view);
        m_pChild->SetWindowPos(nullptr, 0, 0, frame.Width() + client.cx - view.Width(),
                               frame.Height() + client.cy - view.Height(), SWP_NOMOVE | SWP_NOZORDER);
        PumpPending();
        return *m_pDiagram;
    }

    // As the program stands when a person edits: its settings at their
    // defaults, the private temporary folder there for undo snapshots (an
    // earlier test's scratch folder may have taken it) and the program's
    // menus registered.
    void StartAsTheProgram()
    {
        GetProgramSettings() = ProgramSettings();
        std::error_code ec;
        std::filesystem::create_directories(GetTempFolder().GetString(), ec);
        RegisterProgramMenus();
    }

    // An element of the kind added to the current page at a rectangle in
    // document units.
    COlvoObject* AddElement(int nKind, const CRect& rect)
    {
        auto* pElement = new COlvoObject(nKind, &m_doc->GetStyleTable(), 20, 4, 8);
        pElement->SetRect(rect);
        m_doc->AddObject(pElement);
        return pElement;
    }

    // The document's undo names, newest first, once the snapshot writers
    // are done.
    std::vector<std::string> UndoNames() const
    {
        CUndoStore::WaitForWriters();
        std::vector<std::string> out;
        for (const CString& s : m_doc->GetUndoNames())
            out.push_back(U(s));
        return out;
    }
    // The newest undo name; empty without one.
    std::string LastUndo() const
    {
        const std::vector<std::string> names = UndoNames();
        return names.empty() ? std::string() : names.front();
    }

    QWidget* ViewWidget() const { return m_pDiagram->GetWidget(); }
    void Press(CPoint pt) { MousePress(ViewWidget(), QPoint(pt.x, pt.y)); }
    void Release(CPoint pt) { MouseRelease(ViewWidget(), QPoint(pt.x, pt.y)); }
    void MoveHeld(CPoint pt) { MouseMove(ViewWidget(), QPoint(pt.x, pt.y), Qt::LeftButton); }
    void Hover(CPoint pt) { MouseMove(ViewWidget(), QPoint(pt.x, pt.y)); }
    // A press, moves in steps of at most 4 pixels and a release.
    void Drag(CPoint from, CPoint to)
    {
        Press(from);
        const int n = std::max({1, std::abs(to.x - from.x) / 4, std::abs(to.y - from.y) / 4});
        for (int i = 1; i <= n; ++i)
            MoveHeld(CPoint(from.x + (to.x - from.x) * i / n, from.y + (to.y - from.y) * i / n));
        Release(to);
        PumpPending();
    }
    // What the window shows now.
    QImage Shown()
    {
        PumpPending();
        return m_pDiagram->GetWidget()->grab().toImage();
    }

    // Mouse input with modifiers or other buttons, delivered as the toolkit
    // delivers real input, so the keyboard state follows the modifiers.
    void PressWith(CPoint pt, Qt::KeyboardModifiers mods, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mousePress(ViewWidget(), button, mods, QPoint(pt.x, pt.y));
    }
    void ReleaseWith(CPoint pt, Qt::KeyboardModifiers mods, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseRelease(ViewWidget(), button, mods, QPoint(pt.x, pt.y));
        ClearModifiers();
        PumpPending();
    }
    void ClickWith(CPoint pt, Qt::KeyboardModifiers mods, Qt::MouseButton button = Qt::LeftButton)
    {
        PressWith(pt, mods, button);
        ReleaseWith(pt, mods, button);
    }
    // The second click of a double click as the toolkit delivers it, with
    // the modifiers held.
    void DoubleClickAt(CPoint pt, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        const QPoint at(pt.x, pt.y);
        // The toolkit's modifier state first, which the keyboard state
        // follows; a release with nothing pressed does nothing.
        if (mods != Qt::NoModifier)
            QTest::mouseRelease(ViewWidget(), Qt::LeftButton, mods, at);
        QMouseEvent dbl(QEvent::MouseButtonDblClick, at, ViewWidget()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                        mods);
        QCoreApplication::sendEvent(ViewWidget(), &dbl);
        QMouseEvent up(QEvent::MouseButtonRelease, at, ViewWidget()->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                       mods);
        QCoreApplication::sendEvent(ViewWidget(), &up);
        ClearModifiers();
        PumpPending();
    }
    // Both clicks of a double click.
    void DoubleClick(CPoint pt, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        ClickWith(pt, mods);
        DoubleClickAt(pt, mods);
    }
    // A key held down (Space, Scroll Lock) until LetGo.
    void Hold(Qt::Key key) { QTest::keyPress(ViewWidget(), key); }
    void LetGo(Qt::Key key) { QTest::keyRelease(ViewWidget(), key); }
    // The toolkit's modifiers back to none.
    void ClearModifiers() { QTest::keyRelease(ViewWidget(), Qt::Key_Shift, Qt::NoModifier); }

    // A held move with modifiers, and a drag that presses without them (a
    // Shift press would toggle the selection), moves in steps of at most 4
    // pixels with them and releases with them.
    void MoveHeldWith(CPoint pt, Qt::KeyboardModifiers mods)
    {
        QMouseEvent event(QEvent::MouseMove, QPoint(pt.x, pt.y), ViewWidget()->mapToGlobal(QPoint(pt.x, pt.y)),
                          Qt::NoButton, Qt::LeftButton, mods);
        QCoreApplication::sendEvent(ViewWidget(), &event);
    }
    void DragWith(CPoint from, CPoint to, Qt::KeyboardModifiers mods)
    {
        Press(from);
        const int n = std::max({1, std::abs(to.x - from.x) / 4, std::abs(to.y - from.y) / 4});
        for (int i = 1; i <= n; ++i)
            MoveHeldWith(CPoint(from.x + (to.x - from.x) * i / n, from.y + (to.y - from.y) * i / n), mods);
        ReleaseWith(to, mods);
    }

    // The client point that shows a point of the page (document units).
    CPoint ClientOf(CPoint ptDoc)
    {
        const int z = m_pDiagram->GetZoom();
        return CPoint(ptDoc.x * z / 100, ptDoc.y * z / 100) - m_pDiagram->GetScrollPosition();
    }

    // What a full recomposition of the visible area shows: the page drawn
    // from scratch through the view's drawing path, the drawing area's size.
    QImage FreshRender()
    {
        CRect rc;
        m_pDiagram->GetDrawingRect(&rc);
        CBitmapDC dc;
        if (!dc.Create(nullptr, std::max(rc.Width(), 1), std::max(rc.Height(), 1)))
            return QImage();
        m_pDiagram->RenderFresh(&dc);
        const QImage* pPixels = dc.GetPixels();
        return pPixels != nullptr ? pPixels->convertToFormat(QImage::Format_RGB32) : QImage();
    }
    // The drawing area of what the window shows now.
    QImage ShownDrawingArea()
    {
        CRect rc;
        m_pDiagram->GetDrawingRect(&rc);
        return Shown().copy(QRect(rc.left, rc.top, rc.Width(), rc.Height())).convertToFormat(QImage::Format_RGB32);
    }

    // The drawing area of the window's own image as it stands, without a
    // paint: what a drag has drawn on it between two paints.
    QImage WindowDrawingArea()
    {
        CRect rc;
        m_pDiagram->GetDrawingRect(&rc);
        return AfxGetWndPrivate(m_pDiagram)
            ->Backing()
            .copy(QRect(rc.left, rc.top, rc.Width(), rc.Height()))
            .convertToFormat(QImage::Format_RGB32);
    }

    CDiagramView* m_pDiagram = nullptr;
};
