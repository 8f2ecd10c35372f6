// The boxes of the format and view bars: the face list and its rules, the
// size list, the zoom box's fit entries, what their parent hears when the
// user types and then presses Enter; the colour and pattern swatches of bar
// buttons; and the screenshot of the boxes.
#include "EntryTestSupport.h"

#include "foundation/draw/PatternBrush.h"
#include "framework/gdi/SysColor.h"
#include "framework/win/ImageList.h"
#include "resources/Program/ProgramResources.h"
#include "resources/Tamble/Tamble.h"
#include "tests/support/Japanese.h"
#include "tests/support/ProgramStrings.h"
#include "ui/controls/DisplayPercentageComboBox.h"
#include "ui/controls/FontComboBoxes.h"
#include "ui/controls/ToolbarSwatches.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include <map>
#include <memory>

// This file's own names, apart from those of the files built with it.
namespace toolbar_combos_test
{

namespace
{

constexpr UINT IDC_FACE = 32978;
constexpr UINT IDC_SIZE = 32979;
constexpr UINT IDC_ZOOM = 32997;

std::vector<std::string> Texts(const CComboBox& combo)
{
    std::vector<std::string> texts;
    for (int i = 0; i < combo.GetCount(); ++i)
    {
        CString text;
        combo.GetLBText(i, text);
        texts.emplace_back(text.GetString());
    }
    return texts;
}

std::string WindowText(const CWnd& wnd)
{
    CString text;
    wnd.GetWindowText(text);
    return text.GetString();
}

void PressDown(CComboBox& combo)
{
    auto* pCombo = qobject_cast<QComboBox*>(combo.GetWidget());
    ASSERT_NE(pCombo, nullptr);
    QWidget* pTarget = pCombo->lineEdit() != nullptr ? static_cast<QWidget*>(pCombo->lineEdit()) : pCombo;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QCoreApplication::sendEvent(pTarget, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier);
    QCoreApplication::sendEvent(pTarget, &release);
}

// Pixels darker than mid grey right of x.
int InkRightOf(const QImage& image, int x)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int i = x; i < image.width(); ++i)
            n += qGray(image.pixel(i, y)) < 128 ? 1 : 0;
    return n;
}

} // namespace

class ToolbarCombosTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureQtApp();
        ASSERT_TRUE(dlg.CreateIndirect(HostTemplate(320, 160, {}), nullptr));
        const DWORD style = WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP;
        ASSERT_TRUE(face.Create(style | 0x122, CRect(10, 10, 190, 266), &dlg, IDC_FACE));
        ASSERT_TRUE(size.Create(style | CBS_DROPDOWN, CRect(200, 10, 250, 266), &dlg, IDC_SIZE));
        ASSERT_TRUE(zoom.Create(style | CBS_DROPDOWN, CRect(260, 10, 360, 266), &dlg, IDC_ZOOM));
        dlg.ShowWindow(SW_SHOW);
        PumpPending();
        dlg.notes.clear();
    }
    void TearDown() override { dlg.DestroyWindow(); }

    ProgramStrings strings;
    CHostDialog dlg;
    CFontNameComboBox face;
    CFontSizeComboBox size;
    CDisplayPercentageComboBox zoom;
};

// ---- The face list's rules --------------------------------------------

TEST(FontFaceListTest, RulesOverEnumeratedFaces)
{
    const std::vector<CFontFaceEntry> faces = {
        {"Arial", ANSI_CHARSET, kTrueTypeFontType},
        {"Both", ANSI_CHARSET, kTrueTypeFontType},
        {J("ＭＳ ゴシック"), SHIFTJIS_CHARSET, kTrueTypeFontType},
        {J("@ＭＳ ゴシック"), SHIFTJIS_CHARSET, kTrueTypeFontType},
        {"System", ANSI_CHARSET, kTrueTypeFontType},
        {"terminal", OEM_CHARSET, kTrueTypeFontType},
        {"SMALL FONTS", ANSI_CHARSET, kTrueTypeFontType},
        {"Apple Face", 77, kTrueTypeFontType},
        {"Courier", ANSI_CHARSET, kRasterFontType},
        {"Both", SHIFTJIS_CHARSET, kTrueTypeFontType},
        {"Both", 161, kTrueTypeFontType},
        {"Hangul", HANGUL_CHARSET, kTrueTypeFontType},
    };
    const CString both = "Both";
    auto named = [&both](BYTE cs) { return both + " (" + GetCharSetString(cs) + ")"; };
    struct Case
    {
        const char* name;
        CFontListRules rules;
        std::vector<std::pair<CString, BYTE>> expected; // text, character set
    };
    const Case cases[] = {
        {"screen, one per face",
         {false, true, true, false},
         {{"Arial", ANSI_CHARSET},
          {"Both", SHIFTJIS_CHARSET},
          {J("ＭＳ ゴシック"), SHIFTJIS_CHARSET},
          {"Hangul", HANGUL_CHARSET}}},
        {"Far-East only",
         {true, true, true, false},
         {{J("ＭＳ ゴシック"), SHIFTJIS_CHARSET}, {"Both", SHIFTJIS_CHARSET}, {"Hangul", HANGUL_CHARSET}}},
        {"vertical faces kept",
         {false, true, false, false},
         {{"Arial", ANSI_CHARSET},
          {"Both", SHIFTJIS_CHARSET},
          {J("ＭＳ ゴシック"), SHIFTJIS_CHARSET},
          {J("@ＭＳ ゴシック"), SHIFTJIS_CHARSET},
          {"Hangul", HANGUL_CHARSET}}},
        {"a printer lists raster faces",
         {false, true, true, true},
         {{"Arial", ANSI_CHARSET},
          {"Both", SHIFTJIS_CHARSET},
          {J("ＭＳ ゴシック"), SHIFTJIS_CHARSET},
          {"Courier", ANSI_CHARSET},
          {"Hangul", HANGUL_CHARSET}}},
        {"every character set its own entry",
         {false, false, true, false},
         {{"Arial", ANSI_CHARSET},
          {named(ANSI_CHARSET), ANSI_CHARSET},
          {J("ＭＳ ゴシック"), SHIFTJIS_CHARSET},
          {named(SHIFTJIS_CHARSET), SHIFTJIS_CHARSET},
          {named(161), 161},
          {"Hangul", HANGUL_CHARSET}}},
    };
    for (const Case& c : cases)
    {
        std::vector<std::pair<CString, BYTE>> got;
        for (const CFontFaceItem& item : ListFontFaces(faces, c.rules))
            got.emplace_back(item.strText, item.nCharSet);
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

// ---- The face box ---------------------------------------------------------

TEST_F(ToolbarCombosTest, FaceBoxListsInstalledFacesOnceWithoutHiddenOnes)
{
    // Made visible, the box filled itself.
    const std::vector<std::string> texts = Texts(face);
    ASSERT_GT(texts.size(), 3u);
    EXPECT_TRUE(std::is_sorted(texts.begin(), texts.end(), [](const std::string& a, const std::string& b) {
        return strcasecmp(a.c_str(), b.c_str()) < 0;
    }));
    EXPECT_EQ(std::set<std::string>(texts.begin(), texts.end()).size(), texts.size());
    for (const std::string& text : texts)
    {
        EXPECT_NE(text[0], '@') << text;
        EXPECT_NE(strcasecmp(text.c_str(), "System"), 0);
    }
    const CFontNameComboBox::Record* pRecord = face.GetRecord(0);
    ASSERT_NE(pRecord, nullptr);
    EXPECT_EQ(pRecord->lf.lfHeight, -20);
    EXPECT_NE(pRecord->lf.lfPitchAndFamily, 0);

    // A Far-East-only fill keeps the Japanese faces alone.
    face.Fill(TRUE, TRUE, TRUE, nullptr, nullptr);
    ASSERT_GT(face.GetCount(), 0);
    EXPECT_LT(face.GetCount(), static_cast<int>(texts.size()));
    for (int i = 0; i < face.GetCount(); ++i)
        EXPECT_EQ(face.GetRecord(i)->nCharSet, SHIFTJIS_CHARSET) << i;
}

TEST_F(ToolbarCombosTest, FaceBoxSelectsByNameAndReadsTheFont)
{
    face.FillIfEmpty();
    LOGFONT lf{};
    std::strcpy(lf.lfFaceName, J("ＭＳ ゴシック").GetString());
    const int n = face.SelectFaceName(lf);
    ASSERT_GE(n, 0);
    EXPECT_EQ(face.GetCurSel(), n);
    EXPECT_EQ(WindowText(face), J("ＭＳ ゴシック").GetString());

    // An unknown face keeps the selection; an empty one clears it.
    std::strcpy(lf.lfFaceName, "No Such Face");
    EXPECT_EQ(face.SelectFaceName(lf), -1);
    EXPECT_EQ(face.GetCurSel(), n);

    LOGFONT got{};
    ASSERT_TRUE(face.GetSelectedLogFont(n, &got));
    EXPECT_STREQ(got.lfFaceName, J("ＭＳ ゴシック").GetString());
    EXPECT_EQ(got.lfCharSet, SHIFTJIS_CHARSET);

    lf.lfFaceName[0] = '\0';
    EXPECT_EQ(face.SelectFaceName(lf), -1);
    EXPECT_EQ(face.GetCurSel(), -1);

    // The typed text, trimmed; no text reads nothing.
    face.SetWindowText("  Arial ");
    ASSERT_TRUE(face.GetSelectedLogFont(-1, &got));
    EXPECT_STREQ(got.lfFaceName, "Arial");
    face.SetWindowText("");
    EXPECT_FALSE(face.GetSelectedLogFont(-1, &got));
    EXPECT_FALSE(face.GetSelectedLogFont(face.GetCount(), &got));
}

// The parent hears a typed face as a choice once Enter asks for the dropped
// state, and a picked one at once; the typed text stays within a face name.
TEST_F(ToolbarCombosTest, FaceBoxTellsTheParentOfTypedAndPickedFaces)
{
    face.FillIfEmpty();
    face.SetCurSel(0);
    PressDown(face);
    EXPECT_EQ(dlg.Count(IDC_FACE, CBN_SELCHANGE), 1);
    EXPECT_EQ(face.GetCurSel(), 1);
    EXPECT_FALSE(face.IsEdited());

    dlg.notes.clear();
    TypeInto(face, QStringLiteral("Ari"));
    EXPECT_EQ(dlg.Count(IDC_FACE, CBN_EDITCHANGE), 3);
    EXPECT_TRUE(face.IsEdited());
    EXPECT_EQ(dlg.Count(IDC_FACE, CBN_SELCHANGE), 0);
    EXPECT_FALSE(face.GetDroppedState());
    EXPECT_EQ(dlg.Count(IDC_FACE, CBN_SELCHANGE), 1);
    // Only once for one piece of typing.
    face.GetDroppedState();
    EXPECT_EQ(dlg.Count(IDC_FACE, CBN_SELCHANGE), 1);

    TypeInto(face, QString(40, QLatin1Char('x')));
    EXPECT_EQ(WindowText(face).size(), 31u);
}

// A face picked with the mouse from the dropped list: the parent hears the
// pick and the edit part shows the face.
TEST_F(ToolbarCombosTest, FaceBoxPickedFromTheDroppedList)
{
    auto* pCombo = qobject_cast<QComboBox*>(face.GetWidget());
    ASSERT_NE(pCombo, nullptr);
    face.ShowDropDown(TRUE);
    PumpPending();
    ASSERT_TRUE(face.GetDroppedState());
    QWidget* pViewport = pCombo->view()->viewport();
    const QPoint at = pCombo->view()->visualRect(pCombo->model()->index(2, 0)).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, pViewport->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(pViewport, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, pViewport->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(pViewport, &release);
    PumpPending();
    EXPECT_EQ(face.GetCurSel(), 2);
    EXPECT_EQ(dlg.Count(IDC_FACE, CBN_SELENDOK), 1);
    EXPECT_EQ(dlg.Count(IDC_FACE, CBN_SELCHANGE), 1);
    ASSERT_NE(face.GetRecord(2), nullptr);
    EXPECT_EQ(WindowText(face), face.GetRecord(2)->strText.GetString());
}

// Item data the box did not put there is never read as a face record.
TEST_F(ToolbarCombosTest, FaceBoxIgnoresForeignItemData)
{
    int foreign = 0;
    face.SetItemDataPtr(0, &foreign);
    EXPECT_EQ(face.GetRecord(0), nullptr);
    LOGFONT lf{};
    EXPECT_FALSE(face.GetSelectedLogFont(0, &lf));
    const QImage image = DrawComboItem(face, 0, 200, 20);
    EXPECT_EQ(InkRightOf(image, 0), 0);
    ASSERT_NE(face.GetRecord(1), nullptr);
}

TEST_F(ToolbarCombosTest, FaceItemsShowTheirKindIcon)
{
    CBitmap strip;
    ASSERT_TRUE(strip.Attach(ProgramResources().LoadBitmap(MAKEINTRESOURCE(383))));
    auto* pImages = new CImageList;
    ASSERT_TRUE(pImages->Create(&strip, 16, 0, RGB(255, 255, 0)));
    ASSERT_EQ(pImages->GetImageCount(), 4);
    const int before = face.GetDroppedWidth();
    face.SetImageList(pImages, TRUE);
    face.FillIfEmpty();
    EXPECT_GE(face.GetDroppedWidth(), std::max(before, face.GetWidestItem() + 16));

    LOGFONT lf{};
    std::strcpy(lf.lfFaceName, J("ＭＳ ゴシック").GetString());
    const int japanese = face.SelectFaceName(lf);
    std::strcpy(lf.lfFaceName, "Arial");
    const int latin = face.SelectFaceName(lf);
    ASSERT_GE(japanese, 0);
    ASSERT_GE(latin, 0);
    // Image 3 (a Japanese TrueType face) has a red letter, image 0 a blue one.
    auto hasRed = [](const QImage& image) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < 18; ++x)
                if (qRed(image.pixel(x, y)) > 150 && qGreen(image.pixel(x, y)) < 100)
                    return true;
        return false;
    };
    const QImage jp = DrawComboItem(face, japanese, 200, 20);
    const QImage en = DrawComboItem(face, latin, 200, 20);
    EXPECT_TRUE(hasRed(jp));
    EXPECT_FALSE(hasRed(en));
    // The name follows the icon.
    EXPECT_GT(InkRightOf(en, 20), 0);
    // The icon's mask colour never shows.
    EXPECT_FALSE(jp.pixelColor(8, 2) == QColor(255, 255, 0));
}

// ---- The size box -------------------------------------------------------

TEST(FontSizeTextsTest, RasterHeightsBecomeHalfPoints)
{
    // 96 pixels per inch: 13 px are 9.75 pt, shown 10; 14 px 10.5 pt.
    const std::vector<CString> texts = RasterSizeTexts({13, 14, 14, 0, 16, 12}, 96);
    const std::vector<CString> expected = {"10", "10.5", "12", "9"};
    EXPECT_EQ(texts, expected);
    EXPECT_TRUE(RasterSizeTexts({13}, 0).empty());
}

TEST_F(ToolbarCombosTest, SizeBoxOffersTheStandardSizesAndTheAutomaticOne)
{
    size.FillSizes(nullptr, TRUE, nullptr);
    ASSERT_EQ(size.GetCount(), 18);
    EXPECT_EQ(Texts(size)[0], J("自動").GetString());
    EXPECT_EQ(size.GetItemData(0), CFontSizeComboBox::kAutoData);
    EXPECT_EQ(Texts(size)[1], "6");
    EXPECT_EQ(size.GetItemData(17), 72u);

    LOGFONT lf{};
    std::strcpy(lf.lfFaceName, "Arial");
    size.FillSizes(&lf, FALSE, nullptr);
    ASSERT_EQ(size.GetCount(), 17);
    EXPECT_EQ(Texts(size)[3], "10");
    EXPECT_EQ(size.GetItemData(3), 10u);
}

TEST_F(ToolbarCombosTest, SizeBoxTellsTheParentOfATypedSize)
{
    size.FillSizes(nullptr, FALSE, nullptr);
    TypeInto(size, QStringLiteral("10.5"));
    EXPECT_EQ(WindowText(size), "10.5");
    EXPECT_EQ(dlg.Count(IDC_SIZE, CBN_EDITCHANGE), 4);
    EXPECT_EQ(dlg.Count(IDC_SIZE, CBN_SELCHANGE), 0);
    size.GetDroppedState();
    EXPECT_EQ(dlg.Count(IDC_SIZE, CBN_SELCHANGE), 1);
    // The text stays what was typed.
    EXPECT_EQ(WindowText(size), "10.5");
    EXPECT_EQ(size.GetCurSel(), -1);
}

// ---- The zoom box -------------------------------------------------------

TEST_F(ToolbarCombosTest, ZoomBoxFitEntries)
{
    const CString fitWidth = J("ページの横方向をすべて表示する");
    const CString fitHeight = J("ページの縦方向をすべて表示する");
    const CString wholePage = J("ページ全体を表示");
    // Made visible, the box is filled.
    ASSERT_EQ(zoom.GetCount(), 11);
    EXPECT_EQ(Texts(zoom)[0], "25%");
    EXPECT_EQ(Texts(zoom)[8], "800%");
    EXPECT_EQ(zoom.GetItemLabel(9), fitWidth);
    EXPECT_EQ(zoom.GetItemLabel(10), wholePage);

    struct Step
    {
        int a, b;
        std::vector<std::string> tail; // texts after the fixed ones
        std::vector<DWORD_PTR> data;
        CString fitLabel;
    };
    const Step steps[] = {
        {120, 80, {"120%", "80%"}, {0, CDisplayPercentageComboBox::kWholePageData}, fitWidth},
        {90, 90, {"90%"}, {CDisplayPercentageComboBox::kWholePageData}, fitWidth},
        {70, 150, {"150%", "70%"}, {0, CDisplayPercentageComboBox::kWholePageData}, fitHeight},
        {120, 80, {"120%", "80%"}, {0, CDisplayPercentageComboBox::kWholePageData}, fitWidth},
    };
    for (const Step& s : steps)
    {
        zoom.UpdateFitItems(s.a, s.b);
        const std::vector<std::string> texts = Texts(zoom);
        ASSERT_EQ(texts.size(), 9 + s.tail.size()) << s.a << " " << s.b;
        for (size_t i = 0; i < s.tail.size(); ++i)
        {
            EXPECT_EQ(texts[9 + i], s.tail[i]);
            EXPECT_EQ(zoom.GetItemData(static_cast<int>(9 + i)), s.data[i]);
        }
        EXPECT_EQ(zoom.GetItemLabel(static_cast<int>(texts.size()) - 1), wholePage);
        if (s.tail.size() == 2)
        {
            EXPECT_EQ(zoom.GetItemLabel(9), s.fitLabel);
        }
    }

    // The fit entry is drawn with its label, not its percentage.
    const QImage label = DrawComboItem(zoom, 9, 260, 16);
    const QImage plain = DrawComboItem(zoom, 3, 260, 16);
    EXPECT_GT(InkRightOf(label, 60), 0);
    EXPECT_EQ(InkRightOf(plain, 60), 0);
    EXPECT_GT(InkRightOf(plain, 2), 0);
    // The dropped list is as wide as the longest label.
    EXPECT_GT(zoom.GetDroppedWidth(), 100);
}

TEST_F(ToolbarCombosTest, ZoomBoxKeepsTheChosenTextAcrossFitChanges)
{
    zoom.UpdateFitItems(120, 80);
    zoom.SetCurSel(10); // the whole page, 80%
    EXPECT_EQ(WindowText(zoom), "80%");
    zoom.UpdateFitItems(150, 80);
    EXPECT_EQ(zoom.GetCurSel(), 10);
    EXPECT_EQ(zoom.GetItemData(10), CDisplayPercentageComboBox::kWholePageData);

    // A pick puts the percentage into the edit part; Enter's question about
    // the dropped state is a choice too, typed or not.
    zoom.SetCurSel(2);
    PressDown(zoom);
    EXPECT_EQ(WindowText(zoom), "100%");
    EXPECT_EQ(dlg.Count(IDC_ZOOM, CBN_SELCHANGE), 1);
    zoom.GetDroppedState();
    EXPECT_EQ(dlg.Count(IDC_ZOOM, CBN_SELCHANGE), 2);
}

// ---- Swatches -----------------------------------------------------------

namespace
{

// A bar with the toolbar's two image calls over a window of its own.
class CSwatchBar : public CWnd
{
public:
    std::map<UINT, QImage> images;
    int nSet = 0;

    CBitmap* GetButtonBitmap(UINT nID)
    {
        auto it = images.find(nID);
        if (it == images.end())
            return nullptr;
        auto* pBitmap = new CBitmap;
        pBitmap->CreateFromImage(it->second);
        return pBitmap;
    }
    void SetButtonBitmap(UINT nID, CBitmap* pBitmap)
    {
        ++nSet;
        images[nID] = pBitmap->ToImage();
    }
};

QImage ButtonImage()
{
    QImage image(16, 15, QImage::Format_RGB32);
    image.fill(qRgb(192, 192, 192));
    QPainter p(&image);
    p.fillRect(QRect(3, 2, 10, 8), Qt::black);
    return image;
}

} // namespace

TEST_F(ToolbarCombosTest, ColourSwatchPaintsTheBottomRows)
{
    CSwatchBar bar;
    ASSERT_TRUE(bar.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 80, 100, 110), &dlg, 900));
    bar.images[33055] = ButtonImage();
    const QImage before = bar.images[33055];

    SetToolbarButtonColor(&bar, 33295, RGB(255, 0, 0)); // no such button
    EXPECT_EQ(bar.nSet, 0);

    SetToolbarButtonColor(&bar, 33055, RGB(255, 0, 0));
    ASSERT_EQ(bar.nSet, 1);
    const QImage red = bar.images[33055];
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 16; ++x)
            EXPECT_EQ(red.pixel(x, y) & 0xFFFFFF,
                      y >= 12 ? 0xFF0000u : static_cast<unsigned>(before.pixel(x, y) & 0xFFFFFF))
                << x << "," << y;

    // No colour after a colour: a neutral, sunken bar.
    SetToolbarButtonColor(&bar, 33055, kNoSwatchColor);
    const QImage none = bar.images[33055];
    const QRgb face = qRgb(192, 192, 192) & 0xFFFFFF, shadow = 0x808080, light = 0xFFFFFF;
    EXPECT_EQ(none.pixel(0, 12) & 0xFFFFFF, shadow);
    EXPECT_EQ(none.pixel(8, 12) & 0xFFFFFF, shadow);
    EXPECT_EQ(none.pixel(0, 13) & 0xFFFFFF, shadow);
    EXPECT_EQ(none.pixel(8, 13) & 0xFFFFFF, face);
    EXPECT_EQ(none.pixel(8, 14) & 0xFFFFFF, light);
    EXPECT_EQ(none.pixel(15, 13) & 0xFFFFFF, light);
    EXPECT_EQ(none.pixel(8, 11), before.pixel(8, 11));
    bar.DestroyWindow();
}

TEST_F(ToolbarCombosTest, PatternSwatchIsAFramedSample)
{
    CSwatchBar bar;
    ASSERT_TRUE(bar.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 80, 100, 110), &dlg, 900));
    bar.images[33056] = ButtonImage();
    const QImage before = bar.images[33056];
    SetToolbarButtonPattern(&bar, 33000, 5);
    EXPECT_EQ(bar.nSet, 0);

    // A pattern of a fixed tile: its black and white pixels fill the inside.
    SetToolbarButtonPattern(&bar, 33056, 5);
    ASSERT_EQ(bar.nSet, 1);
    const QImage image = bar.images[33056];
    int black = 0, white = 0;
    for (int y = 1; y < 13; ++y)
        for (int x = 1; x < 14; ++x)
        {
            const QRgb c = image.pixel(x, y) & 0xFFFFFF;
            black += c == 0 ? 1 : 0;
            white += c == 0xFFFFFF ? 1 : 0;
        }
    EXPECT_EQ(black + white, 13 * 12);
    EXPECT_GT(black, 0);
    EXPECT_GT(white, 0);
    // The frame in the default pen, up to one short of the right and bottom.
    for (int x = 0; x < 15; ++x)
    {
        EXPECT_EQ(image.pixel(x, 0) & 0xFFFFFF, 0u) << x;
        EXPECT_EQ(image.pixel(x, 13) & 0xFFFFFF, 0u) << x;
    }
    for (int y = 0; y < 14; ++y)
        EXPECT_EQ(image.pixel(0, y) & 0xFFFFFF, 0u) << y;
    EXPECT_EQ(image.pixel(15, 5), before.pixel(15, 5));
    EXPECT_EQ(image.pixel(8, 14), before.pixel(8, 14));

    // The solid pattern: a white sample.
    SetToolbarButtonPattern(&bar, 33056, 1);
    EXPECT_EQ(bar.images[33056].pixel(7, 7) & 0xFFFFFF, 0xFFFFFFu);
    bar.DestroyWindow();
}

// The line button keeps its icon and shows the pattern in a framed strip
// along its bottom: the colour bar's three rows inside the pen.
TEST_F(ToolbarCombosTest, LineSwatchIsAFramedStripUnderTheIcon)
{
    CSwatchBar bar;
    ASSERT_TRUE(bar.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 80, 100, 110), &dlg, 900));
    bar.images[33056] = ButtonImage();
    const QImage before = bar.images[33056];
    SetToolbarButtonLine(&bar, 33000, 5);
    EXPECT_EQ(bar.nSet, 0);

    SetToolbarButtonLine(&bar, 33056, 5);
    ASSERT_EQ(bar.nSet, 1);
    const QImage image = bar.images[33056];
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(image.pixel(x, y), before.pixel(x, y)) << x << "," << y;
    for (int x = 0; x < 16; ++x)
    {
        EXPECT_EQ(image.pixel(x, 10) & 0xFFFFFF, 0u) << x;
        EXPECT_EQ(image.pixel(x, 14) & 0xFFFFFF, 0u) << x;
    }
    int black = 0, white = 0;
    for (int y = 11; y < 14; ++y)
    {
        EXPECT_EQ(image.pixel(0, y) & 0xFFFFFF, 0u) << y;
        EXPECT_EQ(image.pixel(15, y) & 0xFFFFFF, 0u) << y;
        for (int x = 1; x < 15; ++x)
        {
            const QRgb c = image.pixel(x, y) & 0xFFFFFF;
            black += c == 0 ? 1 : 0;
            white += c == 0xFFFFFF ? 1 : 0;
        }
    }
    EXPECT_EQ(black + white, 14 * 3);
    EXPECT_GT(black, 0);
    EXPECT_GT(white, 0);
    bar.DestroyWindow();
}

// ---- Screenshot ---------------------------------------------------------

// The three boxes with a face, a size and a fit zoom chosen, the face list
// dropped with its icons, and below them the fill, line and pattern buttons
// of the shape bar four times enlarged: red fill, no line colour, pattern 5.
// Written for a person to look at.
TEST_F(ToolbarCombosTest, Screenshot)
{
    CBitmap strip;
    ASSERT_TRUE(strip.Attach(ProgramResources().LoadBitmap(MAKEINTRESOURCE(383))));
    auto* pImages = new CImageList;
    ASSERT_TRUE(pImages->Create(&strip, 16, 0, RGB(255, 255, 0)));
    face.SetImageList(pImages, TRUE);
    face.Fill(FALSE, TRUE, TRUE, nullptr, nullptr);
    LOGFONT lf{};
    std::strcpy(lf.lfFaceName, J("ＭＳ Ｐゴシック").GetString());
    face.SelectFaceName(lf);
    size.FillSizes(nullptr, TRUE, nullptr);
    size.SetCurSel(5);
    zoom.UpdateFitItems(120, 80);
    zoom.SetCurSel(9);
    PumpPending();
    const QImage rest = dlg.GetWidget()->grab().toImage();

    const QImage faces = GrabDroppedList(face);
    const QImage zooms = GrabDroppedList(zoom);

    CBitmap shapeStrip;
    ASSERT_TRUE(shapeStrip.Attach(ProgramResources().LoadBitmap(MAKEINTRESOURCE(532))));
    const QImage shapes = shapeStrip.ToImage();
    CSwatchBar bar;
    ASSERT_TRUE(bar.Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 10, 10), &dlg, 900));
    // Fill, line and pattern are the 6th to 8th images of the shape bar.
    const UINT swatched[] = {33055, 33295, 33056};
    for (int i = 0; i < 3; ++i)
        bar.images[swatched[i]] = shapes.copy((5 + i) * 16, 0, 16, 15);
    SetToolbarButtonColor(&bar, 33055, RGB(255, 0, 0));
    SetToolbarButtonColor(&bar, 33295, kNoSwatchColor);
    SetToolbarButtonPattern(&bar, 33056, 5);
    QImage buttons(3 * 16 * 4 + 2 * 8, 15 * 4, QImage::Format_RGB32);
    buttons.fill(Qt::white);
    {
        QPainter p(&buttons);
        for (int i = 0; i < 3; ++i)
            p.drawImage(i * (16 * 4 + 8), 0, bar.images[swatched[i]].scaled(16 * 4, 15 * 4));
    }
    bar.DestroyWindow();

    const int gap = 12;
    QImage shot(rest.width() + gap + std::max(faces.width(), zooms.width()),
                std::max(rest.height(), faces.height() + gap + zooms.height()), QImage::Format_RGB32);
    ASSERT_GT(rest.height(), gap + buttons.height());
    shot.fill(Qt::white);
    {
        QPainter p(&shot);
        p.drawImage(0, 0, rest);
        p.drawImage(gap, rest.height() - buttons.height() - gap, buttons);
        p.drawImage(rest.width() + gap, 0, faces);
        p.drawImage(rest.width() + gap, faces.height() + gap, zooms);
    }
    ASSERT_TRUE(shot.save(QStringLiteral(TIVANE_BINARY_DIR "/ui-controls-toolbar-combos.png")));
    EXPECT_FALSE(faces.isNull());
    EXPECT_FALSE(zooms.isNull());
}

} // namespace toolbar_combos_test
