/*
 * Serves two tasks around headings. The assistant joins four answers and the texts between them
 * into one heading; its slots mirror the answers, and dragging a slot's label onto another swaps
 * the two. m_order records which question sits in which slot, and m_bWriting marks texts the
 * dialog sets itself, so that their change messages are ignored. The format dialogs edit the
 * number format of each heading level: FillHeadingFormatList loads the records into a list,
 * EditHeadingFormatRow changes one row, and StoreHeadingFormatList writes the rows back on OK.
 */
#include "ui/dialogs/HeadingDialogs.h"

#include "foundation/text/StringTokenizer.h"
#include "framework/gdi/SysColor.h"
#include "framework/win/ComboBox.h"
#include "framework/win/Cursor.h"
#include "framework/win/Edit.h"
#include "framework/win/ListCtrl.h"
#include "framework/win/PaintDc.h"
#include "resources/Program/OperationDialogs.h"
#include "resources/Program/ProgramResources.h"

#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{

constexpr UINT kLabels[CHeadingAssistDialog::kSlots] = {IDC_ASSIST_LABEL1, IDC_ASSIST_LABEL2, IDC_ASSIST_LABEL3,
                                                        IDC_ASSIST_LABEL4};
constexpr UINT kSlotEdits[CHeadingAssistDialog::kSlots] = {IDC_ASSIST_SLOT1, IDC_ASSIST_SLOT2, IDC_ASSIST_SLOT3,
                                                           IDC_ASSIST_SLOT4};
// The joining texts stand between the slots, hence one fewer.
constexpr int kJoins = CHeadingAssistDialog::kSlots - 1;
constexpr UINT kBandPattern = 495;
constexpr UINT kOverCursor = 229;
constexpr UINT kDragCursor = 296;
constexpr UINT IDS_NUMBER_KINDS = 40232;
constexpr UINT IDS_LEVEL = 40233;
constexpr UINT IDS_HEADING_COLUMNS = 40228;

// The format must take exactly one int. A result longer than 63 bytes is cut to fit the buffer.
CString Formatted(const char* pszFormat, int n)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, pszFormat, n);
    return CString(buf);
}

CString LevelName(int nLevel)
{
    CString strFormat;
    strFormat.LoadString(IDS_LEVEL);
    return Formatted(strFormat.GetString(), nLevel);
}

// Dropping tabs and line breaks keeps a card on one line of the source field. Testing single bytes
// does not split double-byte characters, since both bytes of one lie above 0x20 in code page 932.
CString WithoutControls(const CString& text)
{
    CString out;
    for (int i = 0; i < text.GetLength(); ++i)
    {
        const auto ch = static_cast<unsigned char>(text[i]);
        if (ch >= 0x20)
            out += static_cast<char>(ch);
    }
    return out;
}

// Window rectangles come in screen coordinates; they are converted to the dialog's client
// coordinates, in which the mouse handlers get their points.
CRect ChildRect(const CWnd& dlg, UINT nID)
{
    CRect rc;
    if (CWnd* pItem = dlg.GetDlgItem(static_cast<int>(nID)))
    {
        pItem->GetWindowRect(&rc);
        dlg.ScreenToClient(&rc);
    }
    return rc;
}

} // namespace

// A kind's position in this list is its number, the value that the rows and HeadingFormat::Type
// hold.
std::vector<CString> HeadingNumberKinds()
{
    // The list ends with a line break: the empty piece after it is a kind.
    CStringTokenizer lines(IDS_NUMBER_KINDS, "\n");
    std::vector<CString> kinds;
    for (int i = 0; i < lines.GetCount(); ++i)
        kinds.emplace_back(lines.GetAt(i));
    return kinds;
}

CHeadingAssistDialog::CHeadingAssistDialog(CWnd* pParent) : CDialog(IDD_HEADING_ASSIST, pParent) {}

// The later of the two SetSource calls decides what is shown. It has to come before the dialog
// opens, because OnInitDialog reads the source once.
void CHeadingAssistDialog::SetSource(const CString& strText)
{
    m_strSource = strText;
    m_bCards = false;
}

void CHeadingAssistDialog::SetSource(const std::vector<CString>& cards)
{
    m_cards = cards;
    m_bCards = true;
}

// Each entry covers a run of consecutive control IDs, so the answers, slots and joins must keep
// adjoining numbers in the resources.
BEGIN_COMMAND_MAP(CHeadingAssistDialog, CDialog)
CCmdEntry{CCmdEntry::Command,
          IDC_ASSIST_ANSWER0 + 1,
          IDC_ASSIST_ANSWER0 + 4,
          EN_CHANGE,
          nullptr,
          [](CCmdTarget* p, UINT nID, void*, LRESULT*) {
              static_cast<CHeadingAssistDialog*>(p)->OnAnswerChanged(nID);
              return TRUE;
          }},
    CCmdEntry{CCmdEntry::Command,
              IDC_ASSIST_SLOT1,
              IDC_ASSIST_SLOT4,
              EN_CHANGE,
              nullptr,
              [](CCmdTarget* p, UINT nID, void*, LRESULT*) {
                  static_cast<CHeadingAssistDialog*>(p)->OnSlotChanged(nID);
                  return TRUE;
              }},
    CCmdEntry{CCmdEntry::Command,
              IDC_ASSIST_JOIN1,
              IDC_ASSIST_JOIN1 + kJoins - 1,
              EN_CHANGE,
              nullptr,
              [](CCmdTarget* p, UINT, void*, LRESULT*) {
                  static_cast<CHeadingAssistDialog*>(p)->OnJoinChanged();
                  return TRUE;
              }},
    END_COMMAND_MAP()

        BOOL CHeadingAssistDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    CString strShown = m_strSource;
    if (m_bCards)
    {
        strShown.Empty();
        for (size_t i = 0; i < m_cards.size(); ++i)
        {
            if (i > 0)
                strShown += "\r\n";
            strShown += WithoutControls(m_cards[i]);
        }
    }
    SetDlgItemText(IDC_ASSIST_SOURCE, strShown);
    // m_order[s] is the number, from 1, of the question whose answer stands in slot s.
    m_order = {1, 2, 3, 4};
    m_strResult.Empty();
    CBitmap bitmap;
    // If the bitmap cannot be loaded the brush stays without a handle, and CSlotLabel::OnPaint
    // leaves out the pattern.
    if (bitmap.Attach(ProgramResources().LoadBitmap(MAKEINTRESOURCE(kBandPattern))))
        m_pattern.CreatePatternBrush(&bitmap);
    m_hOver = ProgramResources().LoadCursor(MAKEINTRESOURCE(kOverCursor));
    m_hDrag = ProgramResources().LoadCursor(MAKEINTRESOURCE(kDragCursor));
    for (int s = 0; s < kSlots; ++s)
    {
        CSlotLabel& label = m_labels[static_cast<size_t>(s)];
        AfxSubclassDlgItem(&label, kLabels[s], this);
        // The labels let the mouse through, so that presses and moves over them reach the dialog,
        // where the drag is handled.
        if (QWidget* w = label.GetWidget())
            w->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    m_bWriting = false;
    return TRUE;
}

void CHeadingAssistDialog::OnAnswerChanged(UINT nID)
{
    if (m_bWriting)
        return;
    // Answer IDs count from 1 above the base, so the difference is directly the question number
    // kept in m_order.
    const int nQuestion = static_cast<int>(nID - IDC_ASSIST_ANSWER0);
    const auto it = std::find(m_order.begin(), m_order.end(), nQuestion);
    if (it == m_order.end())
        return;
    CWnd* pSlot = GetDlgItem(static_cast<int>(kSlotEdits[it - m_order.begin()]));
    // While the user types in the slot itself, text flows from slot to answer, and writing it back
    // would disturb the typing.
    if (pSlot == nullptr || CWnd::GetFocus() == pSlot)
        return;
    CString text;
    GetDlgItemText(static_cast<int>(nID), text);
    // Setting the slot's text raises its own change message; without the flag OnSlotChanged would
    // send the text straight back.
    m_bWriting = true;
    pSlot->SetWindowText(text);
    m_bWriting = false;
    Recompose();
}

void CHeadingAssistDialog::OnSlotChanged(UINT nID)
{
    if (m_bWriting)
        return;
    const auto* pSlot = std::find(std::begin(kSlotEdits), std::end(kSlotEdits), nID);
    if (pSlot == std::end(kSlotEdits))
        return;
    CString text;
    GetDlgItemText(static_cast<int>(nID), text);
    m_bWriting = true;
    // The target depends on the current order: with m_order {3, 2, 1, 4}, typing in the first slot
    // changes answer 3.
    SetDlgItemText(static_cast<int>(IDC_ASSIST_ANSWER0 + m_order[static_cast<size_t>(pSlot - kSlotEdits)]), text);
    m_bWriting = false;
    Recompose();
}

void CHeadingAssistDialog::OnJoinChanged()
{
    if (!m_bWriting)
        Recompose();
}

// Alternates slots and joins: slot 1, join 1, slot 2, and so on to slot 4. An empty slot adds
// nothing, but the joins next to it remain.
CString CHeadingAssistDialog::Compose() const
{
    CString heading;
    for (int s = 0; s < kSlots; ++s)
    {
        CString text;
        GetDlgItemText(static_cast<int>(kSlotEdits[s]), text);
        heading += text;
        if (s < kJoins)
        {
            GetDlgItemText(static_cast<int>(IDC_ASSIST_JOIN1 + s), text);
            heading += text;
        }
    }
    return heading;
}

void CHeadingAssistDialog::Recompose()
{
    m_bWriting = true;
    SetDlgItemText(IDC_ASSIST_HEADING, Compose());
    m_bWriting = false;
}

void CHeadingAssistDialog::OnOK()
{
    // The result is built anew from slots and joins and not read from the heading field, so a text
    // changed only in that field does not count.
    m_strResult = Compose();
    CDialog::OnOK();
}

CRect CHeadingAssistDialog::LabelRect(int nSlot) const
{
    return ChildRect(*this, kLabels[nSlot]);
}

CRect CHeadingAssistDialog::SlotRect(int nSlot) const
{
    return ChildRect(*this, kSlotEdits[nSlot]);
}

// The band is the part of the label above its edit. For a label from (20, 10) with right edge 120
// and a slot top at 40, the rectangle reaches down to 42 and shrinks to (22, 12)-(118, 40), so it
// ends exactly at the edit.
CRect CHeadingAssistDialog::LabelBand(int nSlot) const
{
    const CRect rcLabel = LabelRect(nSlot);
    CRect band(rcLabel.left, rcLabel.top, rcLabel.right, SlotRect(nSlot).top + 2);
    band.DeflateRect(2, 2);
    return band;
}

// A drag may start only on the uncovered part of a label, since a click in the edit is meant for
// typing. LabelAt takes the whole label, because a drop may end over the edit too.
int CHeadingAssistDialog::BandAt(CPoint point) const
{
    for (int s = 0; s < kSlots; ++s)
    {
        if (LabelRect(s).PtInRect(point) && !SlotRect(s).PtInRect(point))
            return s;
    }
    return -1;
}

int CHeadingAssistDialog::LabelAt(CPoint point) const
{
    for (int s = 0; s < kSlots; ++s)
    {
        if (LabelRect(s).PtInRect(point))
            return s;
    }
    return -1;
}

void CSlotLabel::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, GetSysColor(COLOR_BTNFACE));
    CRect edge = rc;
    // One pixel is left free at the right and bottom so that the highlight rectangle, shifted by
    // one, still fits; the two together look like an engraved line.
    edge.DeflateRect(0, 0, 1, 1);
    dc.Draw3dRect(&edge, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNSHADOW));
    edge.OffsetRect(1, 1);
    dc.Draw3dRect(&edge, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNHIGHLIGHT));

    CRect band = m_dialog.LabelBand(m_nSlot);
    const CRect rcWindow = m_dialog.LabelRect(m_nSlot);
    // LabelBand answers in the dialog's coordinates, while painting needs the label's own, so the
    // label's origin is subtracted.
    band.OffsetRect(-rcWindow.left, -rcWindow.top);
    if (m_dialog.m_pattern.GetSafeHandle() != nullptr)
        dc.FillRect(&band, &m_dialog.m_pattern);
    CFont* pOldFont = dc.SelectObject(m_dialog.GetFont());
    const COLORREF crOldBack = dc.SetBkColor(GetSysColor(COLOR_BTNFACE));
    dc.DrawText(Formatted("%d", m_dialog.m_order[static_cast<size_t>(m_nSlot)]), &band,
                DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    dc.SetBkColor(crOldBack);
    dc.SelectObject(pOldFont);

    if (m_dialog.m_nTarget == m_nSlot)
    {
        // Two pixels of shadow round the label; the outer one lies on the
        // label's edge, since the label cannot draw beyond itself.
        CBrush shadow;
        shadow.CreateSolidBrush(GetSysColor(COLOR_BTNSHADOW));
        dc.FrameRect(&rc, &shadow);
        rc.DeflateRect(1, 1);
        dc.FrameRect(&rc, &shadow);
    }
}

BOOL CSlotLabel::OnEraseBkgnd(CDC*)
{
    // OnPaint fills the whole client area, so erasing first would only add flicker.
    return TRUE;
}

BOOL CHeadingAssistDialog::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    CPoint point;
    GetCursorPos(&point);
    ScreenToClient(&point);
    // The cursor shows where a drag can start, so it is left alone while one is running.
    if (pWnd == this && m_nDragged < 0 && m_hOver != nullptr && BandAt(point) >= 0)
    {
        ::SetCursor(m_hOver);
        return TRUE;
    }
    return CDialog::OnSetCursor(pWnd, nHitTest, message);
}

// Accepts -1, so callers can pass a target without checking it.
void CHeadingAssistDialog::InvalidateFrame(int nSlot)
{
    if (nSlot >= 0 && m_labels[static_cast<size_t>(nSlot)].GetSafeHwnd() != nullptr)
        m_labels[static_cast<size_t>(nSlot)].Invalidate();
}

void CHeadingAssistDialog::OnLButtonDown(UINT nFlags, CPoint point)
{
    const int nSlot = BandAt(point);
    if (nSlot < 0)
    {
        CDialog::OnLButtonDown(nFlags, point);
        return;
    }
    // The target starts as the dragged slot itself, so the frame appears at once and a release
    // without moving swaps nothing.
    m_nDragged = nSlot;
    m_nTarget = nSlot;
    // With the capture, moves and the release arrive here even when the pointer leaves the dialog.
    SetCapture();
    if (m_hDrag != nullptr)
        ::SetCursor(m_hDrag);
    InvalidateFrame(nSlot);
    UpdateWindow();
}

void CHeadingAssistDialog::OnMouseMove(UINT nFlags, CPoint point)
{
    if (m_nDragged < 0)
    {
        CDialog::OnMouseMove(nFlags, point);
        return;
    }
    // The pointer counts as on the row of labels wherever it goes, so a
    // drag past either end still ends on the outermost label.
    const CRect first = LabelRect(0);
    const CRect last = LabelRect(kSlots - 1);
    // Right and bottom edges lie outside a rectangle, hence the - 1: if the last label ends at
    // 420, a pointer at 500 counts as 419 and hits it. The first label's height serves for the
    // whole row.
    const CPoint clamped(std::clamp<LONG>(point.x, first.left, last.right - 1),
                         std::clamp<LONG>(point.y, first.top, first.bottom - 1));
    const int nSlot = LabelAt(clamped);
    // Over a gap between labels LabelAt gives -1 and the previous target stays.
    if (nSlot >= 0 && nSlot != m_nTarget)
    {
        InvalidateFrame(m_nTarget);
        m_nTarget = nSlot;
        InvalidateFrame(m_nTarget);
        UpdateWindow();
    }
}

void CHeadingAssistDialog::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (m_nDragged < 0)
    {
        CDialog::OnLButtonUp(nFlags, point);
        return;
    }
    EndDrag(true);
}

void CHeadingAssistDialog::OnCaptureChanged(CWnd* pWnd)
{
    // Losing the capture to another window cancels the drag without a swap.
    if (m_nDragged >= 0 && pWnd != this)
        EndDrag(false);
    CDialog::OnCaptureChanged(pWnd);
}

void CHeadingAssistDialog::EndDrag(bool bDrop)
{
    const int nFrom = m_nDragged;
    const int nTo = m_nTarget;
    // Cleared before the capture is released: the release calls OnCaptureChanged, which would
    // otherwise find a running drag and end it a second time.
    m_nDragged = -1;
    m_nTarget = -1;
    if (CWnd::GetCapture() == this)
        ReleaseCapture();
    InvalidateFrame(nTo);
    if (bDrop && nTo >= 0 && nTo != nFrom)
    {
        CString from, to;
        GetDlgItemText(static_cast<int>(kSlotEdits[nFrom]), from);
        GetDlgItemText(static_cast<int>(kSlotEdits[nTo]), to);
        // Without the flag OnSlotChanged would run while m_order is still the old one and write
        // the swapped texts into the wrong answers.
        m_bWriting = true;
        SetDlgItemText(static_cast<int>(kSlotEdits[nFrom]), to);
        SetDlgItemText(static_cast<int>(kSlotEdits[nTo]), from);
        m_bWriting = false;
        // The order moves with the texts, so each answer keeps its question: dragging slot 0 onto
        // slot 2 turns {1, 2, 3, 4} into {3, 2, 1, 4}. The joins stay where they are.
        std::swap(m_order[static_cast<size_t>(nFrom)], m_order[static_cast<size_t>(nTo)]);
        Recompose();
        for (int s = 0; s < kSlots; ++s)
            InvalidateFrame(s);
    }
    UpdateWindow();
}

CFormatDialog::CFormatDialog(CWnd* pParent) : CDialog(IDD_FORMAT, pParent) {}

BOOL CFormatDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (auto* pKinds = static_cast<CComboBox*>(GetDlgItem(IDC_FORMAT_NUMBER_KIND)))
    {
        for (const CString& kind : HeadingNumberKinds())
            pKinds->AddString(kind);
        // The position in the box is used as the kind number, so the items must stay in the order
        // of HeadingNumberKinds.
        pKinds->SetCurSel(m_nKind);
    }
    SetDlgItemText(IDC_FORMAT_LEVEL, LevelName(m_nLevel));
    if (auto* pText = static_cast<CEdit*>(GetDlgItem(IDC_FORMAT_TEXT)))
    {
        // One byte less than the record's field, which leaves room for the closing zero.
        pText->LimitText(static_cast<int>(sizeof(HeadingFormat::Format)) - 1);
        pText->SetWindowText(m_strFormat);
    }
    AfxSubclassDlgItem(&m_indent, IDC_FORMAT_INDENT, this);
    m_indent.SetValue(m_nIndent);
    return TRUE;
}

void CFormatDialog::OnOK()
{
    GetDlgItemText(IDC_FORMAT_TEXT, m_strFormat);
    if (auto* pKinds = static_cast<CComboBox*>(GetDlgItem(IDC_FORMAT_NUMBER_KIND)))
        m_nKind = pKinds->GetCurSel();
    m_nIndent = m_indent.GetValue();
    CDialog::OnOK();
}

namespace
{

// Column 2 shows only the kind's name; the number itself is kept as item data. A number outside
// the list shows an empty name but is not lost.
void WriteHeadingRow(CListCtrl& list, int nRow, const char* pszFormat, int nKind, int nIndent)
{
    const std::vector<CString> kinds = HeadingNumberKinds();
    list.SetItemText(nRow, 1, pszFormat);
    list.SetItemText(nRow, 2, nKind >= 0 && nKind < static_cast<int>(kinds.size()) ? kinds[nKind].GetString() : "");
    list.SetItemText(nRow, 3, Formatted("%d", nIndent));
    list.SetItemData(nRow, static_cast<DWORD_PTR>(static_cast<LONG_PTR>(nKind)));
}

} // namespace

void FillHeadingFormatList(CListCtrl& list, const HeadingFormat* pFormats)
{
    list.SetExtendedStyle(list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    // Names and widths in pixels, in turn.
    CStringTokenizer columns(IDS_HEADING_COLUMNS, "\n");
    // Two pieces make one column: pieces 0 and 1 give column 0, pieces 2 and 3 column 1. A single
    // piece left at the end, as after a final line break, is passed over.
    for (int i = 0; i + 1 < columns.GetCount(); i += 2)
    {
        const CString name = columns.GetAt(i);
        list.InsertColumn(i / 2, name, LVCFMT_LEFT, std::atoi(columns.GetAt(i + 1)));
    }
    for (int i = 0; i < HeadingLevelCount; ++i)
    {
        const HeadingFormat& f = pFormats[i];
        list.InsertItem(i, LevelName(i + 1));
        // The text may fill all its bytes without an end.
        WriteHeadingRow(list, i, CString(f.Format, static_cast<int>(strnlen(f.Format, sizeof f.Format))).GetString(),
                        static_cast<int>(f.Type), static_cast<int>(f.Indent));
    }
}

bool EditHeadingFormatRow(CListCtrl& list, CWnd* pParent)
{
    POSITION pos = list.GetFirstSelectedItemPosition();
    if (pos == nullptr)
        return false;
    const int nRow = list.GetNextSelectedItem(pos);
    CFormatDialog dlg(pParent);
    dlg.m_nLevel = nRow + 1;
    dlg.m_strFormat = list.GetItemText(nRow, 1);
    // The cast through LONG_PTR mirrors WriteHeadingRow, so a kind of -1 comes back as -1.
    dlg.m_nKind = static_cast<int>(static_cast<LONG_PTR>(list.GetItemData(nRow)));
    dlg.m_nIndent = std::atoi(list.GetItemText(nRow, 3).GetString());
    // On Cancel the row is left as it was, since the dialog worked on copies.
    if (dlg.DoModal() != IDOK)
        return false;
    WriteHeadingRow(list, nRow, dlg.m_strFormat.GetString(), dlg.m_nKind, dlg.m_nIndent);
    return true;
}

bool StoreHeadingFormatList(const CListCtrl& list, HeadingFormat* pFormats)
{
    bool bChanged = false;
    for (int i = 0; i < HeadingLevelCount && i < list.GetItemCount(); ++i)
    {
        HeadingFormat& f = pFormats[i];
        const CString text = list.GetItemText(i, 1);
        const LONG nKind = static_cast<LONG>(static_cast<LONG_PTR>(list.GetItemData(i)));
        const LONG nIndent = std::atoi(list.GetItemText(i, 3).GetString());
        // Comparing stops at the field's size, so a stored text that fills it without an end
        // counts as equal while unedited and is not shortened.
        if (std::strncmp(f.Format, text.GetString(), sizeof f.Format) != 0)
        {
            // Clearing first leaves zeros behind a shorter text, and copying one byte less than
            // the size keeps the last byte zero.
            std::memset(f.Format, 0, sizeof f.Format);
            std::strncpy(f.Format, text.GetString(), sizeof f.Format - 1);
            bChanged = true;
        }
        if (f.Type != nKind || f.Indent != nIndent)
        {
            f.Type = nKind;
            f.Indent = nIndent;
            bChanged = true;
        }
    }
    return bChanged;
}

CHeadingFormatDialog::CHeadingFormatDialog(HeadingFormat* pFormats, CWnd* pParent)
    : CDialog(IDD_HEADING_FORMAT, pParent), m_pFormats(pFormats)
{
}

BEGIN_COMMAND_MAP(CHeadingFormatDialog, CDialog)
ON_NOTIFY(NM_CLICK, IDC_HEADING_LIST, &CHeadingFormatDialog::OnClickList),
    ON_NOTIFY(NM_DBLCLK, IDC_HEADING_LIST, &CHeadingFormatDialog::OnDblClkList),
    ON_BN_CLICKED(IDC_HEADING_CHANGE, &CHeadingFormatDialog::OnChange),
    END_COMMAND_MAP()

        BOOL CHeadingFormatDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (auto* pList = static_cast<CListCtrl*>(GetDlgItem(IDC_HEADING_LIST)))
        FillHeadingFormatList(*pList, m_pFormats);
    return TRUE;
}

void CHeadingFormatDialog::OnClickList(NMHDR*, LRESULT* pResult)
{
    auto* pList = static_cast<CListCtrl*>(GetDlgItem(IDC_HEADING_LIST));
    // The button follows the selection, as a click beside the rows can clear it.
    if (CWnd* pButton = GetDlgItem(IDC_HEADING_CHANGE))
        pButton->EnableWindow(pList->GetSelectedCount() > 0);
    *pResult = 0;
}

void CHeadingFormatDialog::OnDblClkList(NMHDR*, LRESULT* pResult)
{
    // With no row selected EditHeadingFormatRow returns without opening its dialog.
    OnChange();
    *pResult = 0;
}

void CHeadingFormatDialog::OnChange()
{
    // Changes only the list; the caller's formats stay as they are until OK.
    EditHeadingFormatRow(*static_cast<CListCtrl*>(GetDlgItem(IDC_HEADING_LIST)), this);
}

void CHeadingFormatDialog::OnOK()
{
    // Stored before the base class closes the dialog, while the list can still be read. m_bChanged
    // tells the caller whether a record really differs.
    m_bChanged = StoreHeadingFormatList(*static_cast<CListCtrl*>(GetDlgItem(IDC_HEADING_LIST)), m_pFormats);
    CDialog::OnOK();
}
