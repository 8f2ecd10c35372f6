// The folder browser as a caller uses it: set a folder, browse, read the
// chosen one; the program's prompt and title, the start at the folder or
// the nearest one above it, Cancel keeping the folder.
#include "folders/dialogs/FolderBrowser.h"

#include "tests/support/Japanese.h"
#include "tests/support/ProgramStrings.h"
#include "tests/support/QtApp.h"
#include "tests/support/ScratchFolder.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

// This file's own names, apart from those of the files built with it.
namespace folder_browser_test
{

namespace fs = std::filesystem;

struct Shown
{
    std::string title;
    std::string prompt;
    std::string folder;
};

// Browses; the action works the dialog once it is up.
BOOL BrowseWith(CFolderBrowser& browser, LPCSTR lpszPrompt, Shown& shown,
                const std::function<void(QFileDialog*)>& action)
{
    QObject scope;
    QTimer::singleShot(0, &scope, [&] {
        auto* pDialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (pDialog == nullptr)
            return;
        shown.title = pDialog->windowTitle().toStdString();
        if (auto* pLabel = pDialog->findChild<QLabel*>(QStringLiteral("prompt")))
            shown.prompt = pLabel->text().toStdString();
        shown.folder = pDialog->directory().absolutePath().toStdString();
        action(pDialog);
    });
    return browser.Browse(lpszPrompt);
}

TEST(FolderBrowserTest, OpensAtTheNearestFolderAndReturnsTheChoice)
{
    EnsureQtApp();
    ProgramStrings strings;
    CScratchFolder scratch;
    fs::create_directories(scratch.Root() / "資料" / "2027");
    CFolderBrowser browser(nullptr);
    // A folder that went: the browser opens at the one above it.
    browser.SetFolder(scratch.Path() + J("/資料/gone/deeper"));
    Shown shown;
    const BOOL bChosen = BrowseWith(browser, nullptr, shown, [](QFileDialog* pDialog) {
        QImage shot = pDialog->grab().toImage();
        shot.save(QStringLiteral(TIVANE_BINARY_DIR "/folder-browser.png"));
        pDialog->setDirectory(pDialog->directory().absoluteFilePath(QStringLiteral("2027")));
        static_cast<QDialog*>(pDialog)->accept();
    });
    EXPECT_TRUE(bChosen);
    EXPECT_EQ(shown.title, "フォルダの参照");
    EXPECT_EQ(shown.prompt, "フォルダを選択してください(&F):");
    EXPECT_EQ(shown.folder, (scratch.Root() / "資料").string());
    EXPECT_EQ(U(browser.GetFolder()), (scratch.Root() / "資料" / "2027").string());

    // A prompt of the caller's; Cancel keeps the folder.
    const CString before = browser.GetFolder();
    EXPECT_FALSE(BrowseWith(browser, J("検索する場所(&L):"), shown,
                            [](QFileDialog* pDialog) { static_cast<QDialog*>(pDialog)->reject(); }));
    EXPECT_EQ(shown.prompt, "検索する場所(&L):");
    EXPECT_EQ(shown.folder, (scratch.Root() / "資料" / "2027").string());
    EXPECT_EQ(browser.GetFolder(), before);
}

} // namespace folder_browser_test
