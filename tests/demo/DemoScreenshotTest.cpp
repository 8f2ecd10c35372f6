// Opens the demonstration program headless and writes a screenshot of it to
// the build folder for a person to look at.
#include "framework/core/CodePage.h"
#include "framework/win/CommonDialog.h"
#include "framework/win/Dialog.h"
#include "framework/win/Document.h"
#include "framework/win/FileDialog.h"
#include "framework/win/ListCtrl.h"
#include "framework/win/MonthCalCtrl.h"
#include "framework/win/PrintDialog.h"
#include "framework/win/Progress.h"
#include "framework/win/PropertySheet.h"
#include "framework/win/ScrollView.h"
#include "framework/win/Slider.h"
#include "framework/win/TreeCtrl.h"
#include "framework/win/View.h"
#include "tests/demo/DemoApp.h"
#include "tests/support/QtApp.h"

#include <QAbstractItemView>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QItemSelectionModel>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <set>

// This file's own names, apart from those of the files built with it.
namespace demo_screenshot_test
{

TEST(DemoScreenshotTest, TwoDocumentsInAnMdiFrameAreDrawnAndSaved)
{
    // Qt needs its application object before any widget is made, so this comes ahead of the app
    // and its frame.
    EnsureQtApp();
    CDemoApp app;
    ASSERT_TRUE(app.InitInstance());
    EXPECT_EQ(app.GetOpenDocumentCount(), 2);
    // Idle work runs first and the event queue after it, so what idling changes on screen is
    // handled before the picture is taken.
    app.RunIdle();
    PumpPending();

    QWidget* pWindow = app.GetMainFrame()->GetWidget();
    const QImage shot = pWindow->grab().toImage();
    // The literals are joined by the compiler, so TIVANE_SCREENSHOT_DIR must itself be a string
    // literal. QImage picks the format from the .png suffix, and save returns false when the
    // folder does not exist.
    const QString path = QStringLiteral(TIVANE_SCREENSHOT_DIR "/window-demo.png");
    ASSERT_TRUE(shot.save(path));

    // Both documents' paper colours are on screen.
    std::set<QRgb> colours;
    // Every fourth pixel each way is enough to meet a document's wide paper area. The mask drops
    // the alpha byte, which qRgb sets to 0xFF, so only red, green and blue are compared.
    for (int y = 0; y < shot.height(); y += 4)
        for (int x = 0; x < shot.width(); x += 4)
            colours.insert(shot.pixel(x, y) & 0xFFFFFF);
    // COLORREF keeps red in its lowest byte and QRgb keeps blue there, so 0xF0F0FF becomes
    // qRgb(0xFF, 0xF0, 0xF0). 0xF0FFF0 reads the same both ways.
    EXPECT_TRUE(colours.count(qRgb(0xF0, 0xFF, 0xF0) & 0xFFFFFF)); // COLORREF 0xF0FFF0
    EXPECT_TRUE(colours.count(qRgb(0xFF, 0xF0, 0xF0) & 0xFFFFFF)); // COLORREF 0xF0F0FF
}

TEST(DemoScreenshotTest, DialogOfTheBasicControlsIsDrawnAndSaved)
{
    EnsureQtApp();
    CDemoApp app;
    ASSERT_TRUE(app.InitInstance());
    // Declared after app, so on leaving the test the dialog object goes before the application
    // whose frame is its parent.
    std::unique_ptr<CDialog> pDialog = CreateDemoDialog(app.GetMainFrame());
    ASSERT_NE(pDialog, nullptr);
    PumpPending();

    QWidget* pWindow = pDialog->GetWidget();
    const QImage shot = pWindow->grab().toImage();
    const QString path = QStringLiteral(TIVANE_SCREENSHOT_DIR "/window-demo-dialog.png");
    ASSERT_TRUE(shot.save(path));

    // The dialog's size is its template's in dialog units.
    CRect want(0, 0, 260, 196);
    // The rectangle is converted in place from dialog units to pixels by the dialog's font, so the
    // expected size follows the font instead of being a fixed pixel count. The grab is in device
    // pixels, so the two agree at a device pixel ratio of 1.
    pDialog->MapDialogRect(&want);
    EXPECT_EQ(shot.width(), want.Width());
    EXPECT_EQ(shot.height(), want.Height());
    // The label coloured through OnCtlColor shows its background.
    std::set<QRgb> colours;
    // A finer step than for the documents, as a label covers far less of the picture than a paper
    // area.
    for (int y = 0; y < shot.height(); y += 2)
        for (int x = 0; x < shot.width(); x += 2)
            colours.insert(shot.pixel(x, y) & 0xFFFFFF);
    EXPECT_TRUE(colours.count(qRgb(0xFF, 0xF4, 0xC0) & 0xFFFFFF));
    pDialog->DestroyWindow();
}

TEST(DemoScreenshotTest, DialogOfTheListAndRangeControlsIsDrawnAndSaved)
{
    EnsureQtApp();
    CDemoApp app;
    ASSERT_TRUE(app.InitInstance());
    std::unique_ptr<CDialog> pDialog = CreateDemoListsDialog(app.GetMainFrame());
    ASSERT_NE(pDialog, nullptr);
    PumpPending();

    const QImage shot = pDialog->GetWidget()->grab().toImage();
    ASSERT_TRUE(shot.save(QStringLiteral(TIVANE_SCREENSHOT_DIR "/window-demo-lists.png")));
    CRect want(0, 0, 250, 150);
    pDialog->MapDialogRect(&want);
    EXPECT_EQ(shot.width(), want.Width());
    EXPECT_EQ(shot.height(), want.Height());
    // The spin shows its number in its buddy, and sits at the buddy's right.
    CString copies;
    pDialog->GetDlgItemText(1203, copies);
    // The text is compared whole, so a thousands separator, as in "1,200", would fail here.
    EXPECT_EQ(copies, CString("1200"));
    CRect buddy;
    CRect spin;
    pDialog->GetDlgItem(1203)->GetWindowRect(&buddy);
    pDialog->GetDlgItem(1204)->GetWindowRect(&spin);
    // Both rectangles are in screen coordinates and can be compared directly. A CRect's right edge
    // is one past its last pixel, so equality means the two touch with neither gap nor overlap.
    EXPECT_EQ(spin.left, buddy.right);
    // The progress bar follows the slider.
    EXPECT_EQ(pDialog->GetDlgItem(1206)->SendMessage(PBM_GETPOS, 0, 0), 60);
    // Setting the position from code does not notify the parent, so the test sends the WM_HSCROLL
    // that ends a drag itself. TB_ENDTRACK carries no position, its high word being 0 here, so the
    // 75 expected below has to come from the slider.
    static_cast<CSliderCtrl*>(pDialog->GetDlgItem(1205))->SetPos(75);
    ::SendMessage(pDialog.get(), WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0),
                  reinterpret_cast<LPARAM>(pDialog->GetDlgItem(1205)));
    EXPECT_EQ(pDialog->GetDlgItem(1206)->SendMessage(PBM_GETPOS, 0, 0), 75);
    pDialog->DestroyWindow();
}

TEST(DemoScreenshotTest, DialogOfTheDateAndPictureControlsIsDrawnAndSaved)
{
    EnsureQtApp();
    CDemoApp app;
    ASSERT_TRUE(app.InitInstance());
    std::unique_ptr<CDialog> pDialog = CreateDemoMoreDialog(app.GetMainFrame());
    ASSERT_NE(pDialog, nullptr);
    PumpPending();

    const QImage shot = pDialog->GetWidget()->grab().toImage();
    ASSERT_TRUE(shot.save(QStringLiteral(TIVANE_SCREENSHOT_DIR "/window-demo-more.png")));
    COleDateTime sel;
    ASSERT_TRUE(static_cast<CMonthCalCtrl*>(pDialog->GetDlgItem(1401))->GetCurSel(sel));
    // The comparison takes in the time of day too, so the calendar must give midnight and not the
    // current time.
    EXPECT_EQ(sel, COleDateTime(2026, 12, 24, 0, 0, 0));
    // The owner-drawn swatch shows the dialog's red; the picture its sky.
    CRect swatch;
    pDialog->GetDlgItem(1405)->GetWindowRect(&swatch);
    // The swatch's rectangle comes in screen coordinates, while the picture starts at the dialog's
    // own corner. The centre is then sampled to stay clear of the button's edge.
    pDialog->ScreenToClient(&swatch);
    EXPECT_EQ(shot.pixelColor(swatch.CenterPoint().x, swatch.CenterPoint().y), QColor(220, 60, 60));
    CRect picture;
    pDialog->GetDlgItem(1407)->GetWindowRect(&picture);
    // A width is the same in screen and client coordinates, so this rectangle needs no conversion.
    EXPECT_EQ(picture.Width(), 90);
    pDialog->DestroyWindow();
}

TEST(DemoScreenshotTest, DialogOfTheListAndTreeViewsIsDrawnAndSaved)
{
    EnsureQtApp();
    CDemoApp app;
    ASSERT_TRUE(app.InitInstance());
    std::unique_ptr<CDialog> pDialog = CreateDemoViewsDialog(app.GetMainFrame());
    ASSERT_NE(pDialog, nullptr);
    PumpPending();

    const QImage shot = pDialog->GetWidget()->grab().toImage();
    ASSERT_TRUE(shot.save(QStringLiteral(TIVANE_SCREENSHOT_DIR "/window-demo-views.png")));
    auto* pFiles = static_cast<CListCtrl*>(pDialog->GetDlgItem(1301));
    EXPECT_EQ(pFiles->GetItemCount(), 5);
    EXPECT_TRUE(pFiles->GetCheck(1));
    // State image 1 is an empty check box, 2 a ticked one and 0 no box at all. Comparing with
    // index 1, which is 0x1000 in the state bits, proves that the row has a box, where a false
    // GetCheck would not.
    EXPECT_EQ(pFiles->GetItemState(2, LVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(1));
    // Starting from -1 includes row 0 in the search, so a result of 1 also shows that row 0 is not
    // selected.
    EXPECT_EQ(pFiles->GetNextItem(-1, LVNI_SELECTED), 1);
    auto* pTree = static_cast<CTreeCtrl*>(pDialog->GetDlgItem(1302));
    // The count covers the items at every level, not just the roots.
    EXPECT_EQ(pTree->GetCount(), 8U);
    EXPECT_EQ(pTree->GetParentItem(pTree->GetSelectedItem()), pTree->GetRootItem());
    pDialog->DestroyWindow();
}

TEST(DemoScreenshotTest, ThreePagePropertySheetIsDrawnAndSaved)
{
    EnsureQtApp();
    CDemoApp app;
    ASSERT_TRUE(app.InitInstance());
    std::unique_ptr<CPropertySheet> pSheet = CreateDemoPropertySheet(app.GetMainFrame());
    ASSERT_NE(pSheet, nullptr);
    ASSERT_EQ(pSheet->GetPageCount(), 3);
    auto* pTabs = pSheet->GetWidget()->findChild<QTabWidget*>();
    ASSERT_NE(pTabs, nullptr);
    EXPECT_EQ(pTabs->count(), 3);
    // A change on the first page enables Apply, as the picture shows.
    CPropertyPage* pPage = pSheet->GetActivePage();
    ASSERT_NE(pPage, nullptr);
    // Setting the text stands in for typing. It comes before the grab so that the saved picture
    // shows Apply enabled.
    pPage->SetDlgItemText(1100, "3");
    EXPECT_TRUE(pSheet->GetDlgItem(ID_APPLY_NOW)->IsWindowEnabled());
    PumpPending();

    const QImage shot = pSheet->GetWidget()->grab().toImage();
    ASSERT_TRUE(shot.save(QStringLiteral(TIVANE_SCREENSHOT_DIR "/window-demo-sheet.png")));
    // The page lies inside the tabs' pane, the buttons below it.
    CRect page;
    pPage->GetWindowRect(&page);
    // A widget's geometry is relative to its parent, so the page is brought from screen to sheet
    // coordinates before it is compared with the tabs.
    pSheet->ScreenToClient(&page);
    const QRect pane = pTabs->geometry();
    EXPECT_TRUE(pane.contains(QRect(page.left, page.top, page.Width(), page.Height())));
    CRect ok;
    pSheet->GetDlgItem(IDOK)->GetWindowRect(&ok);
    pSheet->ScreenToClient(&ok);
    // QRect::bottom is the last row inside the pane, while CRect::bottom is one past the last.
    // With a pane of top 8 and height 200, bottom is 207 and a button starting at 208 passes;
    // likewise the button's bottom may equal the picture's height.
    EXPECT_GT(ok.top, pane.bottom());
    EXPECT_LE(ok.bottom, shot.height());
    pSheet->DestroyWindow();
}

TEST(DemoScreenshotTest, ThreeStepWizardIsDrawnAndSaved)
{
    EnsureQtApp();
    CDemoApp app;
    ASSERT_TRUE(app.InitInstance());
    std::unique_ptr<CPropertySheet> pWizard = CreateDemoWizard(app.GetMainFrame());
    ASSERT_NE(pWizard, nullptr);
    ASSERT_TRUE(pWizard->IsWizard());
    // The second step, where Back and Next are both open.
    pWizard->PressButton(PSBTN_NEXT);
    // Pages count from 0, so one Next from the first step gives 1. Nothing is pumped in between,
    // so PressButton must have turned the page by the time it returns.
    EXPECT_EQ(pWizard->GetActiveIndex(), 1);
    EXPECT_TRUE(pWizard->GetDlgItem(ID_WIZBACK)->IsWindowEnabled());
    EXPECT_TRUE(pWizard->GetDlgItem(ID_WIZNEXT)->IsWindowVisible());
    EXPECT_FALSE(pWizard->GetDlgItem(ID_WIZFINISH)->IsWindowVisible());
    PumpPending();

    const QImage shot = pWizard->GetWidget()->grab().toImage();
    ASSERT_TRUE(shot.save(QStringLiteral(TIVANE_SCREENSHOT_DIR "/window-demo-wizard.png")));
    // The last step offers Finish in Next's place; its picture too.
    pWizard->PressButton(PSBTN_NEXT);
    EXPECT_EQ(pWizard->GetActiveIndex(), 2);
    EXPECT_TRUE(pWizard->GetDlgItem(ID_WIZFINISH)->IsWindowVisible());
    EXPECT_FALSE(pWizard->GetDlgItem(ID_WIZNEXT)->IsWindowVisible());
    // The page has changed since the first picture, so the queue is run again before the second is
    // taken.
    PumpPending();
    const QImage last = pWizard->GetWidget()->grab().toImage();
    ASSERT_TRUE(last.save(QStringLiteral(TIVANE_SCREENSHOT_DIR "/window-demo-wizard-finish.png")));
    pWizard->DestroyWindow();
}

TEST(DemoScreenshotTest, SplitterOfTwoScrollViewsIsDrawnAndSaved)
{
    EnsureQtApp();
    CDemoApp app;
    ASSERT_TRUE(app.InitInstance());
    // A plain pointer, because the frame deletes itself with its window. DestroyWindow at the end
    // therefore frees it too, and the pointer must not be used or deleted after that.
    CFrameWnd* pFrame = CreateDemoSplitterFrame();
    ASSERT_NE(pFrame, nullptr);
    PumpPending();
    // The same id serves at two levels: in the frame it finds the splitter, and in the splitter
    // the left pane, with the next id for the right one. GetDlgItem looks among direct children,
    // so they do not clash.
    CWnd* pSplitter = pFrame->GetDlgItem(AFX_IDW_PANE_FIRST);
    ASSERT_NE(pSplitter, nullptr);
    auto* pGrid = static_cast<CScrollView*>(pSplitter->GetDlgItem(AFX_IDW_PANE_FIRST));
    auto* pRuler = static_cast<CScrollView*>(pSplitter->GetDlgItem(AFX_IDW_PANE_FIRST + 1));
    ASSERT_NE(pGrid, nullptr);
    ASSERT_NE(pRuler, nullptr);
    // Both views are smaller than what they show, scrolled a little way in.
    EXPECT_EQ(pGrid->GetStyle() & (WS_HSCROLL | WS_VSCROLL), WS_HSCROLL | WS_VSCROLL);
    EXPECT_EQ(pGrid->GetScrollPosition(), CPoint(120, 75));
    EXPECT_EQ(pRuler->GetMapMode(), MM_LOMETRIC);
    // The device position is in pixels and depends on the screen's resolution, so the test asks
    // only that the view has moved from its origin.
    EXPECT_NE(pRuler->GetDeviceScrollPosition(), CPoint(0, 0));

    const QImage shot = pFrame->GetWidget()->grab().toImage();
    ASSERT_TRUE(shot.save(QStringLiteral(TIVANE_SCREENSHOT_DIR "/window-demo-splitter.png")));
    pFrame->DestroyWindow();
}

TEST(DemoScreenshotTest, CommonDialogsAreDrawnAndSaved)
{
    EnsureQtApp();
    CDemoApp app;
    ASSERT_TRUE(app.InitInstance());
    // A folder of a few files for the file dialogs, and printers to choose.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* name : {"会議メモ.tvx", "工程表.tvx", "手順.dvt", "readme.txt"})
    {
        QFile f(dir.filePath(QString::fromUtf8(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Must outlive the loop below, as the file dialogs' m_ofn keeps only a pointer to this text.
    const CString folder = FromQString(dir.path());
    // Fixed names keep the print dialogs' pictures independent of the printers installed on the
    // machine.
    AfxSetPrinterNames(std::vector<CString>{CString("Office"), CString("Lab")}, CString("Office"));
    // What an earlier application left in the queue goes before a dialog's loop runs.
    PumpPending();
    // The file word names the dialog in failure messages and completes the picture's name, as in
    // window-demo-common-open.png.
    const struct
    {
        CDemoCommonDialog which;
        const char* file;
    } shots[] = {
        {CDemoCommonDialog::Open, "open"},     {CDemoCommonDialog::Save, "save"},
        {CDemoCommonDialog::Color, "color"},   {CDemoCommonDialog::Font, "font"},
        {CDemoCommonDialog::Print, "print"},   {CDemoCommonDialog::PageSetup, "pagesetup"},
        {CDemoCommonDialog::Folder, "folder"},
    };
    for (const auto& shot : shots)
    {
        SCOPED_TRACE(shot.file);
        std::unique_ptr<CCommonDialog> pDialog = CreateDemoCommonDialog(shot.which, app.GetMainFrame());
        ASSERT_NE(pDialog, nullptr);
        // The cast gives null for the dialogs that are not file dialogs, and those are left as
        // they were made.
        if (auto* pFile = dynamic_cast<CFileDialog*>(pDialog.get()))
            pFile->m_ofn.lpstrInitialDir = folder;
        QImage image;
        QObject scope;
        // DoModal does not return until the dialog closes, so the picture is taken from inside its
        // loop: the timer is queued first and fires once that loop runs. The scope object is its
        // context and is destroyed before image and pDialog, so a timer that has not fired is
        // dropped and cannot reach them.
        QTimer::singleShot(0, &scope, [&] {
            QDialog* pQt = pDialog->GetQtDialog();
            ASSERT_NE(pQt, nullptr);
            // The open dialog with a file under the cursor, as its pane shows it.
            if (shot.which == CDemoCommonDialog::Open)
                if (auto* pList = pQt->findChild<QAbstractItemView*>(QStringLiteral("listView")))
                {
                    // Qt's file model reads a folder in the background, so the rows arrive some
                    // time after the dialog opens. The wait ends at three of the four files made
                    // above, or after 3000 ms.
                    PumpUntil([&] { return pList->model()->rowCount(pList->rootIndex()) >= 3; }, 3000);
                    const QModelIndex first = pList->model()->index(0, 0, pList->rootIndex());
                    pList->selectionModel()->setCurrentIndex(first, QItemSelectionModel::ClearAndSelect |
                                                                        QItemSelectionModel::Rows);
                }
            PumpPending();
            // The grab must come before reject, which ends the modal loop and makes DoModal return
            // IDCANCEL.
            image = pQt->grab().toImage();
            pQt->reject();
        });
        EXPECT_EQ(pDialog->DoModal(), IDCANCEL);
        // An image that is still null means the timer's function never got as far as the grab.
        ASSERT_FALSE(image.isNull());
        EXPECT_GT(image.width(), 200);
        EXPECT_GT(image.height(), 150);
        const QString path = QStringLiteral(TIVANE_SCREENSHOT_DIR "/window-demo-common-%1.png").arg(shot.file);
        ASSERT_TRUE(image.save(path));
    }
    // The names were set by a free function and not on app, so they are cleared here to keep them
    // from later tests in the same process.
    AfxSetPrinterNames(std::nullopt);
}

} // namespace demo_screenshot_test
