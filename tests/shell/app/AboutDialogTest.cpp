// The version dialog: its version line from the program's version, its
// picture, and the system-information button, which writes the system
// report into "SysInfo.txt" of the private temporary folder and hands it to
// the desktop's opener.
#include "shell/app/AboutDialog.h"
#include "foundation/files/Version.h"
#include "resources/Program/AppCommandDialogs.h"
#include "resources/Program/ShellDialogs.h"
#include "shell/app/CrashReport.h"
#include "tests/shell/app/AppCommandsHarness.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

// This file's own names, apart from those of the files built with it.
namespace about_dialog_test
{

namespace fs = std::filesystem;

namespace
{

std::string SystemReportText()
{
    char* pBuffer = nullptr;
    size_t nSize = 0;
    std::FILE* f = open_memstream(&pBuffer, &nSize);
    WriteSystemReport(f);
    std::fclose(f);
    std::string text(pBuffer, nSize);
    std::free(pBuffer);
    return text;
}

using AboutDialogTest = AppCommandsHarness;

} // namespace

TEST_F(AboutDialogTest, ShowsTheVersionAndWritesTheSystemReportForTheOpener)
{
    CFakeOpener opener(scratch.Root());
    struct Seen
    {
        std::string version;
        bool bProductShown = true;
        std::string product;
        int nPictureColour = 0;
        std::string opened;
    } seen;
    WhenDialogShown(nullptr, [&](CDialog& dlg) {
        seen.version = ItemText(dlg, IDC_ABOUT_VERSION).GetString();
        seen.product = ItemText(dlg, IDC_ABOUT_PRODUCT).GetString();
        seen.bProductShown = dlg.GetDlgItem(IDC_ABOUT_PRODUCT)->IsWindowVisible() != FALSE;
        // The picture's theme card is painted in its blue.
        CRect rc;
        dlg.GetDlgItem(IDC_ABOUT_PICTURE)->GetWindowRect(&rc);
        dlg.ScreenToClient(&rc);
        dlg.Invalidate();
        PumpPending();
        const QImage shot = dlg.GetWidget()->grab().toImage();
        for (int y = rc.top; y < rc.bottom; ++y)
            for (int x = rc.left; x < rc.right; ++x)
                if (shot.pixel(x, y) == qRgb(46, 92, 158))
                    ++seen.nPictureColour;
        SaveAppShot(dlg, "about-dialog-100");
        ClickItem(dlg, IDC_ABOUT_SYSTEM_INFO);
        seen.opened = opener.Opened();
        ClickItem(dlg, IDOK);
    });
    m_pMain->SendMessage(WM_COMMAND, MAKEWPARAM(ID_APP_ABOUT, 0), 0);
    PumpPending();

    EXPECT_EQ(seen.version, GetProgramVersionText("Version %s.%s.%s %s - %s", true).GetString());
    EXPECT_EQ(seen.version.rfind("Version ", 0), 0u);
    EXPECT_EQ(seen.product, "Tivane");
    EXPECT_FALSE(seen.bProductShown) << "the picture carries the name";
    EXPECT_GT(seen.nPictureColour, 100);

    const std::string sysInfo = std::string(GetTempFolder().GetString()) + "SysInfo.txt";
    EXPECT_EQ(seen.opened, sysInfo);
    EXPECT_EQ(ReadBytes(sysInfo), SystemReportText());
    struct stat st
    {
    };
    ASSERT_EQ(stat(sysInfo.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 077, 0u) << "the report stays the user's";
}

// OK with Ctrl held shows the system information dialog over the version
// dialog, with the count of documents File New and File Open hold to nine,
// and the version dialog stays; OK alone closes it.
TEST_F(AboutDialogTest, CtrlOkShowsTheSystemInformationWithTheOpenDocumentCount)
{
    m_pMain->SendMessage(WM_COMMAND, MAKEWPARAM(ID_FILE_NEW, 0), 0);
    m_pMain->SendMessage(WM_COMMAND, MAKEWPARAM(ID_FILE_NEW, 0), 0);
    ASSERT_EQ(m_app->CountedDocuments(), 2);
    struct Seen
    {
        std::string count;
        std::string credits;
        bool bAboutOpenAfter = false;
    } seen;
    WhenDialogShown(nullptr, [&](CDialog& about) {
        WhenDialogShown(&about, [&](CDialog& info) {
            seen.count = ItemText(info, IDC_SYSTEM_INFO_DOCUMENTS).GetString();
            seen.credits = Cp932ToUtf8(ItemText(info, IDC_SYSTEM_INFO_CREDITS).GetString());
            ClickItem(info, IDOK);
        });
        QWidget* pOk = ItemWidget(about, IDOK);
        QTest::mouseClick(pOk, Qt::LeftButton, Qt::ControlModifier, pOk->rect().center());
        PumpPending();
        seen.bAboutOpenAfter = about.GetSafeHwnd() != nullptr && about.IsWindowVisible();
        QTest::mouseClick(pOk, Qt::LeftButton, Qt::NoModifier, pOk->rect().center());
    });
    m_pMain->SendMessage(WM_COMMAND, MAKEWPARAM(ID_APP_ABOUT, 0), 0);
    PumpPending();

    EXPECT_EQ(seen.count, "2");
    EXPECT_EQ(seen.credits.rfind("Tivane", 0), 0u);
    EXPECT_TRUE(seen.bAboutOpenAfter);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace about_dialog_test
