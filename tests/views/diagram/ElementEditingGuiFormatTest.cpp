// Formatting and composition driven as a person drives them: the bold
// button of the program's format toolbar clicked over two selected text
// frames, and compose chosen from the selection's context menu, with the
// undo history after each step.
#include "document/UndoStore.h"
#include "foundation/files/TempFiles.h"
#include "framework/core/MessageBoxCore.h"
#include "model/richtext/RichTextBox.h"
#include "model/settings/ProgramSettings.h"
#include "model/style/StyleTable.h"
#include "resources/Program/ProgramMenus.h"
#include "tests/support/Japanese.h"
#include "tests/support/PopupMenus.h"
#include "tests/views/diagram/DiagramHarness.h"
#include "ui/bars/OlvoToolBar.h"
#include "views/diagram/DiagramElementServices.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace element_editing_gui_format_test
{

namespace
{

constexpr UINT kFormatToolBar = 531;
constexpr UINT kBold = 32987;
constexpr UINT kCompose = 32837;
constexpr UINT kUncompose = 32891;

// The harness of the view's tests, set up and taken down around one case.
class FormatRig : public DiagramHarness
{
public:
    FormatRig()
    {
        SetUp();
        StartAsTheProgram();
    }
    ~FormatRig() override
    {
        m_pBar.reset();
        CUndoStore::WaitForWriters();
        TearDown();
    }
    void TestBody() override {}
    using DiagramHarness::LastUndo;
    using DiagramHarness::UndoNames;

    CDiagramView& Open()
    {
        CDiagramView& view = OpenDiagram();
        m_doc->SetPercentage(100);
        m_doc->SetGrid(0, 0, 0, 0, RGB(192, 192, 192));
        view.RedrawAll();
        PumpPending();
        return view;
    }
    COlvoObject* Add(int nKind, const CRect& rc) { return AddElement(nKind, rc); }
    CPoint At(CPoint ptDoc) { return ClientOf(ptDoc); }
    CPoint CentreOf(COlvoObject* p) { return ClientOf(p->GetRect(100, true, false, false, true).CenterPoint()); }
    void Click(CPoint pt, Qt::KeyboardModifiers mods = Qt::NoModifier) { ClickWith(pt, mods); }
    void RightClick(CPoint pt) { ClickWith(pt, Qt::NoModifier, Qt::RightButton); }
    std::vector<COlvoObject*> Selected()
    {
        std::vector<COlvoObject*> out;
        for (COlvoObject* p = m_doc->GetCurrentPage()->GetFirstObject(); p != nullptr; p = p->GetNext())
        {
            if (p->IsSelected())
                out.push_back(p);
        }
        return out;
    }
    // The program's format toolbar across the top of the main frame.
    COlvoToolBar& FormatBar()
    {
        m_pBar = std::make_unique<COlvoToolBar>();
        EXPECT_TRUE(m_pBar->CreateEx(m_pMain, WS_CHILD | WS_VISIBLE | CBRS_TOOLTIPS | CBRS_ALIGN_TOP, TBSTYLE_FLAT));
        EXPECT_TRUE(m_pBar->LoadToolBar(kFormatToolBar));
        const CSize size = m_pBar->CalcDynamicLayout(-1, LM_HORZ | LM_HORZDOCK | LM_COMMIT);
        m_pBar->MoveWindow(0, 0, std::max<int>(size.cx, 200), size.cy);
        PumpPending();
        return *m_pBar;
    }
    // A click on the button of the command, where a person clicks it.
    void ClickButton(COlvoToolBar& bar, UINT nID)
    {
        const int nIndex = bar.CommandToIndex(nID);
        ASSERT_GE(nIndex, 0);
        CRect rc;
        bar.GetItemRect(nIndex, &rc);
        bar.ClientToScreen(&rc);
        CRect rcWindow;
        bar.GetWindowRect(&rcWindow);
        rc.OffsetRect(-rcWindow.left, -rcWindow.top);
        MouseClick(bar.GetWidget(), QPoint(rc.CenterPoint().x, rc.CenterPoint().y));
        PumpPending();
    }
    QImage Screen() { return Shown(); }
    // A command as the main frame's menu sends it.
    void Command(UINT nID)
    {
        m_pMain->SendMessage(WM_COMMAND, nID, 0);
        PumpPending();
    }
    CDiagramView& View() { return *m_pDiagram; }
    COlvoDoc& Doc() { return *m_doc; }

private:
    std::unique_ptr<COlvoToolBar> m_pBar;
};

// Stand-ins for the dialogs the picture and style commands open: they
// answer as a person would have and keep what they were shown.
class CFormatDialogs : public CDecliningDialogs
{
public:
    int RunTextStyleDialog(CDiagramView&, CStyleTable&, CString& strName) override
    {
        shownStyleName = strName;
        strName = styleAnswer;
        return nStyleResult;
    }
    bool RunPictureImportDialog(CDiagramView&, CString& strPath, bool& bLink) override
    {
        strPath = picturePath;
        bLink = false;
        return true;
    }
    CString picturePath;
    CString styleAnswer;
    int nStyleResult = IDCANCEL;
    CString shownStyleName;
};

// A 24-bit BMP file of w x h grey pixels.
std::string WriteBmp(const std::filesystem::path& path, int w, int h)
{
    const int nRow = (w * 3 + 3) & ~3;
    std::vector<unsigned char> b;
    auto put = [&b](unsigned v, int n) {
        for (int i = 0; i < n; ++i)
            b.push_back(static_cast<unsigned char>(v >> (8 * i)));
    };
    put('B' | ('M' << 8), 2);
    put(static_cast<unsigned>(54 + nRow * h), 4);
    put(0, 4);
    put(54, 4);
    for (unsigned v : {40u, static_cast<unsigned>(w), static_cast<unsigned>(h)})
        put(v, 4);
    put(1, 2);
    put(24, 2);
    for (int i = 0; i < 6; ++i)
        put(0, 4);
    b.insert(b.end(), static_cast<size_t>(nRow * h), 0x80);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    return path.string();
}

// The item of the command in the menu or one of its submenus.
QAction* FindAction(QMenu* pMenu, UINT nID, int nDepth = 0)
{
    if (pMenu == nullptr || nDepth > 8)
        return nullptr;
    for (QAction* a : pMenu->actions())
    {
        if (a->data().isValid() && a->data().toUInt() == nID)
            return a;
        if (QAction* pFound = FindAction(a->menu(), nID, nDepth + 1))
            return pFound;
    }
    return nullptr;
}

} // namespace

TEST(ElementEditingGui, BoldFromTheFormatToolBar)
{
    FormatRig rig;
    rig.Open();
    COlvoObject* a = rig.Add(ElementKind::TextBox, CRect(100, 100, 220, 130));
    COlvoObject* b = rig.Add(ElementKind::TextBox, CRect(100, 200, 220, 230));
    COlvoObject* pOther = rig.Add(ElementKind::TextBox, CRect(400, 100, 520, 130));
    a->SetText("abc");
    b->SetText("def");
    rig.View().RedrawAll();
    rig.Click(rig.CentreOf(a));
    rig.Click(rig.CentreOf(b), Qt::ShiftModifier);
    ASSERT_EQ(rig.Selected(), (std::vector<COlvoObject*>{a, b}));
    COlvoToolBar& bar = rig.FormatBar();

    rig.ClickButton(bar, kBold);
    EXPECT_EQ(a->GetStyle()->Effect & 1, 1u);
    EXPECT_EQ(b->GetStyle()->Effect & 1, 1u);
    EXPECT_EQ(pOther->GetStyle()->Effect & 1, 0u);
    EXPECT_EQ(rig.UndoNames(), std::vector<std::string>{"属性変更"});
    EXPECT_TRUE(rig.Doc().IsModified());
    SaveShot(rig.Screen(), "element-editing-bold");

    // A second click takes it off again, a step of its own.
    rig.ClickButton(bar, kBold);
    EXPECT_EQ(a->GetStyle()->Effect & 1, 0u);
    EXPECT_EQ(b->GetStyle()->Effect & 1, 0u);
    EXPECT_EQ(rig.UndoNames(), (std::vector<std::string>{"属性変更", "属性変更"}));
}

TEST(ElementEditingGui, ComposeFromTheContextMenuAndUncompose)
{
    FormatRig rig;
    rig.Open();
    COlvoObject* a = rig.Add(ElementKind::Rectangle, CRect(100, 100, 180, 160));
    COlvoObject* b = rig.Add(ElementKind::Ellipse, CRect(250, 100, 330, 160));
    rig.View().RedrawAll();
    rig.Click(rig.CentreOf(a));
    rig.Click(rig.CentreOf(b), Qt::ShiftModifier);
    ASSERT_EQ(rig.Selected(), (std::vector<COlvoObject*>{a, b}));
    const CRect rcB = b->GetRect(100, true, false, false, false);

    bool bFound = false;
    WhenPopupShown([&bFound](QMenu* pMenu) {
        QAction* pAction = FindAction(pMenu, kCompose);
        bFound = pAction != nullptr && pAction->isEnabled();
        if (bFound)
            pAction->trigger();
        pMenu->close();
    });
    rig.RightClick(rig.CentreOf(b));
    ASSERT_TRUE(bFound);
    EXPECT_EQ(a->GetCombineNext(true), b);
    EXPECT_EQ(b->GetCombineHead(true), a);
    EXPECT_EQ(rig.Selected(), std::vector<COlvoObject*>{a});
    EXPECT_EQ(rig.View().GetSelectedCount(), 1);
    EXPECT_EQ(rig.View().GetCurrentObject(), a);
    EXPECT_EQ(b->GetRect(100, true, false, false, false), rcB);
    EXPECT_EQ(rig.UndoNames(), std::vector<std::string>{"合成"});

    // Taken apart from the main frame's menu command: both selected again.
    rig.Command(kUncompose);
    EXPECT_FALSE(a->IsCombined());
    EXPECT_FALSE(b->IsCombined());
    EXPECT_EQ(rig.Selected(), (std::vector<COlvoObject*>{a, b}));
    EXPECT_EQ(rig.View().GetSelectedCount(), 2);
    EXPECT_EQ(rig.UndoNames(), (std::vector<std::string>{"合成解除", "合成"}));
}

TEST(ElementEditingGui, PictureFromAFileAndAStyleThroughTheirDialogs)
{
    FormatRig rig;
    CDiagramView& view = rig.Open();
    CFormatDialogs dialogs;
    CDiagramView::SetDialogs(&dialogs);
    struct Restore
    {
        ~Restore() { CDiagramView::SetDialogs(nullptr); }
    } restore;
    std::vector<std::string> messages;
    MessageBoxHook previous = SetMessageBoxHook([&](const CString& text, const CString&, UINT) {
        messages.push_back(text.GetString());
        return IDOK;
    });

    // A file that is not there: the library's message, nothing on the page.
    const std::filesystem::path folder(GetTempFolder().GetString());
    dialogs.picturePath = (folder / "missing.bmp").string().c_str();
    rig.Command(33006);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], std::string(J("指定されたファイルが見つかりませんでした。")));
    EXPECT_EQ(rig.Doc().GetCurrentPage()->GetFirstObject(), nullptr);
    EXPECT_TRUE(rig.UndoNames().empty());

    // A picture: a frame of its size in the middle of what the window shows.
    dialogs.picturePath = WriteBmp(folder / "picture.bmp", 40, 30).c_str();
    rig.Command(33006);
    EXPECT_EQ(messages.size(), 1u);
    COlvoObject* pFrame = rig.Doc().GetCurrentPage()->GetFirstObject();
    ASSERT_NE(pFrame, nullptr);
    EXPECT_TRUE(pFrame->IsPictureBox(true));
    const CRect rcFrame = pFrame->GetRect(100, true, false, false, false);
    EXPECT_EQ(rcFrame.Size(), CSize(40, 30));
    CRect rcDrawing;
    view.GetDrawingRect(&rcDrawing);
    const CPoint ptMiddle = rig.At(rcFrame.CenterPoint());
    EXPECT_LE(std::abs(ptMiddle.x - rcDrawing.CenterPoint().x), 2);
    EXPECT_LE(std::abs(ptMiddle.y - rcDrawing.CenterPoint().y), 2);
    EXPECT_EQ(rig.Selected(), std::vector<COlvoObject*>{pFrame});
    EXPECT_EQ(view.GetCurrentObject(), pFrame);
    EXPECT_EQ(rig.UndoNames(), std::vector<std::string>{"図版挿入"});
    SaveShot(rig.Screen(), "element-editing-picture");

    // The style dialog: shown the selection's style name; apply gives it
    // the chosen style.
    CStyleTable& table = rig.Doc().GetStyleTable();
    ASSERT_GT(table.GetCount(), 1);
    const CString strStyle(table.GetAt(1)->Name);
    COlvoObject* pText = rig.Add(ElementKind::TextBox, CRect(500, 100, 600, 130));
    rig.View().RedrawAll();
    rig.Click(rig.CentreOf(pText));
    ASSERT_EQ(rig.Selected(), std::vector<COlvoObject*>{pText});
    const char* pszShown = pText->GetStyleName();
    dialogs.styleAnswer = strStyle;
    dialogs.nStyleResult = IDCANCEL;
    rig.Command(32996);
    EXPECT_EQ(dialogs.shownStyleName, CString(pszShown != nullptr ? pszShown : ""));
    EXPECT_EQ(rig.UndoNames().size(), 1u);
    dialogs.nStyleResult = 12321;
    rig.Command(32996);
    EXPECT_EQ(CString(pText->GetStyleName()), strStyle);
    EXPECT_EQ(rig.UndoNames(), (std::vector<std::string>{"属性変更", "図版挿入"}));
    SetMessageBoxHook(previous);
}

// While a rich-text frame is edited in place the format commands act on the
// text selected in its box, and the element's own style and the undo
// history stay as they were.
TEST(ElementEditingGui, RichTextEditedInPlaceTakesTheFormatCommands)
{
    FormatRig rig;
    CDiagramElementServices editors;
    SetElementServices(&editors);
    struct Restore
    {
        ~Restore() { SetElementServices(nullptr); }
    } restore;
    CDiagramView& view = rig.Open();
    auto* pFrame = new COlvoObject(ElementKind::RichTextBox, &rig.Doc().GetStyleTable(), COlvoObject::DefaultCardChars,
                                   COlvoObject::DefaultCardLines, COlvoObject::DefaultHandleSize, &view);
    pFrame->SetRect(CRect(20, 20, 300, 200));
    rig.Doc().AddObject(pFrame);
    CRichTextBox* pBox = GetRichTextBox(*pFrame);
    ASSERT_NE(pBox, nullptr);
    pBox->ReplaceSel(QString("abcdef"));
    const StyleData style = *pFrame->GetStyle();
    ASSERT_EQ(pFrame->BeginInPlaceEdit(&view, 100, false, false), pBox);
    ASSERT_EQ(view.GetEditedElement(), pFrame);
    pBox->SetSel(0, 3);
    GetProgramSettings().SystemInformation.FontColor = static_cast<int>(RGB(200, 0, 0));

    rig.Command(32987);
    rig.Command(32990);
    rig.Command(32992);
    pBox->SetSel(0, 3);
    const QTextCharFormat chars = pBox->GetSelectionFormat();
    EXPECT_GT(chars.fontWeight(), QFont::Normal);
    EXPECT_EQ(chars.foreground().color(), QColor(200, 0, 0));
    EXPECT_EQ(pBox->GetParagraphFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(view.GetEditedElement(), pFrame);
    EXPECT_EQ(pFrame->GetStyle()->Effect, style.Effect);
    EXPECT_EQ(pFrame->GetStyle()->TextColor, style.TextColor);
    EXPECT_TRUE(rig.UndoNames().empty());
    pFrame->EndInPlaceEdit();
}

// Point editing from the menu, then the polygon cut at the point handle
// under a right click, chosen from that point's menu.
TEST(ElementEditingGui, CutAPolygonAtTheRightClickedPoint)
{
    FormatRig rig;
    rig.Open();
    COlvoObject* p = rig.Add(ElementKind::Polygon, CRect(0, 0, 0, 0));
    for (const CPoint& pt : {CPoint(100, 100), CPoint(300, 100), CPoint(340, 220), CPoint(200, 300), CPoint(60, 220)})
        p->AddPoint(pt.x, pt.y, -1);
    p->RecalcRectFromPoints();
    rig.View().RedrawAll();
    rig.Click(rig.At(CPoint(200, 180)));
    ASSERT_EQ(rig.Selected(), std::vector<COlvoObject*>{p});
    rig.Command(33037);
    ASSERT_TRUE(p->IsPointEditMode());

    bool bFound = false;
    WhenPopupShown([&bFound](QMenu* pMenu) {
        QAction* pAction = FindAction(pMenu, 33040);
        bFound = pAction != nullptr;
        if (bFound)
            pAction->trigger();
        pMenu->close();
    });
    rig.RightClick(rig.At(p->GetPoint(2)));
    ASSERT_TRUE(bFound);
    EXPECT_EQ(p->GetType(), ElementKind::Polyline);
    const std::vector<CPoint> points = p->GetPointsAtZoom(100, false);
    ASSERT_EQ(points.size(), 6u);
    EXPECT_EQ(points.front(), CPoint(340, 220));
    EXPECT_EQ(points.back(), CPoint(332, 212));
    EXPECT_EQ(rig.UndoNames(), (std::vector<std::string>{"編集", "編集"}));
}

} // namespace element_editing_gui_format_test
