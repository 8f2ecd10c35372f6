/*
 * Keeps a frame's formatted text in a Qt document, with or without an edit window showing it, and
 * converts it to and from RTF. Sizes and indents in the document are multiplied by the box's zoom;
 * the clipboard and the format getters and setters work at 100 %, while archive records and memory
 * images store the zoom beside the RTF. Every document change reaches Changed, which counts it
 * and, unless m_bRestoring is set, passes it to the history. Undo steps are whole records in
 * numbered temporary files, written only between BeginHistory and EndHistory.
 */
#include "model/richtext/RichTextBox.h"

#include "foundation/files/TempFiles.h"
#include "framework/core/Archive.h"
#include "framework/core/CodePage.h"
#include "framework/core/Exceptions.h"
#include "framework/core/File.h"
#include "framework/core/FileBytes.h"
#include "framework/win/Clipboard.h"
#include "framework/win/ControlDefs.h"
#include "framework/win/InputMethod.h"
#include "framework/win/Keys.h"
#include "framework/win/Menu.h"
#include "framework/win/MenuResource.h"
#include "framework/win/Messages.h"
#include "framework/win/WinApp.h"
#include "model/element/ElementServices.h"
#include "model/element/OlvoObject.h"
#include "model/richtext/RtfFormat.h"
#include "model/richtext/RtfReader.h"
#include "model/richtext/RtfWriter.h"
#include "resources/Tamble/Tamble.h"

#include <QInputMethodEvent>
#include <QPalette>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextEdit>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

namespace
{

// A steady clock does not jump when the system time is set, so the typing interval measured with
// it stays right.
std::int64_t SteadyMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// One clock serves all boxes. As a local static it is made at first use, whatever the order in
// which other statics are initialized.
CRichTextBox::Clock& ClockRef()
{
    static CRichTextBox::Clock clock = SteadyMs;
    return clock;
}

std::int64_t Now()
{
    return ClockRef()();
}

// Undo files are numbered program-wide, so two boxes never share one.
int g_nUndoCounter = 0;

constexpr UINT_PTR TypingTimer = 1;
// Twips of the control's default tab interval.
constexpr int DefaultTabTwips = 720;

// What the box keeps its sizes in: points at its zoom; indents in document
// units at its zoom.
qreal Scaled(qreal v, int nTo, int nFrom)
{
    // Going from 100 to 150 turns 9 points into 13.5. A source zoom of zero or less returns the
    // value unchanged instead of dividing by it.
    return nFrom > 0 ? v * nTo / nFrom : v;
}

// Rescales every character size and paragraph indent and tab stop of a
// document from one zoom to another.
void RescaleDocument(QTextDocument& doc, int nTo, int nFrom, const QFont& defaultFont)
{
    // Leaving here keeps an unchanged zoom from touching the document, which would count as a
    // change.
    if (nTo == nFrom)
        return;
    QTextCursor c(&doc);
    c.beginEditBlock();
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
    {
        QTextBlockFormat bf = b.blockFormat();
        bf.setLeftMargin(Scaled(bf.leftMargin(), nTo, nFrom));
        bf.setRightMargin(Scaled(bf.rightMargin(), nTo, nFrom));
        bf.setTextIndent(Scaled(bf.textIndent(), nTo, nFrom));
        QList<QTextOption::Tab> tabs = bf.tabPositions();
        for (QTextOption::Tab& t : tabs)
            t.position = Scaled(t.position, nTo, nFrom);
        bf.setTabPositions(tabs);
        c.setPosition(b.position());
        c.setBlockFormat(bf);

        // An empty paragraph keeps its size in the block's character format.
        QTextCharFormat cf = b.charFormat();
        // Text without a size of its own is drawn in the default font's, so that size is scaled
        // and then set explicitly.
        const qreal blockPoints = cf.fontPointSize() > 0 ? cf.fontPointSize() : defaultFont.pointSizeF();
        cf.setFontPointSize(Scaled(blockPoints, nTo, nFrom));
        c.setBlockCharFormat(cf);

        // The runs are collected before any is changed, because setting a format can split or join
        // fragments under the iterator that walks them.
        std::vector<std::pair<int, int>> ranges;
        std::vector<qreal> sizes;
        for (auto it = b.begin(); !it.atEnd(); ++it)
        {
            const QTextFragment f = it.fragment();
            if (!f.isValid())
                continue;
            const qreal pts =
                f.charFormat().fontPointSize() > 0 ? f.charFormat().fontPointSize() : defaultFont.pointSizeF();
            ranges.emplace_back(f.position(), f.length());
            sizes.push_back(pts);
        }
        for (size_t i = 0; i < ranges.size(); ++i)
        {
            c.setPosition(ranges[i].first);
            c.setPosition(ranges[i].first + ranges[i].second, QTextCursor::KeepAnchor);
            // This format holds nothing but the size, so merging it leaves the run's font, weight
            // and colour as they are.
            QTextCharFormat size;
            size.setFontPointSize(Scaled(sizes[i], nTo, nFrom));
            c.mergeCharFormat(size);
        }
    }
    QFont f = doc.defaultFont();
    f.setPointSizeF(Scaled(f.pointSizeF(), nTo, nFrom));
    doc.setDefaultFont(f);
    c.endEditBlock();
}

// RescaleDocument handles only tab stops set on a paragraph. The default interval also depends on
// the zoom, so this has to be called wherever the box's zoom changes.
void SetDefaultTabs(QTextDocument& doc, int nZoom)
{
    QTextOption o = doc.defaultTextOption();
    o.setTabStopDistance(DefaultTabTwips / RtfFormat::TwipsPerUnit * nZoom / 100.0);
    doc.setDefaultTextOption(o);
}

// The end of the RTF's outermost group in the bytes, or -1 while it is
// still open. \binN data is skipped as the reader skips it.
qsizetype RtfEnd(const QByteArray& data)
{
    // Counts braces until the depth returns to zero and gives the position just after that brace:
    // "{a{b}}x" gives 6.
    int depth = 0;
    bool bStarted = false;
    for (qsizetype i = 0; i < data.size(); ++i)
    {
        const char c = data[i];
        if (c == '\\')
        {
            // An escaped brace or backslash is text. It is skipped as a pair so that it neither
            // changes the depth nor starts another escape.
            if (i + 1 < data.size() && (data[i + 1] == '{' || data[i + 1] == '}' || data[i + 1] == '\\'))
            {
                ++i;
                continue;
            }
            if (data.mid(i + 1, 3) == "bin")
            {
                qsizetype j = i + 4;
                std::int64_t n = 0;
                // Stopping once n reaches the limit keeps a long run of digits from overflowing
                // it.
                while (j < data.size() && data[j] >= '0' && data[j] <= '9' && n < CRichTextBox::MaxRtfBytes)
                    n = n * 10 + (data[j++] - '0');
                if (j < data.size() && data[j] == ' ')
                    ++j;
                // The loop adds the last 1. For "\bin3 }}}" at position 0 the data begins at 6, i
                // becomes 8 and the scan goes on at 9, so those braces are not counted. Data
                // reaching past the bytes at hand ends the loop with the group still open.
                i = j + n - 1;
            }
        }
        else if (c == '{')
        {
            ++depth;
            bStarted = true;
        }
        else if (c == '}' && bStarted && --depth == 0)
            return i + 1;
    }
    return -1;
}

// The text edit of the box's window: it shows the box's own document and
// tells the input-method state what it composes.
class CRichEditWidget : public QTextEdit
{
public:
    CRichEditWidget(CRichTextBox* pBox, QWidget* pParent) : QTextEdit(pParent), m_pBox(pBox) {}

protected:
    void inputMethodEvent(QInputMethodEvent* pEvent) override
    {
        // The composition is noted before the base class inserts committed text, so code that runs
        // on that insertion finds the state up to date.
        AfxNoteComposition(m_pBox->GetSafeHwnd(), FromQString(pEvent->preeditString()),
                           FromQString(pEvent->commitString()));
        QTextEdit::inputMethodEvent(pEvent);
    }

private:
    CRichTextBox* m_pBox;
};

// The box's context menu when the program's menu table has none: undo, redo,
// cut, copy, paste, delete, insert date, properties.
HMENU BuildContextMenu()
{
    struct Item
    {
        UINT id;
        const char* text; // UTF-8
    };
    static const Item Items[] = {{57643, "元に戻す(&U)"},
                                 {57644, "やり直す(&R)"},
                                 {0, nullptr},
                                 {57635, "切り取り(&T)"},
                                 {57634, "コピー(&C)"},
                                 {57637, "貼り付け(&P)"},
                                 {57632, "削除(&D)"},
                                 {0, nullptr},
                                 {33292, "日付を挿入(&I)..."},
                                 {0, nullptr},
                                 {32770, "プロパティ(&R)..."}};
    HMENU hMenu = CreatePopupMenu();
    // An id of 0 stands for a separator. The texts are UTF-8 in the source and are converted to
    // code page 932 for the menu.
    for (const Item& item : Items)
        if (item.id == 0)
            AppendMenu(hMenu, MF_SEPARATOR, 0, nullptr);
        else
            AppendMenu(hMenu, MF_STRING, item.id, Utf8ToCp932(item.text).GetString());
    return hMenu;
}

} // namespace

CRichTextBox::CRichTextBox(LPCSTR pszFontFace, COlvoObject* pOwner, int nZoom)
    : m_cursor(&m_doc), m_strFontFace(pszFontFace != nullptr ? pszFontFace : ""), m_pOwner(pOwner),
      m_nZoom(nZoom > 0 ? nZoom : 100)
{
    m_doc.setUndoRedoEnabled(false); // the box keeps its own history
    QFont f = m_doc.defaultFont();
    if (!m_strFontFace.IsEmpty())
        f.setFamilies({ToQString(m_strFontFace)});
    // 180 twips: 9 points at 100 %.
    f.setPointSizeF(9.0 * m_nZoom / 100.0);
    m_doc.setDefaultFont(f);
    SetDefaultTabs(m_doc, m_nZoom);
    // Connected last, so the font and tab setup above does not count as a change. With the
    // document as context, the connection ends when the document does.
    QObject::connect(&m_doc, &QTextDocument::contentsChanged, &m_doc, [this]() { Changed(); });
}

CRichTextBox::~CRichTextBox()
{
    // The window goes first, while m_doc, the document its edit shows, still exists.
    DestroyWindow();
    // The box's undo files go with it, the current state included.
    EndHistory();
    DeleteUndoFile(m_nCurrentFile);
    for (int& n : m_leftFiles)
        DeleteUndoFile(n);
}

void CRichTextBox::SetClock(Clock clock)
{
    // Replaces the clock for every box in the program; an empty function brings the steady clock
    // back.
    ClockRef() = clock ? std::move(clock) : Clock(SteadyMs);
}

BOOL CRichTextBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("RichEdit20A", nullptr, dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

BOOL CRichTextBox::PreCreateWindow(CREATESTRUCT& cs)
{
    cs.style |= WS_CLIPSIBLINGS;
    return CWnd::PreCreateWindow(cs);
}

QWidget* CRichTextBox::CreateWidget(QWidget* pParentWidget)
{
    auto* pEdit = new CRichEditWidget(this, pParentWidget);
    // The edit shows the box's document instead of one of its own, so the text exists before the
    // window is made and after it is gone.
    pEdit->setDocument(&m_doc);
    pEdit->setFrameStyle(0);
    pEdit->setTabChangesFocus(false);
    pEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pEdit->setLineWrapMode(QTextEdit::WidgetWidth);
    // A selection made while there was no window is carried over to the new edit.
    pEdit->setTextCursor(m_cursor);
    m_doc.setDocumentMargin(0);
    m_pEdit = pEdit;
    // Once the edit is destroyed, from whatever side, the null pointer sends the other methods
    // back to m_cursor.
    QObject::connect(pEdit, &QObject::destroyed, &m_doc, [this]() { m_pEdit = nullptr; });
    return pEdit;
}

void CRichTextBox::SetBackgroundColor(COLORREF color)
{
    // Without an edit the colour is only remembered.
    m_crBack = color;
    if (m_pEdit == nullptr)
        return;
    QPalette palette = m_pEdit->palette();
    palette.setColor(QPalette::Base, color == CLR_NONE ? QColor(Qt::white)
                                                       : QColor(GetRValue(color), GetGValue(color), GetBValue(color)));
    m_pEdit->setPalette(palette);
}

// Refreshes m_cursor from the edit, when there is one, and returns it. That is a copy of the
// edit's cursor: a caller that moves it or changes text through it has to hand it back with
// setTextCursor, or the visible caret does not follow.
QTextCursor& CRichTextBox::Cursor()
{
    if (m_pEdit != nullptr)
        m_cursor = m_pEdit->textCursor();
    return m_cursor;
}

const QTextCursor& CRichTextBox::Cursor() const
{
    if (m_pEdit != nullptr)
        m_cursor = m_pEdit->textCursor();
    return m_cursor;
}

void CRichTextBox::GetSel(int& nStart, int& nEnd) const
{
    const QTextCursor& c = Cursor();
    nStart = c.selectionStart();
    nEnd = c.selectionEnd();
}

void CRichTextBox::SetSel(int nStart, int nEnd)
{
    // The character count includes the closing paragraph mark, hence the 1 taken off. For "abc"
    // the last position is 3, and SetSel(0, -1) selects 0 to 3. A start beyond the end is pulled
    // back to it, so positions from a stored record need no check by the caller.
    const int nLast = std::max(0, m_doc.characterCount() - 1);
    if (nEnd < 0 || nEnd > nLast)
        nEnd = nLast;
    nStart = std::clamp(nStart, 0, nEnd);
    QTextCursor c(&m_doc);
    c.setPosition(nStart);
    c.setPosition(nEnd, QTextCursor::KeepAnchor);
    m_cursor = c;
    if (m_pEdit != nullptr)
        m_pEdit->setTextCursor(c);
}

void CRichTextBox::ReplaceSel(const QString& text)
{
    QTextCursor& c = Cursor();
    // Inserting replaces the selection if there is one, and otherwise adds the text at the caret.
    c.insertText(text);
    if (m_pEdit != nullptr)
        m_pEdit->setTextCursor(c);
}

namespace
{

UINT RichTextFormat()
{
    return RegisterClipboardFormat("Rich Text Format");
}

// A zero-ended copy of the bytes on the open clipboard.
bool PutClipboardBytes(UINT nFormat, const char* pData, size_t nSize)
{
    QByteArray bytes(pData, static_cast<qsizetype>(nSize));
    // The extra byte is the zero that QByteArray keeps after its data.
    HGLOBAL h = AfxGlobalFromBytes(bytes.constData(), nSize + 1);
    if (h == nullptr)
        return false;
    // On success the clipboard owns the block and it must not be freed here; on failure it still
    // belongs to this function.
    if (SetClipboardData(nFormat, h) != nullptr)
        return true;
    GlobalFree(h);
    return false;
}

// The bytes of a clipboard block up to its zero, at most nMax.
QByteArray ClipboardBytes(HANDLE h, qsizetype nMax)
{
    QByteArray bytes;
    // A global block can be larger than what was put in it, so its size is only an upper bound;
    // the search for the zero below finds the real end.
    const auto nSize = static_cast<qsizetype>(std::min<SIZE_T>(GlobalSize(h), static_cast<SIZE_T>(nMax)));
    if (const auto* p = static_cast<const char*>(GlobalLock(h)))
    {
        bytes = QByteArray(p, static_cast<qsizetype>(std::find(p, p + nSize, '\0') - p));
        GlobalUnlock(h);
    }
    return bytes;
}

// A fragment as RTF with its sizes taken from the zoom to 100 %.
QByteArray RtfAt100(const QTextDocumentFragment& fragment, const QFont& defaultFont, int nZoom)
{
    // The rescaling is done in a scratch document, so the box's own text, zoom and change count
    // stay untouched. At zoom 150 a run of 13.5 points is written as 9.
    QTextDocument doc;
    doc.setDefaultFont(defaultFont);
    QTextCursor(&doc).insertFragment(fragment);
    RescaleDocument(doc, 100, nZoom, doc.defaultFont());
    return CRtfWriter::Write(doc);
}

} // namespace

QByteArray CRichTextBox::GetRtf() const
{
    return RtfAt100(QTextDocumentFragment(&m_doc), m_doc.defaultFont(), m_nZoom);
}

bool CRichTextBox::Copy()
{
    const QTextCursor& c = Cursor();
    if (!c.hasSelection())
        return false;
    const QTextDocumentFragment fragment = c.selection();
    // Both forms are built before the clipboard is opened, so it is not held open during the
    // conversion.
    const QByteArray rtf = RtfAt100(fragment, m_doc.defaultFont(), m_nZoom);
    // Windows text separates lines with a carriage return and a line feed; Paste takes the
    // carriage returns out again.
    const CString text = FromQString(fragment.toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n")));
    if (!OpenClipboard(GetSafeHwnd()))
        return false;
    // The clipboard has to be emptied before data is set. The chain stops at the first failure,
    // and the result is true only if both formats were placed.
    const bool bDone = EmptyClipboard() && PutClipboardBytes(CF_TEXT, text.GetString(), text.GetLength()) &&
                       PutClipboardBytes(RichTextFormat(), rtf.constData(), static_cast<size_t>(rtf.size()));
    CloseClipboard();
    return bDone;
}

bool CRichTextBox::Cut()
{
    // Nothing is removed unless the copy succeeded, so a busy clipboard cannot cost the user the
    // text.
    if (!Copy())
        return false;
    QTextCursor& c = Cursor();
    c.removeSelectedText();
    if (m_pEdit != nullptr)
        m_pEdit->setTextCursor(c);
    return true;
}

bool CRichTextBox::CanPaste()
{
    return IsClipboardFormatAvailable(RichTextFormat()) || IsClipboardFormatAvailable(CF_TEXT);
}

bool CRichTextBox::Paste()
{
    if (!OpenClipboard(GetSafeHwnd()))
        return false;
    QTextDocumentFragment fragment;
    bool bHave = false;
    // RTF is preferred. Plain text is used only when the RTF is absent, empty or cannot be read;
    // reading into a scratch document keeps a failed attempt out of the box.
    if (HANDLE h = GetClipboardData(RichTextFormat()))
    {
        QTextDocument doc;
        doc.setDefaultFont(m_doc.defaultFont());
        const QByteArray rtf = ClipboardBytes(h, MaxRtfBytes);
        if (!rtf.isEmpty() && CRtfReader::Read(rtf, doc))
        {
            // RTF from the clipboard is taken to be at 100 %, the form that Copy writes, and is
            // brought to the box's zoom before insertion.
            RescaleDocument(doc, m_nZoom, 100, doc.defaultFont());
            fragment = QTextDocumentFragment(&doc);
            bHave = true;
        }
    }
    if (!bHave)
        if (HANDLE h = GetClipboardData(CF_TEXT))
        {
            const QByteArray bytes = ClipboardBytes(h, MaxRtfBytes);
            fragment = QTextDocumentFragment::fromPlainText(
                Cp932ToQString(bytes.constData(), static_cast<int>(bytes.size())).remove(QLatin1Char('\r')));
            bHave = true;
        }
    // The clipboard is closed before the insertion, which sets off the document's change handling.
    CloseClipboard();
    if (!bHave)
        return false;
    QTextCursor& c = Cursor();
    c.insertFragment(fragment);
    if (m_pEdit != nullptr)
        m_pEdit->setTextCursor(c);
    return true;
}

void CRichTextBox::SetZoom(int nZoom)
{
    if (nZoom <= 0 || nZoom == m_nZoom)
        return;
    const bool bRestoring = m_bRestoring;
    // The flag keeps the rescaling from becoming an undo step. The change is still counted, so RTF
    // kept from reading, with its sizes at the old zoom, is no longer reused. The former value is
    // put back afterwards, in case a caller had already set the flag.
    m_bRestoring = true;
    RescaleDocument(m_doc, nZoom, m_nZoom, m_doc.defaultFont());
    SetDefaultTabs(m_doc, nZoom);
    m_bRestoring = bRestoring;
    // Assigned last, because the rescaling needs the old zoom as its starting point.
    m_nZoom = nZoom;
}

QTextCharFormat CRichTextBox::GetSelectionFormat() const
{
    const QTextCursor& c = Cursor();
    QTextCharFormat f = c.charFormat();
    if (c.hasSelection())
    {
        // A cursor reports the format of the character before it, so the first selected character
        // is read from one position further: for a selection from 4 to 9, from position 5.
        QTextCursor first(const_cast<QTextDocument*>(&m_doc));
        first.setPosition(c.selectionStart() + 1);
        f = first.charFormat();
    }
    const qreal pts = f.fontPointSize() > 0 ? f.fontPointSize() : m_doc.defaultFont().pointSizeF();
    f.setFontPointSize(Scaled(pts, 100, m_nZoom));
    return f;
}

void CRichTextBox::SetSelectionFormat(const QTextCharFormat& format)
{
    CheckTypingStep();
    // Typing still waiting for its timer is closed as a step of its own first; otherwise it would
    // be undone together with the format change.
    if (m_bTypingPending)
    {
        m_bTypingPending = false;
        KillTimer(TypingTimer);
        AddUndoStep();
    }
    // The document reports the change during the merge below, and OnChange then reads this name.
    // It has to be set before the merge, and any name other than typing makes the step be recorded
    // at once.
    m_nStepName = IDS_FORMAT_CHANGE;
    QTextCharFormat f = format;
    if (f.hasProperty(QTextFormat::FontPointSize))
        f.setFontPointSize(Scaled(f.fontPointSize(), m_nZoom, 100));
    QTextCursor& c = Cursor();
    c.mergeCharFormat(f);
    if (m_pEdit != nullptr)
    {
        m_pEdit->setTextCursor(c);
        // Also sets the format for what is typed next, which matters when nothing is selected.
        m_pEdit->mergeCurrentCharFormat(f);
    }
    m_nStepName = IDS_TYPING; // a change that changed nothing leaves no step
}

QTextBlockFormat CRichTextBox::GetParagraphFormat() const
{
    // Describes the paragraph at the cursor, with its lengths at 100 %, the form that
    // SetParagraphFormat expects.
    QTextBlockFormat f = Cursor().blockFormat();
    f.setLeftMargin(Scaled(f.leftMargin(), 100, m_nZoom));
    f.setRightMargin(Scaled(f.rightMargin(), 100, m_nZoom));
    f.setTextIndent(Scaled(f.textIndent(), 100, m_nZoom));
    QList<QTextOption::Tab> tabs = f.tabPositions();
    for (QTextOption::Tab& t : tabs)
        t.position = Scaled(t.position, 100, m_nZoom);
    f.setTabPositions(tabs);
    return f;
}

void CRichTextBox::SetParagraphFormat(const QTextBlockFormat& format)
{
    if (m_bTypingPending)
    {
        m_bTypingPending = false;
        KillTimer(TypingTimer);
        AddUndoStep();
    }
    m_nStepName = IDS_FORMAT_CHANGE;
    // Margins, indent and tab stops are set below even if the caller gave none, and then merge as
    // zero or empty. To keep the existing ones, start from what GetParagraphFormat returns.
    QTextBlockFormat f = format;
    f.setLeftMargin(Scaled(f.leftMargin(), m_nZoom, 100));
    f.setRightMargin(Scaled(f.rightMargin(), m_nZoom, 100));
    f.setTextIndent(Scaled(f.textIndent(), m_nZoom, 100));
    QList<QTextOption::Tab> tabs = f.tabPositions();
    for (QTextOption::Tab& t : tabs)
        t.position = Scaled(t.position, m_nZoom, 100);
    f.setTabPositions(tabs);
    QTextCursor& c = Cursor();
    c.mergeBlockFormat(f);
    if (m_pEdit != nullptr)
        m_pEdit->setTextCursor(c);
    m_nStepName = IDS_TYPING;
}

// ---- archive record

void CRichTextBox::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        WriteRecord(ar);
    else
        ReadRecord(ar);
}

std::vector<QByteArray> CRichTextBox::StoredChunks() const
{
    // A text unchanged since it was read is stored again with exactly the bytes it came from, not
    // with RTF written anew.
    if (m_nChangesAtRead == m_nChanges && !m_storedChunks.empty())
        return m_storedChunks;
    // Written without rescaling, so the sizes are those at the box's zoom and the caller has to
    // store m_nZoom with the chunks.
    const QByteArray rtf = CRtfWriter::Write(m_doc);
    std::vector<QByteArray> chunks;
    for (qsizetype pos = 0; pos < rtf.size(); pos += ChunkSize)
        chunks.push_back(rtf.mid(pos, ChunkSize));
    return chunks;
}

bool CRichTextBox::TakeStoredRtf(const QByteArray& rtf, int nZoom, std::vector<QByteArray> chunks)
{
    const bool bRestoring = m_bRestoring;
    m_bRestoring = true;
    // Bytes after the outermost group are not given to the reader, though they remain in the
    // chunks. If no end is found, the reader gets everything.
    const qsizetype end = RtfEnd(rtf);
    const bool bRead = CRtfReader::Read(end >= 0 ? rtf.left(end) : rtf, m_doc);
    // The sizes in the RTF already belong to this zoom, so it is only assigned; SetZoom would
    // scale them a second time.
    m_nZoom = nZoom;
    SetDefaultTabs(m_doc, m_nZoom);
    m_bRestoring = bRestoring;
    m_storedChunks = std::move(chunks);
    // Taken after the reading, which itself raises the count; an earlier value would make the
    // chunks look outdated at once.
    m_nChangesAtRead = m_nChanges;
    return bRead;
}

void CRichTextBox::WriteRecord(CArchive& ar)
{
    int nStart = 0, nEnd = 0;
    GetSel(nStart, nEnd);
    // The record is zoom, selection start, selection end, then chunks that each follow their
    // length. No number of chunks is written; ReadRecord stops where the RTF's outermost group
    // closes.
    ar << static_cast<std::int32_t>(m_nZoom) << static_cast<std::int32_t>(nStart) << static_cast<std::int32_t>(nEnd);
    for (const QByteArray& chunk : StoredChunks())
    {
        ar << static_cast<std::int32_t>(chunk.size());
        ar.Write(chunk.constData(), static_cast<UINT>(chunk.size()));
    }
}

void CRichTextBox::ReadRecord(CArchive& ar)
{
    std::int32_t nZoom = 0, nStart = 0, nEnd = 0;
    ar >> nZoom >> nStart >> nEnd;
    if (nZoom <= 0 || nZoom > 10000)
        AfxThrowArchiveException(CArchiveException::badSchema, ar.m_strFileName);
    // Chunks come until the RTF's outermost group closes; the end is found
    // only by reading it, so every length is checked against what is left
    // of the limit and read in pieces, never trusted for an allocation.
    std::vector<QByteArray> chunks;
    QByteArray rtf;
    while (RtfEnd(rtf) < 0)
    {
        std::int32_t n = 0;
        ar >> n;
        // Comparing with what is left of the limit avoids a sum that could overflow. Chunks of
        // length 0 add nothing to the total, so the limit on their number is what ends a run of
        // them.
        if (n < 0 || n > MaxRtfBytes - rtf.size() || static_cast<int>(chunks.size()) >= MaxChunks)
            AfxThrowArchiveException(CArchiveException::badSchema, ar.m_strFileName);
        QByteArray chunk;
        while (chunk.size() < n)
        {
            // A length of 150000 is read as 65536, 65536 and 18928 bytes, so memory grows only as
            // data really arrives.
            const int nPiece = static_cast<int>(std::min<qsizetype>(64 * 1024, n - chunk.size()));
            const qsizetype at = chunk.size();
            chunk.resize(at + nPiece);
            if (ar.Read(chunk.data() + at, static_cast<UINT>(nPiece)) != static_cast<UINT>(nPiece))
                AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
        }
        rtf += chunk;
        chunks.push_back(std::move(chunk));
    }
    TakeStoredRtf(rtf, nZoom, std::move(chunks));
    // The selection comes after the text, because SetSel limits it to the length the document has
    // at that moment.
    SetSel(nStart, nEnd);
}

// ---- memory image

int CRichTextBox::GetMemoryImageSize() const
{
    // Must follow the layout of SaveToMemoryImage: 4 bytes of zoom, then 4 bytes of length and the
    // data for each chunk. One chunk of 100 bytes makes 108. The selection is not part of the
    // image.
    std::int64_t n = sizeof(std::int32_t);
    for (const QByteArray& chunk : StoredChunks())
        n += static_cast<std::int64_t>(sizeof(std::int32_t)) + chunk.size();
    return static_cast<int>(std::min<std::int64_t>(n, INT_MAX));
}

int CRichTextBox::SaveToMemoryImage(BYTE* pDest) const
{
    // Nothing here checks the room at pDest. The caller provides at least GetMemoryImageSize bytes
    // and does not change the text between the two calls.
    size_t pos = 0;
    // Writes the lowest byte first by shifting, so the image does not depend on the machine's byte
    // order; get32 reads it back the same way.
    auto put32 = [&](std::int32_t v) {
        for (int i = 0; i < 4; ++i)
            pDest[pos++] = static_cast<BYTE>(static_cast<std::uint32_t>(v) >> (8 * i));
    };
    put32(m_nZoom);
    for (const QByteArray& chunk : StoredChunks())
    {
        put32(static_cast<std::int32_t>(chunk.size()));
        std::memcpy(pDest + pos, chunk.constData(), static_cast<size_t>(chunk.size()));
        pos += static_cast<size_t>(chunk.size());
    }
    return static_cast<int>(pos);
}

bool CRichTextBox::LoadFromMemoryImage(const BYTE* pSrc, size_t nSize)
{
    if (pSrc == nullptr && nSize != 0)
        return false;
    // Images made before the zoom led them were the RTF alone, at 100 %; a
    // zoom never starts with these bytes (it would be far out of range).
    static constexpr char kRtfStart[] = "{\\rtf";
    constexpr size_t nStart = sizeof kRtfStart - 1;
    if (nSize >= nStart && std::memcmp(pSrc, kRtfStart, nStart) == 0)
    {
        if (nSize > static_cast<size_t>(MaxRtfBytes))
            return false;
        const QByteArray rtf(reinterpret_cast<const char*>(pSrc), static_cast<qsizetype>(nSize));
        // Passing no chunks makes the next save write the RTF anew, in the form led by the zoom.
        return TakeStoredRtf(rtf, 100, {});
    }
    auto get32 = [&](size_t at) {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= static_cast<std::uint32_t>(pSrc[at + static_cast<size_t>(i)]) << (8 * i);
        return static_cast<std::int32_t>(v);
    };
    if (nSize < sizeof(std::int32_t))
        return false;
    const std::int32_t nZoom = get32(0);
    if (nZoom <= 0 || nZoom > 10000)
        return false;
    std::vector<QByteArray> chunks;
    QByteArray rtf;
    size_t pos = sizeof(std::int32_t);
    bool bEnded = false;
    // The checks inside keep pos from passing nSize, so this unsigned subtraction cannot wrap.
    while (!bEnded && nSize - pos >= sizeof(std::int32_t))
    {
        const std::int32_t n = get32(pos);
        pos += sizeof(std::int32_t);
        // The test for a negative length has to come first, since the cast after it would turn
        // such a length into a huge one.
        if (n < 0 || static_cast<size_t>(n) > nSize - pos || n > MaxRtfBytes - rtf.size() ||
            static_cast<int>(chunks.size()) >= MaxChunks)
            return false;
        QByteArray chunk(reinterpret_cast<const char*>(pSrc + pos), n);
        pos += static_cast<size_t>(n);
        rtf += chunk;
        chunks.push_back(std::move(chunk));
        bEnded = RtfEnd(rtf) >= 0;
    }
    // An image that stops before the group closes still gives the box the text found so far, but
    // its chunks are not kept for reuse and the result is false.
    const bool bRead = TakeStoredRtf(rtf, nZoom, bEnded ? std::move(chunks) : std::vector<QByteArray>());
    return bEnded && bRead;
}

// ---- clone

CRichTextBox* CRichTextBox::Clone(COlvoObject* pOwner, CWnd* pParent, int nZoom) const
{
    // The copy starts at the source's zoom because the fragment's sizes belong to it; SetZoom
    // converts them at the end. Until release, the pointer deletes the box on an early return.
    auto pBox = std::make_unique<CRichTextBox>(m_strFontFace.GetString(), pOwner, m_nZoom);
    if (pParent != nullptr && GetSafeHwnd() != nullptr)
    {
        CRect rc;
        GetWindowRect(&rc);
        pParent->ScreenToClient(&rc);
        // The copy's window is made hidden. A failure returns null, on which DuplicateRichTextBox
        // tries again without a window.
        if (!pBox->Create(GetStyle() & ~WS_VISIBLE, rc, pParent, GetDlgCtrlID()))
            return nullptr;
    }
    // Filling the copy is not an edit, so it must not reach the history.
    pBox->m_bRestoring = true;
    pBox->m_doc.setDefaultFont(m_doc.defaultFont());
    pBox->m_doc.setDefaultTextOption(m_doc.defaultTextOption());
    QTextCursor c(&pBox->m_doc);
    c.insertFragment(QTextDocumentFragment(&m_doc));
    // The fragment leaves the first paragraph's format to the target.
    QTextCursor first(&pBox->m_doc);
    first.setBlockFormat(m_doc.begin().blockFormat());
    first.setBlockCharFormat(m_doc.begin().charFormat());
    pBox->m_bRestoring = false;
    pBox->m_storedChunks = m_storedChunks;
    // The copying has raised the new box's own count, so the mark is taken from that. If the
    // source was edited after reading, -1 matches no count and the chunks are not reused.
    pBox->m_nChangesAtRead = m_nChangesAtRead == m_nChanges ? pBox->m_nChanges : -1;
    int nStart = 0, nEnd = 0;
    GetSel(nStart, nEnd);
    pBox->SetZoom(nZoom);
    pBox->SetSel(nStart, nEnd);
    return pBox.release();
}

// ---- history

void CRichTextBox::Changed()
{
    // Counted even while restoring, because StoredChunks relies on the count to notice that the
    // text differs from what was read.
    ++m_nChanges;
    if (!m_bRestoring)
        OnChange();
}

void CRichTextBox::OnChange()
{
    if (!m_bHistory)
        return;
    // Formatting is a finished action and becomes a step at once, while typing is gathered until
    // it pauses.
    if (m_nStepName != IDS_TYPING)
    {
        AddUndoStep();
        return;
    }
    // The step closes when the timer finds 500 ms passed (CheckTypingStep):
    // the document tells of a change only after it, too late to save the
    // state before it.
    KillTimer(TypingTimer);
    // Each change restarts the interval, so continuous typing stays one step. Without a window
    // there is no timer, and the step is closed by the next call that looks for pending typing,
    // such as Undo or GetUndoList.
    m_bTypingPending = true;
    m_nLastChange = Now();
    if (GetSafeHwnd() != nullptr)
        SetTimer(TypingTimer, TypingStepMs);
}

void CRichTextBox::CheckTypingStep()
{
    if (!m_bTypingPending || Now() - m_nLastChange < TypingStepMs)
        return;
    // While the input method composes, the step waits for the next change.
    if (GetSafeHwnd() != nullptr)
    {
        HIMC hImc = ImmGetContext(GetSafeHwnd());
        // With no buffer given, the call only returns the length of the composition in bytes.
        const LONG nComposing = ImmGetCompositionString(hImc, GCS_COMPSTR, nullptr, 0);
        ImmReleaseContext(GetSafeHwnd(), hImc);
        if (nComposing > 0)
            return;
    }
    m_bTypingPending = false;
    AddUndoStep();
}

void CRichTextBox::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != TypingTimer)
    {
        CWnd::OnTimer(nIDEvent);
        return;
    }
    // A window timer repeats until it is killed, and one check for each pause is enough.
    KillTimer(TypingTimer);
    try
    {
        CheckTypingStep();
    }
    catch (CException* e)
    {
        e->Delete();
    }
}

// m_nCurrentFile holds the state after the last recorded step. A step pushes that file as the
// state to return to, then saves the document as the new current one. Starting with file 1, the
// first step leaves file 1 in the history, the undo position at 1 and file 2 as current.
void CRichTextBox::AddUndoStep()
{
    if (!m_bHistory)
        return;
    if (m_nUndoPos < static_cast<int>(m_historyFiles.size()))
    {
        // A change after undoing: what could be redone is gone, the entry at
        // the undo position included (its state is the current file's).
        for (size_t i = m_nUndoPos; i < m_historyFiles.size(); ++i)
            DeleteUndoFile(m_historyFiles[i]);
        m_historyFiles.resize(m_nUndoPos);
        m_historyNames.resize(m_nUndoPos);
        DeleteUndoFile(m_nRedoHead);
    }
    CString strName;
    strName.LoadString(m_nStepName);
    m_historyNames.push_back(strName);
    m_historyFiles.push_back(m_nCurrentFile);
    m_nUndoPos = static_cast<int>(m_historyFiles.size());
    m_nCurrentFile = SaveUndoState();
    m_nStepName = IDS_TYPING;
}

CString CRichTextBox::UndoFileName(int nFile) const
{
    CString s;
    // File 7 becomes RICH0007.undo. The folder is joined without a separator, so it has to end in
    // one, and the prefix and extension must match those in DeleteRichTextUndoFiles.
    s.Format("%s%s%04d.%s", GetTempFolder().GetString(), "RICH", nFile, "undo");
    return s;
}

int CRichTextBox::SaveUndoState()
{
    if (GetTempFolder().IsEmpty())
        AfxThrowFileException(CFileException::badPath, -1, "RICH.undo");
    // The folder is this instance's own, so a name in use there is one of
    // ours left from a box gone before; numbers never repeat in a run.
    const int nFile = ++g_nUndoCounter;
    const CString strName = UndoFileName(nFile);
    CFile file(strName.GetString(), CFile::modeCreate | CFile::modeWrite);
    CArchive ar(&file, CArchive::store);
    WriteRecord(ar);
    // The archive is closed before the file, because closing it writes out what it still has
    // buffered.
    ar.Close();
    file.Close();
    return nFile;
}

void CRichTextBox::LoadUndoState(int nFile)
{
    const CString strName = UndoFileName(nFile);
    CFile file(strName.GetString(), CFile::modeRead);
    CArchive ar(&file, CArchive::load);
    // Loading must not be recorded as an edit. The flag is cleared on failure too, since otherwise
    // later typing would never reach the history.
    m_bRestoring = true;
    try
    {
        ReadRecord(ar);
    }
    catch (...)
    {
        m_bRestoring = false;
        throw;
    }
    m_bRestoring = false;
    // A restored state is a change of the text like any other.
    m_nChangesAtRead = -1;
}

void CRichTextBox::KeepLoadedState()
{
    // The state just loaded becomes the current one, so a change after an
    // undo is recorded against what the user saw, not what was undone.
    m_leftFiles.push_back(m_nCurrentFile);
    m_nCurrentFile = SaveUndoState();
}

// Setting the caller's number to 0 marks the file as gone, so a second call does nothing.
// SaveUndoState counts from 1 and never hands out 0.
void CRichTextBox::DeleteUndoFile(int& nFile)
{
    if (nFile == 0)
        return;
    const CString strName = UndoFileName(nFile);
    DeleteFile(strName);
    nFile = 0;
}

BOOL CRichTextBox::CanUndo() const
{
    return !m_historyFiles.empty() && (m_nUndoPos > 0 || m_bTypingPending);
}

BOOL CRichTextBox::CanRedo() const
{
    // Something can be redone exactly while the undo position lies before the end of the history.
    return m_nUndoPos != static_cast<int>(m_historyFiles.size());
}

BOOL CRichTextBox::Undo()
{
    // Typing not yet recorded is the newest step.
    if (m_bTypingPending)
    {
        m_bTypingPending = false;
        KillTimer(TypingTimer);
        AddUndoStep();
    }
    if (m_historyFiles.empty() || m_nUndoPos <= 0)
        return FALSE;
    // The history holds only the states before each step, so the newest state is saved separately
    // at the first undo of a series. Later undos find it there and leave it alone.
    if (m_nRedoHead == 0)
        m_nRedoHead = SaveUndoState();
    --m_nUndoPos;
    LoadUndoState(m_historyFiles[m_nUndoPos]);
    KeepLoadedState();
    return TRUE;
}

BOOL CRichTextBox::Redo()
{
    if (!CanRedo())
        return FALSE;
    ++m_nUndoPos;
    // The state after the last step is in the redo head; every earlier one is the state before the
    // following step. With two steps, the first redo loads entry 1 and the second loads the redo
    // head, which is then deleted.
    if (m_nUndoPos == static_cast<int>(m_historyFiles.size()))
    {
        LoadUndoState(m_nRedoHead);
        DeleteUndoFile(m_nRedoHead);
    }
    else
        LoadUndoState(m_historyFiles[m_nUndoPos]);
    KeepLoadedState();
    return TRUE;
}

const std::vector<CString>& CRichTextBox::GetUndoList()
{
    // Typing whose interval has passed is recorded first, so that it appears in the list.
    CheckTypingStep();
    m_stepList.clear();
    // The newest step comes first, in the order Undo takes them. The list is shared with
    // GetRedoList, so the returned reference shows this content only until either is called again.
    for (int i = m_nUndoPos - 1; i >= 0; --i)
        m_stepList.push_back(m_historyNames[i]);
    return m_stepList;
}

const std::vector<CString>& CRichTextBox::GetRedoList()
{
    m_stepList.clear();
    for (size_t i = m_nUndoPos; i < m_historyNames.size(); ++i)
        m_stepList.push_back(m_historyNames[i]);
    return m_stepList;
}

void CRichTextBox::BeginHistory()
{
    EndHistory();
    // EndHistory leaves the current file in place. It is handed over here, after that call, and is
    // deleted when the history ends the next time.
    if (m_nCurrentFile != 0)
        m_leftFiles.push_back(m_nCurrentFile);
    m_bHistory = true;
    m_nStepName = IDS_TYPING;
    m_nCurrentFile = SaveUndoState();
}

void CRichTextBox::EndHistory()
{
    // Ends pending typing without recording it and deletes the files of the history, the redo head
    // and the left states. The current file stays, for BeginHistory or the destructor to deal
    // with.
    KillTimer(TypingTimer);
    m_bTypingPending = false;
    for (int& n : m_historyFiles)
        DeleteUndoFile(n);
    m_historyFiles.clear();
    m_historyNames.clear();
    DeleteUndoFile(m_nRedoHead);
    for (int& n : m_leftFiles)
        DeleteUndoFile(n);
    m_leftFiles.clear();
    m_nUndoPos = 0;
    m_bHistory = false;
}

std::vector<CString> CRichTextBox::GetUndoFiles() const
{
    std::vector<CString> files;
    auto add = [&](int n) {
        if (n != 0)
            files.push_back(UndoFileName(n));
    };
    add(m_nCurrentFile);
    add(m_nRedoHead);
    for (int n : m_historyFiles)
        add(n);
    for (int n : m_leftFiles)
        add(n);
    return files;
}

// ---- window messages

void CRichTextBox::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CWnd::OnShowWindow(bShow, nStatus);
    HIMC hImc = ImmGetContext(GetSafeHwnd());
    try
    {
        if (bShow)
        {
            // The input method is opened while the box is shown. Its former status is remembered,
            // so that hiding closes it only if it was closed before.
            m_bImeWasOpen = ImmGetOpenStatus(hImc);
            if (!m_bImeWasOpen)
                ImmSetOpenStatus(hImc, TRUE);
            BeginHistory();
        }
        else
        {
            EndHistory();
            if (!m_bImeWasOpen)
                ImmSetOpenStatus(hImc, FALSE);
        }
    }
    catch (CException* e)
    {
        // Without a temporary folder the box edits without a history.
        e->Delete();
        m_bHistory = false;
    }
    ImmReleaseContext(GetSafeHwnd(), hImc);
}

void CRichTextBox::OnSetFocus(CWnd* pOldWnd)
{
    CWnd::OnSetFocus(pOldWnd);
    if (IElementServices* pServices = GetElementServices(); pServices != nullptr && m_pOwner != nullptr)
        pServices->SetEditWindow(*m_pOwner, this);
}

void CRichTextBox::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    const bool bCtrl = GetKeyState(VK_CONTROL) < 0;
    // When the input method takes a key, the message carries VK_PROCESSKEY instead of the key's
    // own code, so the state of Tab is asked for separately.
    const bool bTab = nChar == VK_TAB || (nChar == VK_PROCESSKEY && GetKeyState(VK_TAB) < 0);
    IElementServices* pServices = GetElementServices();
    if (bTab && !bCtrl && pServices != nullptr && m_pOwner != nullptr)
    {
        const bool bMoved =
            GetKeyState(VK_SHIFT) < 0 ? pServices->EditPreviousField(*m_pOwner) : pServices->EditNextField(*m_pOwner);
        // If there is no field to move to, the key goes on to the base class.
        if (bMoved)
            return;
    }
    CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
}

bool CRichTextBox::SwallowsTab() const
{
    // Tab is held back in table cells and in combined frames unless the frame is selected singly.
    // Ctrl+Tab and a box without an owner are left alone.
    if (m_pOwner == nullptr || GetKeyState(VK_CONTROL) < 0)
        return false;
    if (m_pOwner->IsTableCell())
        return true;
    const bool bCombined = m_pOwner->GetCombineHead() != nullptr || m_pOwner->GetCombineNext() != nullptr;
    return bCombined && !m_pOwner->IsSingleSelect();
}

void CRichTextBox::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (nChar == VK_TAB && SwallowsTab())
        return;
    CWnd::OnKeyUp(nChar, nRepCnt, nFlags);
}

void CRichTextBox::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // The character message follows the key press that OnKeyDown handled; without this test a tab
    // could still be typed into the text.
    if (nChar == '\t' && SwallowsTab())
        return;
    CWnd::OnChar(nChar, nRepCnt, nFlags);
}

void CRichTextBox::OnRButtonDown(UINT nFlags, CPoint point)
{
    // A right click moves the caret unless it would drop a selection.
    if (m_pEdit != nullptr && !Cursor().hasSelection())
        m_pEdit->setTextCursor(m_pEdit->cursorForPosition(QPoint(point.x, point.y)));
    (void)nFlags;
}

void CRichTextBox::OnRButtonUp(UINT nFlags, CPoint point)
{
    (void)nFlags;
    // OnContextMenu expects screen coordinates, while a mouse message gives them relative to the
    // window.
    CPoint pt = point;
    ClientToScreen(&pt);
    OnContextMenu(this, pt);
}

HMENU CRichTextBox::LoadContextMenu()
{
    // A loaded menu is a bar, and its first popup is the context menu.
    if (HMENU hBar = AfxLoadMenu(536))
        return GetSubMenu(hBar, 0);
    return BuildContextMenu();
}

void CRichTextBox::OnContextMenu(CWnd* pWnd, CPoint pos)
{
    (void)pWnd;
    // Windows sends -1, -1 when the menu is asked for with the keyboard.
    if (pos.x == -1 && pos.y == -1)
    {
        // From the keyboard: at the caret, 2 pixels to its right.
        QPoint caret(0, 0);
        if (m_pEdit != nullptr)
        {
            m_pEdit->ensureCursorVisible();
            caret = m_pEdit->cursorRect().topLeft();
        }
        pos = CPoint(caret.x() + 2, caret.y());
        ClientToScreen(&pos);
    }
    HMENU hMenu = LoadContextMenu();
    if (hMenu == nullptr)
        return;
    // The chosen command goes to the main window, or to the box itself when there is none.
    CWnd* pTarget = AfxGetMainWnd() != nullptr ? AfxGetMainWnd() : this;
    ::TrackPopupMenu(hMenu, TPM_LEFTALIGN | TPM_RIGHTBUTTON, pos.x, pos.y, 0, pTarget->GetSafeHwnd(), nullptr);
}

BOOL CRichTextBox::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt)
{
    // The wheel scrolls the view, not the box.
    if (CWnd* pParent = GetParent())
        pParent->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(static_cast<WORD>(nFlags), static_cast<WORD>(zDelta)),
                             MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y)));
    // Reported as handled even without a parent, so the box does not scroll itself.
    return TRUE;
}

// ---- the frame's box

CRichTextBox* GetRichTextBox(const COlvoObject& frame)
{
    return static_cast<CRichTextBox*>(frame.m_pRichTextBox);
}

void AttachRichTextBox(COlvoObject& frame, CRichTextBox* pBox)
{
    // The owner holds an untyped pointer, so the deleter has to name the real type for the
    // destructor to run. The frame owns the box from here on, and a box attached before is
    // released. Do not pass the box the frame already holds: it would be deleted while still in
    // use.
    frame.m_richTextBoxOwner.reset(pBox, [](void* p) { delete static_cast<CRichTextBox*>(p); });
    frame.m_pRichTextBox = pBox;
    if (pBox != nullptr)
        pBox->SetOwner(&frame);
}

CRichTextBox* CreateRichTextBoxFor(COlvoObject& frame, CWnd* pParent)
{
    const CString strFace = GetDefaultNormalFont();
    auto* pBox = new CRichTextBox(strFace.GetString(), &frame, 100);
    // Attached before its window is made, so the owner is known when the first window messages
    // arrive. The frame owns the returned box, and the caller must not delete it.
    AttachRichTextBox(frame, pBox);
    if (pParent != nullptr)
        pBox->Create(ES_MULTILINE | ES_AUTOVSCROLL | ES_NOHIDESEL, CRect(0, 0, 0, 0), pParent, CRichTextBox::ControlID);
    return pBox;
}

bool SerializeRichTextBox(COlvoObject& frame, CArchive& ar)
{
    // A frame without a box stores an empty one.
    CRichTextBox* pBox = GetRichTextBox(frame);
    if (pBox == nullptr)
        pBox = CreateRichTextBoxFor(frame, nullptr);
    pBox->Serialize(ar);
    return true;
}

void DuplicateRichTextBox(COlvoObject& copy, const COlvoObject& source)
{
    // A source without a box leaves the copy without one too; SerializeRichTextBox makes one if it
    // is needed.
    const CRichTextBox* pSource = GetRichTextBox(source);
    if (pSource == nullptr)
        return;
    CRichTextBox* pCopy = pSource->Clone(&copy, pSource->GetParent(), pSource->GetZoom());
    // A window that cannot be made still leaves the text with the copy.
    if (pCopy == nullptr)
        pCopy = pSource->Clone(&copy, nullptr, pSource->GetZoom());
    if (pCopy != nullptr)
        AttachRichTextBox(copy, pCopy);
}

void DeleteRichTextUndoFiles()
{
    // Works by name pattern, so it takes the files of all boxes at once and must not run while a
    // box still needs its history.
    DeleteTempFiles("RICH", "undo");
}
