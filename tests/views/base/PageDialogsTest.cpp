// The page name dialogs and the page list dialog over a real document, with
// a stand-in for the view that applies the page operations to the document
// and notes them: the preset name and position, OK's rules, a name another
// page has, the name's length, the rename form's extra buttons; the list's
// buttons and their rules, a drag of the first of five thumbnails to the
// end, sizing by the grip; screenshots of the three dialogs.
#include "views/base/PageListDialog.h"
#include "views/base/PageNameDialog.h"
#include "views/base/PageOperations.h"

#include "document/OlvoDoc.h"
#include "document/UndoStore.h"
#include "framework/win/Button.h"
#include "framework/win/Edit.h"
#include "framework/win/SystemMetrics.h"
#include "model/render/ElementPaint.h"
#include "resources/Program/PageDialogs.h"
#include "resources/Program/ProgramDialogs.h"
#include "resources/Program/ProgramResources.h"
#include "tests/support/Japanese.h"
#include "tests/support/KeyInput.h"
#include "tests/support/ModalDialog.h"
#include "tests/support/MouseInput.h"
#include "tests/support/ProgramDocumentTest.h"
#include "views/presentation/ThumbnailStrip.h"

#include <QInputMethodEvent>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace page_dialogs_test
{

namespace
{

// Does to the document what the view would, and notes each call.
class CPagesStandIn : public IPageOperations
{
public:
    explicit CPagesStandIn(COlvoDoc& doc) : m_doc(doc) {}

    std::vector<std::string> calls;

    COlvoDoc* GetPageDocument() override { return &m_doc; }
    CWnd* GetPageWindow() override { return nullptr; }
    BOOL IsPageNameUnique(LPCSTR lpszName, int nExcept) override
    {
        return IsPageNameUniqueIn(m_doc, lpszName, nExcept);
    }
    CString GetNewPageName() override { return MakeNewPageName(m_doc, m_doc.GetPageCount() + 1); }
    void InsertPage(int nIndex, LPCSTR lpszName) override
    {
        calls.push_back("insert " + std::to_string(nIndex) + " " + U(lpszName));
        m_doc.InsertPage(nIndex, lpszName);
        m_doc.GetPageList().SetCurrent(nIndex);
    }
    BOOL DeletePage(int nIndex) override
    {
        calls.push_back("delete " + std::to_string(nIndex));
        return m_doc.DeletePage(nIndex);
    }
    void RenamePage(int nIndex, LPCSTR lpszName) override
    {
        calls.push_back("rename " + std::to_string(nIndex) + " " + U(lpszName));
        m_doc.SetPageName(nIndex, CleanPageName(lpszName));
    }
    void SelectPage(int nIndex) override
    {
        calls.push_back("select " + std::to_string(nIndex));
        m_doc.GetPageList().SetCurrent(nIndex);
    }
    void SwapPages(int a, int b) override
    {
        calls.push_back("swap " + std::to_string(a) + " " + std::to_string(b));
        m_doc.SwapPages(a, b);
    }
    void DuplicatePage(int nFrom, int nTo, BOOL bSelect) override
    {
        calls.push_back("duplicate " + std::to_string(nFrom) + " " + std::to_string(nTo));
        const int nAt = nTo < 0 ? nFrom + 1 : nTo;
        m_doc.InsertPage(nAt, CString(m_doc.GetPageName(nFrom)) + "(2)");
        if (bSelect)
            m_doc.GetPageList().SetCurrent(nAt);
    }

private:
    COlvoDoc& m_doc;
};

class PageDialogs : public CProgramDocumentTest
{
protected:
    void SetUp() override
    {
        CProgramDocumentTest::SetUp();
        RegisterProgramResources();
        RegisterProgramDialogs();
        RegisterKindPainters();
        m_pDoc = std::make_unique<COlvoDoc>();
        m_pDoc->m_bAutoDelete = FALSE;
        m_pPages = std::make_unique<CPagesStandIn>(*m_pDoc);
    }
    void TearDown() override
    {
        m_pPages.reset();
        m_pDoc.reset();
        CUndoStore::WaitForWriters();
        CProgramDocumentTest::TearDown();
    }

    // The document with the pages named so, the first current.
    void Pages(std::vector<const char*> names)
    {
        while (Doc().GetPageCount() > 1)
            Doc().DeletePage(Doc().GetPageCount() - 1);
        for (size_t i = 1; i < names.size(); ++i)
            Doc().InsertPage(static_cast<int>(i), J(names[i]));
        Doc().SetPageName(0, J(names[0]));
        Doc().GetPageList().SetCurrent(0);
    }
    std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (int i = 0; i < Doc().GetPageCount(); ++i)
            names.push_back(U(Doc().GetPageName(i)));
        return names;
    }

    COlvoDoc& Doc() { return *m_pDoc; }
    CPagesStandIn& View() { return *m_pPages; }

    // Replaces the edit's text as the input method commits it.
    static void TypeName(CDialog& dlg, const char* utf8)
    {
        QWidget* w = ItemWidget(dlg, IDC_PAGE_NAME);
        ASSERT_NE(w, nullptr);
        w->setFocus();
        dlg.SendDlgItemMessage(IDC_PAGE_NAME, EM_SETSEL, 0, -1);
        if (*utf8 == '\0')
        {
            SendKey(w, Qt::Key_Delete);
            return;
        }
        QInputMethodEvent commit;
        commit.setCommitString(QString::fromUtf8(utf8));
        QCoreApplication::sendEvent(w, &commit);
    }
    static CString EditText(CDialog& dlg)
    {
        CString text;
        dlg.GetDlgItem(IDC_PAGE_NAME)->GetWindowText(text);
        return text;
    }
    static bool Enabled(CDialog& dlg, int nID) { return dlg.GetDlgItem(nID)->IsWindowEnabled() != FALSE; }

    std::unique_ptr<COlvoDoc> m_pDoc;
    std::unique_ptr<CPagesStandIn> m_pPages;
};

// The insert form: the preset name and position shown; OK greys while the
// name is empty; a name another page has is refused with the warning and
// the dialog stays open; the chosen position comes back.
TEST_F(PageDialogs, InsertFormTakesAFreeNameAndItsPosition)
{
    Pages({"ページ1", "ページ2", "ページ3", "ページ5"});
    EXPECT_EQ(U(View().GetNewPageName()), "ページ6");

    struct Case
    {
        int nPreset;
        int nRadio;
        int nClick;    // 0: keep the preset
        int nExpected; // the position that comes back
    };
    const Case cases[] = {
        {CPageNameDialog::BeforeShown, IDC_PAGE_BEFORE, 0, CPageNameDialog::BeforeShown},
        {CPageNameDialog::AfterShown, IDC_PAGE_AFTER, 0, CPageNameDialog::AfterShown},
        {CPageNameDialog::AtEnd, IDC_PAGE_LAST, 0, CPageNameDialog::AtEnd},
        {CPageNameDialog::AtEnd, IDC_PAGE_LAST, IDC_PAGE_AFTER, CPageNameDialog::AfterShown},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.nPreset * 10 + c.nClick);
        CPageNameDialog dlg(IDD_PAGE_INSERT, &View(), -1);
        dlg.m_strName = View().GetNewPageName();
        dlg.m_nPosition = c.nPreset;
        std::vector<bool> okStates;
        bool bRadio = false;
        CString shown;
        const INT_PTR nResult = RunModal(dlg, [&] {
            shown = EditText(dlg);
            bRadio = dlg.IsDlgButtonChecked(c.nRadio) == BST_CHECKED;
            okStates.push_back(Enabled(dlg, IDOK));
            TypeName(dlg, "");
            okStates.push_back(Enabled(dlg, IDOK));
            // "ページ3" is taken: refused, and the dialog stays.
            TypeName(dlg, "ページ3");
            okStates.push_back(Enabled(dlg, IDOK));
            ClickItem(dlg, IDOK);
            EXPECT_EQ(messages, std::vector<std::string>{
                                    J("指定されたページ名は既に設定されているため使用できません。").GetString()});
            messages.clear();
            EXPECT_TRUE(dlg.IsWindowVisible());
            TypeName(dlg, "まとめ");
            if (c.nClick != 0)
                ClickItem(dlg, c.nClick);
            ClickItem(dlg, IDOK);
        });
        EXPECT_EQ(nResult, IDOK);
        EXPECT_EQ(U(shown), "ページ6");
        EXPECT_TRUE(bRadio);
        EXPECT_EQ(okStates, (std::vector<bool>{true, false, true}));
        EXPECT_EQ(U(dlg.m_strName), "まとめ");
        EXPECT_EQ(dlg.m_nPosition, c.nExpected);
    }
}

// The rename form: the page's own name is no clash, one differing in case
// is another name; the two extra buttons end the dialog with their ids and
// the name, without the uniqueness test.
TEST_F(PageDialogs, RenameFormAndItsExtraButtons)
{
    Pages({"Plan", "Test"});
    struct Case
    {
        const char* typed;
        int nButton;
        INT_PTR nResult;
    };
    const Case cases[] = {
        {"Plan", IDOK, IDOK},
        {"TEST", IDOK, IDOK},
        {"Test", IDC_PAGE_SET_STEP_NAME, IDC_PAGE_SET_STEP_NAME},
        {"工程", IDC_PAGE_SET_THEME, IDC_PAGE_SET_THEME},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.typed);
        CPageNameDialog dlg(IDD_PAGE_RENAME, &View(), 0);
        dlg.m_strName = Doc().GetPageName(0);
        const INT_PTR nResult = RunModal(dlg, [&] {
            TypeName(dlg, c.typed);
            ClickItem(dlg, c.nButton);
        });
        EXPECT_EQ(nResult, c.nResult);
        EXPECT_EQ(U(dlg.m_strName), c.typed);
        EXPECT_TRUE(messages.empty());
        messages.clear();
    }
}

// A page keeps at most 255 bytes of its name: a longer preset is cut at a
// whole character and the edit takes nothing more.
TEST_F(PageDialogs, NameFitsThePageField)
{
    // 128 ASCII bytes then double-byte characters: byte 255 would split one.
    CString strLong(std::string(128, 'a').c_str());
    for (int i = 0; i < 80; ++i)
        strLong += J("頁");
    ASSERT_GT(strLong.GetLength(), 255);
    CPageNameDialog dlg(IDD_PAGE_RENAME, &View(), 0);
    dlg.m_strName = strLong;
    CString shown, typed;
    RunModal(dlg, [&] {
        shown = EditText(dlg);
        QWidget* w = ItemWidget(dlg, IDC_PAGE_NAME);
        w->setFocus();
        dlg.SendDlgItemMessage(IDC_PAGE_NAME, EM_SETSEL, 300, 300);
        SendKey(w, Qt::Key_X, Qt::NoModifier, "x");
        typed = EditText(dlg);
        ClickItem(dlg, IDOK);
    });
    EXPECT_EQ(shown.GetLength(), 254);
    EXPECT_EQ(shown, strLong.Left(254));
    EXPECT_EQ(typed.GetLength(), 255);
    EXPECT_EQ(dlg.m_strName.GetLength(), 255);
    // The view's cleaning drops control characters and keeps to the field.
    EXPECT_EQ(CleanPageName(CString("a\r\nb\tc")), CString("abc"));
    EXPECT_EQ(CleanPageName(strLong).GetLength(), 254);
}

// The list dialog: the buttons' rules with one page and at the ends; move
// down, move up, copy, insert after the last, delete and rename through the
// view's operations, the strip following the document.
TEST_F(PageDialogs, ListButtonsWorkThePages)
{
    Pages({"A"});
    {
        CPageListDialog dlg(&View());
        std::vector<bool> states;
        RunModal(dlg, [&] {
            for (int nID : {IDC_PAGE_LIST_DELETE, IDC_PAGE_LIST_UP, IDC_PAGE_LIST_DOWN, IDC_PAGE_LIST_INSERT})
                states.push_back(Enabled(dlg, nID));
            ClickItem(dlg, IDCANCEL);
        });
        EXPECT_EQ(states, (std::vector<bool>{false, false, false, true}));
    }

    Pages({"A", "B", "C"});
    CPageListDialog dlg(&View());
    std::vector<std::string> steps;
    auto note = [&](CPageListDialog& d) {
        std::string s = std::to_string(d.GetStrip()->GetCurSel()) + ":";
        for (const std::string& name : Names())
            s += " " + name;
        s += Enabled(d, IDC_PAGE_LIST_UP) ? " up" : "";
        s += Enabled(d, IDC_PAGE_LIST_DOWN) ? " down" : "";
        s += Enabled(d, IDC_PAGE_LIST_DELETE) ? " delete" : "";
        EXPECT_EQ(d.GetStrip()->GetCount(), Doc().GetPageCount());
        steps.push_back(s);
    };
    const INT_PTR nResult = RunModal(dlg, [&] {
        note(dlg);
        ClickItem(dlg, IDC_PAGE_LIST_DOWN);
        note(dlg);
        ClickItem(dlg, IDC_PAGE_LIST_DOWN);
        note(dlg);
        ClickItem(dlg, IDC_PAGE_LIST_UP);
        note(dlg);
        ClickItem(dlg, IDC_PAGE_LIST_COPY);
        note(dlg);
        dlg.GetStrip()->SetCurSel(3);
        WhenDialogShown(&dlg, [&](CDialog& name) {
            TypeName(name, "Z");
            ClickItem(name, IDC_PAGE_AFTER);
            ClickItem(name, IDOK);
        });
        ClickItem(dlg, IDC_PAGE_LIST_INSERT);
        note(dlg);
        ClickItem(dlg, IDC_PAGE_LIST_DELETE);
        note(dlg);
        dlg.GetStrip()->SetCurSel(0);
        WhenDialogShown(&dlg, [&](CDialog& name) {
            TypeName(name, "b");
            ClickItem(name, IDOK);
        });
        ClickItem(dlg, IDC_PAGE_LIST_RENAME);
        note(dlg);
        ClickItem(dlg, IDOK);
    });
    EXPECT_EQ(nResult, IDOK);
    EXPECT_EQ(steps, (std::vector<std::string>{
                         "0: A B C down delete",
                         "1: B A C up down delete",
                         "2: B C A up delete",
                         "1: B A C up down delete",
                         "2: B A A(2) C up down delete",
                         "4: B A A(2) C Z up delete",
                         "3: B A A(2) C up delete",
                         "0: b A A(2) C down delete",
                     }));
    EXPECT_EQ(View().calls,
              (std::vector<std::string>{"swap 0 1", "select 1", "swap 1 2", "select 2", "swap 2 1", "select 1",
                                        "duplicate 1 -1", "insert 4 Z", "delete 4", "rename 0 b", "select 0"}));
    EXPECT_EQ(Doc().GetCurrentPageIndex(), 0);
}

// Dragging the first of five thumbnails behind the last moves its page to
// the end by four exchanges; the grip sizes the dialog and the buttons keep
// to its right edge; screenshots of the three dialogs.
TEST_F(PageDialogs, ListDragAndGrip)
{
    Pages({"P1", "P2", "P3", "P4", "P5"});
    CPageListDialog dlg(&View());
    RunModal(dlg, [&] {
        // Tall enough for all five thumbnails.
        CRect rcWindow;
        dlg.GetWindowRect(&rcWindow);
        dlg.MoveWindow(rcWindow.left, rcWindow.top, 0, 640);
        PumpPending();
        CThumbnailStrip* pStrip = dlg.GetStrip();
        ASSERT_GE(pStrip->GetVisibleRows(), 5);
        QWidget* w = pStrip->GetWidget();
        auto centre = [&](int n) {
            const CPoint c = pStrip->GetThumbnailRect(n).CenterPoint();
            return QPoint(c.x, c.y);
        };
        MousePress(w, centre(0));
        MouseMove(w, centre(0) + QPoint(1, 0), Qt::LeftButton);
        MouseMove(w, centre(0) + QPoint(0, 12), Qt::LeftButton);
        const QPoint end = centre(4) + QPoint(pStrip->GetThumbnailSize().cx / 4, 0);
        MouseMove(w, end, Qt::LeftButton);
        EXPECT_EQ(pStrip->GetDropPosition(), 5);
        MouseRelease(w, end);
        EXPECT_EQ(pStrip->GetCurSel(), 4);
        EXPECT_FALSE(dlg.GetDlgItem(IDC_PAGE_LIST_DOWN)->IsWindowEnabled());
        SaveDialogScreenshot(dlg, QStringLiteral(TIVANE_BINARY_DIR "/views-base-page-list.png"));

        // The grip: a press in it and a drag size the dialog.
        CRect rcClient, rcOK;
        dlg.GetClientRect(&rcClient);
        dlg.GetDlgItem(IDOK)->GetWindowRect(&rcOK);
        dlg.ScreenToClient(&rcOK);
        const int nMargin = rcClient.right - rcOK.right;
        const CRect rcGrip = dlg.GetGripRect();
        EXPECT_EQ(rcGrip.Width(), GetSystemMetrics(SM_CXVSCROLL));
        CWnd* pGrip = dlg.ChildWindowFromPoint(CPoint(rcClient.right - 2, rcClient.bottom - 2));
        ASSERT_NE(pGrip, nullptr);
        CPoint ptGrip = rcGrip.CenterPoint();
        pGrip->ScreenToClient(&ptGrip);
        QWidget* d = pGrip->GetWidget();
        const QPoint at(ptGrip.x, ptGrip.y);
        MousePress(d, at);
        MouseMove(d, at + QPoint(60, 30), Qt::LeftButton);
        MouseRelease(d, at + QPoint(60, 30));
        PumpPending();
        CRect rcClient2;
        dlg.GetClientRect(&rcClient2);
        EXPECT_EQ(rcClient2.Width(), rcClient.Width() + 60);
        dlg.GetDlgItem(IDCANCEL)->GetWindowRect(&rcOK);
        dlg.ScreenToClient(&rcOK);
        EXPECT_EQ(rcClient2.right - rcOK.right, nMargin);
        ClickItem(dlg, IDCANCEL);
    });
    EXPECT_EQ(Names(), (std::vector<std::string>{"P2", "P3", "P4", "P5", "P1"}));
    EXPECT_EQ(View().calls, (std::vector<std::string>{"swap 0 1", "swap 1 2", "swap 2 3", "swap 3 4", "select 4"}));

    for (UINT nID : {IDD_PAGE_INSERT, IDD_PAGE_RENAME})
    {
        CPageNameDialog name(nID, &View(), nID == IDD_PAGE_INSERT ? -1 : 0);
        name.m_strName = nID == IDD_PAGE_INSERT ? View().GetNewPageName() : CString(Doc().GetPageName(0));
        bool bSaved = false;
        RunModal(name, [&] {
            bSaved = SaveDialogScreenshot(name, nID == IDD_PAGE_INSERT
                                                    ? QStringLiteral(TIVANE_BINARY_DIR "/views-base-page-insert.png")
                                                    : QStringLiteral(TIVANE_BINARY_DIR "/views-base-page-rename.png"));
            ClickItem(name, IDCANCEL);
        });
        EXPECT_TRUE(bSaved);
    }
}

} // namespace

} // namespace page_dialogs_test
