// CDateBox: a date shown as text with a spin button whose steps are days or
// hours, counted in a Gantt chart's working days or hours when the box has
// a chart. The parent hears EN_CHANGE (sent) when the spin moves the date,
// and WM_NOTIFY code 16 when Escape is pressed while the box lives.
#pragma once

#include "framework/core/DateTime.h"
#include "framework/gdi/GdiObject.h"
#include "framework/win/SpinButton.h"
#include "framework/win/Static.h"
#include "framework/win/Wnd.h"
#include "ui/controls/DateSteps.h"
#include "ui/controls/InPlaceEditor.h"

#include <memory>

class COlvoObject;
class CFontContext;
class QObject;

class CDateBox : public CWnd
{
    DECLARE_DYNAMIC(CDateBox)

public:
    CDateBox();
    ~CDateBox() override;

    // A box that edits the element's date in place (control id -1): on a
    // cell of a Gantt chart the chart's calendar counts the steps. The
    // date goes into the element 500 ms after the spin is let go.
    using CWnd::Create;
    BOOL Create(const RECT& rect, CWnd* pParent, COlvoObject* pElement);
    // A box in place of a dialog's placeholder control.
    BOOL CreateAsEdit(const RECT& rect, CWnd* pParent, UINT nID);
    COlvoObject* GetElement() const { return m_pElement; }

    void SetCalendar(const COlvoObject* pChart);
    const COlvoObject* GetCalendar() const { return m_rule.pChart; }
    void SetHourUnit(int nValue);
    int GetHourUnit() const { return m_rule.bHours ? 1 : 0; }
    void SetDate(const COleDateTime& date);
    const COleDateTime& GetDate() const { return m_date; }
    void SetRange(const COleDateTime& first, const COleDateTime& last);
    void SetColors(CFont* pFont, COLORREF clrText, int nBackground);
    int GetBackground() const { return m_nBackground; }
    bool IsChanged() const { return m_bChanged; }
    // The text shown now.
    CString GetShownText() const;
    CSpinButtonCtrl& GetSpin() { return m_spin; }

    // The date format and option handed to FormatDate (none: the default).
    const char* m_pszFormat = nullptr;
    int m_nFormatOption = -1;

    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnKillFocus(CWnd* pNewWnd) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Escape pressed anywhere while the box is the hook's target.
    void EscapePressed();
    // Tab (bShift: Shift+Tab) while the box edits an element in place and
    // has the focus: editing moves to the element's next (previous) field.
    // False when it cannot, and the key gets its default handling.
    bool TabPressed(bool bShift);

private:
    void ShowDate();
    // Writes the date into the edited element when it differs.
    void CommitToElement();
    COLORREF BackColor() const;
    COLORREF TextColor() const;

    DateStepRule m_rule;
    COlvoObject* m_pElement = nullptr;
    COleDateTime m_date;
    COleDateTime m_first;
    COleDateTime m_last;
    CFont* m_pFont = nullptr;
    COLORREF m_clrText = 0;
    bool m_bOwnColors = false;
    int m_nBackground = -1;
    CBrush m_brush;
    CBrush m_ctlBrush;
    bool m_bChanged = false;
    bool m_bCommitPending = false;
    CStatic m_static;
    CSpinButtonCtrl m_spin;
    std::unique_ptr<QObject> m_pHook;
};
