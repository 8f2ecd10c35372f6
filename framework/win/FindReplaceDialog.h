// CFindReplaceDialog: the modeless find and replace dialogs. The owner
// hears of Find Next, Replace, Replace All and of the dialog's end through
// the registered message FINDMSGSTRING (WM_FINDREPLACE holds its number),
// with the FINDREPLACE record as lParam; GetNotifier gives the dialog back.
// Made with new; after the ending notification the object deletes itself,
// as on the platform.
#pragma once

#include "framework/core/String.h"
#include "framework/core/Types.h"

class CWnd;
class QDialog;

constexpr const char* FINDMSGSTRING = "commdlg_FindReplace";

constexpr DWORD FR_DOWN = 0x00000001;
constexpr DWORD FR_WHOLEWORD = 0x00000002;
constexpr DWORD FR_MATCHCASE = 0x00000004;
constexpr DWORD FR_FINDNEXT = 0x00000008;
constexpr DWORD FR_REPLACE = 0x00000010;
constexpr DWORD FR_REPLACEALL = 0x00000020;
constexpr DWORD FR_DIALOGTERM = 0x00000040;
constexpr DWORD FR_NOUPDOWN = 0x00000400;
constexpr DWORD FR_NOMATCHCASE = 0x00000800;
constexpr DWORD FR_NOWHOLEWORD = 0x00001000;
constexpr DWORD FR_HIDEUPDOWN = 0x00004000;
constexpr DWORD FR_HIDEMATCHCASE = 0x00008000;
constexpr DWORD FR_HIDEWHOLEWORD = 0x00010000;

struct FINDREPLACE
{
    DWORD lStructSize;
    CWnd* hwndOwner;
    DWORD Flags;
    LPSTR lpstrFindWhat;
    LPSTR lpstrReplaceWith;
    WORD wFindWhatLen;
    WORD wReplaceWithLen;
    LPARAM lCustData;
};

// The registered message's number.
UINT AfxFindReplaceMessage();

class CFindReplaceDialog
{
public:
    CFindReplaceDialog();
    virtual ~CFindReplaceDialog();
    CFindReplaceDialog(const CFindReplaceDialog&) = delete;
    CFindReplaceDialog& operator=(const CFindReplaceDialog&) = delete;

    FINDREPLACE m_fr;

    // Shows the dialog (find only, or find and replace) owned by the
    // parent, centred over it.
    BOOL Create(BOOL bFindDialogOnly, LPCSTR lpszFindWhat, LPCSTR lpszReplaceWith = nullptr, DWORD dwFlags = FR_DOWN,
                CWnd* pParentWnd = nullptr);
    static CFindReplaceDialog* GetNotifier(LPARAM lParam);

    CString GetFindString() const { return m_fr.lpstrFindWhat; }
    CString GetReplaceString() const { return m_fr.lpstrReplaceWith; }
    BOOL SearchDown() const { return (m_fr.Flags & FR_DOWN) != 0; }
    BOOL FindNext() const { return (m_fr.Flags & FR_FINDNEXT) != 0; }
    BOOL MatchCase() const { return (m_fr.Flags & FR_MATCHCASE) != 0; }
    BOOL MatchWholeWord() const { return (m_fr.Flags & FR_WHOLEWORD) != 0; }
    BOOL ReplaceCurrent() const { return (m_fr.Flags & FR_REPLACE) != 0; }
    BOOL ReplaceAll() const { return (m_fr.Flags & FR_REPLACEALL) != 0; }
    BOOL IsTerminating() const { return (m_fr.Flags & FR_DIALOGTERM) != 0; }

    // The dialog's window while it shows.
    QDialog* GetQtDialog() const { return m_pDialog; }
    // Ends the dialog as its Cancel does.
    BOOL DestroyWindow();
    // The owner goes away: it hears nothing more.
    void ReleaseOwner() { m_pOwner = nullptr; }

protected:
    // The object goes with its window.
    virtual void PostNcDestroy();

private:
    void Notify(DWORD dwFlag);
    void ReadControls();

    QDialog* m_pDialog = nullptr;
    CWnd* m_pOwner = nullptr;
    bool m_bFindOnly = true;
    char m_szFindWhat[128] = {};
    char m_szReplaceWith[128] = {};
};
