/*
 * Builds a font chooser from Qt widgets and exchanges its state with a LOGFONT and the
 * CHOOSEFONT-like record m_cf. CreateQtDialog fills the lists, sets the starting values and then
 * connects lists and boxes so that they follow each other and refresh the sample. OK runs Store,
 * which checks the entries and, when all pass, writes m_lf, m_cf and the caller's LOGFONT. Sizes
 * travel in tenths of a point, so half points survive, and style and colour are indexes into two
 * fixed tables. m_pSample is valid just while the dialog runs.
 */
#include "framework/win/FontDialog.h"

#include "framework/core/CodePage.h"
#include "framework/core/MulDiv.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/FontMap.h"
#include "framework/win/CommonDialogPrivate.h"
#include "framework/win/MessageBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <QValidator>

#include <algorithm>
#include <cmath>
#include <cstring>

IMPLEMENT_DYNAMIC(CFontDialog, CCommonDialog)

namespace
{

// The framework's screen.
constexpr int kScreenDpi = 96;
// The largest size the platform's dialog takes, in points.
constexpr int kMaxPoints = 1638;

struct StyleEntry
{
    const char* name; // UTF-8
    bool bold;
    bool italic;
};
// The order is a rule: row = 2 for bold plus 1 for italic. CreateQtDialog computes the starting
// row that way, and list rows are used directly as indexes here, so bold italic must stay at 3.
const StyleEntry kStyles[] = {
    {"標準", false, false},
    {"斜体", false, true},
    {"太字", true, false},
    {"太字 斜体", true, true},
};

struct ColorEntry
{
    const char* name; // UTF-8
    COLORREF color;
};
// The colour box lists these in the same order, and its index is used directly here. A colour that
// is not in the table leaves the box on the first entry, black.
const ColorEntry kColors[] = {
    {"黒", RGB(0, 0, 0)},           {"茶", RGB(128, 0, 0)},       {"緑", RGB(0, 128, 0)},
    {"オリーブ", RGB(128, 128, 0)}, {"紺", RGB(0, 0, 128)},       {"紫", RGB(128, 0, 128)},
    {"青緑", RGB(0, 128, 128)},     {"灰色", RGB(128, 128, 128)}, {"シルバー", RGB(192, 192, 192)},
    {"赤", RGB(255, 0, 0)},         {"黄緑", RGB(0, 255, 0)},     {"黄", RGB(255, 255, 0)},
    {"青", RGB(0, 0, 255)},         {"赤紫", RGB(255, 0, 255)},   {"水色", RGB(0, 255, 255)},
    {"白", RGB(255, 255, 255)},
};

CString Text932(const char* utf8)
{
    return Utf8ToCp932(utf8);
}

// The point size (tenths) a LOGFONT height stands for on the screen: whole
// points, or a half point when the height says so exactly.
int TenthsFromHeight(LONG lfHeight)
{
    // Negative heights measure the character and positive ones the cell; both are treated alike
    // here.
    const int pixels = lfHeight < 0 ? -lfHeight : lfHeight;
    if (pixels == 0)
        return 0;
    // 720 is 72 points to the inch in tenths. 14 pixels give exactly 105 tenths, kept as 10.5
    // points; 13 pixels give 97.5, which ends as 100, or 10 points.
    const int tenths = MulDiv(pixels, 720, kScreenDpi);
    if (tenths % 10 == 5)
        return tenths;
    return (tenths + 5) / 10 * 10;
}

QString SizeText(int tenths)
{
    // Whole sizes carry no decimals (100 gives 10, 105 gives 10.5), so the text equals that of a
    // size list entry and SelectText can find it.
    return tenths % 10 == 0 ? QString::number(tenths / 10) : QString::number(tenths / 10.0, 'f', 1);
}

// A size typed in points ("10", "10.5"), in tenths; 0 when it is not one.
int ParseTenths(const QString& text)
{
    bool ok = false;
    const double points = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(points) || points <= 0 || points > kMaxPoints)
        return 0;
    // Rounds to the nearest tenth: 10.54 becomes 105. Something as small as 0.04 becomes 0 and so
    // counts as no size.
    return static_cast<int>(std::lround(points * 10));
}

// A face name box: code page 932 characters, at most LF_FACESIZE - 1 bytes.
class CFaceValidator : public QValidator
{
public:
    using QValidator::QValidator;
    // Invalid makes the line edit refuse the change, so a bad character never stays in the box
    // while typing. An empty text passes here and is caught by Store.
    State validate(QString& input, int&) const override
    {
        bool lossless = true;
        const CString bytes = FromQString(input, &lossless);
        if (lossless && bytes.GetLength() < LF_FACESIZE)
            return Acceptable;
        QApplication::beep();
        return Invalid;
    }
};

// Selects the first item whose text is the given one (none when absent).
void SelectText(QListWidget* pList, const QString& text)
{
    // The whole text must match, including case. With no match clearSelection removes the
    // highlight but leaves the current row as it was, which is why Store reads face and size from
    // the boxes and not from the lists.
    const QList<QListWidgetItem*> found = pList->findItems(text, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (found.isEmpty())
        pList->clearSelection();
    else
        pList->setCurrentItem(found.front());
}

} // namespace

// The dialog's widgets; OK runs the checks before it closes.
class CFontDialog::CQtFontDialog : public QDialog
{
public:
    CQtFontDialog(CFontDialog* pOwner, QWidget* pParent) : QDialog(pParent), m_pOwner(pOwner) {}

    void accept() override
    {
        if (Store())
            QDialog::accept();
    }

    bool Store();
    void UpdateSample();

    // The face's character set and pitch, as the enumeration gives them.
    void FaceTraits(const CString& face, BYTE& charSet, BYTE& pitchAndFamily) const
    {
        // The first entry with this exact name wins. A typed name that is not enumerated keeps the
        // default character set and pitch.
        charSet = DEFAULT_CHARSET;
        pitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
        for (const CEnumFace& f : m_faces)
            if (face == f.faceName)
            {
                charSet = f.charSet;
                pitchAndFamily = f.pitchAndFamily;
                return;
            }
    }

    CFontDialog* m_pOwner;
    // Taken once when the dialog is made, because UpdateSample looks faces up on each change.
    std::vector<CEnumFace> m_faces = EnumerableFaces();
    QLineEdit* m_pFaceEdit = nullptr;
    QListWidget* m_pFaceList = nullptr;
    QLineEdit* m_pStyleEdit = nullptr;
    QListWidget* m_pStyleList = nullptr;
    QLineEdit* m_pSizeEdit = nullptr;
    QListWidget* m_pSizeList = nullptr;
    QCheckBox* m_pStrikeOut = nullptr;
    QCheckBox* m_pUnderline = nullptr;
    QComboBox* m_pColor = nullptr;
    QLabel* m_pSample = nullptr;
};

// Checks every entry before it writes anything, so a refusal leaves m_lf, m_cf and the caller's
// data as they were. A new check belongs above the first write to lf. On refusal the focus goes to
// the box at fault and the dialog stays open.
bool CFontDialog::CQtFontDialog::Store()
{
    CFontDialog& d = *m_pOwner;
    const CString caption = FromQString(windowTitle());
    const CString face = FromQString(m_pFaceEdit->text().trimmed());
    if (face.IsEmpty())
    {
        QApplication::beep();
        m_pFaceEdit->setFocus();
        return false;
    }
    // The test is against the list shown, not against the installed fonts: a vertical face, or a
    // proportional one under CF_FIXEDPITCHONLY, is refused as well.
    if ((d.m_cf.Flags & CF_FORCEFONTEXIST) &&
        m_pFaceList->findItems(ToQString(face), Qt::MatchFixedString | Qt::MatchCaseSensitive).isEmpty())
    {
        ::MessageBox(this, Text932("このフォント名のフォントはありません。\nフォントの一覧から選択してください。"),
                     caption, MB_OK | MB_ICONEXCLAMATION);
        m_pFaceEdit->setFocus();
        return false;
    }
    const int tenths = ParseTenths(m_pSizeEdit->text());
    if (tenths == 0)
    {
        ::MessageBox(this, Text932("サイズは数値で指定してください。"), caption, MB_OK | MB_ICONEXCLAMATION);
        m_pSizeEdit->setFocus();
        m_pSizeEdit->selectAll();
        return false;
    }
    // The limits are whole points and are scaled to tenths. With 8 to 12 allowed, 12.5 gives 125,
    // above 120, and is refused.
    if ((d.m_cf.Flags & CF_LIMITSIZE) && (tenths < d.m_cf.nSizeMin * 10 || tenths > d.m_cf.nSizeMax * 10))
    {
        CString text;
        text.Format(Text932("サイズは %d から %d ポイントの間で指定してください。"), d.m_cf.nSizeMin, d.m_cf.nSizeMax);
        ::MessageBox(this, text, caption, MB_OK | MB_ICONEXCLAMATION);
        m_pSizeEdit->setFocus();
        m_pSizeEdit->selectAll();
        return false;
    }
    // currentRow is -1 when no row is current; that counts as the first style. The upper bound
    // keeps the index inside the table.
    const int style = std::max(0, m_pStyleList->currentRow());
    const StyleEntry& entry = kStyles[std::min<size_t>(style, std::size(kStyles) - 1)];

    BYTE charSet;
    BYTE pitchAndFamily;
    FaceTraits(face, charSet, pitchAndFamily);

    // A reference to the dialog's own LOGFONT: fields not set below, such as escapement and
    // quality, keep what the starting font had. Without CF_EFFECTS so do strikeout and underline.
    LOGFONT& lf = d.m_lf;
    // The minus sign asks for character height. 105 tenths give 105 * 96 / 720 = 14, so -14, and
    // TenthsFromHeight turns that back into 105.
    lf.lfHeight = -MulDiv(tenths, kScreenDpi, 720);
    lf.lfWidth = 0;
    lf.lfWeight = entry.bold ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = entry.italic ? 1 : 0;
    lf.lfCharSet = charSet;
    lf.lfPitchAndFamily = pitchAndFamily;
    // Clearing the whole array removes the rest of a longer earlier name. As at most LF_FACESIZE -
    // 1 bytes are copied, the last byte stays zero.
    std::memset(lf.lfFaceName, 0, sizeof(lf.lfFaceName));
    std::memcpy(lf.lfFaceName, face.GetString(), std::min<size_t>(face.GetLength(), LF_FACESIZE - 1));
    if (d.m_cf.Flags & CF_EFFECTS)
    {
        lf.lfStrikeOut = m_pStrikeOut->isChecked() ? 1 : 0;
        lf.lfUnderline = m_pUnderline->isChecked() ? 1 : 0;
        const int color = std::max(0, m_pColor->currentIndex());
        d.m_cf.rgbColors = kColors[std::min<size_t>(color, std::size(kColors) - 1)].color;
    }
    // Keeps the size as typed, which lfHeight may not: 10 points are 13.33 pixels and are stored
    // there as 13.
    d.m_cf.iPointSize = tenths;
    d.m_strStyle = Text932(entry.name);
    // Regular is set only when neither bold nor italic is. The printer type needs both the flag
    // and a device context; otherwise the font counts as a screen font.
    d.m_cf.nFontType = static_cast<WORD>(
        (entry.bold ? BOLD_FONTTYPE : 0) | (entry.italic ? ITALIC_FONTTYPE : 0) |
        (!entry.bold && !entry.italic ? REGULAR_FONTTYPE : 0) |
        ((d.m_cf.Flags & CF_PRINTERFONTS) && d.m_cf.hDC != nullptr ? PRINTER_FONTTYPE : SCREEN_FONTTYPE));
    // Writes through to the caller's structure when one was given. Otherwise the pointer leads to
    // m_lf itself and the copy changes nothing.
    if (d.m_cf.lpLogFont != nullptr)
        *d.m_cf.lpLogFont = lf;
    if ((d.m_cf.Flags & CF_USESTYLE) && d.m_cf.lpszStyle != nullptr)
    {
        // The platform's buffer holds LF_FACESIZE bytes.
        std::strncpy(d.m_cf.lpszStyle, d.m_strStyle, LF_FACESIZE - 1);
        d.m_cf.lpszStyle[LF_FACESIZE - 1] = '\0';
    }
    return true;
}

// Redraws the sample from the widgets alone and changes nothing in m_lf or m_cf, so it may run at
// any moment, also while an entry is half typed. It reads the effect boxes and the sample label,
// so all of them must exist before the first call.
void CFontDialog::CQtFontDialog::UpdateSample()
{
    const CString face = FromQString(m_pFaceEdit->text().trimmed());
    BYTE charSet;
    BYTE pitchAndFamily;
    FaceTraits(face, charSet, pitchAndFamily);
    // The face goes through the framework's mapping with its character set and pitch, which gives
    // the family name Qt is asked for.
    QFont font(QString::fromStdString(MapFaceName(face, charSet, pitchAndFamily).family));
    // An unreadable size is shown as 10 points, and the rest is held between 4 and 36: a choice of
    // 72 is drawn at 36 but still stored as 72.
    const int tenths = ParseTenths(m_pSizeEdit->text());
    // The sample box shows sizes up to what it can hold.
    font.setPointSizeF(std::clamp(tenths > 0 ? tenths / 10.0 : 10.0, 4.0, 36.0));
    const int style = std::max(0, m_pStyleList->currentRow());
    font.setBold(kStyles[std::min<size_t>(style, std::size(kStyles) - 1)].bold);
    font.setItalic(kStyles[std::min<size_t>(style, std::size(kStyles) - 1)].italic);
    // Starts from the label's present palette, so without CF_EFFECTS the text colour stays as it
    // is.
    QPalette palette = m_pSample->palette();
    if (m_pOwner->m_cf.Flags & CF_EFFECTS)
    {
        font.setStrikeOut(m_pStrikeOut->isChecked());
        font.setUnderline(m_pUnderline->isChecked());
        const COLORREF c = kColors[std::clamp(m_pColor->currentIndex(), 0, int(std::size(kColors)) - 1)].color;
        palette.setColor(QPalette::WindowText, QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
    }
    m_pSample->setPalette(palette);
    m_pSample->setFont(font);
}

// ---------------------------------------------------------------------------

CFontDialog::CFontDialog(LPLOGFONT lplfInitial, DWORD dwFlags, CDC* pdcPrinter, CWnd* pParentWnd)
    : CCommonDialog(pParentWnd)
{
    // Both structures start zeroed, so limits, style buffer and colour are off, null or black
    // until the program fills in m_cf.
    std::memset(&m_cf, 0, sizeof(m_cf));
    std::memset(&m_lf, 0, sizeof(m_lf));
    m_cf.lStructSize = sizeof(m_cf);
    m_cf.lpLogFont = &m_lf;
    m_cf.Flags = dwFlags;
    if (lplfInitial != nullptr)
    {
        m_lf = *lplfInitial;
        // The caller's structure is kept by pointer: it is read when the dialog is built and
        // written on OK, so it must outlive the dialog.
        m_cf.lpLogFont = lplfInitial;
        m_cf.Flags |= CF_INITTOLOGFONTSTRUCT;
    }
    if (pdcPrinter != nullptr)
    {
        m_cf.hDC = pdcPrinter->GetSafeHdc();
        m_cf.Flags |= CF_PRINTERFONTS;
    }
    m_strSample = Text932("Aaあぁアァ亜宇");
}

void CFontDialog::GetCurrentFont(LPLOGFONT lplf) const
{
    if (lplf != nullptr)
        *lplf = m_lf;
}

void CFontDialog::SetSampleText(LPCSTR lpszText)
{
    m_strSample = lpszText != nullptr ? lpszText : "";
    // The member is null outside a running dialog; the text is then just stored, and
    // CreateQtDialog picks it up. The cast holds because a QLabel is the only thing stored there.
    if (m_pSample != nullptr)
        static_cast<QLabel*>(m_pSample)->setText(ToQString(m_strSample));
}

// The names to offer, sorted and without repeats. Store relies on the same filtering when
// CF_FORCEFONTEXIST is set, since it searches the list filled from here.
std::vector<CString> CFontDialog::ListedFaces() const
{
    std::vector<CString> faces;
    for (const CEnumFace& f : EnumerableFaces())
    {
        // Vertical faces are never offered.
        if (f.faceName[0] == '@' || f.faceName[0] == '\0')
            continue;
        // The two low bits of the field hold the pitch; the family bits above them must not take
        // part in the comparison.
        if ((m_cf.Flags & CF_FIXEDPITCHONLY) && (f.pitchAndFamily & 0x03) != FIXED_PITCH)
            continue;
        // A name may fill the whole array without a closing zero, so its length is bounded.
        CString name(f.faceName, static_cast<int>(strnlen(f.faceName, LF_FACESIZE)));
        if (std::find(faces.begin(), faces.end(), name) == faces.end())
            faces.push_back(name);
    }
    std::sort(faces.begin(), faces.end());
    return faces;
}

const std::vector<int>& CFontDialog::ListedSizes()
{
    static const std::vector<int> sizes = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
    return sizes;
}

QDialog* CFontDialog::CreateQtDialog(QWidget* pParentWidget)
{
    // The order of work matters: make all widgets, set the starting values, then connect the
    // signals. Connecting earlier would run UpdateSample while widgets it reads are still null.
    auto* pDialog = new CQtFontDialog(this, pParentWidget);
    pDialog->setWindowTitle(QString::fromUtf8("フォント"));
    auto* pGrid = new QGridLayout(pDialog);

    // Builds one column: label in row 0, edit box in row 1, list in row 2. The pointers are taken
    // by reference, so the call fills the dialog's members. The name face gives the object names
    // faceEdit and faceList.
    auto column = [&](int col, const char* label, const char* name, QLineEdit*& pEdit, QListWidget*& pList) {
        auto* pLabel = new QLabel(QString::fromUtf8(label), pDialog);
        pEdit = new QLineEdit(pDialog);
        pEdit->setObjectName(QString::fromLatin1(name) + QStringLiteral("Edit"));
        pList = new QListWidget(pDialog);
        pList->setObjectName(QString::fromLatin1(name) + QStringLiteral("List"));
        pLabel->setBuddy(pEdit);
        pGrid->addWidget(pLabel, 0, col);
        pGrid->addWidget(pEdit, 1, col);
        pGrid->addWidget(pList, 2, col);
    };
    column(0, "フォント名(&F):", "face", pDialog->m_pFaceEdit, pDialog->m_pFaceList);
    column(1, "スタイル(&Y):", "style", pDialog->m_pStyleEdit, pDialog->m_pStyleList);
    column(2, "サイズ(&S):", "size", pDialog->m_pSizeEdit, pDialog->m_pSizeList);
    // The edit box is the validator's parent and deletes it.
    pDialog->m_pFaceEdit->setValidator(new CFaceValidator(pDialog->m_pFaceEdit));
    // A style can only come from the list, so the box needs no checking in Store.
    pDialog->m_pStyleEdit->setReadOnly(true);
    pDialog->m_pFaceList->setMinimumWidth(180);
    pDialog->m_pStyleList->setMaximumWidth(120);
    pDialog->m_pSizeList->setMaximumWidth(70);
    pDialog->m_pSizeEdit->setMaximumWidth(70);

    for (const CString& face : ListedFaces())
        pDialog->m_pFaceList->addItem(ToQString(face));
    for (const StyleEntry& style : kStyles)
        pDialog->m_pStyleList->addItem(QString::fromUtf8(style.name));
    for (int size : ListedSizes())
    {
        // Leaves out sizes that Store would refuse under the same limits.
        if ((m_cf.Flags & CF_LIMITSIZE) && (size < m_cf.nSizeMin || size > m_cf.nSizeMax))
            continue;
        pDialog->m_pSizeList->addItem(QString::number(size));
    }

    pGrid->addWidget(AfxOkCancelButtons(pDialog, Qt::Vertical), 1, 3, 2, 1, Qt::AlignTop);

    auto* pEffects = new QGroupBox(QString::fromUtf8("文字飾り"), pDialog);
    pEffects->setObjectName(QStringLiteral("effects"));
    auto* pEffectsLayout = new QVBoxLayout(pEffects);
    pDialog->m_pStrikeOut = new QCheckBox(QString::fromUtf8("取り消し線(&K)"), pEffects);
    pDialog->m_pStrikeOut->setObjectName(QStringLiteral("strikeOutBox"));
    pDialog->m_pUnderline = new QCheckBox(QString::fromUtf8("下線(&U)"), pEffects);
    pDialog->m_pUnderline->setObjectName(QStringLiteral("underlineBox"));
    auto* pColorLabel = new QLabel(QString::fromUtf8("色(&C):"), pEffects);
    pDialog->m_pColor = new QComboBox(pEffects);
    pDialog->m_pColor->setObjectName(QStringLiteral("colorCombo"));
    pColorLabel->setBuddy(pDialog->m_pColor);
    for (const ColorEntry& c : kColors)
    {
        QPixmap swatch(16, 12);
        swatch.fill(QColor(GetRValue(c.color), GetGValue(c.color), GetBValue(c.color)));
        pDialog->m_pColor->addItem(QIcon(swatch), QString::fromUtf8(c.name));
    }
    pEffectsLayout->addWidget(pDialog->m_pStrikeOut);
    pEffectsLayout->addWidget(pDialog->m_pUnderline);
    pEffectsLayout->addWidget(pColorLabel);
    pEffectsLayout->addWidget(pDialog->m_pColor);
    pEffectsLayout->addStretch();
    // Without CF_EFFECTS the group is hidden, not left out, because the starting values and the
    // connections below use its widgets in either case.
    pEffects->setVisible((m_cf.Flags & CF_EFFECTS) != 0);
    pGrid->addWidget(pEffects, 3, 0);

    auto* pSampleBox = new QGroupBox(QString::fromUtf8("サンプル"), pDialog);
    auto* pSampleLayout = new QVBoxLayout(pSampleBox);
    pDialog->m_pSample = new QLabel(ToQString(m_strSample), pSampleBox);
    pDialog->m_pSample->setObjectName(QStringLiteral("sample"));
    pDialog->m_pSample->setAlignment(Qt::AlignCenter);
    pDialog->m_pSample->setMinimumSize(220, 60);
    pDialog->m_pSample->setTextFormat(Qt::PlainText);
    pSampleLayout->addWidget(pDialog->m_pSample);
    pGrid->addWidget(pSampleBox, 3, 1, 1, 2);
    // From here until the finished signal SetSampleText can change the running dialog.
    m_pSample = pDialog->m_pSample;

    // The start: the LOGFONT's face, style and size, or the size alone.
    int tenths = m_cf.iPointSize;
    if (m_cf.Flags & CF_INITTOLOGFONTSTRUCT)
    {
        // Read now and not in the constructor, so changes made to the structure or to m_cf before
        // the dialog runs still count.
        const LOGFONT& lf = m_cf.lpLogFont != nullptr ? *m_cf.lpLogFont : m_lf;
        // Takes over all fields, so those the dialog does not show come back unchanged from Store.
        m_lf = lf;
        pDialog->m_pFaceEdit->setText(
            Cp932ToQString(lf.lfFaceName, static_cast<int>(strnlen(lf.lfFaceName, LF_FACESIZE))));
        if (lf.lfHeight != 0)
            tenths = TenthsFromHeight(lf.lfHeight);
        // A weight from FW_SEMIBOLD (600) up counts as bold: 700 with italic gives row 3, 500
        // without it gives row 0.
        const int style = (lf.lfWeight >= FW_SEMIBOLD ? 2 : 0) + (lf.lfItalic ? 1 : 0);
        pDialog->m_pStyleList->setCurrentRow(style);
        pDialog->m_pStrikeOut->setChecked(lf.lfStrikeOut != 0);
        pDialog->m_pUnderline->setChecked(lf.lfUnderline != 0);
    }
    else
        pDialog->m_pStyleList->setCurrentRow(0);
    // With neither a height nor a point size the box stays empty, and OK asks for a number.
    if (tenths > 0)
        pDialog->m_pSizeEdit->setText(SizeText(tenths));
    // The mask drops the top byte, so only red, green and blue are compared.
    for (size_t i = 0; i < std::size(kColors); ++i)
        if (kColors[i].color == (m_cf.rgbColors & 0xFFFFFF))
            pDialog->m_pColor->setCurrentIndex(static_cast<int>(i));
    SelectText(pDialog->m_pFaceList, pDialog->m_pFaceEdit->text());
    SelectText(pDialog->m_pSizeList, pDialog->m_pSizeEdit->text());
    pDialog->m_pStyleEdit->setText(
        pDialog->m_pStyleList->currentItem() != nullptr ? pDialog->m_pStyleList->currentItem()->text() : QString());

    // A list choice fills its box; typing in a box finds the item.
    CQtFontDialog* d = pDialog;
    // The text is set just when it differs, so a selection caused by typing does not rewrite the
    // box and move the cursor. setText does not emit textEdited, so the two handlers cannot call
    // each other endlessly.
    QObject::connect(d->m_pFaceList, &QListWidget::currentTextChanged, d, [d](const QString& text) {
        if (!text.isEmpty() && d->m_pFaceEdit->text() != text)
            d->m_pFaceEdit->setText(text);
        d->UpdateSample();
    });
    QObject::connect(d->m_pFaceEdit, &QLineEdit::textEdited, d, [d](const QString& text) {
        // The start of a name is enough to scroll the list to it, in either case of letters, but
        // SelectText highlights only a full match.
        const QList<QListWidgetItem*> found = d->m_pFaceList->findItems(text, Qt::MatchStartsWith);
        if (!found.isEmpty())
            d->m_pFaceList->scrollToItem(found.front());
        SelectText(d->m_pFaceList, text);
        d->UpdateSample();
    });
    QObject::connect(d->m_pStyleList, &QListWidget::currentTextChanged, d, [d](const QString& text) {
        d->m_pStyleEdit->setText(text);
        d->UpdateSample();
    });
    QObject::connect(d->m_pSizeList, &QListWidget::currentTextChanged, d, [d](const QString& text) {
        if (!text.isEmpty() && d->m_pSizeEdit->text() != text)
            d->m_pSizeEdit->setText(text);
        d->UpdateSample();
    });
    QObject::connect(d->m_pSizeEdit, &QLineEdit::textEdited, d, [d](const QString& text) {
        // Typing 10 highlights that entry; going on to 10.5 finds none and clears the highlight,
        // and the typed size still counts.
        SelectText(d->m_pSizeList, text);
        d->UpdateSample();
    });
    for (QCheckBox* pBox : {d->m_pStrikeOut, d->m_pUnderline})
        QObject::connect(pBox, &QCheckBox::toggled, d, [d] { d->UpdateSample(); });
    QObject::connect(d->m_pColor, &QComboBox::currentIndexChanged, d, [d] { d->UpdateSample(); });
    if (QListWidgetItem* pItem = d->m_pFaceList->currentItem())
        d->m_pFaceList->scrollToItem(pItem, QAbstractItemView::PositionAtCenter);
    // Draws the first sample, since the starting values were set before any signal was connected.
    d->UpdateSample();
    // Clears the pointer when the dialog ends, so that SetSampleText does not reach a label that
    // may already be deleted.
    QObject::connect(d, &QDialog::finished, d, [this] { m_pSample = nullptr; });
    return pDialog;
}
