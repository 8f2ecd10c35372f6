// CDateComboBox: a combo box that shows a date as text and drops a month
// calendar instead of a list. Typed text is read back into a date (a text
// without a year is in the current year; a text that is no date gives the
// current date and time). A picked day tells the parent CBN_EDITCHANGE
// (posted).
#pragma once

#include "framework/core/DateTime.h"
#include "framework/win/ComboBox.h"
#include "ui/controls/CalendarPopup.h"

class CDateComboBox : public CComboBox
{
public:
    CDateComboBox();
    ~CDateComboBox() override;

    void SetDate(const COleDateTime& date);
    const COleDateTime& GetDate() const { return m_date; }
    CCalendarPopup& GetPopup() { return m_popup; }

    // With a format the text is FormatDate's; without one "%d/%d/%d" of
    // year, month and day, or "%d/%d" without the year.
    CString m_strFormat;
    int m_nFormatOption = -1;
    bool m_bWithoutYear = false;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnDestroy() override;

private:
    void ParseTyped();

    COleDateTime m_date;
    CCalendarPopup m_popup;
};
