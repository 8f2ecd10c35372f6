// The file-icon, hyperlink and embedded-object pages on real documents.
// File icon: the icon and title rebuilt from the element's picture (a
// two-line label joined, a damaged image giving no icon and no new picture),
// the current, standard and listed icons and a typed title stored as a new
// picture that our reader, our player and libwmf read back; Cancel storing
// nothing. Hyperlink: the first element's link shown, typed and cut, several
// elements leaving every link alone; "Webページ(&W)..." handing a web address
// to the desktop's opener, or starting the default browser; copied
// addresses taken while it watches. Embedded object: the aspects the
// object cached a picture of, the icon chosen and stored in item and element,
// which then draws it, through a save and a reopen that keep the object's
// storage byte for byte.
#include "ui/properties/HyperLinkPage.h"
#include "ui/properties/OleObjectProperty.h"
#include "ui/properties/OlvoObjectConfig.h"

#include "document/OlvoCntrItem.h"
#include "document/OlvoDoc.h"
#include "document/PresentationCache.h"
#include "folders/dialogs/IconFileComboBox.h"
#include "foundation/files/FileTypes.h"
#include "foundation/image/IconLabelPicture.h"
#include "framework/core/CodePage.h"
#include "framework/core/MulDiv.h"
#include "framework/gdi/EmfPlayer.h"
#include "framework/gdi/IconLabelMetafile.h"
#include "framework/win/Clipboard.h"
#include "framework/win/ListBox.h"
#include "model/element/ObjectData.h"
#include "resources/Program/LinkPageDialogs.h"
#include "resources/Program/OleDialogs.h"
#include "resources/Program/ProgramResources.h"
#include "tests/support/DialogInput.h"
#include "tests/support/FileDialogInput.h"
#include "tests/support/Japanese.h"
#include "tests/ui/properties/FigurePagesTestSupport.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace link_pages_test
{

namespace fs = std::filesystem;

namespace
{

// Long enough for the icon picture to break it into two lines, so a title read back shows whether
// the page joined the lines again with nothing lost.
constexpr const char* kTwoLineLabel = "A rather long label for a file icon.txt";

// A 32 x 32 red icon with a transparent 8 x 8 corner and a blue middle.
QImage TestImage(QRgb fill = qRgba(255, 0, 0, 255))
{
    // The clear corner is at the top left only, so a picture that lost its mask or came back
    // mirrored differs from the original. The fill can be changed, which lets CountDrawn tell two
    // pictures apart by colour.
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(fill);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            image.setPixel(x, y, qRgba(0, 0, 0, 0));
    for (int y = 12; y < 20; ++y)
        for (int x = 12; x < 20; ++x)
            image.setPixel(x, y, qRgba(0, 0, 255, 255));
    return image;
}

// An icon's pixels as the picture keeps them: opaque or transparent.
QImage Kept(const QImage& image)
{
    // Alpha is cut at 128: 127 becomes clear, 128 becomes opaque. A clear pixel is set to 0
    // altogether, so two images do not compare as different because of colours hidden under
    // transparent pixels.
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
        {
            const QRgb c = out.pixel(x, y);
            out.setPixel(x, y, qAlpha(c) >= 128 ? (qRgb(qRed(c), qGreen(c), qBlue(c)) | 0xFF000000U) : 0U);
        }
    return out;
}

// Makes an element's picture from an image and a label. The icon can go once the metafile is
// built, but the metafile's bytes have to be copied before it is deleted. Without a metafile the
// byte vector is empty.
std::unique_ptr<FileIconPicture> IconPicture(const QImage& image, const char* pszLabel)
{
    HICON hIcon = CreateIconFromImage(image);
    const METAFILEPICT mfp = OleMetafilePictFromIconAndLabel(hIcon, pszLabel);
    DestroyIcon(hIcon);
    auto p = std::make_unique<FileIconPicture>();
    p->nMapMode = mfp.mm;
    p->nExtentX = mfp.xExt;
    p->nExtentY = mfp.yExt;
    p->bits = mfp.hMF != nullptr ? mfp.hMF->bytes : std::vector<BYTE>{};
    DeleteMetaFile(mfp.hMF);
    return p;
}

// Takes icon and label out of the element's stored picture. An element without one gives empty
// content, so the comparison in the test fails instead of the program crashing.
IconLabelContent ReadBack(const COlvoObject& e)
{
    if (e.m_pFileIconPicture == nullptr)
        return {};
    return ReadIconLabelPicture(e.m_pFileIconPicture->bits.data(), e.m_pFileIconPicture->bits.size());
}

// Passed through Kept, like the icons read back, so that the two can be compared pixel by pixel.
QImage ProgramIcon(UINT nID)
{
    return Kept(GetIconImage(ProgramResources().LoadIcon(MAKEINTRESOURCE(nID))));
}

// Pixels of a colour where the element draws its picture.
int CountDrawn(COlvoObject& e, QRgb colour)
{
    // Draws into a 180 x 180 area and counts exact matches with the alpha bits masked off. Pixels
    // blended by scaling do not match, so the tests ask for more than 100 where a colour must be
    // seen and for 0 where it must not.
    RasterFixture fx(200, 200);
    e.DrawMetafile(&fx.dc, CRect(10, 10, 190, 190));
    const QImage pixels = fx.Pixels();
    int n = 0;
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x)
            n += (pixels.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF) ? 1 : 0;
    return n;
}

// Replaces the file with the text. The inner block closes the stream before the mode is changed:
// the text is then fully written, and Linux refuses to run a program file that is still open for
// writing.
void WriteText(const fs::path& path, const std::string& text, bool bExecutable = false)
{
    {
        std::ofstream out(path, std::ios::binary);
        out << text;
    }
    if (bExecutable)
        fs::permissions(path, fs::perms::owner_all);
}

// A file that does not exist reads as an empty string. The waits on Opened() and Browser() rely on
// this, since the scripts create their files only when they run.
std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Puts text on the clipboard as another program would. The block includes the closing zero, so
// "abc" takes 4 bytes. After SetClipboardData the memory belongs to the clipboard, hence it is not
// freed here.
void SetClipboardText(const char* psz)
{
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    const size_t n = std::strlen(psz) + 1;
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, n);
    std::memcpy(GlobalLock(h), psz, n);
    GlobalUnlock(h);
    SetClipboardData(CF_TEXT, h);
    CloseClipboard();
}

class LinkPagesTest : public CFigurePagesTest
{
protected:
    // Adds a file icon and hands it the picture; the caller's pointer is empty afterwards. The
    // text is the path of the file that the icon stands for, and the page's standard icon depends
    // on it.
    COlvoObject* AddFileIcon(const char* pszText, std::unique_ptr<FileIconPicture> pPicture)
    {
        COlvoObject* p = Add(ElementKind::FileIcon, CRect(100, 100, 160, 160));
        p->SetText(pszText);
        p->SetFigureBrush(-1);
        p->m_pFileIconPicture = std::move(pPicture);
        return p;
    }
};

// ---- the file-icon page

TEST_F(LinkPagesTest, FileIconPageStoresTheChosenIconAndTitle)
{
    // One way of working the page. bOk chooses the button that ends the sheet; icon and label are
    // what the stored picture must hold afterwards, so for a cancelled row they are the original
    // ones.
    struct Row
    {
        const char* name;
        const char* text;
        std::function<void(COlvoObjectConfig&)> work;
        bool bOk;
        QImage icon;
        const char* label;
    };
    const QImage own = Kept(TestImage());
    // Icon and title are changed one at a time, so each row also shows that the other part stays.
    // The two standard-icon rows differ only in the path: one ending in .tvx gives the document
    // icon, one ending in .txt the general icon. The cancelled row changes both and expects
    // neither.
    const std::vector<Row> rows = {
        {"the current icon and title", "/home/user/notes.txt", [](COlvoObjectConfig&) {}, true, own, kTwoLineLabel},
        {"the standard icon of a document", "/home/user/plan.tvx",
         [](COlvoObjectConfig& page) { ClickRadio(page, IDC_CHANGE_ICON_DEFAULT); }, true,
         ProgramIcon(IDI_DOCUMENT_FILE), kTwoLineLabel},
        {"the standard icon of another file", "/home/user/notes.txt",
         [](COlvoObjectConfig& page) { ClickRadio(page, IDC_CHANGE_ICON_DEFAULT); }, true,
         ProgramIcon(IDI_DORV_DEFAULT), kTwoLineLabel},
        {"a typed title", "/home/user/notes.txt",
         [](COlvoObjectConfig& page) { TypeInto(page, IDC_CHANGE_ICON_CAPTION, "Memo"); }, true, own, "Memo"},
        {"cancelled", "/home/user/plan.tvx",
         [](COlvoObjectConfig& page) {
             ClickRadio(page, IDC_CHANGE_ICON_DEFAULT);
             TypeInto(page, IDC_CHANGE_ICON_CAPTION, "Memo");
         },
         false, own, kTwoLineLabel},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        NewDocument();
        COlvoObject* pIcon = AddFileIcon(row.text, IconPicture(TestImage(), kTwoLineLabel));
        const std::vector<BYTE> before = pIcon->m_pFileIconPicture->bits;
        CString title;
        QImage current;
        const INT_PTR result = RunPage<COlvoObjectConfig>([&](COlvoObjectConfig& page, CPropertySheet& sheet) {
            // Title and icon are read before the row's work, so they must be the original ones in
            // all the rows, also in those that type "Memo". They are copied out because the page's
            // controls exist only while the sheet runs.
            title = ItemText(page, IDC_CHANGE_ICON_CAPTION);
            current = Kept(GetIconImage(page.GetCurrentIcon()));
            EXPECT_EQ(CheckState(page, IDC_CHANGE_ICON_CURRENT), BST_CHECKED);
            // The page has an OK button of its own. Inside the sheet it must be hidden, since the
            // sheet's buttons decide.
            EXPECT_FALSE(ItemWidget(page, IDOK)->isVisible());
            EXPECT_TRUE(ItemWidget(page, IDC_CHANGE_ICON_BROWSE)->isVisible());
            EXPECT_TRUE(ItemWidget(page, IDC_CHANGE_ICON_SAMPLE)->isVisible());
            row.work(page);
            if (row.icon == ProgramIcon(IDI_DOCUMENT_FILE))
                SaveDialogScreenshot(page, QStringLiteral(TIVANE_BINARY_DIR "/page-597-file-icon-standard.png"));
            ClickItem(sheet, row.bOk ? IDOK : IDCANCEL);
        });
        EXPECT_EQ(result, row.bOk ? IDOK : IDCANCEL);
        EXPECT_EQ(title, kTwoLineLabel) << "both lines, joined";
        EXPECT_EQ(current, own);
        const IconLabelContent content = ReadBack(*pIcon);
        EXPECT_EQ(content.icon, row.icon);
        EXPECT_EQ(std::string(content.label.GetString()), row.label);
        // After Cancel, equal content is not enough: the old picture must still be there byte for
        // byte, not one built again from the same icon and label.
        if (!row.bOk)
        {
            EXPECT_EQ(pIcon->m_pFileIconPicture->bits, before);
        }
    }
}

TEST_F(LinkPagesTest, FileIconPageTakesAnIconOfTheIconFile)
{
    COlvoObject* pIcon = AddFileIcon("/home/user/notes.txt", IconPicture(TestImage(), "Plan"));
    QImage listed;
    RunPage<COlvoObjectConfig>([&](COlvoObjectConfig& page, CPropertySheet& sheet) {
        auto* pList = dynamic_cast<CListBox*>(page.GetDlgItem(IDC_CHANGE_ICON_LIST));
        ASSERT_NE(pList, nullptr);
        EXPECT_GT(pList->GetCount(), 1) << "the program's icons are listed";
        // Setting the selection by code sends no notification, so the message that the list box
        // would give its parent is sent by hand. The page answers it by switching its radio button
        // to the icon file.
        pList->SetCurSel(1);
        page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CHANGE_ICON_LIST, LBN_SELCHANGE),
                         reinterpret_cast<LPARAM>(pList->GetSafeHwnd()));
        PumpPending();
        EXPECT_EQ(CheckState(page, IDC_CHANGE_ICON_FROM_FILE), BST_CHECKED);
        // The item data holds the icon handle. Its pixels are copied here, while the page is open,
        // so the later comparison does not depend on how long the handle lives.
        listed = Kept(GetIconImage(reinterpret_cast<HICON>(pList->GetItemData(1))));
        SaveDialogScreenshot(page, QStringLiteral(TIVANE_BINARY_DIR "/page-597-file-icon.png"));
        ClickItem(sheet, IDOK);
    });
    const IconLabelContent content = ReadBack(*pIcon);
    // Two null images compare as equal, so without this check a page that listed and stored
    // nothing would pass.
    EXPECT_FALSE(listed.isNull());
    EXPECT_EQ(content.icon, listed);
    EXPECT_EQ(std::string(content.label.GetString()), "Plan");
}

TEST_F(LinkPagesTest, BrowsedIconFileListsItsIcons)
{
    COlvoObject* pIcon = AddFileIcon("/home/user/notes.txt", IconPicture(TestImage(), "Plan"));
    const CString strFile = GetKnownIconFile(1);
    CString shownFile;
    QImage first;
    int nCount = 0;
    RunPage<COlvoObjectConfig>([&](COlvoObjectConfig& page, CPropertySheet& sheet) {
        // Armed before the click, because the file dialog runs inside it and nothing after the
        // click could answer it. The program keeps the name in code page 932, while Qt needs it
        // converted.
        AcceptNextFileDialog(QString::fromStdString(Cp932ToUtf8(strFile.GetString())));
        ClickItem(page, IDC_CHANGE_ICON_BROWSE);
        PumpPending();
        shownFile = ItemText(page, IDC_CHANGE_ICON_FILE);
        auto* pList = dynamic_cast<CListBox*>(page.GetDlgItem(IDC_CHANGE_ICON_LIST));
        ASSERT_NE(pList, nullptr);
        nCount = pList->GetCount();
        // No icon is picked by hand after browsing. The stored picture must then hold the file's
        // first icon, item 0.
        if (nCount > 0)
            first = Kept(GetIconImage(reinterpret_cast<HICON>(pList->GetItemData(0))));
        EXPECT_EQ(CheckState(page, IDC_CHANGE_ICON_FROM_FILE), BST_CHECKED);
        ClickItem(sheet, IDOK);
    });
    EXPECT_EQ(shownFile, strFile);
    EXPECT_GT(nCount, 0);
    EXPECT_EQ(ReadBack(*pIcon).icon, first);
}

TEST_F(LinkPagesTest, FileIconWithADamagedImageKeepsItsPicture)
{
    std::unique_ptr<FileIconPicture> pPicture = IconPicture(TestImage(), "Plan");
    // The colour image's header size, 26 bytes into the second stretch.
    size_t nStretch = 0;
    // Walks the metafile's records. They start after the 18-byte header, and each begins with its
    // size in 16-bit words, 4 bytes, and its function, 2 bytes. A record of 3 words moves the
    // position on by 6 bytes.
    for (size_t pos = 18, n = 0; pos + 6 <= pPicture->bits.size(); ++n)
    {
        DWORD words = 0;
        WORD fn = 0;
        std::memcpy(&words, pPicture->bits.data() + pos, 4);
        std::memcpy(&fn, pPicture->bits.data() + pos + 4, 2);
        // Overwritten at each match, so the position of the last stretch record remains. 0 can
        // mean "none found" because no record starts before byte 18.
        if (fn == 0x0B41)
            nStretch = pos;
        pos += words * 2;
        // A record has at least the 3 words of size and function. A smaller size means broken
        // data, and a size of 0 would keep the loop in place for ever.
        if (words < 3)
            break;
    }
    ASSERT_NE(nStretch, 0u);
    const DWORD bad = 7;
    // The 26 bytes are the record's 6-byte head and 20 bytes of stretch parameters; the image
    // header follows and begins with its own size. The smallest such header has 12 bytes, so 7
    // makes the image unreadable while the records around it stay whole.
    std::memcpy(pPicture->bits.data() + nStretch + 26, &bad, 4);
    COlvoObject* pIcon = AddFileIcon("/home/user/notes.txt", std::move(pPicture));
    const std::vector<BYTE> before = pIcon->m_pFileIconPicture->bits;
    // Starts as a value that is not null, so the null checked below must have come from the page.
    HICON hCurrent = reinterpret_cast<HICON>(1);
    CString title;
    RunPage<COlvoObjectConfig>([&](COlvoObjectConfig& page, CPropertySheet& sheet) {
        hCurrent = page.GetCurrentIcon();
        title = ItemText(page, IDC_CHANGE_ICON_CAPTION);
        ClickItem(sheet, IDOK);
    });
    EXPECT_EQ(hCurrent, nullptr);
    // The label does not depend on the image, so the title is still read. OK then has no icon to
    // build a picture from and must leave the damaged one as it was.
    EXPECT_EQ(title, "Plan");
    EXPECT_EQ(pIcon->m_pFileIconPicture->bits, before) << "no icon, no new picture";
}

// The stored picture read back by our player and by libwmf.
TEST_F(LinkPagesTest, StoredPictureReadsBackInOurPlayerAndLibwmf)
{
    // A green fill, so that drawn pixels are counted in a colour that the usual red test icon does
    // not have.
    COlvoObject* pIcon = AddFileIcon("/home/user/notes.txt", IconPicture(TestImage(qRgba(0, 160, 0, 255)), "Plan"));
    RunPage<COlvoObjectConfig>([&](COlvoObjectConfig& page, CPropertySheet& sheet) {
        TypeInto(page, IDC_CHANGE_ICON_CAPTION, "Memo");
        ClickItem(sheet, IDOK);
    });
    ASSERT_NE(pIcon->m_pFileIconPicture, nullptr);
    EXPECT_GT(CountDrawn(*pIcon, qRgb(0, 160, 0)), 100) << "the icon's green";

    // The check with our player is already done at this point, so a machine without the tool skips
    // only the second half.
    const QString svgTool = QStandardPaths::findExecutable("wmf2svg");
    if (svgTool.isEmpty())
        GTEST_SKIP() << "libwmf-bin is not installed";
    const std::vector<BYTE>& bits = pIcon->m_pFileIconPicture->bits;
    // The stored bytes are a bare metafile without a size, so a placeable header is put in front.
    // The extents are in hundredths of a millimetre, 2540 to the inch, and are turned into 96
    // units to the inch: an extent of 1270 gives 48.
    PLACEABLEMETAHEADER ph{};
    ph.key = PLACEABLE_WMF_KEY;
    ph.right = static_cast<SHORT>(MulDiv(pIcon->m_pFileIconPicture->nExtentX, 96, 2540));
    ph.bottom = static_cast<SHORT>(MulDiv(pIcon->m_pFileIconPicture->nExtentY, 96, 2540));
    ph.inch = 96;
    // The checksum is the XOR of the ten words before it. It starts at 0 because the header was
    // cleared, and it comes last because it covers the size fields set above.
    const auto* w = reinterpret_cast<const WORD*>(&ph);
    for (int i = 0; i < 10; ++i)
        ph.checksum ^= w[i];
    const fs::path wmf = scratch.Root() / "stored.wmf";
    const fs::path svg = scratch.Root() / "stored.svg";
    {
        std::ofstream out(wmf, std::ios::binary);
        out.write(reinterpret_cast<const char*>(&ph), sizeof(ph));
        out.write(reinterpret_cast<const char*>(bits.data()), static_cast<std::streamsize>(bits.size()));
    }
    EXPECT_EQ(QProcess::execute(svgTool, {"--inline", "-o", QString::fromStdString(svg.string()),
                                          QString::fromStdString(wmf.string())}),
              0);
    const std::string text = ReadText(svg);
    // The title must come out as text, not as drawn shapes, and the icon as an embedded image.
    EXPECT_NE(text.find(">Memo<"), std::string::npos) << text.substr(0, 2000);
    EXPECT_NE(text.find("<image"), std::string::npos);
}

// ---- the hyperlink page

class HyperLinkPageTest : public LinkPagesTest
{
protected:
    // Puts small scripts in place of the programs that the page would start, so no real browser
    // opens and each call leaves a trace in a file. The base is set up first and taken down last,
    // since the scripts live in its scratch folder.
    void SetUp() override
    {
        LinkPagesTest::SetUp();
        bin = scratch.Root() / "bin";
        fs::create_directory(bin);
        // Recording stand-ins for the desktop's opener, its settings tool and
        // a browser, first on the path.
        WriteText(bin / "xdg-open",
                  "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + (scratch.Root() / "opened").string() + "'\n", true);
        // Names the stub as the default browser. The desktop file written below then gives the
        // command line for it.
        WriteText(bin / "xdg-settings", "#!/bin/sh\necho stub-browser.desktop\n", true);
        WriteText(bin / "stub-browser",
                  "#!/bin/sh\nprintf 'started %s\\n' \"$*\" >> '" + (scratch.Root() / "browser").string() + "'\n",
                  true);
        fs::create_directories(scratch.Root() / "data" / "applications");
        WriteText(scratch.Root() / "data" / "applications" / "stub-browser.desktop",
                  "[Desktop Entry]\nType=Application\nName=Stub\nExec=stub-browser --new-window %u\n");
        // The old value is copied into a string at once, since setenv may make the pointer from
        // getenv invalid. The stub folder goes in front of the old path, so the scripts win while
        // the shell's other tools are still found.
        const char* old = std::getenv("PATH");
        oldPath = old != nullptr ? old : "";
        setenv("PATH", (bin.string() + ":" + oldPath).c_str(), 1);
    }
    void TearDown() override
    {
        // The environment belongs to the whole process, so without this the tests run later would
        // look for programs in a folder that is gone.
        setenv("PATH", oldPath.c_str(), 1);
        LinkPagesTest::TearDown();
    }

    // One line for each argument the opener got, empty while it has not run.
    std::string Opened() { return ReadText(scratch.Root() / "opened"); }
    // One line for each start of the browser, with its arguments joined by spaces.
    std::string Browser() { return ReadText(scratch.Root() / "browser"); }

    fs::path bin;
    std::string oldPath;
};

TEST_F(HyperLinkPageTest, LinkIsShownTypedCutAndStored)
{
    // An empty typed leaves the edit box alone, so clearing it needs a mark of its own: "<clear>"
    // stands for typing an empty text.
    struct Row
    {
        const char* name;
        const char* before;
        std::string typed; // empty: nothing typed
        bool bOk;
        std::string after;
    };
    const std::string longLink = "http://example.com/" + std::string(300 - 19, 'a');
    const std::vector<Row> rows = {
        {"shown and kept", "http://a.example/", "", true, "http://a.example/"},
        {"typed", "http://a.example/", "https://b.example/x", true, "https://b.example/x"},
        {"cut to 255", "", longLink, true, longLink.substr(0, 255)},
        {"emptied", "http://a.example/", "<clear>", true, ""},
        {"cancelled", "http://a.example/", "https://b.example/x", false, "http://a.example/"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        NewDocument();
        COlvoObject* p = Add(ElementKind::Rectangle);
        p->SetHyperLink(row.before);
        CString shown;
        RunPage<CHyperLink>([&](CHyperLink& page, CPropertySheet& sheet) {
            shown = ItemText(page, IDC_HYPER_LINK_EDIT);
            EXPECT_TRUE(ItemEnabled(page, IDC_HYPER_LINK_WEB));
            EXPECT_TRUE(ItemEnabled(page, IDC_HYPER_LINK_FILE));
            if (!row.typed.empty())
                TypeInto(page, IDC_HYPER_LINK_EDIT, row.typed == "<clear>" ? "" : row.typed.c_str());
            if (std::string(row.name) == "shown and kept")
                SaveDialogScreenshot(page, QStringLiteral(TIVANE_BINARY_DIR "/page-591-hyperlink.png"));
            ClickItem(sheet, row.bOk ? IDOK : IDCANCEL);
        });
        // Read before anything is typed, so it must be the stored link in each row, whatever the
        // row does next.
        EXPECT_EQ(shown, row.before);
        EXPECT_EQ(std::string(p->GetHyperLink()), row.after);
    }
}

// The two links differ. The box must stay empty and disabled instead of showing the first
// element's link, and OK must not write that empty text into either element.
TEST_F(HyperLinkPageTest, SeveralElementsLeaveEveryLinkAlone)
{
    COlvoObject* pFirst = Add(ElementKind::Rectangle);
    COlvoObject* pSecond = Add(ElementKind::Rectangle, CRect(300, 100, 400, 200));
    pFirst->SetHyperLink("http://first.example/");
    pSecond->SetHyperLink("http://second.example/");
    const std::vector<ObjectData> before = Records();
    RunAlone<CHyperLink>(PropertyPageKind::HyperLink, [&](CHyperLink& page, CPropertySheet& sheet) {
        PumpPending();
        EXPECT_EQ(ItemText(page, IDC_HYPER_LINK_EDIT), "");
        for (int nID : {IDC_HYPER_LINK_EDIT, IDC_HYPER_LINK_WEB, IDC_HYPER_LINK_FILE})
            EXPECT_FALSE(ItemEnabled(page, nID)) << nID;
        ClickItem(sheet, IDOK);
    });
    ExpectRecords(before);
}

TEST_F(HyperLinkPageTest, WebPageOpensTheAddressAndTakesCopiedAddresses)
{
    COlvoObject* p = Add(ElementKind::Rectangle);
    // Copied before the page starts to watch, so there is an old address which the first tick has
    // to pass over.
    SetClipboardText("https://copied-before.example/");
    std::vector<std::string> shown;
    RunPage<CHyperLink>([&](CHyperLink& page, CPropertySheet& sheet) {
        // Sends the timer message by hand, so the page looks at the clipboard right after each
        // change and the test need not wait for the real timer. Each call notes what the edit box
        // holds then.
        auto tick = [&] {
            page.SendMessage(WM_TIMER, CHyperLink::kAddressTimer, 0);
            shown.emplace_back(ItemText(page, IDC_HYPER_LINK_EDIT).GetString());
        };
        TypeInto(page, IDC_HYPER_LINK_EDIT, "https://c.example/");
        ClickItem(page, IDC_HYPER_LINK_WEB);
        EXPECT_TRUE(page.IsWatchingAddresses());
        // The opener is a process of its own and may write its file after the click has returned.
        EXPECT_TRUE(PumpUntil([&] { return !Opened().empty(); }));
        tick(); // what was copied before is not taken
        SetClipboardText("https://d.example/page?q=1");
        tick();
        // Text of two lines is not taken, even though its second line is an address. Plain words
        // are refused too, while an address with spaces around it is taken without them.
        SetClipboardText("first line\r\nhttps://e.example/");
        tick();
        SetClipboardText("plain words");
        tick();
        SetClipboardText("  ftp://f.example/file  ");
        tick();
        ClickItem(sheet, IDOK);
    });
    EXPECT_EQ(Opened(), "https://c.example/\n");
    EXPECT_EQ(Browser(), "");
    // One entry for each tick. The typed address survives the old clipboard, d.example replaces it
    // and stands through the two refused texts, and the trimmed ftp address comes last and is what
    // OK stores.
    const std::vector<std::string> want = {"https://c.example/", "https://d.example/page?q=1",
                                           "https://d.example/page?q=1", "https://d.example/page?q=1",
                                           "ftp://f.example/file"};
    EXPECT_EQ(shown, want);
    EXPECT_EQ(std::string(p->GetHyperLink()), "ftp://f.example/file");
}

TEST_F(HyperLinkPageTest, ChosenFileBecomesTheLinkAndEndsTheWatch)
{
    const fs::path file = scratch.Root() / "home" / "plan.tvx";
    // WriteText makes no folders, so "home" must already be there in the scratch folder.
    WriteText(file, "x");
    COlvoObject* p = Add(ElementKind::Rectangle);
    // Both start as the opposite of what is expected, so the checks fail if the callback never
    // ran.
    bool bWatchingBefore = false, bWatchingAfter = true;
    CString shown;
    RunPage<CHyperLink>([&](CHyperLink& page, CPropertySheet& sheet) {
        // Starts the watch although no address is typed. Choosing a file afterwards must end it,
        // as otherwise an address copied later would replace the chosen path.
        ClickItem(page, IDC_HYPER_LINK_WEB);
        bWatchingBefore = page.IsWatchingAddresses();
        AcceptNextFileDialog(QString::fromStdString(file.string()));
        ClickItem(page, IDC_HYPER_LINK_FILE);
        PumpPending();
        bWatchingAfter = page.IsWatchingAddresses();
        shown = ItemText(page, IDC_HYPER_LINK_EDIT);
        ClickItem(sheet, IDOK);
    });
    EXPECT_TRUE(bWatchingBefore);
    EXPECT_FALSE(bWatchingAfter);
    EXPECT_EQ(std::string(shown.GetString()), file.string());
    EXPECT_EQ(std::string(p->GetHyperLink()), file.string());
}

TEST_F(HyperLinkPageTest, WithoutAWebAddressTheDefaultBrowserStarts)
{
    struct Row
    {
        const char* name;
        const char* link;
    };
    const Row rows[] = {
        {"nothing typed", ""},
        {"a file", "/home/user/plan.tvx"},
        // The opener could run a launcher named here.
        {"a launcher by address", "file:///tmp/evil.desktop"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        NewDocument();
        // The script appends to its file. With the last row's line left in, the wait would end at
        // once and the text would hold two starts.
        fs::remove(scratch.Root() / "browser");
        COlvoObject* p = Add(ElementKind::Rectangle);
        p->SetHyperLink(row.link);
        RunPage<CHyperLink>([&](CHyperLink& page, CPropertySheet& sheet) {
            ClickItem(page, IDC_HYPER_LINK_WEB);
            // Waited for before Cancel, since the browser is started as a process of its own.
            EXPECT_TRUE(PumpUntil([&] { return !Browser().empty(); }));
            ClickItem(sheet, IDCANCEL);
        });
        // No address follows the option: the %u of the desktop file drops out, so the link's text
        // is not handed to the browser either. The opener must not have been called at all.
        EXPECT_EQ(Browser(), "started --new-window\n");
        EXPECT_EQ(Opened(), "");
    }
}

// ---- the embedded-object page

// A memory metafile of an icon-and-label picture of a colour.
std::vector<BYTE> ColourPicture(QRgb colour, const char* pszLabel)
{
    // Gives the bytes alone; the size of the picture is passed to PresentationStream separately.
    return IconPicture(TestImage(colour), pszLabel)->bits;
}

// Builds the stream in which a compound document keeps a cached picture: a header of 4-byte
// numbers with the aspect and the extents, then the length of the metafile and its bytes. The
// length must match, since it tells a reader how much to take.
std::vector<BYTE> PresentationStream(DWORD dwAspect, const std::vector<BYTE>& metafile, DWORD cx, DWORD cy)
{
    std::vector<BYTE> v;
    // Lowest byte first, whatever the machine: 5080, which is 0x13D8, is written as D8 13 00 00.
    auto put = [&v](DWORD n) {
        for (int i = 0; i < 4; ++i)
            v.push_back(static_cast<BYTE>(n >> (8 * i)));
    };
    put(0xFFFFFFFF);
    put(3); // CF_METAFILEPICT
    put(4); // no target device
    put(dwAspect);
    put(0xFFFFFFFF);
    put(0);
    put(0);
    put(cx);
    put(cy);
    put(static_cast<DWORD>(metafile.size()));
    v.insert(v.end(), metafile.begin(), metafile.end());
    return v;
}

class OleObjectPageTest : public LinkPagesTest
{
protected:
    // A document with one embedded object of another program, as another
    // container stores it: its native data and the pictures it cached.
    fs::path MakeDocument(bool bWithIcon)
    {
        // The document is saved and goes away on return, so the tests work on one read back from
        // disk and not on the objects built here.
        const fs::path tvx = scratch.Root() / "embedded.tvx";
        COlvoDoc doc;
        EXPECT_TRUE(doc.OnNewDocument());
        // Handed to the document by AddObject and therefore not deleted here. The container item
        // is made after that, for an element already in the document.
        auto* pElement = new COlvoObject(ElementKind::FileIcon, &doc.GetStyleTable());
        pElement->SetRect(CRect(100, 100, 300, 200));
        doc.AddObject(pElement);
        COlvoCntrItem* pItem = doc.CreateContainerItem(pElement);
        StoredStorage& storage = pItem->GetStorage();
        storage.clsid = {0x00020906, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
        storage.streams["CONTENTS"] = {'n', 'a', 't', 'i', 'v', 'e', 0, 1, 2};
        storage.streams["\001CompObj"] = {1, 0, 0xFE, 0xFF};
        // Aspect 1 is the content and 4 the icon. The content picture is green and the icon
        // picture red, so counting a colour tells which of the two an element draws.
        storage.streams["\002OlePres000"] = PresentationStream(1, ColourPicture(qRgba(0, 160, 0, 255), ""), 5080, 2540);
        if (bWithIcon)
            storage.streams["\002OlePres001"] =
                PresentationStream(4, ColourPicture(qRgba(255, 0, 0, 255), "Document"), 1270, 1270);
        pItem->SetDrawAspect(COlvoCntrItem::DrawAspectContent);
        // Copied as the reference that the tests compare with after switching, saving and opening
        // again. EXPECT is used in this function because ASSERT cannot leave one that returns a
        // value.
        streams = storage.streams;
        EXPECT_TRUE(doc.OnSaveDocument(tvx.c_str()));
        return tvx;
    }

    // Runs the page on the document's object.
    INT_PTR RunOlePage(COlvoDoc& doc, const std::function<void(COleObjectProperty&, CPropertySheet&)>& action)
    {
        // The page is made for the document's one embedded object. With several, front() might not
        // be the object meant.
        EXPECT_EQ(doc.GetItems().size(), 1u);
        COlvoCntrItem& item = *doc.GetItems().front();
        PropertyPageArgs args;
        args.pList = doc.GetPage(0)->GetFirstObject();
        args.pTarget = item.GetElement();
        args.pOleItem = &item;
        // FindPropertyPage gives the function that makes the page, which is then called with the
        // arguments. The pointer here owns the page and the sheet only borrows it; the sheet is
        // declared later and so goes away first.
        std::unique_ptr<COlvoObjectPropertyPage> pPage(FindPropertyPage(PropertyPageKind::OleObjectProperty)(args));
        auto* pOle = dynamic_cast<COleObjectProperty*>(pPage.get());
        EXPECT_NE(pOle, nullptr);
        COlvoPropertySheet sheet(IDS_FIGURE_PROPERTY);
        sheet.AddPage(pOle);
        return RunModal(sheet, [&] {
            PumpPending();
            action(*pOle, sheet);
        });
    }

    // The object's streams as the last MakeDocument built them.
    std::map<CString, std::vector<BYTE>> streams;
};

// Takes one object through the whole path: content to icon, save, open again, and back to content.
// Each time the drawing has to follow the choice, while the object's own streams stay as they
// were.
TEST_F(OleObjectPageTest, ObjectSwitchedToItsIconDrawsItAndKeepsItsStorage)
{
    // The first document lives in a block of its own, so it is gone before the file is opened
    // again and nothing can be left over in memory.
    const fs::path tvx = MakeDocument(true);
    {
        COlvoDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(tvx.c_str()));
        COlvoObject& element = *doc.GetItems().front()->GetElement();
        EXPECT_EQ(CountDrawn(element, qRgb(255, 0, 0)), 0) << "an empty frame before";
        const INT_PTR result = RunOlePage(doc, [&](COleObjectProperty& page, CPropertySheet& sheet) {
            EXPECT_EQ(CheckState(page, IDC_OLE_PROPERTY_CONTENT), BST_CHECKED);
            EXPECT_TRUE(ItemEnabled(page, IDC_OLE_PROPERTY_ICON));
            EXPECT_FALSE(ItemWidget(page, IDC_OLE_PROPERTY_BROWSE)->isVisible());
            EXPECT_EQ(page.GetCache().size(), 2u);
            ClickRadio(page, IDC_OLE_PROPERTY_ICON);
            SaveDialogScreenshot(page, QStringLiteral(TIVANE_BINARY_DIR "/page-595-ole-object.png"));
            ClickItem(sheet, IDOK);
        });
        EXPECT_EQ(result, IDOK);
        const COlvoCntrItem& item = *doc.GetItems().front();
        EXPECT_EQ(item.GetDrawAspect(), COlvoCntrItem::DrawAspectIcon);
        // The choice is kept twice, as the item's draw aspect and in the element's Width field.
        // Both must change together, before saving as well as after opening.
        EXPECT_EQ(element.m_ObjectData.Property.Figure.Width, FigureProperty::AspectIcon);
        EXPECT_GT(CountDrawn(element, qRgb(255, 0, 0)), 100) << "the icon's red";
        EXPECT_EQ(item.GetStorage().streams, streams);
        ASSERT_TRUE(doc.OnSaveDocument(tvx.c_str()));
    }
    COlvoDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(tvx.c_str()));
    ASSERT_EQ(doc.GetItems().size(), 1u);
    const COlvoCntrItem& item = *doc.GetItems().front();
    EXPECT_EQ(item.GetDrawAspect(), COlvoCntrItem::DrawAspectIcon);
    EXPECT_EQ(item.GetStorage().streams, streams) << "the object's storage, byte for byte";
    COlvoObject& element = *item.GetElement();
    EXPECT_EQ(element.m_ObjectData.Property.Figure.Width, FigureProperty::AspectIcon);
    EXPECT_GT(CountDrawn(element, qRgb(255, 0, 0)), 100);
    // The label comes from the cached icon picture, so the element has the object's own icon and
    // not a newly made one.
    EXPECT_EQ(std::string(ReadBack(element).label.GetString()), "Document");

    // And back to its content.
    RunOlePage(doc, [&](COleObjectProperty& page, CPropertySheet& sheet) {
        // The page must start on the icon this time, which shows that it reads the aspect stored
        // in the file.
        EXPECT_EQ(CheckState(page, IDC_OLE_PROPERTY_ICON), BST_CHECKED);
        ClickRadio(page, IDC_OLE_PROPERTY_CONTENT);
        ClickItem(sheet, IDOK);
    });
    EXPECT_EQ(item.GetDrawAspect(), COlvoCntrItem::DrawAspectContent);
    EXPECT_GT(CountDrawn(element, qRgb(0, 160, 0)), 100) << "the content's green";
    EXPECT_EQ(CountDrawn(element, qRgb(255, 0, 0)), 0);
}

TEST_F(OleObjectPageTest, AspectsWithoutAPictureAndCancelChangeNothing)
{
    struct Row
    {
        const char* name;
        bool bWithIcon;
        bool bOk;
    };
    // Two reasons for nothing to change: without a cached icon picture the radio button is
    // disabled and the click on it has no effect, even with OK; with one, the choice is made but
    // then cancelled.
    const Row rows[] = {
        {"no icon cached", false, true},
        {"cancelled", true, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        const fs::path tvx = MakeDocument(row.bWithIcon);
        COlvoDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(tvx.c_str()));
        COlvoObject& element = *doc.GetItems().front()->GetElement();
        // A copy by value, since the element's own record is what the page might change.
        const ObjectData before = element.m_ObjectData;
        RunOlePage(doc, [&](COleObjectProperty& page, CPropertySheet& sheet) {
            EXPECT_EQ(ItemEnabled(page, IDC_OLE_PROPERTY_ICON), row.bWithIcon);
            EXPECT_TRUE(ItemEnabled(page, IDC_OLE_PROPERTY_CONTENT));
            ClickRadio(page, IDC_OLE_PROPERTY_ICON);
            ClickItem(sheet, row.bOk ? IDOK : IDCANCEL);
        });
        const COlvoCntrItem& item = *doc.GetItems().front();
        EXPECT_EQ(item.GetDrawAspect(), COlvoCntrItem::DrawAspectContent);
        EXPECT_NE(element.m_ObjectData.Property.Figure.Width, FigureProperty::AspectIcon);
        EXPECT_EQ(CountDrawn(element, qRgb(255, 0, 0)), 0);
        EXPECT_EQ(item.GetStorage().streams, streams);
        if (!row.bOk)
        {
            // -1 means that no byte differs. The whole record is compared for the cancelled row
            // only; for the row ended with OK the checks above cover the aspect, the drawing and
            // the streams.
            EXPECT_EQ(FirstDifference(element.m_ObjectData, before), -1);
        }
    }
    // No object, no page.
    PropertyPageArgs args;
    // The arguments name no embedded object, so the maker function must give null instead of a
    // page with nothing to work on.
    EXPECT_EQ(FindPropertyPage(PropertyPageKind::OleObjectProperty)(args), nullptr);
}

} // namespace

} // namespace link_pages_test
