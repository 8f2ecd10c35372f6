// CRichTextBox: the formatted text of a rich-text frame (kind 30). The text
// lives in a QTextDocument that the box owns, so it can be read, drawn and
// stored without a window; the window (a text edit over the same document)
// exists only while a view shows the box for editing.
//
// Kept: the formats inside the box are scaled to its zoom (character sizes
// and paragraph indents x zoom / 100), so the window edits at the view's
// zoom; drawing lays the text out at 100 % and only scales it, so lines
// break alike at every zoom and on every device; the archive record (zoom,
// selection, RTF chunks); the undo history of whole-text states in undo
// files, typing within 500 ms being one step; Tab moving editing to the next
// or previous field.
// Where this differs: the dialog base unit is taken as 8 (our sizes do not
// depend on the screen font), so document archives carry the sizes as they
// are; undo files live in this instance's private temporary folder and go
// with the box; a stream read from an archive and not changed since is
// written back byte for byte.
#pragma once

#include "framework/core/String.h"
#include "framework/win/Wnd.h"

#include <QByteArray>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <cstdint>
#include <functional>
#include <vector>

class CArchive;
class CDC;
class COlvoObject;
class QTextEdit;

class CRichTextBox : public CWnd
{
public:
    // The control id the box's window has under its view.
    static constexpr UINT ControlID = 59903;
    // The size of one RTF chunk of the archive record.
    static constexpr int ChunkSize = 4096;
    // Limits on a stored record: the RTF as a whole, and chunks.
    static constexpr std::int64_t MaxRtfBytes = 64 * 1024 * 1024;
    static constexpr int MaxChunks = 1 << 20;
    // Typing within this many milliseconds of the last change is one step.
    static constexpr int TypingStepMs = 500;
    // String ids of the step names.
    static constexpr UINT IDS_TYPING = 40149;
    static constexpr UINT IDS_FORMAT_CHANGE = 40205;

    CRichTextBox(LPCSTR pszFontFace, COlvoObject* pOwner, int nZoom);
    ~CRichTextBox() override;

    using CWnd::Create;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID = ControlID);
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

    QTextDocument& GetDocument() { return m_doc; }
    const QTextDocument& GetDocument() const { return m_doc; }
    COlvoObject* GetOwner() const { return m_pOwner; }
    void SetOwner(COlvoObject* pOwner) { m_pOwner = pOwner; }
    const CString& GetFontFace() const { return m_strFontFace; }

    int GetZoom() const { return m_nZoom; }
    // The window's background (CLR_NONE: the window's own); what it shows
    // while it is edited over the frame.
    void SetBackgroundColor(COLORREF color);
    COLORREF GetBackgroundColor() const { return m_crBack; }
    // Rescales every format from the box's zoom to nZoom.
    void SetZoom(int nZoom);

    // Character positions of the document.
    void GetSel(int& nStart, int& nEnd) const;
    void SetSel(int nStart, int nEnd);
    // Puts text in place of the selection, as typing does.
    void ReplaceSel(const QString& text);

    // The clipboard of the edit: the selection goes as "Rich Text Format"
    // (sizes at 100 %) and as CF_TEXT; paste takes the rich text, else the
    // text. False when there was nothing to copy or paste or the clipboard
    // could not be opened.
    bool HasSelection() const { return Cursor().hasSelection(); }
    bool Copy();
    bool Cut();
    bool Paste();
    static bool CanPaste();
    // The whole text as "Rich Text Format" with its sizes at 100 %.
    QByteArray GetRtf() const;
    QString GetText() const { return m_doc.toPlainText(); }

    // The selection's character format with its size in points at 100 %,
    // and setting one (only the properties the format holds). A format
    // change is one step "属性変更".
    QTextCharFormat GetSelectionFormat() const;
    void SetSelectionFormat(const QTextCharFormat& format);
    // The paragraph format at the caret with indents and tab stops at
    // 100 %, and setting one on the selected paragraphs (its tab stops
    // replace theirs).
    QTextBlockFormat GetParagraphFormat() const;
    void SetParagraphFormat(const QTextBlockFormat& format);

    // Draws the text into the owner's text area on the DC at the zoom; the
    // low four bits of dwFlags are the colour mode (0 as it is, 1 black, 2
    // grey, 9 light grey at the box's zoom).
    void Draw(CDC* pDC, int nZoom, DWORD dwFlags);
    // The same into an area given in page units at 100 %.
    void DrawInto(CDC* pDC, const RECT& rcArea100, int nZoom, DWORD dwFlags);

    // The archive record: zoom, selection start and end, RTF chunks.
    // Reading throws CArchiveException on a damaged or oversized record.
    void Serialize(CArchive& ar) override;

    // The memory image: the zoom (int32), then the RTF in chunks as the
    // archive record has them, each a length (int32) and its bytes.
    // GetMemoryImageSize gives its size; SaveToMemoryImage writes it into a
    // buffer of that size and answers the bytes written.
    int GetMemoryImageSize() const;
    int SaveToMemoryImage(BYTE* pDest) const;
    // Reads an image of nSize bytes, or the older form that was the RTF
    // alone at 100 %; false when the image is damaged or its RTF does not
    // end (what could be read stays in the box).
    bool LoadFromMemoryImage(const BYTE* pSrc, size_t nSize);

    // A new box with the same text, formats and selection for owner; with a
    // parent and a window of its own, the copy gets a window there too.
    // Null when the window cannot be made.
    CRichTextBox* Clone(COlvoObject* pOwner, CWnd* pParent, int nZoom) const;

    // The undo history, which exists while the box is shown.
    BOOL CanUndo() const;
    BOOL CanRedo() const;
    BOOL Undo();
    BOOL Redo();
    // Step names, newest first, of what can be undone; of what can be redone.
    const std::vector<CString>& GetUndoList();
    const std::vector<CString>& GetRedoList();
    // Starts and ends the history as showing and hiding the window does.
    void BeginHistory();
    void EndHistory();
    // Records typing that has waited TypingStepMs since the last change (the
    // timer's work; also called before anything that reads the history).
    void CheckTypingStep();
    // The undo files this box holds now (for tests and clean-up).
    std::vector<CString> GetUndoFiles() const;

    // Milliseconds of a steady clock; tests put their own clock here.
    using Clock = std::function<std::int64_t()>;
    static void SetClock(Clock clock);

    // Commands of the context menu, for tests: the popup the box shows.
    static HMENU LoadContextMenu();

protected:
    QWidget* CreateWidget(QWidget* pParentWidget) override;
    void OnShowWindow(BOOL bShow, UINT nStatus) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnRButtonDown(UINT nFlags, CPoint point) override;
    void OnRButtonUp(UINT nFlags, CPoint point) override;
    void OnContextMenu(CWnd* pWnd, CPoint pos) override;
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) override;

private:
    friend class CRichTextBoxAccess;

    void OnChange();
    void AddUndoStep();
    int SaveUndoState();
    void LoadUndoState(int nFile);
    void KeepLoadedState();
    void DeleteUndoFile(int& nFile);
    CString UndoFileName(int nFile) const;
    void Changed();
    QTextCursor& Cursor();
    const QTextCursor& Cursor() const;
    void WriteRecord(CArchive& ar);
    void ReadRecord(CArchive& ar);
    // The RTF as it is stored: the chunks last read while nothing changed,
    // else the text written anew in ChunkSize pieces.
    std::vector<QByteArray> StoredChunks() const;
    // Takes the text of a stored record or image at its zoom; false when
    // the RTF is damaged.
    bool TakeStoredRtf(const QByteArray& rtf, int nZoom, std::vector<QByteArray> chunks);
    bool SwallowsTab() const;

    QTextDocument m_doc;
    QTextEdit* m_pEdit = nullptr;
    mutable QTextCursor m_cursor;
    CString m_strFontFace;
    COlvoObject* m_pOwner;
    int m_nZoom;

    // The stream last read and the change count then: written back as it
    // was while nothing changed.
    std::vector<QByteArray> m_storedChunks;
    std::int64_t m_nChanges = 0;
    std::int64_t m_nChangesAtRead = -1;

    // History.
    int m_nCurrentFile = 0;
    int m_nRedoHead = 0;
    int m_nUndoPos = 0;
    std::vector<int> m_historyFiles;
    std::vector<CString> m_historyNames;
    std::vector<CString> m_stepList;
    std::vector<int> m_leftFiles; // current-state files no longer current
    bool m_bHistory = false;
    bool m_bRestoring = false;
    bool m_bTypingPending = false;
    std::int64_t m_nLastChange = 0;
    UINT m_nStepName = IDS_TYPING;
    BOOL m_bImeWasOpen = FALSE;
    COLORREF m_crBack = CLR_NONE;
};

// The box of a rich-text frame, or null.
CRichTextBox* GetRichTextBox(const COlvoObject& frame);
// Gives the frame a box (replacing any it had), which goes with the frame.
void AttachRichTextBox(COlvoObject& frame, CRichTextBox* pBox);
// What the program's services do for a frame: make its box (font face of
// the resource library's default, zoom 100) with a hidden window under
// pParent when one is given; write or read its archive record, making the
// box first when reading.
CRichTextBox* CreateRichTextBoxFor(COlvoObject& frame, CWnd* pParent);
bool SerializeRichTextBox(COlvoObject& frame, CArchive& ar);
// Gives copy a duplicate of source's box at its zoom (with a hidden window
// under the same parent when source's box has a window); copy owns it.
void DuplicateRichTextBox(COlvoObject& copy, const COlvoObject& source);
// Removes every undo file of rich-text boxes in the temporary folder.
void DeleteRichTextUndoFiles();
