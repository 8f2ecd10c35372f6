// The note dialogs: CDataInfoDialog (458 "注記") edits the texts of a note's
// shown items, on rows cloned at run time from its two template rows and
// numbered by the shown items; CDataInfoCustomizeDialog (459) edits the
// names, shown flags and input line counts of the eight items;
// CDataInfoItemDialog (461) edits one default item of new notes.
// 458 and 459 switch the input method on while they are open and close it
// again afterwards when it was closed. Every spin button steps by one.
#pragma once

#include "framework/win/Dialog.h"
#include "framework/win/Edit.h"
#include "framework/win/Static.h"

#include <memory>

class COlvoObject;

constexpr int kDataInfoItemCount = 8;
constexpr int kDataInfoMinLines = 1;
constexpr int kDataInfoMaxLines = 4;

// The items of one note as the dialogs work on them; lines are 0 to 3.
struct DataInfoItems
{
    char shown[kDataInfoItemCount] = {};
    CString names[kDataInfoItemCount];
    CString texts[kDataInfoItemCount];
    int lines[kDataInfoItemCount] = {};

    void Read(COlvoObject& note);
    void Write(COlvoObject& note) const;
};

// Opens the input method for the dialog's life when it was closed.
class CInputMethodOpener
{
public:
    void Open(CWnd* pWnd);
    void Restore(CWnd* pWnd);

private:
    bool m_bOpened = false;
};

// A spin button's press moves its value by one, whatever step it asked for:
// true, with the answer set, when the dialog's OnNotify has dealt with it.
bool StepSpinByOne(CWnd* pDlg, LPARAM lParam, LRESULT* pResult);

class CDataInfoDialog : public CDialog
{
public:
    explicit CDataInfoDialog(COlvoObject& note, CWnd* pParent = nullptr);
    ~CDataInfoDialog() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnDestroy() override;

    // Places the rows of the shown items and sizes the dialog.
    void LayoutItems();

    // For tests: the row of item i (label and edit), null when none.
    CEdit* GetItemEdit(int i) const { return m_rows[i].pEdit.get(); }
    CStatic* GetItemLabel(int i) const { return m_rows[i].pLabel.get(); }
    const DataInfoItems& GetItems() const { return m_items; }

protected:
    void OnCustomize();

    DECLARE_COMMAND_MAP()

private:
    struct Row
    {
        std::unique_ptr<CStatic> pLabel;
        std::unique_ptr<CEdit> pEdit;
        int nLines = 0; // the edit's current form
    };
    void TakeTexts();
    // Makes the row's edit again when its form (single or several lines) changes.
    void ShapeEdit(int i, int nLines);

    COlvoObject& m_note;
    DataInfoItems m_items;
    Row m_rows[kDataInfoItemCount];
    CInputMethodOpener m_ime;
    // Measured from the template.
    int m_nFirstTop = 0;
    int m_nGap = 0;
    int m_nLabelHeight = 0;
    int m_nEditClientHeight = 0;
    int m_nEditBorder = 0;
    int m_nLineHeight = 0;
    CRect m_rcLabel;
    CRect m_rcEdit;
    DWORD m_dwLabelStyle = 0;
    DWORD m_dwLabelExStyle = 0;
    DWORD m_dwEditStyle = 0;
    DWORD m_dwEditExStyle = 0;
};

class CDataInfoCustomizeDialog : public CDialog
{
public:
    // Works on the three arrays given (lines 0 to 3).
    CDataInfoCustomizeDialog(char* pShown, CString* pNames, int* pLines, CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnDestroy() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

protected:
    void OnStandard();

    DECLARE_COMMAND_MAP()

private:
    char* m_pShown;
    CString* m_pNames;
    int* m_pLines;
    CInputMethodOpener m_ime;
};

class CDataInfoItemDialog : public CDialog
{
public:
    explicit CDataInfoItemDialog(CWnd* pParent = nullptr);

    CString m_strName;
    int m_nKind = 0;
    CString m_strLines = "1";

    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

// 40599 when the text is not a count of 1 to 4; the count otherwise.
bool ParseDataInfoLines(const CString& strText, int& nLines);
