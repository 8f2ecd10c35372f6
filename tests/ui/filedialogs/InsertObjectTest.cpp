// The insert-object sheet, its file and clipboard pages and the change-icon
// dialog, driven through their widgets offscreen; and the diagram view's
// Insert > Object command through the program's own dialogs, checked by the
// element it makes, its undo step, and a cancel that leaves the document
// as it was.
#include "folders/dialogs/ChangeIconDialog.h"
#include "folders/dialogs/IconFileComboBox.h"

#include "foundation/files/FileTypes.h"
#include "foundation/image/IconFile.h"

#include "framework/core/CodePage.h"
#include "framework/win/ComboBox.h"
#include "framework/win/ListBox.h"
#include "model/element/ObjectData.h"
#include "resources/Program/OleDialogs.h"
#include "resources/Program/ProgramDialogs.h"
#include "resources/Program/ProgramResources.h"
#include "resources/ProgramStrings/ProgramStrings.h"
#include "resources/Tamble/Tamble.h"
#include "shell/app/ProgramDiagramDialogs.h"
#include "tests/support/Japanese.h"
#include "tests/support/ModalDialog.h"
#include "tests/views/diagram/DiagramHarness.h"
#include "ui/filedialogs/InsertObjectSheet.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace insert_object_test
{

namespace fs = std::filesystem;

namespace
{

// Gives an icon image of a single colour, so one sampled pixel tells which icon is shown; the
// tests below read pixel (5, 5) for that.
QImage Filled(QRgb colour)
{
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// The pixels of an icon, comparable whatever its handle.
QImage Pixels(HICON hIcon)
{
    // The conversion brings both sides of a comparison to one format, since QImage counts images
    // of different formats as unequal whatever their pixels.
    return GetIconImage(hIcon).convertToFormat(QImage::Format_ARGB32);
}

QImage ProgramIcon(UINT nID)
{
    return Pixels(ProgramResources().LoadIcon(MAKEINTRESOURCE(nID)));
}

// Loads the desktop's icon afresh for the path and owns the handle: the pixels are taken first,
// then the handle is destroyed, so callers hold only the image.
QImage DesktopIcon(const CString& path)
{
    HICON hIcon = LoadDesktopFileIcon(path);
    QImage image = Pixels(hIcon);
    DestroyIcon(hIcon);
    return image;
}

// An item that is missing reads as an empty text, the same as an item that is there and empty.
// Where that difference matters, test the item with Visible or ItemEnabled as well.
std::string ItemText(const CWnd& dlg, UINT nID)
{
    CString text;
    if (CWnd* pItem = dlg.GetDlgItem(nID))
        pItem->GetWindowText(text);
    return U(text);
}

// False means disabled or not there at all; only a true answer proves that the item exists.
bool ItemEnabled(const CWnd& dlg, UINT nID)
{
    CWnd* pItem = dlg.GetDlgItem(nID);
    return pItem != nullptr && pItem->IsWindowEnabled();
}

// Like ItemEnabled, a missing item counts as not visible, so the check on the sheet's Apply button
// holds whether that button is hidden or was not created.
bool Visible(const CWnd& dlg, UINT nID)
{
    CWnd* pItem = dlg.GetDlgItem(nID);
    return pItem != nullptr && pItem->IsWindowVisible();
}

// A click on a check box's mark (the toolkit's box takes clicks on its mark
// and text only).
void ClickCheck(const CWnd& dlg, UINT nID)
{
    QWidget* w = ItemWidget(dlg, nID);
    // A failed ASSERT leaves only this helper, not the test that called it: the test runs on and
    // is reported as failed.
    ASSERT_NE(w, nullptr);
    // The point lies 6 pixels in from the left edge at half the height, so on a box 20 high the
    // click lands at (6, 10), whatever the width of the text.
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(6, w->height() / 2));
}

// Types the text over what the edit (or a combo box's edit) holds.
void TypeInto(const CWnd& dlg, UINT nID, const std::string& text)
{
    QWidget* pWidget = ItemWidget(dlg, nID);
    // The cast gives null for a combo box, which the next step replaces by the combo's own line
    // edit. A combo box that cannot be edited has none, and the ASSERT then stops the helper.
    auto* pEdit = qobject_cast<QLineEdit*>(pWidget);
    if (auto* pCombo = qobject_cast<QComboBox*>(pWidget))
        pEdit = pCombo->lineEdit();
    ASSERT_NE(pEdit, nullptr);
    // The focus goes to the edit before the typing, so that a later move of the focus counts as
    // leaving it; the change-icon test relies on this.
    pEdit->setFocus();
    pEdit->selectAll();
    // The old text is deleted by a key of its own, so an empty new text still clears the edit, as
    // the empty-name case of the file page needs.
    QTest::keyClick(pEdit, Qt::Key_Delete);
    QTest::keyClicks(pEdit, QString::fromStdString(text));
}

// Puts the urls (and an image or a text, when given) on the clipboard.
void SetClipboard(const std::vector<QUrl>& urls, const QImage& image = QImage(), const QString& text = QString())
{
    // The clipboard takes ownership of the data in setMimeData, so it is not deleted here.
    auto* pData = new QMimeData;
    // Each kind is set only when given, so the clipboard does not offer an empty url list, image
    // or text as a format that is present.
    if (!urls.empty())
        pData->setUrls(QList<QUrl>(urls.begin(), urls.end()));
    if (!image.isNull())
        pData->setImageData(image);
    if (!text.isEmpty())
        pData->setText(text);
    QGuiApplication::clipboard()->setMimeData(pData);
}

// Gives each test the same set of small files in the scratch folder and an empty clipboard. The
// sheet tests use the files alone; the command test also builds a new document and view for each
// of its cases with Fresh and the harness's OpenDiagram.
class InsertObjectTest : public DiagramHarness
{
protected:
    void SetUp() override
    {
        // The harness is set up first, because the files below are written into its scratch
        // folder.
        DiagramHarness::SetUp();
        StartAsTheProgram();
        RegisterProgramDialogs();
        // The sheet decides about its clipboard page from what the clipboard holds, so something
        // left there by an earlier test would add a page.
        QGuiApplication::clipboard()->clear();
        // The length is given because the bytes hold a zero: 21 characters, the zero and "tail"
        // make 26. Without it the string would end after 21, and the embedding case could not tell
        // whether the data was cut at the zero.
        m_tvx = scratch.WriteFile("Plan.tvx", std::string("not really a document\0tail", 26));
        m_olv = scratch.WriteFile("older.olv", std::string("olv"));
        m_dvp = scratch.WriteFile("other.dvp", std::string("Other title!\0rest", 17));
        m_txt = scratch.WriteFile("notes.txt", std::string("some notes\n"));
        // A library of three icons in the order red, green, blue. The change-icon test expects
        // index 0 to be red and index 2 to be blue, so the order must stay.
        m_three = scratch.WriteFile("three.dll", WriteIconLibrary({WriteIconFile({Filled(qRgba(200, 30, 30, 255))}),
                                                                   WriteIconFile({Filled(qRgba(30, 200, 30, 255))}),
                                                                   WriteIconFile({Filled(qRgba(30, 30, 200, 255))})}));
        // 64 equal bytes under a program's extension: a file that exists but has no icons to list.
        m_none = scratch.WriteFile("none.exe", std::vector<BYTE>(64, 'M'));
        fs::create_directory(scratch.Root() / "folder");
    }
    void TearDown() override
    {
        // The dialogs and the clipboard outlive a single test, so both are put back before the
        // harness takes the view and document down.
        CDiagramView::SetDialogs(nullptr);
        QGuiApplication::clipboard()->clear();
        DiagramHarness::TearDown();
    }

    // A new empty document, the view closed.
    void Fresh()
    {
        // The pointers to the view are dropped before CloseView, so that none of them still names
        // the view once it is closed. The document is replaced last, when no view shows it any
        // more.
        CDiagramView::SetDialogs(nullptr);
        m_pMain->pActiveView = nullptr;
        m_pDiagram = nullptr;
        CloseView();
        // The pointer state is reached through the class and not through a view, so a closed
        // view's state would carry over to the next one unless it is reset.
        CDiagramView::Pointer() = PointerState{};
        m_doc = std::make_unique<COlvoDoc>();
        // m_doc owns the document. With auto-delete on, the framework would also delete it when
        // its last view closes, and it would be freed twice.
        m_doc->m_bAutoDelete = FALSE;
    }

    // Sends the command the way a menu does, with a zero high word. SendMessage returns only after
    // the handler, so the dialogs it runs have ended by then; whoever answers them must be set up
    // before this call. The pump then handles what the command left queued.
    void Command(UINT nID)
    {
        m_pDiagram->SendMessage(WM_COMMAND, MAKEWPARAM(nID, 0), 0);
        PumpPending();
    }

    // Follows the document's own chain from the first element on. The pointers stay the document's
    // and are good only until Fresh replaces it.
    std::vector<COlvoObject*> Elements() const
    {
        std::vector<COlvoObject*> out;
        for (COlvoObject* p = m_doc->GetFirstObject(); p != nullptr; p = p->GetNext())
            out.push_back(p);
        return out;
    }

    fs::path m_tvx, m_olv, m_dvp, m_txt, m_three, m_none;
};

} // namespace

// The file page follows the name typed: the icon, its label, which boxes
// may change, the explanation and the sheet's OK button.
TEST_F(InsertObjectTest, TheFilePageFollowsTheNamedFile)
{
    struct Case
    {
        // Also serves as the trace's text, so the case with the empty name shows up in a failure
        // as an empty trace.
        const char* name; // in the scratch folder; "" for an empty name
        UINT nIcon;       // the program's icon, 0 for the desktop's
        bool bLinkable;
        const char* label;
    };
    // The three kinds the program knows get its own icons and cannot be linked; any other name,
    // the empty one included, gets the desktop's icon and may be linked.
    const Case cases[] = {
        {"Plan.tvx", IDI_DOCUMENT_FILE, false, "Plan.tvx"},
        {"older.olv", IDI_DOCUMENT_FILE, false, "older.olv"},
        {"other.dvp", IDI_DORV_DEFAULT, false, "other.dvp"},
        {"notes.txt", 0, true, "notes.txt"},
        {"", 0, true, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The empty name must stay an empty path: joined to the scratch folder it would name the
        // folder itself.
        const std::string path = *c.name != '\0' ? scratch.Path(c.name).Str() : std::string();
        CInsertObject sheet(nullptr, false);
        EXPECT_FALSE(sheet.HasClipboardPage());
        ASSERT_EQ(sheet.GetPageCount(), 1);
        // RunModal runs the function while the sheet is up and returns the code the sheet ended
        // with, so the function has to end by clicking OK or Cancel.
        const INT_PTR result = RunModal(sheet, [&] {
            COleObjectFromFile& page = sheet.m_fromFile;
            CString caption;
            sheet.GetWindowText(caption);
            EXPECT_EQ(U(caption), "オブジェクトの挿入");
            EXPECT_FALSE(Visible(sheet, ID_APPLY_NOW));
            // Nothing named yet: no OK.
            EXPECT_FALSE(ItemEnabled(sheet, IDOK));
            // For the empty name this only deletes, so the button must stay disabled; for the
            // others, typing alone must enable it without leaving the edit.
            TypeInto(page, IDC_OLE_FILE_NAME, path);
            EXPECT_EQ(ItemEnabled(sheet, IDOK), !path.empty());
            // Always shown as an icon, which cannot be changed.
            EXPECT_EQ(page.IsDlgButtonChecked(IDC_OLE_AS_ICON), static_cast<UINT>(BST_CHECKED));
            EXPECT_FALSE(ItemEnabled(page, IDC_OLE_AS_ICON));
            EXPECT_TRUE(Visible(page, IDC_OLE_ICON));
            EXPECT_TRUE(Visible(page, IDC_OLE_CHANGE_ICON));
            EXPECT_EQ(ItemText(page, IDC_OLE_ICON_LABEL), c.label);
            // The page's icon and the expected one are separate handles, so their pixels are
            // compared. The desktop's icon is loaded again from the same path.
            EXPECT_EQ(Pixels(page.GetIcon()), c.nIcon != 0 ? ProgramIcon(c.nIcon) : DesktopIcon(CString(path.c_str())));
            EXPECT_EQ(ItemEnabled(page, IDC_OLE_LINK), c.bLinkable);
            // The explanations are compared with the program's string table, so a change of
            // wording there does not break the test, while a mix-up of the numbers does.
            EXPECT_EQ(ItemText(page, IDC_OLE_RESULT_TEXT), U(LoadProgramString(40300)));
            if (c.bLinkable)
            {
                // The click must change the explanation at once, from string 40300 to 40140, and
                // set m_bLink while the sheet is still open.
                ClickCheck(page, IDC_OLE_LINK);
                EXPECT_EQ(ItemText(page, IDC_OLE_RESULT_TEXT), U(LoadProgramString(40140)));
                EXPECT_TRUE(page.m_bLink);
            }
            if (std::string(c.name) == "notes.txt")
                SaveDialogScreenshot(sheet, QStringLiteral(TIVANE_BINARY_DIR "/insert-object-from-file.png"));
            // With no name the OK button is disabled, so that case can end only through Cancel.
            ClickItem(sheet, path.empty() ? IDCANCEL : IDOK);
        });
        if (path.empty())
        {
            EXPECT_EQ(result, IDCANCEL);
            continue;
        }
        ASSERT_EQ(result, IDOK);
        EXPECT_EQ(sheet.m_fromFile.m_strFileName.Str(), path);
        // The link box was ticked in each case that allows it, so bLinkable also tells which
        // selection type must come out.
        EXPECT_EQ(sheet.GetSelectionType(),
                  c.bLinkable ? CInsertObject::SelectLinkToFile : CInsertObject::SelectFromFile);
        EXPECT_EQ(sheet.GetDrawAspect(), static_cast<DWORD>(CInsertObject::DrawAspectIcon));
        // OK made the picture of the icon and its label.
        const METAFILEPICT& picture = sheet.m_fromFile.GetPicture();
        // A fatal check, since the next one reads the metafile's bytes through this handle.
        ASSERT_NE(picture.hMF, nullptr);
        EXPECT_EQ(MetafileTexts(picture.hMF->bytes), std::vector<std::string>{c.label});
    }
}

// "参照(&B)..." opens the program's file dialog titled as the sheet; the
// file chosen there becomes the name, with its icon.
TEST_F(InsertObjectTest, BrowsingNamesTheChosenFile)
{
    QString title;
    QTimer poll;
    // Choosing a file blocks inside the file dialog's own event loop. A timer still fires in that
    // loop, so it looks every 20 ms for the dialog and answers it from there.
    poll.setInterval(20);
    const QFileInfo chosen(QString::fromStdString(m_dvp.string()));
    QObject::connect(&poll, &QTimer::timeout, [&poll, &title, chosen] {
        // Before the file dialog is up, the active modal widget is the sheet or nothing; the cast
        // gives null for both and the timer tries again.
        auto* pFiles = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (pFiles == nullptr || !pFiles->isVisible())
            return;
        // Stopped before the dialog is answered, so that a further tick cannot answer it a second
        // time.
        poll.stop();
        title = pFiles->windowTitle();
        pFiles->setDirectory(chosen.absolutePath());
        // "fileNameEdit" is the object name inside Qt's own file dialog; the lookup works only
        // with that dialog and not with a native one.
        pFiles->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(chosen.fileName());
        // QFileDialog makes accept() protected while QDialog has it public. Through the base the
        // call is allowed, and being virtual it still runs the file dialog's version.
        static_cast<QDialog*>(pFiles)->accept();
    });
    CInsertObject sheet(nullptr, true);
    const INT_PTR result = RunModal(
        sheet,
        [&] {
            // The timer has to run before the click, because ClickItem comes back only when the
            // file dialog has closed; the name can then be read straight away.
            poll.start();
            ClickItem(sheet.m_fromFile, IDC_OLE_BROWSE);
            EXPECT_EQ(ItemText(sheet.m_fromFile, IDC_OLE_FILE_NAME), m_dvp.string());
            EXPECT_EQ(Pixels(sheet.m_fromFile.GetIcon()), ProgramIcon(IDI_DORV_DEFAULT));
            EXPECT_TRUE(ItemEnabled(sheet, IDOK));
            ClickItem(sheet, IDOK);
        },
        15000);
    EXPECT_EQ(title, QString::fromUtf8("オブジェクトの挿入"));
    ASSERT_EQ(result, IDOK);
    EXPECT_EQ(sheet.m_fromFile.m_strFileName.Str(), m_dvp.string());
}

// The clipboard page comes only for one copied local file that is there.
TEST_F(InsertObjectTest, TheClipboardPageComesForOneCopiedLocalFile)
{
    const QUrl txt = QUrl::fromLocalFile(QString::fromStdString(m_txt.string()));
    struct Case
    {
        const char* what;
        std::vector<QUrl> urls;
        QString text;
        bool bPage;
    };
    // The page needs exactly one url that is local, exists and is no folder; each refused row
    // breaks one of these conditions. The web address ends in .txt too, so a file-like name alone
    // is not enough.
    const Case cases[] = {
        {"nothing", {}, QString(), false},
        {"a text", {}, QStringLiteral("just words"), false},
        {"one file", {txt}, QString(), true},
        {"two files", {txt, QUrl::fromLocalFile(QString::fromStdString(m_tvx.string()))}, QString(), false},
        {"a folder",
         {QUrl::fromLocalFile(QString::fromStdString((scratch.Root() / "folder").string()))},
         QString(),
         false},
        {"a file that is gone",
         {QUrl::fromLocalFile(QString::fromStdString((scratch.Root() / "gone.txt").string()))},
         QString(),
         false},
        {"a web page", {QUrl(QStringLiteral("https://example.com/notes.txt"))}, QString(), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The clipboard is filled before the sheet is made, because the pages are already there to
        // be counted without running it.
        SetClipboard(c.urls, QImage(), c.text);
        CInsertObject sheet(nullptr, false);
        EXPECT_EQ(sheet.HasClipboardPage(), c.bPage);
        EXPECT_EQ(sheet.GetPageCount(), c.bPage ? 2 : 1);
        if (c.bPage)
        {
            // The file name is filled in by then, though the sheet has not been shown.
            EXPECT_EQ(sheet.m_fromClipboard.m_strFileName.Str(), m_txt.string());
        }
    }
}

// The clipboard page names the copied file, or paints a picture copied with
// it; OK on it inserts that file, linked when asked.
TEST_F(InsertObjectTest, TheClipboardPageShowsAndInsertsTheCopiedFile)
{
    const QUrl txt = QUrl::fromLocalFile(QString::fromStdString(m_txt.string()));
    SetClipboard({txt});
    {
        // The block ends this sheet before the clipboard changes, so the second half starts with a
        // sheet made for the new content.
        CInsertObject sheet(nullptr, false);
        ASSERT_TRUE(sheet.HasClipboardPage());
        const INT_PTR result = RunModal(sheet, [&] {
            // Page 0 is the file page, which the sheet opens with; the clipboard page is page 1.
            ASSERT_TRUE(sheet.SetActivePage(1));
            COleObjectFromClipboard& page = sheet.m_fromClipboard;
            EXPECT_TRUE(ItemEnabled(sheet, IDOK));
            // The name and the picture frame take turns: with only a url copied the name shows,
            // and with a picture copied as well the frame does.
            EXPECT_TRUE(Visible(page, IDC_OLE_CONTENTS));
            EXPECT_FALSE(Visible(page, IDC_OLE_PICTURE));
            EXPECT_EQ(ItemText(page, IDC_OLE_CONTENTS), m_txt.string());
            EXPECT_EQ(ItemText(page, IDC_OLE_ICON_LABEL), "notes.txt");
            EXPECT_TRUE(ItemEnabled(page, IDC_OLE_LINK));
            // This page has explanations of its own, 40302 unlinked and 40304 linked, apart from
            // the file page's 40300 and 40140.
            EXPECT_EQ(ItemText(page, IDC_OLE_RESULT_TEXT), U(LoadProgramString(40302)));
            ClickCheck(page, IDC_OLE_LINK);
            EXPECT_EQ(ItemText(page, IDC_OLE_RESULT_TEXT), U(LoadProgramString(40304)));
            SaveDialogScreenshot(sheet, QStringLiteral(TIVANE_BINARY_DIR "/insert-object-from-clipboard.png"));
            ClickItem(sheet, IDOK);
        });
        ASSERT_EQ(result, IDOK);
        // The addresses are compared, which shows that OK chose the page in front and not merely
        // one with the same file name.
        EXPECT_EQ(&sheet.GetChosenPage(), &sheet.m_fromClipboard);
        EXPECT_EQ(sheet.GetSelectionType(), CInsertObject::SelectLinkToClipboard);
        ASSERT_NE(sheet.m_fromClipboard.GetPicture().hMF, nullptr);
    }

    // A picture copied with the file is painted in the frame, keeping its shape.
    QImage red(40, 20, QImage::Format_RGB32);
    // Twice as wide as high, so that stretching it to fill the frame would show at the sides.
    red.fill(qRgb(220, 0, 0));
    SetClipboard({txt}, red);
    CInsertObject sheet(nullptr, false);
    ASSERT_TRUE(sheet.HasClipboardPage());
    RunModal(sheet, [&] {
        ASSERT_TRUE(sheet.SetActivePage(1));
        COleObjectFromClipboard& page = sheet.m_fromClipboard;
        EXPECT_FALSE(Visible(page, IDC_OLE_CONTENTS));
        ASSERT_TRUE(Visible(page, IDC_OLE_PICTURE));
        PumpPending();
        // The frame is drawn into an image and judged by two pixels. In a frame of 100 by 30, say,
        // the picture scales to 60 by 30 and leaves 20 pixels on each side: the centre is red, and
        // x = 1 is not.
        const QImage shown = ItemWidget(page, IDC_OLE_PICTURE)->grab().toImage();
        const QPoint centre = shown.rect().center();
        EXPECT_EQ(QColor(shown.pixel(centre)), QColor(220, 0, 0));
        // Wider than the picture's shape: the sides stay the window's colour.
        EXPECT_NE(QColor(shown.pixel(1, centre.y())), QColor(220, 0, 0));
        SaveDialogScreenshot(sheet, QStringLiteral(TIVANE_BINARY_DIR "/insert-object-clipboard-picture.png"));
        ClickItem(sheet, IDCANCEL);
    });
}

// The change-icon dialog: the caller's icon, the default one, and icons of a
// file typed into the combo box; the caption is taken with OK.
TEST_F(InsertObjectTest, TheChangeIconDialogChoosesAnIconFromAFile)
{
    // Yellow for the given icon and cyan for the default one; neither colour occurs in three.dll,
    // so a pixel shows which source the dialog is using.
    HICON hGiven = CreateIconFromImage(Filled(qRgba(250, 250, 0, 255)));
    HICON hDefault = CreateIconFromImage(Filled(qRgba(0, 250, 250, 255)));
    CChangeIconDialog dlg;
    dlg.SetIcon(hGiven);
    dlg.SetDefaultIcon(hDefault, CString());
    dlg.m_strIconFile = GetKnownIconFile(1);
    // The file and index are set apart from the icon: the dialog must open with row 3 of that
    // file's list selected, yet show the yellow icon it was given.
    dlg.m_nIconIndex = 3;
    dlg.m_strCaption = "Old";
    // Both handles are destroyed before the dialog runs, so the dialog has to work from copies of
    // its own; the pixel checks below would fail if it kept the handles.
    DestroyIcon(hGiven);
    DestroyIcon(hDefault);
    const std::string three = m_three.string();
    const INT_PTR result = RunModal(dlg, [&] {
        // GetDlgItem gives a plain window; the cast makes sure the item really is the list box
        // before its rows are asked for.
        auto* pList = dynamic_cast<CListBox*>(dlg.GetDlgItem(IDC_CHANGE_ICON_LIST));
        ASSERT_NE(pList, nullptr);
        EXPECT_EQ(dlg.GetCheckedRadioButton(IDC_CHANGE_ICON_CURRENT, IDC_CHANGE_ICON_FROM_FILE),
                  static_cast<int>(IDC_CHANGE_ICON_CURRENT));
        EXPECT_EQ(pList->GetCount(), 40);
        EXPECT_EQ(pList->GetCurSel(), 3);
        EXPECT_EQ(ItemText(dlg, IDC_CHANGE_ICON_FILE), U(GetKnownIconFile(1)));
        EXPECT_EQ(ItemText(dlg, IDC_CHANGE_ICON_CAPTION), "Old");
        EXPECT_EQ(ItemText(dlg, IDC_OLE_ICON_LABEL), "Old");
        EXPECT_FALSE(Visible(dlg, IDC_CHANGE_ICON_HELP));
        EXPECT_EQ(Pixels(dlg.GetIcon()).pixel(5, 5), qRgba(250, 250, 0, 255));

        // The default icon changes the icon, not the file and index.
        ClickItem(dlg, IDC_CHANGE_ICON_DEFAULT);
        EXPECT_EQ(Pixels(dlg.GetIcon()).pixel(5, 5), qRgba(0, 250, 250, 255));
        EXPECT_EQ(dlg.m_nIconIndex, 3);

        // A typed file without icons changes nothing when left.
        TypeInto(dlg, IDC_CHANGE_ICON_FILE, m_none.string());
        // Moving the focus to the list is what makes the dialog read the typed file. Until then
        // the typed text changes neither the list nor m_strIconFile.
        pList->GetWidget()->setFocus();
        PumpPending();
        EXPECT_EQ(pList->GetCount(), 40);
        EXPECT_EQ(U(dlg.m_strIconFile), U(GetKnownIconFile(1)));

        // A typed file with icons lists them when left, the first chosen.
        TypeInto(dlg, IDC_CHANGE_ICON_FILE, three);
        pList->GetWidget()->setFocus();
        PumpPending();
        EXPECT_EQ(pList->GetCount(), 3);
        EXPECT_EQ(dlg.m_strIconFile.Str(), three);
        EXPECT_EQ(dlg.m_nIconIndex, 0);
        // The radio button has to move by itself: nothing here clicked "from file", the typed name
        // alone chose it.
        EXPECT_EQ(dlg.GetCheckedRadioButton(IDC_CHANGE_ICON_CURRENT, IDC_CHANGE_ICON_FROM_FILE),
                  static_cast<int>(IDC_CHANGE_ICON_FROM_FILE));
        EXPECT_EQ(Pixels(dlg.GetIcon()).pixel(5, 5), qRgba(200, 30, 30, 255));

        // The third icon, clicked.
        auto* pWidget = qobject_cast<QListWidget*>(pList->GetWidget());
        ASSERT_NE(pWidget, nullptr);
        QTest::mouseClick(pWidget->viewport(), Qt::LeftButton, Qt::NoModifier,
                          pWidget->visualItemRect(pWidget->item(2)).center());
        EXPECT_EQ(dlg.m_nIconIndex, 2);

        // A caption typed, then OK straight away.
        TypeInto(dlg, IDC_CHANGE_ICON_CAPTION, "New caption");
        SaveDialogScreenshot(dlg, QStringLiteral(TIVANE_BINARY_DIR "/change-icon-dialog.png"));
        ClickItem(dlg, IDOK);
    });
    ASSERT_EQ(result, IDOK);
    EXPECT_EQ(dlg.m_strIconFile.Str(), three);
    EXPECT_EQ(dlg.m_nIconIndex, 2);
    EXPECT_EQ(U(dlg.m_strCaption), "New caption");
    EXPECT_EQ(Pixels(dlg.GetIcon()).pixel(5, 5), qRgba(30, 30, 200, 255));
}

// Insert > Object through the program's dialogs makes one file-icon element
// with one undo step, as the sheet chose; a refusal or Cancel leaves the
// document as it was.
TEST_F(InsertObjectTest, TheCommandMakesTheChosenFileIcon)
{
    // What the user does in the sheet comes first, what must come of it after bMade; the fields
    // after bMade are read only when an element is made.
    struct Case
    {
        const char* what;
        std::string path;
        bool bLink;
        const char* caption; // typed in the change-icon dialog; null: none
        bool bOK;
        // What comes of it: the element's text, its data, its label.
        bool bMade;
        std::string text;
        std::string data;
        const char* label;
    };
    const std::string txt = m_txt.string();
    const std::string gone = (scratch.Root() / "gone.txt").string();
    // A link keeps the full path as the element's text and no data, while embedding keeps the file
    // name and the bytes. Plan.tvx keeps its extension in the text but not in the label. The
    // missing file is refused after OK; the last case ends by Cancel.
    const Case cases[] = {
        {"a linked file with its icon renamed", txt, true, "Renamed", true, true, txt, "", "Renamed"},
        {"an embedded file", txt, false, nullptr, true, true, "notes.txt", "some notes\n", "notes.txt"},
        {"a document of the program", m_tvx.string(), false, nullptr, true, true, "Plan.tvx",
         std::string("not really a document\0tail", 26), "Plan"},
        {"a link to a file that is gone", gone, true, nullptr, true, false, "", "", nullptr},
        {"cancelled", txt, false, nullptr, false, false, "", "", nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case starts from a new document, so that the count of elements, the modified flag
        // and the undo names come from this one command.
        Fresh();
        CDiagramView& view = OpenDiagram();
        // Set after Fresh, which takes the dialogs out again.
        CDiagramView::SetDialogs(&ProgramDiagramDialogs());
        messages.clear();
        // Set up before the command is sent, because Command does not return until the sheet has
        // been answered.
        WhenDialogShown(nullptr, [&](CDialog& dlg) {
            auto* pSheet = dynamic_cast<CInsertObject*>(&dlg);
            ASSERT_NE(pSheet, nullptr);
            COleObjectFromFile& page = pSheet->m_fromFile;
            TypeInto(page, IDC_OLE_FILE_NAME, c.path);
            if (c.bLink)
                ClickCheck(page, IDC_OLE_LINK);
            if (c.caption != nullptr)
            {
                // The answer to the inner dialog must also be waiting before the click that opens
                // it: ClickItem returns when that dialog has closed, and the label is compared
                // right after.
                WhenDialogShown(pSheet, [&](CDialog& icon) {
                    TypeInto(icon, IDC_CHANGE_ICON_CAPTION, c.caption);
                    ClickItem(icon, IDOK);
                });
                ClickItem(page, IDC_OLE_CHANGE_ICON);
                EXPECT_EQ(ItemText(page, IDC_OLE_ICON_LABEL), c.caption);
            }
            ClickItem(*pSheet, c.bOK ? IDOK : IDCANCEL);
        });
        Command(ID_OLE_INSERT_NEW);
        const std::vector<COlvoObject*> elements = Elements();
        if (!c.bMade)
        {
            EXPECT_TRUE(elements.empty());
            EXPECT_FALSE(m_doc->IsModified());
            EXPECT_TRUE(UndoNames().empty());
            // A refusal gives exactly one message, a cancel none; this tells the two apart, as
            // both leave the document unchanged.
            EXPECT_EQ(messages.size(), c.bOK ? 1u : 0u);
            if (c.bOK && !messages.empty())
            {
                EXPECT_EQ(messages[0], LoadProgramString(102).Str());
            }
            continue;
        }
        EXPECT_TRUE(messages.empty());
        // Fatal, because the element is taken from the list next.
        ASSERT_EQ(elements.size(), 1u);
        COlvoObject* icon = elements[0];
        EXPECT_EQ(icon->GetType(), ElementKind::FileIcon);
        EXPECT_EQ(std::string(icon->GetText(false)), c.text);
        // The string is built with the stored size and not up to a zero: for Plan.tvx all 26 bytes
        // must come back, the zero in the middle included.
        const std::string data =
            icon->m_pInherentData != nullptr
                ? std::string(reinterpret_cast<const char*>(icon->m_pInherentData), icon->m_ObjectData.InherentDataSize)
                : std::string();
        EXPECT_EQ(data, c.data);
        ASSERT_NE(icon->m_pFileIconPicture, nullptr);
        EXPECT_EQ(MetafileTexts(icon->m_pFileIconPicture->bits), std::vector<std::string>{c.label});
        EXPECT_TRUE(icon->IsSelected());
        EXPECT_EQ(view.GetSelectedCount(), 1);
        EXPECT_TRUE(m_doc->IsModified());
        // A single name in the list means one undo takes back the whole insertion, icon and data
        // together.
        EXPECT_EQ(UndoNames(), std::vector<std::string>{"追加"});
        if (c.caption != nullptr)
            SaveShot(ShownDrawingArea(), "insert-object-inserted-icon");
    }
}

} // namespace insert_object_test
