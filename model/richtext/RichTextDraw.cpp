// Drawing of the box: the text is laid out once at 100 % by the document's
// own layout, then every character is drawn at its 100 % position scaled to
// the zoom, with a font of the zoomed size. So lines break alike at every
// zoom and on every device (screen, printer, metafile), which is what the
// control's metafile route with its record scaling gave.
#include "foundation/device/ColorUtil.h"
#include "foundation/device/DisplayColor.h"
#include "foundation/draw/ToolGeometry.h"
#include "framework/core/CodePage.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/FontMap.h"
#include "model/element/OlvoObject.h"
#include "model/richtext/RichTextBox.h"
#include "model/richtext/RtfFormat.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>

namespace
{

// Lays out at 96 dots per inch whatever the screen: 3780 dots per metre is
// the 96 the toolkit reports for it.
QImage& LayoutDevice()
{
    // Built on the first call and kept until the program ends, because the document layout holds a
    // pointer to it. One pixel is enough: the layout takes its resolution from it and nothing is
    // painted on it.
    static QImage image = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        i.setDotsPerMeterX(3780);
        i.setDotsPerMeterY(3780);
        return i;
    }();
    return image;
}

// The character set for a run without the charset property, as when the RTF named no \fcharset for
// its font.
constexpr int kDrawShiftJisCharset = 128;

// An empty first family counts as none, so a font table entry without a name falls back to the
// document's default font.
QString DrawFaceOf(const QTextCharFormat& f, const QTextDocument& doc)
{
    const QStringList families = f.fontFamilies().toStringList();
    if (!families.isEmpty() && !families.first().isEmpty())
        return families.first();
    return doc.defaultFont().family();
}

// The clamp keeps the value within a byte, since both callers cast it to BYTE.
int DrawCharsetOf(const QTextCharFormat& f)
{
    return f.hasProperty(RtfFormat::CharsetProperty) ? std::clamp(f.intProperty(RtfFormat::CharsetProperty), 0, 255)
                                                     : kDrawShiftJisCharset;
}

// The colour a character is drawn in for the colour mode (low four bits of
// the drawing flags) at the box's zoom or another.
COLORREF ModeColor(COLORREF cr, int nMode, bool bOwnZoom)
{
    // One step below pure white on each channel. It stands in for white in the modes below, so
    // RGB(255, 255, 255) comes out as RGB(254, 254, 254).
    constexpr COLORREF NearWhite = RGB(254, 254, 254);
    switch (nMode)
    {
    // At the box's own zoom the colour passes unchanged; at another zoom white alone is replaced.
    case 0:
        return bOwnZoom || cr != RGB(255, 255, 255) ? cr : NearWhite;
    case 1:
        return RGB(0, 0, 0);
    case 2:
        return cr == RGB(255, 255, 255) ? NearWhite : ColorToGray(cr, false);
    // Light gray for everything at the box's own zoom, otherwise the same as the default case.
    case 9:
        if (bOwnZoom)
            return GetLightGrayColor();
        return cr == RGB(255, 255, 255) ? NearWhite : cr;
    default:
        return cr == RGB(255, 255, 255) ? NearWhite : cr;
    }
}

// Holds one CFont for each distinct LOGFONT and owns it. A pointer from Get stays good as long as
// the cache lives, so the device context must have its old font back before the cache is
// destroyed.
class CFontCache
{
public:
    CFont* Get(const LOGFONT& lf)
    {
        // The key is the raw bytes of the structure, padding and unused face name bytes included.
        // Callers must zero the LOGFONT before filling it, or equal fonts would get different
        // keys.
        const std::string key(reinterpret_cast<const char*>(&lf), sizeof lf);
        auto& p = m_fonts[key];
        if (!p)
        {
            p = std::make_unique<CFont>();
            p->CreateFontIndirect(&lf);
        }
        return p.get();
    }

private:
    std::map<std::string, std::unique_ptr<CFont>> m_fonts;
};

} // namespace

// The text area is the owner's body rectangle at 100 % less its text margins; DrawInto does the
// scaling to the zoom.
void CRichTextBox::Draw(CDC* pDC, int nZoom, DWORD dwFlags)
{
    if (pDC == nullptr || m_pOwner == nullptr)
        return;
    CRect rc = m_pOwner->GetBodyRect(100, true);
    const RECT m = m_pOwner->GetTextMargin();
    rc.DeflateRect(m.left, m.top, m.right, m.bottom);
    DrawInto(pDC, rc, nZoom, dwFlags);
}

// Works in three steps: clone the document and bring the clone to 100 %, lay it out at the area's
// width, then draw it character by character with positions and font heights scaled to nZoom. The
// box's own document is read but not changed.
void CRichTextBox::DrawInto(CDC* pDC, const RECT& rcArea100, int nZoom, DWORD dwFlags)
{
    const int nWidth = rcArea100.right - rcArea100.left;
    const int nHeight = rcArea100.bottom - rcArea100.top;
    if (pDC == nullptr || nWidth <= 0 || nHeight <= 0 || nZoom <= 0)
        return;
    const CRect rcZoom = ScaleRect(rcArea100, nZoom);
    const int nMode = static_cast<int>(dwFlags & 0xF);
    const bool bOwnZoom = nZoom == m_nZoom;

    // A copy at 100 %, its faces those the device context draws with, so the
    // layout measures what is drawn.
    std::unique_ptr<QTextDocument> pDoc(m_doc.clone());
    pDoc->setUndoRedoEnabled(false);
    pDoc->documentLayout()->setPaintDevice(&LayoutDevice());
    pDoc->setDocumentMargin(0);
    {
        QFont f = pDoc->defaultFont();
        // The document holds its sizes at the box's zoom, so each is divided by it. In a box at
        // 200 % a 10.5 point font is kept as 21 points, and 21 * 100 / 200 gives 10.5 again.
        f.setPointSizeF(f.pointSizeF() * 100.0 / m_nZoom);
        pDoc->setDefaultFont(f);
        QTextOption o = pDoc->defaultTextOption();
        o.setTabStopDistance(o.tabStopDistance() * 100.0 / m_nZoom);
        // A word wider than the box breaks inside itself instead of running past the right edge.
        o.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        pDoc->setDefaultTextOption(o);
    }
    QTextCursor c(pDoc.get());
    for (QTextBlock b = pDoc->begin(); b.isValid(); b = b.next())
    {
        QTextBlockFormat bf = b.blockFormat();
        bf.setLeftMargin(bf.leftMargin() * 100.0 / m_nZoom);
        bf.setRightMargin(bf.rightMargin() * 100.0 / m_nZoom);
        bf.setTextIndent(bf.textIndent() * 100.0 / m_nZoom);
        QList<QTextOption::Tab> tabs = bf.tabPositions();
        for (QTextOption::Tab& t : tabs)
            t.position = t.position * 100.0 / m_nZoom;
        bf.setTabPositions(tabs);
        c.setPosition(b.position());
        c.setBlockFormat(bf);
        std::vector<std::pair<int, QTextCharFormat>> runs;
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().isValid())
                runs.emplace_back(it.fragment().position(), it.fragment().charFormat());
        for (auto it = b.begin(); !it.atEnd(); ++it)
        {
            const QTextFragment fr = it.fragment();
            if (!fr.isValid())
                continue;
            QTextCharFormat f = fr.charFormat();
            // A run without a size takes the default of m_doc, not of the copy: the copy's default
            // is already at 100 % and would be divided twice.
            const qreal pts = f.fontPointSize() > 0 ? f.fontPointSize() : m_doc.defaultFont().pointSizeF();
            // Holds just the size and the family, so that merging it leaves the run's weight,
            // italics, colour and charset property as they are.
            QTextCharFormat g;
            g.setFontPointSize(pts * 100.0 / m_nZoom);
            const CMappedFace face =
                MapFaceName(FromQString(DrawFaceOf(f, m_doc)).GetString(), static_cast<BYTE>(DrawCharsetOf(f)), 0);
            g.setFontFamilies(QStringList{QString::fromStdString(face.family)});
            c.setPosition(fr.position());
            c.setPosition(fr.position() + fr.length(), QTextCursor::KeepAnchor);
            c.mergeCharFormat(g);
        }
    }
    // The area's width is at 100 % like the sizes above, so the line breaks do not depend on
    // nZoom.
    pDoc->setTextWidth(nWidth);
    QAbstractTextDocumentLayout* pLayout = pDoc->documentLayout();

    const int nOldBkMode = pDC->SetBkMode(TRANSPARENT);
    // Baseline alignment lets characters of different sizes on one line share a single y.
    const UINT nOldAlign = pDC->SetTextAlign(TA_LEFT | TA_BASELINE);
    const COLORREF crOldText = pDC->GetTextColor();
    CFont* pOldFont = nullptr;
    bool bSelected = false;
    CFontCache fonts;
    // Each position is scaled and rounded from its own 100 % value, so rounding errors do not add
    // up along a line. At 150 %, x = 33.3 becomes 49.95 and lands 50 pixels right of the area's
    // edge.
    auto sx = [&](qreal x) { return rcZoom.left + static_cast<int>(std::lround(x * nZoom / 100.0)); };
    auto sy = [&](qreal y) { return rcZoom.top + static_cast<int>(std::lround(y * nZoom / 100.0)); };

    bool bAnyLine = false;
    bool bFull = false;
    for (QTextBlock b = pDoc->begin(); b.isValid() && !bFull; b = b.next())
    {
        const QRectF box = pLayout->blockBoundingRect(b);
        QTextLayout* pLines = b.layout();
        const QString text = b.text();
        for (int i = 0; i < pLines->lineCount(); ++i)
        {
            const QTextLine line = pLines->lineAt(i);
            const qreal top = box.top() + line.y();
            // As on a page, a line that does not fit is not drawn, nor any
            // after it; the first line always is.
            if (bAnyLine && top + line.height() > nHeight)
            {
                bFull = true;
                break;
            }
            bAnyLine = true;
            const qreal baseline = top + line.ascent();
            const int nEnd = line.textStart() + line.textLength();
            for (int p = line.textStart(); p < nEnd; ++p)
            {
                const QChar ch = text.at(p);
                int nLen = 1;
                // A surrogate pair is one character and must be converted and drawn in one call.
                if (ch.isHighSurrogate() && p + 1 < nEnd && text.at(p + 1).isLowSurrogate())
                    nLen = 2;
                // Control characters, tabs among them, and separators draw nothing. The room a tab
                // takes is already in the x of the character after it.
                if (ch.unicode() < 0x20 || ch == QChar::LineSeparator || ch == QChar::ParagraphSeparator)
                    continue;
                QTextCursor at(pDoc.get());
                // A cursor reports the format of the character before it, hence the position one
                // past p.
                at.setPosition(b.position() + p + 1);
                const QTextCharFormat f = at.charFormat();
                // Face, charset and colour come from the box's own document, because the copy's
                // families were replaced by mapped ones. Only formats were changed in the copy, so
                // positions agree in both. The minimum keeps the cursor within the document.
                const QTextCharFormat orig = [&] {
                    QTextCursor o(const_cast<QTextDocument*>(&m_doc));
                    o.setPosition(std::min(b.position() + p + 1, m_doc.characterCount() - 1));
                    return o.charFormat();
                }();
                LOGFONT lf;
                std::memset(&lf, 0, sizeof lf);
                const qreal pts = f.fontPointSize() > 0 ? f.fontPointSize() : pDoc->defaultFont().pointSizeF();
                // A negative height asks for the character height without internal leading. 10.5
                // points at 200 % give 14 * 2 = 28, so -28. At least 1 is kept, since 0 would
                // select a default height.
                lf.lfHeight = -std::max(1L, std::lround(pts * 96.0 / 72.0 * nZoom / 100.0));
                lf.lfWeight = f.fontWeight() >= QFont::DemiBold ? FW_BOLD : FW_NORMAL;
                lf.lfItalic = f.fontItalic() ? 1 : 0;
                lf.lfUnderline = f.fontUnderline() ? 1 : 0;
                lf.lfStrikeOut = f.fontStrikeOut() ? 1 : 0;
                lf.lfCharSet = static_cast<BYTE>(DrawCharsetOf(orig));
                const CString face = FromQString(DrawFaceOf(orig, m_doc));
                std::strncpy(lf.lfFaceName, face.GetString(), LF_FACESIZE - 1);
                if (face.GetLength() >= LF_FACESIZE)
                {
                    // Never half a double-byte character at the cut.
                    int n = 0;
                    // Up to 31 bytes fit before the terminator. With 16 double-byte characters n
                    // stops at 30, as 30 + 2 exceeds 31, and the name keeps 15 whole characters.
                    while (n < LF_FACESIZE - 1)
                    {
                        const int step = IsDBCSLeadByte(static_cast<BYTE>(face[n])) ? 2 : 1;
                        if (n + step > LF_FACESIZE - 1)
                            break;
                        n += step;
                    }
                    lf.lfFaceName[n] = '\0';
                }
                CFont* pFont = fonts.Get(lf);
                CFont* pPrev = pDC->SelectObject(pFont);
                // The first selection alone returns the caller's font; later ones return fonts of
                // the cache.
                if (!bSelected)
                {
                    pOldFont = pPrev;
                    bSelected = true;
                }
                COLORREF cr = RGB(0, 0, 0);
                // Text of automatic colour has no foreground brush and starts from black.
                if (orig.foreground().style() != Qt::NoBrush)
                {
                    const QColor q = orig.foreground().color();
                    cr = RGB(q.red(), q.green(), q.blue());
                }
                pDC->SetTextColor(ModeColor(cr, nMode, bOwnZoom));
                const CString bytes = FromQString(text.mid(p, nLen));
                pDC->TextOut(sx(box.left() + line.cursorToX(p)), sy(baseline), bytes.GetString(), bytes.GetLength());
                // The loop's own increment covers one unit, so a surrogate pair adds one more
                // here.
                p += nLen - 1;
            }
        }
    }
    // Must come before fonts goes out of scope, which deletes the font still selected.
    if (bSelected)
        pDC->SelectObject(pOldFont);
    pDC->SetTextColor(crOldText);
    pDC->SetTextAlign(nOldAlign);
    pDC->SetBkMode(nOldBkMode);
}
