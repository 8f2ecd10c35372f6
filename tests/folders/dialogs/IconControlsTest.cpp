// The icon-file combo box and the icon list box on a dialog of their own,
// and the icon dialog 561, driven through their widgets: entries, the
// window text standing for the libraries' paths, typed and browsed files,
// and what the caller gets back.
#include "folders/dialogs/IconFileComboBox.h"
#include "folders/dialogs/IconListBox.h"
#include "folders/dialogs/SelectIconDialog.h"

#include "foundation/files/Paths.h"
#include "foundation/image/ExtractIcon.h"
#include "foundation/image/IconFile.h"

#include "framework/core/CodePage.h"
#include "framework/core/MessageBoxCore.h"
#include "framework/win/BeepHook.h"
#include "framework/win/ComboBox.h"
#include "framework/win/ControlDefs.h"
#include "framework/win/DialogItem.h"
#include "framework/win/SystemMetrics.h"
#include "resources/Program/IconDialogs.h"
#include "resources/Program/ProgramDialogs.h"
#include "resources/ProgramStrings/ProgramStrings.h"
#include "tests/support/Japanese.h"
#include "tests/support/ModalDialog.h"
#include "tests/support/QtApp.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace icon_controls_test
{

namespace fs = std::filesystem;

namespace
{

constexpr UINT kCombo = 100;
constexpr UINT kList = 101;

int CountIn(const CString& path)
{
    return static_cast<int>(reinterpret_cast<std::uintptr_t>(ExtractIcon(nullptr, path, static_cast<UINT>(-1))));
}

std::vector<UINT> g_beeps;
void HearBeep(UINT uType)
{
    g_beeps.push_back(uType);
}

class IconControlsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureQtApp();
        RegisterProgramDialogs();
        std::string pattern = (fs::temp_directory_path() / "tivane-iconui-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        // A file with two icons and a file with none.
        QImage a(32, 32, QImage::Format_ARGB32), b(32, 32, QImage::Format_ARGB32);
        a.fill(qRgba(200, 30, 30, 255));
        b.fill(qRgba(30, 30, 200, 255));
        Write("two.dll", WriteIconLibrary({WriteIconFile({a}), WriteIconFile({b})}));
        Write("none.exe", std::vector<BYTE>(64, 'M'));
        g_beeps.clear();
        m_oldBeep = AfxSetBeepHook(HearBeep);
    }
    void TearDown() override
    {
        AfxSetBeepHook(m_oldBeep);
        fs::remove_all(m_dir);
    }
    std::string Write(const std::string& name, const std::vector<BYTE>& bytes)
    {
        const std::string path = (m_dir / name).string();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    std::string Path(const char* name) const { return (m_dir / name).string(); }

    fs::path m_dir;
    AFX_BEEP_HOOK m_oldBeep = nullptr;
};

// A dialog holding a combo box and a list box in the places the program's
// pages give them, each then made one of ours.
struct ControlsHost
{
    CDialog dlg;
    CIconFileComboBox combo;
    CIconListBox list;

    ControlsHost()
    {
        CDialogTemplate t;
        t.strCaption = "icons";
        t.dwStyle = WS_POPUP | WS_CAPTION;
        t.cx = 220;
        t.cy = 110;
        t.items = {
            MakeDialogItem("ComboBox", kCombo, "", CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP, 7, 7, 206,
                           80),
            MakeDialogItem("ListBox", kList, "",
                           LBS_OWNERDRAWFIXED | LBS_MULTICOLUMN | LBS_NOINTEGRALHEIGHT | WS_HSCROLL | WS_BORDER |
                               WS_TABSTOP,
                           7, 26, 206, 60),
        };
        EXPECT_TRUE(dlg.CreateIndirect(t, nullptr));
        EXPECT_TRUE(AfxSubclassDlgItem(&combo, kCombo, &dlg));
        EXPECT_TRUE(AfxSubclassDlgItem(&list, kList, &dlg));
        combo.SetIconList(&list);
        dlg.ShowWindow(SW_SHOW);
    }
};

} // namespace

TEST_F(IconControlsTest, TheComboBoxStandsForTheLibrariesByPath)
{
    ControlsHost host;
    CIconFileComboBox& combo = host.combo;
    ASSERT_EQ(combo.GetCount(), 2);
    CString entry;
    combo.GetLBText(0, entry);
    EXPECT_EQ(U(entry), "システム定義アイコン");
    combo.GetLBText(1, entry);
    EXPECT_EQ(U(entry), "Windows定義アイコン");
    EXPECT_EQ(U(GetKnownIconFile(0)), U(GetProgramFolderFile("DorvIcon.lib")));
    ASSERT_GT(CountIn(GetKnownIconFile(0)), 0) << "the build draws the libraries into the program folder";

    // Entry 0 reads as the program library's full path, and lists its icons.
    combo.SetCurSel(0);
    CString text;
    combo.GetWindowText(text);
    EXPECT_EQ(U(text), U(GetKnownIconFile(0)));
    EXPECT_EQ(combo.GetWindowTextLength(), GetKnownIconFile(0).GetLength());
    EXPECT_EQ(host.list.GetCount(), CountIn(GetKnownIconFile(0)));
    EXPECT_EQ(host.list.GetCurSel(), 0);
    // The copy is bounded by the caller's buffer.
    char small[6] = "xxxxx";
    EXPECT_EQ(combo.GetWindowText(small, 5), 4);
    EXPECT_EQ(std::string(small), U(GetKnownIconFile(0)).substr(0, 4));

    // The system library's path in other letters selects entry 1.
    CString upper = GetKnownIconFile(1);
    upper.MakeUpper();
    combo.SetWindowText(upper);
    EXPECT_EQ(combo.GetCurSel(), 1);
    EXPECT_EQ(host.list.GetCount(), CountIn(GetKnownIconFile(1)));
    EXPECT_EQ(host.list.GetCount(), 40);

    // An entry's own text selects it too.
    combo.SetWindowText(LoadProgramString(40305));
    EXPECT_EQ(combo.GetCurSel(), 0);

    // Nothing selected: the list is emptied.
    combo.SetCurSel(-1);
    EXPECT_EQ(host.list.GetCount(), 0);
}

TEST_F(IconControlsTest, ChoosingAndTypingFillTheListThroughTheWidgets)
{
    ControlsHost host;
    auto* pCombo = qobject_cast<QComboBox*>(host.combo.GetWidget());
    ASSERT_NE(pCombo, nullptr);
    ASSERT_NE(pCombo->lineEdit(), nullptr);

    // The arrow key on the closed list picks entry 1.
    host.combo.SetCurSel(0);
    pCombo->setFocus();
    QTest::keyClick(pCombo, Qt::Key_Down);
    EXPECT_EQ(host.combo.GetCurSel(), 1);
    EXPECT_EQ(host.list.GetCount(), 40);

    // A typed path lists that file's icons.
    pCombo->lineEdit()->selectAll();
    QTest::keyClicks(pCombo->lineEdit(), QString::fromStdString(Path("two.dll")));
    EXPECT_EQ(host.list.GetCount(), 2);
    QTest::keyClicks(pCombo->lineEdit(), "x");
    EXPECT_EQ(host.list.GetCount(), 0);

    // Whole rows of icons fill the list's height.
    CRect rc;
    host.list.GetClientRect(&rc);
    const int rows = rc.Height() / ::GetSystemMetrics(SM_CYICON);
    ASSERT_GT(rows, 0);
    EXPECT_EQ(host.list.GetItemHeight(0), rc.Height() / rows);

    host.combo.SetWindowText(GetKnownIconFile(1));
    PumpPending();
    EXPECT_TRUE(SaveDialogScreenshot(host.dlg, QStringLiteral(TIVANE_BINARY_DIR "/icon-controls.png")));
    // Icons fill a column top to bottom, then the next column to its right.
    RECT r0{}, r1{};
    host.list.GetItemRect(0, &r0);
    host.list.GetItemRect(1, &r1);
    EXPECT_EQ(r1.left, r0.left);
    EXPECT_EQ(r1.top, r0.bottom);
    int next = 1;
    RECT rNext{};
    for (; next < host.list.GetCount(); ++next)
    {
        host.list.GetItemRect(next, &rNext);
        if (rNext.left != r0.left)
            break;
    }
    EXPECT_LT(next, host.list.GetCount());
    EXPECT_EQ(rNext.left, r0.right);
    EXPECT_EQ(rNext.top, r0.top);
    EXPECT_EQ(r0.right - r0.left, host.list.GetItemHeight(0)); // square cells
}

TEST_F(IconControlsTest, TheDialogGivesTheChosenLibraryAndIcon)
{
    CSelectIconDialog dlg;
    int listed = -1;
    const INT_PTR result = RunModal(dlg, [&] {
        auto* pList = dynamic_cast<CListBox*>(dlg.GetDlgItem(IDC_SELECT_ICON_LIST));
        auto* pBox = dynamic_cast<CComboBox*>(dlg.GetDlgItem(IDC_SELECT_ICON_FILE));
        ASSERT_NE(pList, nullptr);
        ASSERT_NE(pBox, nullptr);
        EXPECT_EQ(pBox->GetCurSel(), 0);
        CString entry;
        pBox->GetLBText(1, entry);
        EXPECT_EQ(U(entry), "Windows標準アイコン");
        EXPECT_TRUE(dlg.GetDlgItem(IDOK)->IsWindowEnabled());
        listed = pList->GetCount();
        SaveDialogScreenshot(dlg, QStringLiteral(TIVANE_BINARY_DIR "/select-icon-dialog.png"));
        // The fourth icon, double-clicked.
        auto* pWidget = qobject_cast<QListWidget*>(pList->GetWidget());
        ASSERT_NE(pWidget, nullptr);
        const QRect cell = pWidget->visualItemRect(pWidget->item(3));
        QTest::mouseClick(pWidget->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        QTest::mouseDClick(pWidget->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(listed, CountIn(GetKnownIconFile(0)));
    EXPECT_EQ(U(dlg.m_strFileName), U(GetKnownIconFile(0)));
    EXPECT_EQ(dlg.m_nIconIndex, 3);
    ASSERT_NE(dlg.GetSelectedIcon(), nullptr);
    EXPECT_EQ(GetIconSize(dlg.GetSelectedIcon()), CSize(32, 32));
}

TEST_F(IconControlsTest, TheDialogStartsAtTheCallersIconAndTypedFilesGateOK)
{
    CSelectIconDialog dlg;
    dlg.m_strFileName = GetKnownIconFile(1);
    dlg.m_strFileName.MakeUpper();
    dlg.m_nIconIndex = 15;
    const INT_PTR result = RunModal(dlg, [&] {
        auto* pList = dynamic_cast<CListBox*>(dlg.GetDlgItem(IDC_SELECT_ICON_LIST));
        auto* pBox = dynamic_cast<CComboBox*>(dlg.GetDlgItem(IDC_SELECT_ICON_FILE));
        ASSERT_NE(pList, nullptr);
        EXPECT_EQ(pBox->GetCurSel(), 1);
        EXPECT_EQ(pList->GetCount(), 40);
        EXPECT_EQ(pList->GetCurSel(), 15);

        auto* pCombo = qobject_cast<QComboBox*>(pBox->GetWidget());
        pCombo->lineEdit()->selectAll();
        QTest::keyClicks(pCombo->lineEdit(), QString::fromStdString(Path("none.exe")));
        EXPECT_EQ(pList->GetCount(), 0);
        EXPECT_FALSE(dlg.GetDlgItem(IDOK)->IsWindowEnabled());
        pCombo->lineEdit()->selectAll();
        QTest::keyClicks(pCombo->lineEdit(), QString::fromStdString(Path("two.dll")));
        EXPECT_EQ(pList->GetCount(), 2);
        EXPECT_TRUE(dlg.GetDlgItem(IDOK)->IsWindowEnabled());
        pList->SetCurSel(1);
        ClickItem(dlg, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dlg.m_strFileName.Str(), Path("two.dll"));
    EXPECT_EQ(dlg.m_nIconIndex, 1);
    ASSERT_NE(dlg.GetSelectedIcon(), nullptr);
    EXPECT_EQ(GetIconImage(dlg.GetSelectedIcon()).pixel(5, 5), qRgba(30, 30, 200, 255));
}

// The browse button's file dialog, answered as a person would: the chosen
// file keeps its folder; a file without icons beeps and says so.
TEST_F(IconControlsTest, BrowsingKeepsTheFullPathAndWarnsOfFilesWithoutIcons)
{
    struct Box
    {
        std::string text, caption;
        UINT flags;
    };
    std::vector<Box> boxes;
    const MessageBoxHook old = SetMessageBoxHook([&](const CString& text, const CString& caption, UINT flags) {
        boxes.push_back({U(text), U(caption), flags});
        return IDOK;
    });
    // The file dialog is answered once it shows, however long a loaded
    // machine takes to open it.
    auto answerFileDialog = [](const std::string& path) {
        auto* pPoll = new QTimer;
        pPoll->setInterval(20);
        QObject::connect(pPoll, &QTimer::timeout, [pPoll, path] {
            auto* pFiles = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (pFiles == nullptr || !pFiles->isVisible())
                return;
            pPoll->stop();
            pPoll->deleteLater();
            EXPECT_EQ(pFiles->windowTitle(), QString::fromUtf8("アイコンファイルの選択"));
            // A person picks the folder, then the name; a whole path typed
            // and accepted at once races the dialog's own folder change.
            const QFileInfo file(QString::fromStdString(path));
            pFiles->setDirectory(file.absolutePath());
            pFiles->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(file.fileName());
            static_cast<QDialog*>(pFiles)->accept();
        });
        pPoll->start();
    };
    const fs::path before = fs::current_path();
    CSelectIconDialog dlg;
    const INT_PTR result = RunModal(
        dlg,
        [&] {
            auto* pList = dynamic_cast<CListBox*>(dlg.GetDlgItem(IDC_SELECT_ICON_LIST));
            auto* pBox = dynamic_cast<CComboBox*>(dlg.GetDlgItem(IDC_SELECT_ICON_FILE));
            answerFileDialog(Path("none.exe"));
            ClickItem(dlg, IDC_SELECT_ICON_BROWSE);
            EXPECT_EQ(pList->GetCount(), CountIn(GetKnownIconFile(0))); // the list stays
            answerFileDialog(Path("two.dll"));
            ClickItem(dlg, IDC_SELECT_ICON_BROWSE);
            CString text;
            pBox->GetWindowText(text);
            EXPECT_EQ(text.Str(), Path("two.dll"));
            EXPECT_EQ(pList->GetCount(), 2);
            ClickItem(dlg, IDOK);
        },
        15000);
    SetMessageBoxHook(old);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dlg.m_strFileName.Str(), Path("two.dll"));
    EXPECT_EQ(dlg.m_nIconIndex, 0);
    EXPECT_EQ(fs::current_path(), before);
    ASSERT_EQ(boxes.size(), 1u) << boxes.back().text;
    EXPECT_EQ(boxes[0].text, "none.exe には、利用できるアイコンがありません。");
    EXPECT_EQ(boxes[0].caption, "アイコンファイルの選択");
    EXPECT_EQ(boxes[0].flags & MB_ICONMASK, MB_ICONWARNING);
    EXPECT_EQ(g_beeps, std::vector<UINT>{MB_ICONWARNING});
}

} // namespace icon_controls_test
