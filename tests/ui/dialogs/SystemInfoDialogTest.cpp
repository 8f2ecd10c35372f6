// The system information dialog: the credits come from the program's own
// "TEXT_FILE" resource into the read-only edit, and the label shows the
// count of open documents it was given as a signed decimal number.
#include "ui/dialogs/SystemInfoDialog.h"
#include "framework/win/Edit.h"
#include "resources/Program/ProgramDialogs.h"
#include "resources/Program/ProgramResources.h"
#include "resources/Program/ShellDialogs.h"
#include "tests/support/DialogInput.h"
#include "tests/support/Japanese.h"
#include "tests/support/ModalDialog.h"

#include <gtest/gtest.h>

#include <string>

// This file's own names, apart from those of the files built with it.
namespace system_info_dialog_test
{

namespace
{

class SystemInfoDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureQtApp();
        RegisterProgramDialogs();
    }
};

TEST_F(SystemInfoDialogTest, ShowsTheCreditsAndTheCountOfOpenDocuments)
{
    std::string resource;
    ASSERT_TRUE(ProgramResources().LoadData("text_file", "#813", resource));
    const std::string credits = Cp932ToUtf8(resource);
    // The program's name first, then each library with its licence.
    EXPECT_EQ(credits.rfind("Tivane\r\n", 0), 0u);
    for (const char* line : {"Qt 6", "GNU Lesser General Public License version 3", "FreeType", "libpng", "zlib",
                             "libjpeg-turbo", "libzip", "libgsf"})
        EXPECT_NE(credits.find(line), std::string::npos) << line;

    struct Row
    {
        int count;
        const char* shown;
    } rows[] = {{0, "0"}, {3, "3"}, {9, "9"}, {-1, "-1"}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.shown);
        CSystemInfoDialog dlg;
        dlg.m_nOpenDocuments = row.count;
        CString strCount, strCredits, strAfterTyping;
        const INT_PTR nResult = RunModal(dlg, [&] {
            strCount = ItemText(dlg, IDC_SYSTEM_INFO_DOCUMENTS);
            strCredits = ItemText(dlg, IDC_SYSTEM_INFO_CREDITS);
            if (row.count == 3)
            {
                EXPECT_TRUE(SaveDialogScreenshot(dlg, QStringLiteral(TIVANE_BINARY_DIR "/system-info-812.png")));
            }
            // Read-only: typing changes nothing.
            QWidget* pEdit = ItemWidget(dlg, IDC_SYSTEM_INFO_CREDITS);
            pEdit->setFocus();
            QTest::keyClicks(pEdit, QStringLiteral("xyz"));
            strAfterTyping = ItemText(dlg, IDC_SYSTEM_INFO_CREDITS);
            ClickItem(dlg, IDOK);
        });
        EXPECT_EQ(nResult, IDOK);
        EXPECT_EQ(std::string(strCount.GetString()), row.shown);
        EXPECT_EQ(std::string(strCredits.GetString()), resource);
        EXPECT_EQ(std::string(strAfterTyping.GetString()), resource);
    }
}

} // namespace

} // namespace system_info_dialog_test
