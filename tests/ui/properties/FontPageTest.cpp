// The font page of the element sheet over elements on a real document page:
// the controls are worked with clicks, keys and typed text, the sheet is
// closed with OK or Cancel, and the elements' style blocks are compared.
#include "ui/properties/FontPage.h"
#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "foundation/text/JapaneseText.h"
#include "framework/win/Button.h"
#include "framework/win/ComboBox.h"
#include "model/element/ObjectData.h"
#include "resources/Program/FontDialogs.h"
#include "resources/Program/ProgramDialogs.h"
#include "tests/support/ColorDialogInput.h"
#include "tests/support/Japanese.h"
#include "tests/support/KeyInput.h"
#include "tests/support/ModalDialog.h"
#include "tests/support/ProgramDocumentTest.h"
#include "tests/support/ProgramStrings.h"
#include "ui/properties/DocumentProperty.h"
#include "ui/properties/FigureFont.h"
#include "ui/properties/FigureProperty.h"
#include "ui/properties/OlvoPropertySheet.h"
#include "ui/properties/PropertyPageFactory.h"
#include "ui/properties/RichTextBoxFont.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace font_page_test
{

namespace
{

// Caption id for the sheets these tests build by hand around a single page; the last two tests
// open the program's own sheet classes instead.
constexpr UINT IDS_SHEET_CAPTION = 40245;

QLineEdit* EditOf(const CWnd& page, int nID)
{
    // An editable combo box keeps its text in an inner line edit, so that one is returned. A
    // missing control, a combo box without an edit part or another kind of widget gives null,
    // which callers must check.
    QWidget* w = ItemWidget(page, nID);
    if (auto* pCombo = qobject_cast<QComboBox*>(w))
        return pCombo->lineEdit();
    return qobject_cast<QLineEdit*>(w);
}

// Types into an edit or a combo box's edit part, replacing its text: ASCII
// as keys, other text as the input method commits it.
void Type(CWnd& page, int nID, const char* utf8)
{
    // Selecting all the text first is what makes each of the three branches below replace the old
    // text instead of adding to it.
    QLineEdit* pEdit = EditOf(page, nID);
    ASSERT_NE(pEdit, nullptr) << nID;
    pEdit->setFocus();
    pEdit->selectAll();
    const QString text = QString::fromUtf8(utf8);
    bool bAscii = true;
    for (QChar c : text)
        bAscii = bAscii && c.unicode() < 0x80;
    // An empty text leaves bAscii true, so it has to be kept out of this branch; otherwise nothing
    // would be sent and the old text would stay.
    if (bAscii && !text.isEmpty())
    {
        // Going key by key, the page hears every intermediate text: "14" passes through "1". The
        // character goes along as the key's text, since a small letter's code is not its Qt key
        // code.
        for (QChar c : text)
            SendKey(pEdit, c.unicode(), Qt::NoModifier, QString(c));
        return;
    }
    if (text.isEmpty())
    {
        SendKey(pEdit, Qt::Key_Delete);
        return;
    }
    // The whole text arrives in one commit and replaces the selection, with no key events; "自動"
    // and the Japanese face names take this way.
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QCoreApplication::sendEvent(pEdit, &commit);
}

// Moves on from whatever item is current, so the result depends on where the list stood when the
// page opened.
void PressDown(CWnd& page, int nID, int nTimes = 1)
{
    QWidget* w = ItemWidget(page, nID);
    ASSERT_NE(w, nullptr) << nID;
    w->setFocus();
    for (int i = 0; i < nTimes; ++i)
        SendKey(w, Qt::Key_Down);
}

// Copies the whole block, any padding included, so a comparison also catches a change in a field
// that the test does not name.
std::vector<BYTE> Bytes(const StyleData& s)
{
    const auto* p = reinterpret_cast<const BYTE*>(&s);
    return std::vector<BYTE>(p, p + sizeof s);
}

std::vector<BYTE> Bytes(const ObjectData& d)
{
    const auto* p = reinterpret_cast<const BYTE*>(&d);
    return std::vector<BYTE>(p, p + sizeof d);
}

// The offset of the first byte that differs; -1 when none does.
int FirstDifference(const StyleData& a, const StyleData& b)
{
    // Both copies are sizeof(StyleData) long, so the length of one bounds the index into the
    // other. A failing test prints the offset, which leads to the field that was wrongly written.
    const std::vector<BYTE> x = Bytes(a), y = Bytes(b);
    for (size_t i = 0; i < x.size(); ++i)
        if (x[i] != y[i])
            return static_cast<int>(i);
    return -1;
}

// The usual course of a test: add elements, note their records, work the page through Run, then
// compare. The document outlives the sheet, so the elements can be read after Run returns.
class FontPageTest : public CProgramDocumentTest
{
protected:
    // The dialogs are registered before any test body can open a sheet, and each test starts with
    // a fresh document.
    void SetUp() override
    {
        CProgramDocumentTest::SetUp();
        RegisterProgramDialogs();
        NewDocument();
    }

    // A fresh document with one empty page.
    void NewDocument()
    {
        // The assignment destroys the former document. Loops call this on each round to start
        // clean, so pointers taken from the earlier document must not be used after it.
        pDoc = std::make_unique<COlvoDoc>();
        ASSERT_TRUE(pDoc->OnNewDocument());
    }

    COlvoObject* Add(int nKind, bool bSelect = true)
    {
        // The element gets the style table of the current document, then goes to that document;
        // the tests keep the pointer only to look at the element and never delete it. It is
        // selected because the page works on the selection.
        auto* p = new COlvoObject(nKind, &pDoc->GetStyleTable());
        pDoc->AddObject(p);
        p->SetSelect(bSelect);
        return p;
    }

    COlvoObject* Head() const { return pDoc->GetCurrentPage()->GetFirstObject(); }

    // Opens the element sheet's font page on the page's selection and works
    // it; the action ends the sheet (a sheet left open ends with -2).
    INT_PTR Run(const std::function<void(CFigureFont&, COlvoPropertySheet&)>& action)
    {
        PropertyPageFactory make = FindPropertyPage(PropertyPageKind::FigureFont);
        EXPECT_NE(make, nullptr);
        PropertyPageArgs args;
        args.pList = Head();
        args.pStyles = &pDoc->GetStyleTable();
        // The pointer here owns the page and the sheet is only given its address. The page is
        // declared before the sheet, so the sheet is destroyed first and never outlives a page it
        // refers to.
        std::unique_ptr<COlvoObjectPropertyPage> page(make(args));
        auto* pFont = dynamic_cast<CFigureFont*>(page.get());
        EXPECT_NE(pFont, nullptr);
        COlvoPropertySheet sheet(IDS_SHEET_CAPTION);
        sheet.AddPage(pFont);
        // The action runs while the sheet is open, and the result is the code the sheet ended
        // with. Whatever the action leaves pending, such as a timer, has to finish before this
        // returns, because it refers to locals of this call.
        return RunModal(sheet, [&] { action(*pFont, sheet); });
    }

    static void Ok(COlvoPropertySheet& sheet) { ClickItem(sheet, IDOK); }

    ProgramStrings strings;
    std::unique_ptr<COlvoDoc> pDoc;
};

// ---- One element per kind: what each control writes ----------------------

struct Case
{
    const char* name;
    // Works the open page only; it must leave the sheet open, since the test itself presses OK
    // afterwards.
    std::function<void(CFigureFont&)> work;
    // Sets the expected fields from the block before; checks what it cannot
    // set (a face's font bytes come from the installed font).
    std::function<void(StyleData&, const StyleData&, const COlvoObject&)> expect;
};

constexpr int kKinds[] = {ElementKind::Card, ElementKind::TextBox, ElementKind::Theme};

const char* KindName(int nKind)
{
    // Any kind that is neither a card nor a text frame is called a theme, so a kind added to
    // kKinds needs a name here too.
    return nKind == ElementKind::Card ? "card" : nKind == ElementKind::TextBox ? "text frame" : "theme";
}

// The expected block is a copy of the old one with a single field changed, and all bytes are
// compared. A control that also writes a neighbouring field therefore fails, not only one that
// misses its own.
TEST_F(FontPageTest, EachControlWritesItsFieldOnOk)
{
    // Sizes are stored in tenths: 10.5 becomes 105, and 10.55, which would be 105.5 tenths, also
    // becomes 105. A stored value need not equal the number of key presses: two presses give 3 for
    // the underline but 2 for the strike-out.
    const std::vector<Case> cases{
        {"size 10.5", [](CFigureFont& p) { Type(p, IDC_FONT_SIZE, "10.5"); },
         [](StyleData& s, const StyleData&, const COlvoObject&) { s.FontSize = 105; }},
        {"size 10.55 truncated", [](CFigureFont& p) { Type(p, IDC_FONT_SIZE, "10.55"); },
         [](StyleData& s, const StyleData&, const COlvoObject&) { s.FontSize = 105; }},
        {"size from the list", [](CFigureFont& p) { Type(p, IDC_FONT_SIZE, "14"); },
         [](StyleData& s, const StyleData&, const COlvoObject&) { s.FontSize = 140; }},
        {"bold", [](CFigureFont& p) { ClickItem(p, IDC_FONT_BOLD); },
         [](StyleData& s, const StyleData&, const COlvoObject&) { s.Effect |= 1; }},
        {"italic", [](CFigureFont& p) { ClickItem(p, IDC_FONT_ITALIC); },
         [](StyleData& s, const StyleData&, const COlvoObject&) { s.Effect |= 2; }},
        {"underline", [](CFigureFont& p) { PressDown(p, IDC_FONT_UNDERLINE, 2); },
         [](StyleData& s, const StyleData&, const COlvoObject&) { s.Underline = 3; }},
        {"strike-out", [](CFigureFont& p) { PressDown(p, IDC_FONT_STRIKEOUT, 2); },
         [](StyleData& s, const StyleData&, const COlvoObject&) { s.StrikeOut = 2; }},
        {"spacing", [](CFigureFont& p) { Type(p, IDC_FONT_SPACE, "-12"); },
         [](StyleData& s, const StyleData&, const COlvoObject& e) {
             // A plain card keeps its spacing.
             if (!e.IsPlainCard(true))
                 s.FontSpace = -12;
         }},
        {"Japanese face", [](CFigureFont& p) { Type(p, IDC_FONT_JAPAN, "ＭＳ 明朝"); },
         [](StyleData& s, const StyleData& got, const COlvoObject&) {
             // Only the name is really tested here. Taking over the whole record from the result
             // keeps its remaining bytes from failing the comparison on a machine with other
             // fonts. The Latin face is treated the same way.
             EXPECT_STREQ(got.Japan.Name, J("ＭＳ 明朝").GetString());
             s.Japan = got.Japan;
         }},
        {"Latin face", [](CFigureFont& p) { Type(p, IDC_FONT_ALNUM, "Arial"); },
         [](StyleData& s, const StyleData& got, const COlvoObject&) {
             EXPECT_STREQ(got.AlNum.Name, "Arial");
             s.AlNum = got.AlNum;
         }},
        {"colour from the colour dialog", [](CFigureFont& p) { PickColor(p, IDC_FONT_COLOR, RGB(0x12, 0x34, 0x56)); },
         [](StyleData& s, const StyleData&, const COlvoObject&) { s.TextColor = RGB(0x12, 0x34, 0x56); }},
    };
    // Three kinds times eleven cases, each on a new document, so no change carries over into the
    // next case.
    for (int nKind : kKinds)
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(KindName(nKind)) + ": " + c.name);
            NewDocument();
            COlvoObject* e = Add(nKind);
            // A copy by value, taken before the sheet opens; a reference would follow the edit and
            // the comparison would prove nothing.
            StyleData expected = *e->GetStyle();
            const DWORD autoExpand = e->GetAutoExpandRaw();
            EXPECT_EQ(Run([&](CFigureFont& page, COlvoPropertySheet& sheet) {
                          c.work(page);
                          Ok(sheet);
                      }),
                      IDOK);
            const StyleData& got = *e->GetStyle();
            c.expect(expected, got, *e);
            // The hand-change mark is expected in every case, even for a plain card whose spacing
            // stays as it was.
            expected.Modified |= StyleData::ModifiedFont;
            EXPECT_EQ(FirstDifference(got, expected), -1);
            // None of these controls may touch automatic expansion; only the automatic size does,
            // as the next test shows.
            EXPECT_EQ(e->GetAutoExpandRaw(), autoExpand);
        }
}

TEST_F(FontPageTest, AutomaticSizeOnATextFrameSwitchesAutomaticExpansionOff)
{
    COlvoObject* frame = Add(ElementKind::TextBox);
    // Starts from a value other than zero, so that the zero expected at the end can only come from
    // the page.
    frame->SetAutoExpandRaw(3);
    bool bListed = false;
    EXPECT_EQ(Run([&](CFigureFont& page, COlvoPropertySheet& sheet) {
                  auto* pSize = static_cast<CComboBox*>(page.GetDlgItem(IDC_FONT_SIZE));
                  // Index 0 is required, not just presence: the automatic entry has to stand ahead
                  // of the sizes.
                  bListed = pSize->FindStringExact(-1, J("自動")) == 0;
                  Type(page, IDC_FONT_SIZE, "自動");
                  Ok(sheet);
              }),
              IDOK);
    EXPECT_TRUE(bListed);
    // Zero in the size field stands for the automatic size, so it is not a size in tenths like
    // other values.
    EXPECT_EQ(frame->GetStyle()->FontSize, 0);
    EXPECT_EQ(frame->GetAutoExpandRaw(), 0u);

    // Frames that fit themselves to their text are offered no automatic size.
    for (int nKind : {ElementKind::Card, ElementKind::Theme})
    {
        NewDocument();
        Add(nKind);
        // Starts at 0, which is not CB_ERR, so the check below fails if the action never ran.
        int nFound = 0;
        Run([&](CFigureFont& page, COlvoPropertySheet& sheet) {
            nFound = static_cast<CComboBox*>(page.GetDlgItem(IDC_FONT_SIZE))->FindStringExact(-1, J("自動"));
            ClickItem(sheet, IDCANCEL);
        });
        EXPECT_EQ(nFound, CB_ERR) << KindName(nKind);
    }
}

TEST_F(FontPageTest, SpecialEffectsGoIntoTheBlockThroughTheirDialog)
{
    COlvoObject* frame = Add(ElementKind::TextBox);
    // Kept to tell whether the frame had a background colour before the dialog was used.
    const StyleData before = *frame->GetStyle();
    bool bWidthHidden = false;
    EXPECT_EQ(Run([&](CFigureFont& page, COlvoPropertySheet& sheet) {
                  bWidthHidden = !page.GetDlgItem(IDC_FONT_WIDTH)->IsWindowVisible() &&
                                 page.GetDlgItem(IDC_FONT_EFFECTS)->IsWindowVisible();
                  CSpecialEffectsDialog& fx = page.GetEffects();
                  // Has to be arranged before the click on the effects button further down. That
                  // click opens the nested dialog, and the sheet's OK may follow only when the
                  // dialog has been worked and closed.
                  WhenReady([&] { return fx.GetSafeHwnd() != nullptr && fx.IsWindowVisible(); },
                            [&] {
                                ClickItem(fx, IDC_EFFECT_SHADOW);
                                Type(fx, IDC_EFFECT_DEPTH, "5");
                                PressDown(fx, IDC_EFFECT_TONE);
                                ClickItem(fx, IDC_EFFECT_EDGED);
                                Type(fx, IDC_EFFECT_EDGE_WIDTH, "3");
                                SaveDialogScreenshot(
                                    fx, QStringLiteral(TIVANE_BINARY_DIR "/ui-properties-effects-611.png"));
                                ClickItem(fx, IDOK);
                            });
                  ClickItem(page, IDC_FONT_EFFECTS);
                  Ok(sheet);
              }),
              IDOK);
    EXPECT_TRUE(bWidthHidden);
    const StyleData& s = *frame->GetStyle();
    // The mask covers bits 2 to 6 and leaves out the lowest two, bold and italic. Of the masked
    // bits just the two set by the shadow and edge boxes may be on.
    EXPECT_EQ(s.Effect & 0x7C, 0x4u | 0x10u);
    // The block holds one less than the number typed: 5 is stored as 4, and the edge width 3 as 2
    // below.
    EXPECT_EQ(s.ShadowDepth, 4);
    EXPECT_EQ(s.ShadowColor, 3); // one below dark grey
    EXPECT_EQ(s.EdgeWidth, 2);
    // A frame without a background colour gets white from the dialog; one that had a colour keeps
    // it.
    EXPECT_EQ(s.BackColor, before.BackColor == CLR_NONE ? RGB(255, 255, 255) : before.BackColor);
    EXPECT_EQ(s.Modified & StyleData::ModifiedFont, StyleData::ModifiedFont);
}

TEST_F(FontPageTest, FrameLikeElementsShowTheWidthAndTakeIt)
{
    COlvoObject* card = Add(ElementKind::Card);
    bool bWidthShown = false;
    EXPECT_EQ(Run([&](CFigureFont& page, COlvoPropertySheet& sheet) {
                  // The width and the effects button take turns: a card shows the width and hides
                  // the button, a text frame the reverse.
                  bWidthShown = page.GetDlgItem(IDC_FONT_WIDTH)->IsWindowVisible() &&
                                !page.GetDlgItem(IDC_FONT_EFFECTS)->IsWindowVisible();
                  // Spacing does not apply to a plain card.
                  EXPECT_FALSE(page.GetDlgItem(IDC_FONT_SPACE)->IsWindowEnabled());
                  auto* pWidth = static_cast<CComboBox*>(page.GetDlgItem(IDC_FONT_WIDTH));
                  // The list is set one item short of 150% and the last step is made with a key.
                  // Setting the selection from code sends no change notice in MFC, so the page
                  // would not learn of it.
                  const int n = pWidth->FindStringExact(-1, "150%");
                  pWidth->SetCurSel(n - 1);
                  PressDown(page, IDC_FONT_WIDTH);
                  Ok(sheet);
              }),
              IDOK);
    EXPECT_TRUE(bWidthShown);
    EXPECT_EQ(card->GetStyle()->FontWidth, 150);
}

// ---- Two elements that differ ---------------------------------------------

TEST_F(FontPageTest, AMixedPairShowsNothingChosenAndOkWritesOnlyWhatWasTouched)
{
    COlvoObject* a = Add(ElementKind::TextBox);
    COlvoObject* b = Add(ElementKind::TextBox);
    // Colour, size, bold and underline are made to differ, one field for each control read below.
    a->GetStyle()->TextColor = RGB(200, 0, 0);
    b->GetStyle()->TextColor = RGB(0, 0, 200);
    a->GetStyle()->FontSize = 90;
    b->GetStyle()->FontSize = 120;
    a->GetStyle()->Effect |= 1;
    b->GetStyle()->Effect &= ~1u;
    a->GetStyle()->Underline = 1;
    b->GetStyle()->Underline = 9;
    // Copied after the differences are set, so each frame is later compared with its own values
    // and not with the other's.
    StyleData wantA = *a->GetStyle();
    StyleData wantB = *b->GetStyle();

    struct Shown
    {
        // Each starting value is the opposite of, or at least unlike, the expected one, so a page
        // that never opened cannot pass.
        bool bSwatch = true;
        CString strSize = "x";
        int nBold = -1;
        int nUnderline = 0;
    } shown;
    EXPECT_EQ(Run([&](CFigureFont& page, COlvoPropertySheet& sheet) {
                  shown.bSwatch = static_cast<CColorButton*>(page.GetDlgItem(IDC_FONT_COLOR))->IsColorShown();
                  page.GetDlgItemText(IDC_FONT_SIZE, shown.strSize);
                  shown.nBold = page.IsDlgButtonChecked(IDC_FONT_BOLD);
                  shown.nUnderline = static_cast<CComboBox*>(page.GetDlgItem(IDC_FONT_UNDERLINE))->GetCurSel();
                  ClickItem(page, IDC_FONT_ITALIC);
                  Ok(sheet);
              }),
              IDOK);
    EXPECT_FALSE(shown.bSwatch);
    EXPECT_TRUE(shown.strSize.IsEmpty());
    EXPECT_EQ(shown.nBold, BST_INDETERMINATE);
    EXPECT_EQ(shown.nUnderline, CB_ERR);
    for (StyleData* want : {&wantA, &wantB})
    {
        // The italic click flips the bit in both frames. The test leaves that bit alike in the
        // two, so the box is not in the mixed state when clicked.
        want->Effect ^= 2;
        want->Modified |= StyleData::ModifiedFont;
    }
    // Equal bytes prove that the four mixed fields still differ between the frames: a control
    // showing nothing chosen must not write that nothing back.
    EXPECT_EQ(Bytes(*a->GetStyle()), Bytes(wantA));
    EXPECT_EQ(Bytes(*b->GetStyle()), Bytes(wantB));
}

TEST_F(FontPageTest, CancelLeavesEveryRecordByteEqual)
{
    std::vector<COlvoObject*> elements;
    for (int nKind : kKinds)
        elements.push_back(Add(nKind));
    std::vector<std::vector<BYTE>> before;
    for (COlvoObject* e : elements)
        before.push_back(Bytes(e->m_ObjectData));
    EXPECT_EQ(Run([&](CFigureFont& page, COlvoPropertySheet& sheet) {
                  // Four kinds of input are left pending, typed size, check box, typed face and
                  // list choice, so that Cancel has something to discard in each.
                  Type(page, IDC_FONT_SIZE, "20");
                  ClickItem(page, IDC_FONT_BOLD);
                  Type(page, IDC_FONT_JAPAN, "ＭＳ 明朝");
                  PressDown(page, IDC_FONT_STRIKEOUT);
                  ClickItem(sheet, IDCANCEL);
              }),
              IDCANCEL);
    for (size_t i = 0; i < elements.size(); ++i)
        EXPECT_EQ(Bytes(elements[i]->m_ObjectData), before[i]) << i;

    // OK without a change writes nothing either.
    EXPECT_EQ(Run([&](CFigureFont&, COlvoPropertySheet& sheet) { Ok(sheet); }), IDOK);
    // Compared with the same records as after Cancel, so an untouched OK may not even set the
    // hand-change mark.
    for (size_t i = 0; i < elements.size(); ++i)
        EXPECT_EQ(Bytes(elements[i]->m_ObjectData), before[i]) << i;
}

TEST_F(FontPageTest, ResetToANamedStyleTakesItsFontGroupAndClearsTheHandChange)
{
    COlvoObject* card = Add(ElementKind::Card);
    // A reference to the live block, so the checks after the sheet closes see what OK wrote.
    StyleData& s = *card->GetStyle();
    s.FontSize = 333;
    s.TextColor = RGB(1, 2, 3);
    // Both marks are set so that the end can show the font mark cleared and the frame mark kept.
    s.Modified |= StyleData::ModifiedFont | StyleData::ModifiedFrame;
    CStyleTable& styles = pDoc->GetStyleTable();
    ASSERT_GT(styles.GetCount(), 0);
    StyleEntry* pEntry = styles.GetAt(styles.GetCount() - 1);
    pEntry->FontSize = 150;
    pEntry->TextColor = RGB(9, 8, 7);
    pEntry->Effect = 2;
    EXPECT_EQ(Run([&](CFigureFont& page, COlvoPropertySheet& sheet) {
                  // A change made before the reset must be dropped by it: the style has only
                  // italic (2), so bold may not remain in the low bits afterwards.
                  ClickItem(page, IDC_FONT_BOLD);
                  EXPECT_TRUE(page.CanResetToStyle());
                  page.ResetToStyle(pEntry);
                  Ok(sheet);
              }),
              IDOK);
    EXPECT_EQ(s.FontSize, 150);
    EXPECT_EQ(s.TextColor, RGB(9, 8, 7));
    EXPECT_EQ(s.Effect & 7u, 2u);
    EXPECT_EQ(0, std::memcmp(&s.Japan, &pEntry->Japan, sizeof s.Japan));
    // Taking the style's font does not count as a change by hand, so only the frame mark is left.
    EXPECT_EQ(s.Modified, static_cast<DWORD>(StyleData::ModifiedFrame));
}

// While a size is typed the list scrolls to the first size at or above its
// whole number, or to its end; a dropped list starts there (a list five
// rows high ends on its last five sizes).
TEST_F(FontPageTest, TypingASizeScrollsTheListToIt)
{
    struct Typed
    {
        int nKind;
        const char* text;
        // The first visible row of the list after typing, before it is dropped. For "15" the first
        // size not below it is 16; for "23.5" the whole number 23 leads to 24.
        const char* top;
        // Differs from the value above only for "100": no size reaches it, so the list goes to its
        // end at 72, and five visible rows ending there begin with 26.
        const char* droppedTop;
    };
    for (const Typed& t : {Typed{ElementKind::Card, "15", "16", "16"}, Typed{ElementKind::Card, "1", "6", "6"},
                           Typed{ElementKind::Card, "9", "9", "9"}, Typed{ElementKind::Card, "100", "72", "26"},
                           Typed{ElementKind::TextBox, "23.5", "24", "24"}, Typed{ElementKind::TextBox, "7", "8", "8"}})
    {
        SCOPED_TRACE(std::string(KindName(t.nKind)) + " " + t.text);
        NewDocument();
        Add(t.nKind);
        std::string top, dropped;
        Run([&](CFigureFont& page, COlvoPropertySheet& sheet) {
            auto* pSize = static_cast<CComboBox*>(page.GetDlgItem(IDC_FONT_SIZE));
            ASSERT_NE(pSize, nullptr);
            // The list must start unscrolled, or the row found later might not be the work of the
            // typing. A failed assertion leaves only this action; the sheet then counts as left
            // open.
            ASSERT_EQ(pSize->GetTopIndex(), 0);
            Type(page, IDC_FONT_SIZE, t.text);
            CString text;
            pSize->GetLBText(pSize->GetTopIndex(), text);
            top = U(text);
            // A list shorter than the sizes, dropped over the typed text.
            auto* pCombo = qobject_cast<QComboBox*>(pSize->GetWidget());
            ASSERT_NE(pCombo, nullptr);
            // With fewer rows than sizes the list has to scroll; if all of them fitted, the first
            // row would be the same whatever was typed.
            pCombo->setMaxVisibleItems(5);
            pSize->ShowDropDown(TRUE);
            QAbstractItemView* pView = pCombo->view();
            // The item just inside the top left corner of the view is the first row a person would
            // see.
            dropped = pView->indexAt(QPoint(1, 1)).data().toString().toStdString();
            pSize->ShowDropDown(FALSE);
            ClickItem(sheet, IDCANCEL);
        });
        EXPECT_EQ(top, t.top);
        EXPECT_EQ(dropped, t.droppedTop);
    }
}

// ---- Refused values --------------------------------------------------------

TEST_F(FontPageTest, ASizeTheBlockCannotHoldIsRefusedAndThePageStays)
{
    struct Typed
    {
        // The size is held in tenths in a SHORT, whose maximum is 32767. So 3276.7 is the largest
        // size taken, while 3276.8 would need 32768 and is refused, as are negative numbers and
        // text.
        const char* text;
        bool bTaken;
        int nTenths;
    };
    for (const Typed& t : {Typed{"3276.8", false, 0}, Typed{"5000", false, 0}, Typed{"-1", false, 0},
                           Typed{"abc", false, 0}, Typed{"3276.7", true, 32767}, Typed{"0.5", true, 5}})
    {
        SCOPED_TRACE(t.text);
        NewDocument();
        COlvoObject* e = Add(ElementKind::TextBox);
        const SHORT before = e->GetStyle()->FontSize;
        // The messages are cleared on each round so that the count below belongs to this value
        // alone.
        messages.clear();
        // Set only by the timer below, which is tied to the sheet's widget and does not fire once
        // that is gone. A taken size closes the sheet first, so this stays false.
        bool bStayed = false;
        const INT_PTR n = Run([&](CFigureFont& page, COlvoPropertySheet& sheet) {
            Type(page, IDC_FONT_SIZE, t.text);
            Ok(sheet);
            // Only a sheet still open a moment later hears this.
            QTimer::singleShot(100, sheet.GetWidget(), [&] {
                bStayed = true;
                ClickItem(sheet, IDCANCEL);
            });
        });
        EXPECT_EQ(bStayed, !t.bTaken);
        // A refused size keeps OK from ending the sheet; the timer's Cancel does that, hence the
        // other result.
        EXPECT_EQ(n, t.bTaken ? IDOK : IDCANCEL);
        EXPECT_EQ(messages.size(), t.bTaken ? 0u : 1u);
        if (!t.bTaken && !messages.empty())
        {
            // The message has to name the largest size allowed.
            EXPECT_NE(messages[0].find("3276.7"), std::string::npos) << messages[0];
        }
        EXPECT_EQ(e->GetStyle()->FontSize, t.bTaken ? t.nTenths : before);
    }
}

TEST_F(FontPageTest, ATypedFaceIsCutToWholeCharactersWithinItsBytes)
{
    COlvoObject* e = Add(ElementKind::TextBox);
    // 20 double-byte characters: 40 bytes, more than the record holds.
    const char* face = "あいうえおかきくけこさしすせそたちつてと";
    EXPECT_EQ(Run([&](CFigureFont& page, COlvoPropertySheet& sheet) {
                  QLineEdit* pEdit = EditOf(page, IDC_FONT_JAPAN);
                  ASSERT_NE(pEdit, nullptr);
                  // Past the box's own limit, as a program setting the text could.
                  pEdit->setText(QString::fromUtf8(face));
                  // In Qt, setText does not emit textEdited, so the signal is sent by hand to make
                  // the page take the text as an edit.
                  Q_EMIT pEdit->textEdited(pEdit->text());
                  Ok(sheet);
              }),
              IDOK);
    const FontRecord& r = e->GetStyle()->Japan;
    // Byte 31 must be the closing zero, which leaves 31 bytes for text. Fifteen characters take
    // 30; a sixteenth would need bytes 30 and 31, so it is dropped whole rather than cut in half.
    EXPECT_EQ(r.Name[31], '\0');
    EXPECT_EQ(std::string(r.Name), J("あいうえおかきくけこさしすせそ").GetString());
}

TEST_F(FontPageTest, TheSpecialEffectsDialogRefusesADepthOutOfRange)
{
    Add(ElementKind::TextBox);
    bool bStayed = false;
    Run([&](CFigureFont& page, COlvoPropertySheet& sheet) {
        CSpecialEffectsDialog& fx = page.GetEffects();
        WhenReady([&] { return fx.GetSafeHwnd() != nullptr && fx.IsWindowVisible(); },
                  [&] {
                      // One above the upper limit of 16.
                      Type(fx, IDC_EFFECT_DEPTH, "17");
                      ClickItem(fx, IDOK);
                      // Read right after OK, while the refusal should have kept the dialog open.
                      // The Cancel that follows is still needed, or the nested dialog would hold
                      // up the sheet.
                      bStayed = fx.GetSafeHwnd() != nullptr && fx.IsWindowVisible();
                      ClickItem(fx, IDCANCEL);
                  });
        ClickItem(page, IDC_FONT_EFFECTS);
        ClickItem(sheet, IDCANCEL);
    });
    EXPECT_TRUE(bStayed);
    // Stops the test when there is no message, since the next line reads the first one.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], J("影の深さの値は、1 から 16 の間を指定してください。").GetString());
}

// ---- The face lists --------------------------------------------------------

TEST_F(FontPageTest, FaceListsHoldNoHiddenOrVerticalFaceAndEachFaceOnce)
{
    Add(ElementKind::TextBox);
    std::vector<std::string> japan, latin;
    Run([&](CFigureFont& page, COlvoPropertySheet& sheet) {
        // Both lists are gathered while the sheet is open and judged after it has closed, when the
        // combo boxes can no longer be asked.
        for (auto [nID, pList] : {std::pair{IDC_FONT_JAPAN, &japan}, std::pair{IDC_FONT_ALNUM, &latin}})
        {
            auto* pCombo = static_cast<CComboBox*>(page.GetDlgItem(nID));
            for (int i = 0; i < pCombo->GetCount(); ++i)
            {
                CString text;
                pCombo->GetLBText(i, text);
                pList->push_back(text.GetString());
            }
        }
        // A face met in several character sets stands once, in its Far-East one.
        auto* pJapan = dynamic_cast<CFontNameComboBox*>(page.GetDlgItem(IDC_FONT_JAPAN));
        ASSERT_NE(pJapan, nullptr);
        for (int i = 0; i < pJapan->GetCount(); ++i)
            EXPECT_TRUE(IsFarEastCharset(pJapan->GetRecord(i)->nCharSet)) << i;
        SaveDialogScreenshot(sheet, QStringLiteral(TIVANE_BINARY_DIR "/ui-properties-font-388.png"));
        ClickItem(sheet, IDCANCEL);
    });
    // The loops below would pass without checking anything if a list were empty.
    ASSERT_FALSE(japan.empty());
    ASSERT_FALSE(latin.empty());
    for (const auto* pList : {&japan, &latin})
        for (size_t i = 0; i < pList->size(); ++i)
        {
            const std::string& f = (*pList)[i];
            // Windows puts "@" before the name of a font's vertical version.
            EXPECT_NE(f.front(), '@') << f;
            for (const char* hidden : {"System", "Terminal", "Small Fonts"})
                EXPECT_NE(f, hidden);
            // Starting after i compares each pair once and never a face with itself.
            for (size_t j = i + 1; j < pList->size(); ++j)
                EXPECT_NE(f, (*pList)[j]);
        }
    // The checks above only prove what is absent; this one makes sure that filtering has not
    // removed a face that belongs in the list.
    EXPECT_NE(std::find(japan.begin(), japan.end(), J("ＭＳ 明朝").GetString()), japan.end());
}

TEST_F(FontPageTest, TheRichTextFramePageOnlyShowsItsNote)
{
    Add(ElementKind::RichTextBox);
    PropertyPageFactory make = FindPropertyPage(PropertyPageKind::RichTextBoxFont);
    ASSERT_NE(make, nullptr);
    PropertyPageArgs args;
    // Only the element list is passed; unlike in Run, no style table is set for this page.
    args.pList = Head();
    std::unique_ptr<COlvoObjectPropertyPage> page(make(args));
    auto* pRich = dynamic_cast<CRichTextBoxFont*>(page.get());
    ASSERT_NE(pRich, nullptr);
    EXPECT_EQ(pRich->GetElement(), Head());
    const std::vector<BYTE> before = Bytes(Head()->m_ObjectData);
    COlvoPropertySheet sheet(IDS_SHEET_CAPTION);
    sheet.AddPage(pRich);
    CString note;
    EXPECT_EQ(RunModal(sheet,
                       [&] {
                           pRich->GetDlgItemText(IDC_RICHTEXT_FONT_NOTE, note);
                           SaveDialogScreenshot(
                               sheet, QStringLiteral(TIVANE_BINARY_DIR "/ui-properties-richtext-font-806.png"));
                           ClickItem(sheet, IDOK);
                       }),
              IDOK);
    EXPECT_EQ(note, J("リッチテキスト枠のフォントは、テキスト編集で文字ごとに設定します。"));
    // The sheet was closed with OK, not Cancel, so equal bytes show that the page itself writes
    // nothing.
    EXPECT_EQ(Bytes(Head()->m_ObjectData), before);
}

} // namespace

TEST_F(FontPageTest, TheDocumentSheetEditsTheCallersBlockThroughTheFontPage)
{
    NewDocument();
    // A copy of the card's block. The sheet is given its address and must edit it in place, with
    // no element involved.
    StyleData block = *Add(ElementKind::Card)->GetStyle();
    const StyleData before = block;
    CDocumentProperty sheet(&block);
    auto* pPage = dynamic_cast<CFontPage*>(sheet.GetFontPage());
    ASSERT_NE(pPage, nullptr);
    EXPECT_EQ(RunModal(sheet,
                       [&] {
                           ClickItem(*pPage, IDC_FONT_BOLD);
                           Type(*pPage, IDC_FONT_SIZE, "20");
                           ClickItem(sheet, IDOK);
                       }),
              IDOK);
    // The click flips bold from whatever the card's style had, so the test asks for a change and
    // not for a fixed value.
    EXPECT_NE(block.Effect & 1, before.Effect & 1);
    EXPECT_EQ(block.FontSize, 200);
}

TEST_F(FontPageTest, TheElementSheetsResetButtonGivesTheFontPageTheChosenStyle)
{
    NewDocument();
    COlvoObject* card = Add(ElementKind::Card);
    StyleData& s = *card->GetStyle();
    s.FontSize = 333;
    CStyleTable& styles = pDoc->GetStyleTable();
    // With at least two styles the last one is not the first, so choosing it means moving through
    // the list.
    ASSERT_GT(styles.GetCount(), 1);
    const int nLast = styles.GetCount() - 1;
    StyleEntry* pEntry = styles.GetAt(nLast);
    pEntry->FontSize = 150;
    pEntry->TextColor = RGB(9, 8, 7);
    CFigureProperty sheet(Head(), &styles);
    bool bResetEnabled = false;
    EXPECT_EQ(RunModal(sheet,
                       [&] {
                           // The reset goes to the active page: the font page.
                           for (int i = 0; i < sheet.GetPageCount(); ++i)
                               if (dynamic_cast<CFigureFont*>(sheet.GetPage(i)) != nullptr)
                                   sheet.SetActivePage(i);
                           CComboBoxEx& list = sheet.GetStyleList();
                           list.SetFocus();
                           // Keys are used so that the sheet notices the choice. The count limits
                           // the presses, so the loop ends even if the last style is never
                           // reached.
                           for (int i = 0; i < styles.GetCount() && list.GetCurSel() != nLast; ++i)
                               SendKey(list.GetWidget(), Qt::Key_Down);
                           // Read after a style is chosen and before the click that uses the
                           // button.
                           bResetEnabled = sheet.GetResetButton().IsWindowEnabled() != FALSE;
                           ClickItem(sheet, IDC_STYLE_RESET);
                           ClickItem(sheet, IDOK);
                       }),
              IDOK);
    EXPECT_TRUE(bResetEnabled);
    // The size was 333, so 150 can only have come from the chosen style, by way of the reset and
    // OK.
    EXPECT_EQ(s.FontSize, 150);
    EXPECT_EQ(s.TextColor, RGB(9, 8, 7));
}

} // namespace font_page_test
