// The heading dialogs: the heading assistant, which leads the user through
// the questions of the affinity method and composes an island's heading from
// the answers; the heading format dialog, which lists a page's ten heading
// levels; and the format dialog, which changes one level.
#pragma once

#include "framework/gdi/GdiObject.h"
#include "framework/win/Dialog.h"
#include "framework/win/ListCtrl.h"
#include "model/settings/ProgramSettings.h"
#include "ui/controls/NumericEdit.h"

#include <array>
#include <vector>

class CHeadingAssistDialog;

// A slot's label: an etched frame round the slot with the slot's number in a
// patterned band above it, framed while it is the target of a drag. The
// mouse passes through it to the dialog, which runs the drag.
class CSlotLabel : public CWnd
{
public:
    CSlotLabel(CHeadingAssistDialog& dialog, int nSlot) : m_dialog(dialog), m_nSlot(nSlot) {}

    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;

private:
    CHeadingAssistDialog& m_dialog;
    int m_nSlot;
};

class CHeadingAssistDialog : public CDialog
{
    friend class CSlotLabel;

public:
    static constexpr int kSlots = 4;

    explicit CHeadingAssistDialog(CWnd* pParent = nullptr);

    // One text shown as it is.
    void SetSource(const CString& strText);
    // Card texts, shown without their control characters, one card a line.
    void SetSource(const std::vector<CString>& cards);

    // The composed heading, after OK.
    CString m_strResult;
    // For each slot, the question (1 to 4) whose answer it shows.
    std::array<int, kSlots> m_order{1, 2, 3, 4};

    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnCaptureChanged(CWnd* pWnd) override;

    // Where slot s's number is painted and dragged from, in client
    // coordinates.
    CRect LabelBand(int nSlot) const;

protected:
    void OnAnswerChanged(UINT nID);
    void OnSlotChanged(UINT nID);
    void OnJoinChanged();
    DECLARE_COMMAND_MAP()

private:
    CString Compose() const;
    void Recompose();
    CRect LabelRect(int nSlot) const;
    CRect SlotRect(int nSlot) const;
    // The slot whose label band holds the point; -1 for none.
    int BandAt(CPoint point) const;
    // The slot whose label (band or slot) holds the point; -1 for none.
    int LabelAt(CPoint point) const;
    void EndDrag(bool bDrop);
    void InvalidateFrame(int nSlot);

    CString m_strSource;
    std::vector<CString> m_cards;
    bool m_bCards = false;
    CBrush m_pattern;
    std::array<CSlotLabel, kSlots> m_labels{CSlotLabel(*this, 0), CSlotLabel(*this, 1), CSlotLabel(*this, 2),
                                            CSlotLabel(*this, 3)};
    HCURSOR m_hOver = nullptr;
    HCURSOR m_hDrag = nullptr;
    int m_nDragged = -1;
    int m_nTarget = -1;
    // Text set by the dialog itself tells nothing back.
    bool m_bWriting = true;
};

// One level's format: in and out.
class CFormatDialog : public CDialog
{
public:
    explicit CFormatDialog(CWnd* pParent = nullptr);

    int m_nLevel = 1;
    CString m_strFormat;
    int m_nKind = 0;
    int m_nIndent = 0;

    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    CNumericEdit m_indent;
};

// The ten heading levels in a report list, which the heading format dialog
// and the initial settings' heading page share: the columns and one row per
// level (its number kind as the row's item data).
void FillHeadingFormatList(CListCtrl& list, const HeadingFormat* pFormats);
// Edits the first selected row in the format dialog; true when OK changed it.
bool EditHeadingFormatRow(CListCtrl& list, CWnd* pParent);
// Writes the rows back, row n into level n; true when a level changed.
bool StoreHeadingFormatList(const CListCtrl& list, HeadingFormat* pFormats);

class CHeadingFormatDialog : public CDialog
{
public:
    // OK writes the ten levels back into pFormats.
    explicit CHeadingFormatDialog(HeadingFormat* pFormats, CWnd* pParent = nullptr);

    // Whether OK changed a level: the command marks the document modified.
    bool IsChanged() const { return m_bChanged; }

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    void OnClickList(NMHDR* pNMHDR, LRESULT* pResult);
    void OnDblClkList(NMHDR* pNMHDR, LRESULT* pResult);
    void OnChange();
    DECLARE_COMMAND_MAP()

private:
    HeadingFormat* m_pFormats;
    bool m_bChanged = false;
};

// The names of the number kinds, the empty last one included.
std::vector<CString> HeadingNumberKinds();
