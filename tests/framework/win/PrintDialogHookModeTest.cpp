// The print dialog with a hook: a template dialog whose controls carry the
// platform's ids, a hook that sees the messages first, Enter as OK.
#include "framework/core/CodePage.h"
#include "framework/win/ComboBox.h"
#include "framework/win/PrintDialog.h"
#include "tests/support/DialogInput.h"
#include "tests/support/KeyInput.h"
#include "tests/support/MessageCapture.h"
#include "tests/support/ModalDialog.h"
#include "tests/support/QtApp.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace print_dialog_hook_mode_test
{

namespace
{

// Drives one modal print dialog per run and checks what its hook sees and what the dialog stores.
// The hook is a plain function, so it meets the tests through two globals: it appends to g_seen
// and lets g_answer choose its result. Run sets the page limits and the hook, then performs the
// test's clicks and typing from inside the modal loop. The action itself ends the dialog, by OK,
// Cancel, Enter or EndDialog, and the test then reads the result and dlg.m_pd.
struct Seen
{
    UINT message;
    WPARAM wParam;
};

std::vector<Seen> g_seen;
// Empty means the hook answers 0. The tests' lambdas capture locals by reference, so TearDown must
// clear it before dlg, which outlives the test body, is destroyed.
std::function<UINT_PTR(HWND, UINT, WPARAM, LPARAM)> g_answer;

UINT_PTR RecordingHook(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG || message == WM_COMMAND)
        g_seen.push_back({message, wParam});
    return g_answer ? g_answer(hDlg, message, wParam, lParam) : 0;
}

class PrintDialogHookModeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureQtApp();
        // The default is not the printer at index 1, so a stored "Lab" can only come from the
        // choice made in the combo box.
        AfxSetPrinterNames(std::vector<CString>{CString("Office"), CString("Lab")}, CString("Office"));
        g_seen.clear();
        g_answer = nullptr;
    }
    void TearDown() override
    {
        AfxSetPrinterNames(std::nullopt);
        g_answer = nullptr;
        // The caller owns the handles left in m_pd; either may be null.
        if (dlg.m_pd.hDevMode != nullptr)
            GlobalFree(dlg.m_pd.hDevMode);
        if (dlg.m_pd.hDevNames != nullptr)
            GlobalFree(dlg.m_pd.hDevNames);
    }

    INT_PTR Run(std::function<void()> action)
    {
        // Set again on each call, because one test runs the same dialog four times and a run may
        // change the range.
        dlg.m_pd.nMinPage = 1;
        dlg.m_pd.nMaxPage = 9;
        dlg.m_pd.nFromPage = 2;
        dlg.m_pd.nToPage = 4;
        dlg.m_pd.lpfnPrintHook = RecordingHook;
        return RunModal(dlg, [&] {
            // Controls can't be touched before the window exists and shows.
            PumpUntil([&] { return dlg.GetWidget() != nullptr && dlg.GetWidget()->isVisible(); });
            action();
        });
    }

    CPrintDialog dlg{FALSE, PD_ALLPAGES | PD_ENABLEPRINTHOOK | PD_HIDEPRINTTOFILE};
    CMessageCapture boxes;
};

TEST_F(PrintDialogHookModeTest, HookStartsFromTheFilledDialogWithThePlatformsIds)
{
    int printers = -1;
    CString from;
    LPARAM custom = 0;
    g_answer = [&](HWND hDlg, UINT message, WPARAM, LPARAM lParam) -> UINT_PTR {
        // Reading the controls inside WM_INITDIALOG shows that they were filled before the hook
        // was called; -1 would mean it never was.
        if (message == WM_INITDIALOG)
        {
            printers = static_cast<int>(::SendMessage(::GetDlgItem(hDlg, cmb4_printer), CB_GETCOUNT, 0, 0));
            char text[16] = {};
            ::GetDlgItemText(hDlg, edt1_from, text, sizeof text);
            from = text;
            custom = reinterpret_cast<PRINTDLG*>(lParam)->lCustData;
        }
        return 0;
    };
    dlg.m_pd.lCustData = 0x5a5a;
    std::vector<int> missing;
    Run([&] {
        for (int id : {cmb4_printer, psh1_properties, rad1_all, rad2_selection, rad3_pages, edt1_from, edt2_to,
                       edt3_copies, chx1_printToFile, chx2_collate, grp4_printer, stc_printerName, IDOK, IDCANCEL})
            if (dlg.GetDlgItem(id) == nullptr)
                missing.push_back(id);
        ClickItem(dlg, IDCANCEL);
    });
    EXPECT_TRUE(missing.empty());
    ASSERT_FALSE(g_seen.empty());
    EXPECT_EQ(g_seen[0].message, static_cast<UINT>(WM_INITDIALOG));
    EXPECT_EQ(printers, 2);
    EXPECT_EQ(from, CString("2"));
    EXPECT_EQ(custom, 0x5a5a);
}

// A hook that consumes OK keeps the dialog open; one that lets it pass gets
// the dialog's own OK: range, copies and printer into m_pd.
TEST_F(PrintDialogHookModeTest, ConsumedOkKeepsTheDialogAndPassedOkStoresTheChoices)
{
    bool consume = true;
    g_answer = [&](HWND, UINT message, WPARAM wParam, LPARAM) -> UINT_PTR {
        // The conditional covers the whole && chain: 1 consumes the message, 0 passes it on.
        return message == WM_COMMAND && LOWORD(wParam) == IDOK && consume ? 1 : 0;
    };
    bool openAfterConsumed = false;
    const INT_PTR result = Run([&] {
        ChooseItem(dlg, cmb4_printer, 1);
        ClickRadio(dlg, rad3_pages);
        TypeInto(dlg, edt1_from, "3");
        TypeInto(dlg, edt2_to, "5");
        TypeInto(dlg, edt3_copies, "2");
        ClickRadio(dlg, chx2_collate);
        ClickItem(dlg, IDOK);
        // Lets a queued close take effect before visibility is checked.
        PumpPending();
        openAfterConsumed = dlg.GetWidget() != nullptr && dlg.GetWidget()->isVisible();
        consume = false;
        ClickItem(dlg, IDOK);
    });
    EXPECT_TRUE(openAfterConsumed);
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(dlg.PrintRange());
    EXPECT_EQ(dlg.GetFromPage(), 3);
    EXPECT_EQ(dlg.GetToPage(), 5);
    EXPECT_EQ(dlg.m_pd.nCopies, 2);
    EXPECT_TRUE(dlg.PrintCollate());
    EXPECT_EQ(dlg.GetDeviceName(), CString("Lab"));
}

TEST_F(PrintDialogHookModeTest, EnterSendsOkThroughTheHook)
{
    const INT_PTR result = Run([&] { SendKey(ItemWidget(dlg, edt3_copies), Qt::Key_Return); });
    EXPECT_EQ(result, IDOK);
    bool okSeen = false;
    for (const Seen& s : g_seen)
        okSeen = okSeen || (s.message == WM_COMMAND && LOWORD(s.wParam) == IDOK);
    EXPECT_TRUE(okSeen);
}

TEST_F(PrintDialogHookModeTest, PageOutsideTheRangeIsRefused)
{
    struct Case
    {
        const char* from;
        const char* to;
    };
    // Limits are 1 to 9: 0 is below, 10 above, 5..4 runs backwards, and the last has no start.
    for (const Case c : {Case{"0", "3"}, Case{"2", "10"}, Case{"5", "4"}, Case{"", "4"}})
    {
        SCOPED_TRACE(std::string(c.from) + ".." + c.to);
        boxes.clear();
        const INT_PTR result = Run([&] {
            ClickRadio(dlg, rad3_pages);
            TypeInto(dlg, edt1_from, c.from);
            TypeInto(dlg, edt2_to, c.to);
            ClickItem(dlg, IDOK);
            PumpPending();
            // A refused OK leaves the dialog open, so this IDCANCEL becomes the result; an
            // accepted OK would have returned IDOK.
            dlg.EndDialog(IDCANCEL);
        });
        EXPECT_EQ(result, IDCANCEL);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(Cp932ToUtf8(boxes[0].c_str()), "この値はページ範囲外です。\n1 から 9 までの値を入力してください。");
    }
}

} // namespace

} // namespace print_dialog_hook_mode_test
