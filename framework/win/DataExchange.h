// Dialog data exchange: DoDataExchange moves values between a dialog's
// controls and its members through the DDX routines, and checks them with
// the DDV routines, in one direction per pass (m_bSaveAndValidate: from the
// controls). A value that cannot be read or is out of range shows the
// framework's message (FrameworkStrings: "enter an integer", "enter a
// number between %1 and %2", "enter no more than %1 characters", ...),
// puts the focus on the control and fails the exchange (Fail throws the
// framework's user exception, which UpdateData catches and answers FALSE).
//
// Kept from the platform: numbers are read as the C library's %d, %u, %ld,
// %lu and %lf read them, with nothing but spaces after the number; a DDV
// routine checks the value of the DDX routine just before it; DDX_Radio's
// id is the first radio button of a WS_GROUP group and its value the index
// of the checked button, or -1; DDV_MaxChars limits the edit as well.
#pragma once

#include "framework/core/String.h"
#include "framework/core/Types.h"

class CWnd;
class CDialog;

class CDataExchange
{
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate);

    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;

    // The control of an id, remembered for the DDV routine that follows; a
    // missing control fails the exchange (without a message).
    CWnd* PrepareCtrl(int nIDC);
    CWnd* PrepareEditCtrl(int nIDC);
    // Focuses the last prepared control and throws the user exception.
    [[noreturn]] void Fail();

    CWnd* m_pLastCtrl = nullptr;
    bool m_bEditLastControl = false;
};

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
void DDX_Text(CDataExchange* pDX, int nIDC, int& value);
// Also DWORD's, which is the same type here.
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value);
void DDX_Text(CDataExchange* pDX, int nIDC, long& value);
void DDX_Text(CDataExchange* pDX, int nIDC, double& value);
void DDX_Check(CDataExchange* pDX, int nIDC, int& value);
// Makes rControl the dialog's control nIDC (AfxSubclassDlgItem) the first
// time; a control that cannot be taken over fails the exchange.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value);
// The selected item's index of a combo box or list box (-1: none).
void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index);
void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index);
// A combo box's text: loading selects the first item that starts with the
// value (the Exact forms: equals it), else puts the value into the edit
// part; saving reads the edit part, or a drop-down list's selected item.
void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value);
void DDX_CBStringExact(CDataExchange* pDX, int nIDC, CString& value);
// A list box's selected text: loading selects the item as above (none when
// nothing matches); saving reads the selected item's text, empty for none.
void DDX_LBString(CDataExchange* pDX, int nIDC, CString& value);
void DDX_LBStringExact(CDataExchange* pDX, int nIDC, CString& value);
// A scroll bar control's position.
void DDX_Scroll(CDataExchange* pDX, int nIDC, int& value);
// A date and time picker's time (DTM_GETSYSTEMTIME / DTM_SETSYSTEMTIME): a
// picker without a time (DTS_SHOWNONE cleared) saves a null date, or
// CTime 0, and a null or invalid date clears it; a time the picker refuses
// (out of its range) leaves it as it was, as on the platform.
void DDX_DateTimeCtrl(CDataExchange* pDX, int nIDC, class COleDateTime& value);
void DDX_DateTimeCtrl(CDataExchange* pDX, int nIDC, class CTime& value);

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal);
void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal);
void DDV_MinMaxDouble(CDataExchange* pDX, double const& value, double minVal, double maxVal);
void DDV_MaxChars(CDataExchange* pDX, CString const& value, int nChars);
