// The page setup sheet's background page on a real document: what it shows
// of each style, OK by scope and Cancel, the picture chosen or refused, the
// template menu's preview and its exact restoring, the sample's paper, and
// a picture background that survives a save and reopen.
#include "ui/pages/Background.h"

#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "document/PageTemplates.h"
#include "framework/win/ComboBox.h"
#include "model/settings/PageRecord.h"
#include "resources/Program/ProgramDialogs.h"
#include "tests/support/DialogInput.h"
#include "tests/support/GdiTestSupport.h"
#include "tests/support/Japanese.h"
#include "tests/support/KeyInput.h"
#include "tests/support/ModalDialog.h"
#include "tests/support/PopupMenus.h"
#include "tests/support/ProgramDocumentTest.h"
#include "ui/pages/PageProperty.h"

#include <QAction>
#include <QFileDialog>
#include <QMenu>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace background_page_test
{

namespace fs = std::filesystem;

namespace
{

// Must be called before the step that opens the file dialog: that dialog runs its own event loop
// and blocks the caller, so fn can reach it just from a timer that fires inside the loop.
void WhenFileDialogShown(std::function<void(QFileDialog*)> fn)
{
    auto* pTimer = new QTimer;
    // A tick every 5 ms and 400 ticks at most give the dialog about two seconds to appear. After
    // that the timer ends without calling fn if no file dialog is there, so a dialog that does not
    // open cannot leave it polling.
    pTimer->setInterval(5);
    // The count lives on the heap because the slot is a non-mutable lambda: it can change what the
    // pointer refers to, but not a plain int captured by value.
    auto ticks = std::make_shared<int>(0);
    QObject::connect(pTimer, &QTimer::timeout, [pTimer, fn, ticks]() {
        auto* pDialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if ((pDialog == nullptr || !pDialog->isVisible()) && ++*ticks < 400)
            return;
        // Stopped before fn runs, since fn may close the dialog or pump events, and another tick
        // would then call it a second time. deleteLater puts off the deletion because the timer is
        // still emitting and its connection owns the running lambda.
        pTimer->stop();
        pTimer->deleteLater();
        if (pDialog != nullptr)
            fn(pDialog);
    });
    pTimer->start();
}

// Setting the selection from code sends no notification, as in Win32, so the CBN_SELCHANGE a
// user's choice would cause is sent by hand. Without it the page would not react to the new index.
// SendMessage returns after the handler, including a file dialog the handler opens.
void Choose(CWnd& dlg, int nID, int nIndex)
{
    auto* pCombo = static_cast<CComboBox*>(dlg.GetDlgItem(nID));
    pCombo->SetCurSel(nIndex);
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(nID, CBN_SELCHANGE), reinterpret_cast<LPARAM>(pCombo->GetSafeHwnd()));
}

int Selected(CWnd& dlg, int nID)
{
    return static_cast<CComboBox*>(dlg.GetDlgItem(nID))->GetCurSel();
}

// Asks for the window's visibility, which also depends on its parents: a control of a page that is
// not the active one counts as hidden. RunPage therefore activates the page first.
bool Shown(CWnd& dlg, int nID)
{
    return dlg.GetDlgItem(nID)->IsWindowVisible() != FALSE;
}

// Lengths are in tenths of a millimetre, so 2100 x 2970 is 210 x 297 mm and the margins are 10 mm.
// Zeroing the record first gives it no background and makes the fields not set here start at 0,
// which the byte comparison after Cancel relies on.
FormData A4Form()
{
    FormData form;
    std::memset(&form, 0, sizeof form);
    std::strcpy(form.Name, "A4");
    form.Width = 2100;
    form.Height = 2970;
    form.Portrait = TRUE;
    form.Margin = {100, 100, 100, 100};
    form.Percentage = 100;
    return form;
}

// The background of a form in words.
std::string Describe(const FormData& f)
{
    // The Background kind decides which part of the property is read. Color1 comes before Color0
    // for a fill, the foreground before the background: Fill {0x0000FF, 0x00FF00, 7} reads "fill 7
    // 65280/255". Colours are printed as decimal COLORREF values, so white is 16777215.
    const PageBackgroundProperty& p = f.BackgroundProperty;
    switch (f.Background)
    {
    case PageBackgroundFill:
        return "fill " + std::to_string(p.Fill.Pattern) + " " + std::to_string(p.Fill.Color1) + "/" +
               std::to_string(p.Fill.Color0);
    case PageBackgroundGradient:
        return "gradient " + std::to_string(p.Gradation.ColorCount) + " " + std::to_string(p.Gradation.Color0) + "," +
               std::to_string(p.Gradation.Color1) + "," + std::to_string(p.Gradation.Color2) + " effect " +
               std::to_string(p.Gradation.Effect);
    case PageBackgroundPicture:
        return "picture " + std::to_string(p.Image.Layout) + " " + std::to_string(p.Image.Color) + " size " +
               std::to_string(f.BackgroundSize);
    default:
        return "none";
    }
}

// Gives each test a fresh four-page document whose second page is current, and a template folder
// inside the scratch directory. Tests prepare a form through FormOf, work the sheet in RunPage and
// compare the forms afterwards through Describe or All.
class BackgroundPageTest : public CProgramDocumentTest
{
protected:
    void SetUp() override
    {
        CProgramDocumentTest::SetUp();
        RegisterProgramDialogs();
        // Templates are read from and written to the scratch directory, so the template menu lists
        // what the test wrote and not what the machine happens to hold.
        InitPageTemplatePaths(scratch.Path("data").GetString());
        COlvoPropertySheet::FreeSheetPageMemory();
        NewDocument();
    }
    void TearDown() override
    {
        // The document goes first, while the fixture it was made in still stands. The undo writers
        // are waited for next, before the base class ends the fixture, and the template paths
        // return to their defaults for the tests that follow.
        m_pDoc.reset();
        CUndoStore::WaitForWriters();
        InitPageTemplatePaths();
        CProgramDocumentTest::TearDown();
    }
    // Also called inside the table-driven tests, once per case, so that no case sees what the one
    // before it wrote. It destroys the former document, and references taken from FormOf before
    // the call are dead after it.
    void NewDocument()
    {
        m_pDoc = std::make_unique<COlvoDoc>();
        // The unique_ptr owns the document. An MFC document with auto-delete on may delete itself
        // when it is closed, which would free it twice.
        m_pDoc->m_bAutoDelete = FALSE;
        ASSERT_TRUE(m_pDoc->OnNewDocument());
        while (m_pDoc->GetPageCount() < 4)
            m_pDoc->InsertPage(m_pDoc->GetPageCount(), "page");
        for (int i = 0; i < 4; ++i)
        {
            // Brings the pages to one known state whatever a new document starts with: view mode
            // 0, an A4 form without a background, and no picture bytes at index 0.
            m_pDoc->GetPage(i)->SetViewMode(0);
            m_pDoc->GetPage(i)->GetFormBlock().Form = A4Form();
            m_pDoc->GetPage(i)->SetBackgroundImage(0, {});
        }
        // Page index 1 becomes the current page, so \"this page\" means the second one and
        // \"following\" means indexes 1 to 3. The modified flag is cleared last, after the steps
        // that may set it, so a set flag later comes from the sheet.
        m_pDoc->SelectPage(1);
        m_pDoc->SetModifiedFlag(FALSE);
    }
    // A reference into the document's own record: writing through it before RunPage sets what the
    // sheet will show, and reading it afterwards gives what OK stored.
    FormData& FormOf(int i) { return m_pDoc->GetPage(i)->GetFormBlock().Form; }
    std::string All()
    {
        std::string s;
        for (int i = 0; i < m_pDoc->GetPageCount(); ++i)
            s += (i > 0 ? " | " : "") + Describe(FormOf(i));
        return s;
    }
    // Writes a real PNG of one colour. The tests compare sizes and bytes with the file on disk, so
    // neither the colour nor the compressed length matters.
    fs::path Picture(const char* name, int width, int height)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(QColor(30, 120, 200));
        const fs::path path = scratch.Root() / name;
        image.save(QString::fromStdString(path.string()), "PNG");
        return path;
    }
    fs::path Bytes(const char* name, const std::string& bytes)
    {
        const fs::path path = scratch.Root() / name;
        // The stream is a temporary, closed at the end of this statement, so the bytes are on disk
        // before the path is returned. Binary mode keeps them unchanged.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // The act has to end the sheet itself by pressing OK or Cancel; nothing here does it. The
    // returned value is the sheet's result, which tells the two apart.
    INT_PTR RunPage(const std::function<void(CPageProperty&, CBackground&)>& act)
    {
        CPageProperty sheet(m_pDoc.get());
        return RunModal(sheet, [&] {
            CBackground* pPage = sheet.GetBackgroundPage();
            ASSERT_NE(pPage, nullptr);
            // The background page is made active and pending events are handled before act starts,
            // so its controls exist and have their visibility settled when act reads or clicks
            // them.
            sheet.SetActivePage(pPage);
            PumpPending();
            act(sheet, *pPage);
        });
    }

    std::unique_ptr<COlvoDoc> m_pDoc;
};

} // namespace

TEST_F(BackgroundPageTest, EachStyleShowsItsOwnControlsAndValues)
{
    // The set function prepares the record before the sheet opens; the other fields are what
    // GetValues must then report. The \"none\" row gives the defaults: black foreground and first
    // gradient colour, white background and third colour.
    struct Case
    {
        const char* name;
        std::function<void(FormData&)> set;
        int nStyle;
        int nPattern;
        COLORREF fore, back;
        COLORREF first, third;
        bool bThird;
        int nEffect;
        int nLayout;
    };
    const std::vector<Case> cases = {
        {"none", [](FormData&) {}, 0, 0, 0, 0xFFFFFF, 0, 0xFFFFFF, false, 0, 0},
        {"fill",
         [](FormData& f) {
             // The list index is one less than the stored pattern: Pattern 3 shows as index 2.
             // Color1 is the foreground and Color0 the background, and COLORREF keeps red in the
             // low byte, so these are red on yellow.
             f.Background = PageBackgroundFill;
             f.BackgroundProperty.Fill.Pattern = 3;
             f.BackgroundProperty.Fill.Color1 = 0x0000FF;
             f.BackgroundProperty.Fill.Color0 = 0x00FFFF;
         },
         1, 2, 0x0000FF, 0x00FFFF, 0, 0xFFFFFF, false, 0, 0},
        {"gradient of three, outwards",
         [](FormData& f) {
             f.Background = PageBackgroundGradient;
             // The colour count of 3 is what turns the third-colour check box on. Color0 arrives
             // as gradient[0] and Color2 as gradient[2]; the 2 after the colours is the effect.
             f.BackgroundProperty.Gradation = {3, 0x112233, 0x445566, 0x778899, 2, 0, 0};
         },
         2, 0, 0, 0xFFFFFF, 0x112233, 0x778899, true, 2, 0},
        {"picture centred, no bytes",
         [](FormData& f) {
             f.Background = PageBackgroundPicture;
             f.BackgroundProperty.Image.Layout = 2;
             f.BackgroundProperty.Image.Color = 0x00FF00;
         },
         3, 0, 0, 0xFFFFFF, 0, 0xFFFFFF, false, 0, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        NewDocument();
        c.set(FormOf(1));
        // A copy taken before the sheet opens. Comparing it byte by byte after Cancel also covers
        // fields that no control shows.
        const FormData before = FormOf(1);
        const INT_PTR nResult = RunPage([&](CPageProperty& sheet, CBackground& page) {
            const CBackground::Values v = page.GetValues();
            EXPECT_EQ(v.nStyle, c.nStyle);
            EXPECT_EQ(v.nPattern, c.nPattern);
            EXPECT_EQ(v.fore, c.fore);
            EXPECT_EQ(v.back, c.back);
            EXPECT_EQ(v.gradient[0], c.first);
            EXPECT_EQ(v.gradient[2], c.third);
            EXPECT_EQ(v.bThird, c.bThird);
            EXPECT_EQ(v.nEffect, c.nEffect);
            EXPECT_EQ(v.nLayout, c.nLayout);
            // One control stands for each style's group: it must be visible for its own style and
            // hidden for the other three. With no background none of them shows, and the settings
            // control is disabled too.
            EXPECT_EQ(Shown(page, IDC_BACKGROUND_PATTERN), c.nStyle == 1);
            EXPECT_EQ(Shown(page, IDC_BACKGROUND_GRADIENT_DOWN), c.nStyle == 2);
            EXPECT_EQ(Shown(page, IDC_PICTURE_LOAD), c.nStyle == 3);
            EXPECT_EQ(page.GetDlgItem(IDC_BACKGROUND_SETTINGS)->IsWindowEnabled() != FALSE, c.nStyle != 0);
            ClickItem(sheet, IDCANCEL);
        });
        EXPECT_EQ(nResult, IDCANCEL);
        EXPECT_EQ(std::memcmp(&FormOf(1), &before, sizeof before), 0);
    }
}

TEST_F(BackgroundPageTest, OkWritesTheFormsOfTheScope)
{
    struct Case
    {
        const char* name;
        // Zero leaves the scope as the sheet opens, which is the current page; another value is
        // the scope button to press before the edit.
        int nScope;
        std::function<void(CBackground&)> act;
        const char* all;
    };
    const std::vector<Case> cases = {
        {"a gradient of two on this page keeps the third colour", 0,
         [](CBackground& p) {
             // The expected text still names white as the third colour although the count is 2:
             // the colour is stored whether or not it is used, so turning it on later finds it.
             // Across is effect 1.
             Choose(p, IDC_BACKGROUND_STYLE, 2);
             ClickRadio(p, IDC_BACKGROUND_GRADIENT_ACROSS);
         },
         "none | gradient 2 0,16777215,16777215 effect 1 | none | none"},
        {"a pattern from this page on", IDC_SCOPE_FOLLOWING,
         [](CBackground& p) {
             Choose(p, IDC_BACKGROUND_STYLE, 1);
             auto* pList = dynamic_cast<CPatternDropList*>(p.GetDlgItem(IDC_BACKGROUND_PATTERN));
             ASSERT_NE(pList, nullptr);
             // Four presses of Down go from index 0 to index 4, which is stored as pattern 5. Real
             // key events are used so that the list's own keyboard handling and notification are
             // exercised.
             for (int i = 0; i < 4; ++i)
                 SendKey(pList->GetWidget(), Qt::Key_Down);
             PumpPending();
         },
         "none | fill 5 0/16777215 | fill 5 0/16777215 | fill 5 0/16777215"},
        {"a gradient of three on all pages", IDC_SCOPE_ALL,
         [](CBackground& p) {
             Choose(p, IDC_BACKGROUND_STYLE, 2);
             // Ticking the third colour raises the stored count from 2 to 3. The direction is left
             // alone, so the effect stays 0, and all four pages receive the same gradient.
             ClickRadio(p, IDC_BACKGROUND_GRADIENT_HAS_COLOR3);
         },
         "gradient 3 0,16777215,16777215 effect 0 | gradient 3 0,16777215,16777215 effect 0 | "
         "gradient 3 0,16777215,16777215 effect 0 | gradient 3 0,16777215,16777215 effect 0"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        NewDocument();
        const INT_PTR nResult = RunPage([&](CPageProperty& sheet, CBackground& page) {
            if (c.nScope != 0)
                ClickItem(sheet, c.nScope);
            c.act(page);
            ClickItem(sheet, IDOK);
        });
        EXPECT_EQ(nResult, IDOK);
        EXPECT_EQ(All(), c.all);
        EXPECT_TRUE(m_pDoc->IsModified());
    }
}

TEST_F(BackgroundPageTest, APictureIsTakenOnlyWhenItIsOne)
{
    const fs::path good = Picture("good.png", 40, 30);
    const fs::path garbage = Bytes("garbage.png", "this is no picture at all");
    const fs::path empty = Bytes("empty.png", "");
    // A directory with a picture's extension exists but cannot be read as a picture, so it gets
    // the \"damaged or unsupported\" message. Only the path that does not exist gets the \"not
    // found\" one.
    const fs::path folder = scratch.Root() / "a-folder.png";
    fs::create_directories(folder);
    const std::string broken =
        J("指定されたファイルは、破損しているかサポートされていないバージョンのファイルです。").GetString();
    struct Step
    {
        fs::path file;
        std::string message;
    };
    const std::vector<Step> steps = {
        {garbage, broken},
        {empty, broken},
        {folder, broken},
        {scratch.Root() / "missing.png", J("指定されたファイルが見つかりませんでした。").GetString()},
    };
    size_t nGood = 0;
    std::vector<std::string> seen;
    bool bStyleBackToNone = false;
    const INT_PTR nResult = RunPage([&](CPageProperty& sheet, CBackground& page) {
        // The picture style without a picture asks for one; cancelling goes
        // back to no background.
        WhenFileDialogShown([](QFileDialog* pFiles) { static_cast<QDialog*>(pFiles)->reject(); });
        Choose(page, IDC_BACKGROUND_STYLE, 3);
        PumpPending();
        bStyleBackToNone = Selected(page, IDC_BACKGROUND_STYLE) == 0;
        WhenFileDialogShown([&](QFileDialog* pFiles) {
            pFiles->selectFile(QString::fromStdString(good.string()));
            // QFileDialog makes accept protected, while QDialog has it public. The call through
            // the base class compiles and, being virtual, still runs the file dialog's own accept.
            static_cast<QDialog*>(pFiles)->accept();
        });
        Choose(page, IDC_BACKGROUND_STYLE, 3);
        PumpPending();
        nGood = page.GetValues().picture.size();
        for (const Step& step : steps)
        {
            messages.clear();
            // Starts from the picture already chosen, so the check shows that a refused file
            // leaves the caller's buffer at its former size and does not empty it.
            std::vector<BYTE> bytes = page.GetValues().picture;
            EXPECT_FALSE(CBackground::ReadPicture(step.file.string().c_str(), bytes));
            EXPECT_EQ(bytes.size(), nGood);
            // Messages are cleared before each step, so the first one belongs to this file. An
            // empty string stands for no message and fails the comparison below, not the test run.
            seen.push_back(messages.empty() ? "" : messages[0]);
        }
        Choose(page, IDC_PICTURE_LAYOUT, 1);
        SaveDialogScreenshot(sheet, TIVANE_BINARY_DIR "/background-page.png");
        ClickItem(sheet, IDOK);
    });
    EXPECT_EQ(nResult, IDOK);
    EXPECT_TRUE(bStyleBackToNone);
    // The page keeps the file's own bytes and does not encode the image again, so the size equals
    // the file's.
    EXPECT_EQ(nGood, fs::file_size(good));
    ASSERT_EQ(seen.size(), steps.size());
    for (size_t i = 0; i < steps.size(); ++i)
        EXPECT_EQ(seen[i], steps[i].message) << steps[i].file;
    EXPECT_EQ(Describe(FormOf(1)), "picture 1 16777215 size " + std::to_string(nGood));
    // The form holds the layout, colour and size while the page holds the bytes; both must be
    // written. The default scope is this page, so page 0 stays without a picture.
    EXPECT_EQ(m_pDoc->GetPage(1)->GetBackgroundImage(0).size(), nGood);
    EXPECT_TRUE(m_pDoc->GetPage(0)->GetBackgroundImage(0).empty());

    // The picture comes back with the document.
    const std::string path = (scratch.Root() / "background.tvx").string();
    ASSERT_TRUE(m_pDoc->OnSaveDocument(path.c_str()));
    COlvoDoc reopened;
    // This document is a local variable, so it must not delete itself when closed.
    reopened.m_bAutoDelete = FALSE;
    ASSERT_TRUE(reopened.OnOpenDocument(path.c_str()));
    EXPECT_EQ(Describe(reopened.GetPage(1)->GetFormBlock().Form), "picture 1 16777215 size " + std::to_string(nGood));
    std::ifstream in(good, std::ios::binary);
    // The extra parentheses keep this from being read as a function declaration. The whole file is
    // compared with the reopened page's bytes, since an equal size alone would not prove equal
    // contents.
    const std::vector<BYTE> file((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(reopened.GetPage(1)->GetBackgroundImage(0), file);
}

TEST_F(BackgroundPageTest, TheTemplateMenuPreviewsAndLeavingItRestoresEveryValue)
{
    const fs::path good = Picture("template.png", 20, 20);
    FormData fill = A4Form();
    fill.Background = PageBackgroundFill;
    // The order is Color0, Color1, Pattern, which is why the last check of this test expects
    // \"fill 7 65280/255\".
    fill.BackgroundProperty.Fill = {0x0000FF, 0x00FF00, 7};
    ASSERT_TRUE(WriteBackgroundTemplate("Green", fill, ""));
    FormData picture = A4Form();
    picture.Background = PageBackgroundPicture;
    picture.BackgroundProperty.Image.Layout = 2;
    picture.BackgroundProperty.Image.Color = 0x123456;
    ASSERT_TRUE(WriteBackgroundTemplate("Photo", picture, good.string().c_str()));
    FormData broken = picture;
    // Writing a template does not fail for a picture path that leads nowhere; the missing file
    // shows up just when the template is previewed.
    ASSERT_TRUE(WriteBackgroundTemplate("Broken", broken, (scratch.Root() / "gone.png").string().c_str()));

    FormOf(1).Background = PageBackgroundGradient;
    // Starts from a gradient with three distinct colours, a style none of the templates has, so a
    // value left over from a preview would differ from the saved ones.
    FormOf(1).BackgroundProperty.Gradation = {3, 0x010203, 0x040506, 0x070809, 1, 0, 0};
    std::vector<int> previewStyles;
    std::vector<size_t> previewPictures;
    CBackground::Values before, after;
    std::string chosen;
    const INT_PTR nResult = RunPage([&](CPageProperty& sheet, CBackground& page) {
        before = page.GetValues();
        CWnd* pButton = sheet.GetDlgItem(IDC_PAGE_TEMPLATE_BUTTON);
        // The button is not taken to be visible as soon as the page is active; events are pumped
        // until it is, for at most a second.
        ASSERT_TRUE(PumpUntil([&] { return pButton->IsWindowVisible() != FALSE; }, 1000));
        WhenPopupShown([&](QMenu* pMenu) {
            for (QAction* a : pMenu->actions())
            {
                // Raises the same signal as the pointer resting on the entry, so the page shows
                // the preview while the menu is still open. The values are read at once, before
                // the next entry replaces them.
                a->hover();
                previewStyles.push_back(page.GetValues().nStyle);
                previewPictures.push_back(page.GetValues().picture.size());
            }
            pMenu->close();
        });
        ClickItem(sheet, IDC_PAGE_TEMPLATE_BUTTON);
        PumpPending();
        // Read after the menu was closed without a choice and before it is opened again: this is
        // the moment at which the page must be back at its former values.
        after = page.GetValues();
        // The 1 picks the first entry, Green, as the stored fill shows. It is set up before the
        // click because the menu blocks until it closes.
        ChooseWhenShown(1);
        ClickItem(sheet, IDC_PAGE_TEMPLATE_BUTTON);
        PumpPending();
        ClickItem(sheet, IDOK);
    });
    EXPECT_EQ(nResult, IDOK);
    EXPECT_EQ(previewStyles, (std::vector<int>{1, 3, 3}));
    // The broken template's picture is refused; the one shown stays.
    EXPECT_EQ(previewPictures[0], 0u);
    EXPECT_EQ(previewPictures[1], fs::file_size(good));
    // Broken comes after Photo, so the picture it keeps is Photo's, with that file's size. In
    // another order this number would differ.
    EXPECT_EQ(previewPictures[2], fs::file_size(good));
    EXPECT_TRUE(after == before);
    EXPECT_EQ(Describe(FormOf(1)), "fill 7 65280/255");
}

TEST_F(BackgroundPageTest, TheSampleKeepsThePapersShapeAndCentresIt)
{
    FormOf(1).Background = PageBackgroundFill;
    // Both colours are black, so whichever pixels the pattern sets, the paper comes out solid
    // black and its edges can be found against the white raster.
    FormOf(1).BackgroundProperty.Fill = {0x000000, 0x000000, 1};
    QImage picture;
    RunPage([&](CPageProperty& sheet, CBackground& page) {
        RasterFixture raster(120, 120, RGB(255, 255, 255));
        page.DrawSample(&raster.dc, CRect(0, 0, 120, 120));
        picture = raster.Pixels();
        ClickItem(sheet, IDCANCEL);
    });
    // A4 portrait: 711 x 1005 pixels at full size, scaled to 12 % of it.
    int left = 120, right = -1, top = 120, bottom = -1;
    // Finds the box around the black pixels. The start values lie outside the raster the wrong way
    // round, so a blank picture gives a width of -1 - 120 + 1 = -120 and fails.
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 120; ++x)
            if (PixelAt(picture, x, y) == RGB(0, 0, 0))
            {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    EXPECT_EQ(bottom - top + 1, 120);
    // 12 % of 711 is 85.3, cut to 85, and 12 % of 1005 is 120.6, cut to 120. The height fills the
    // square, and the 35 columns left over put the paper at 35 / 2 = 17.
    EXPECT_EQ(right - left + 1, 85);
    EXPECT_EQ(left, (120 - 85) / 2);
    EXPECT_EQ(top, 0);
}

} // namespace background_page_test
