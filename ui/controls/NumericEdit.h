// CNumericEdit: an edit for whole or fixed-point numbers with a spin button
// of its own. The value is the text read as a number scaled by the divisor
// (with divisor 10, "1.5" is 15); the spin steps whole displayed units.
// Typed characters are filtered: digits, and "+", "-" and "." where allowed;
// the full-width digits, point, plus and minus that the input method types
// count as their single-byte forms; anything else beeps.
//
// The parent hears EN_CHANGE for edits of the text and, posted, once for
// each step of the spin.
#pragma once

#include "framework/win/Edit.h"
#include "framework/win/SpinButton.h"

#include <memory>

class QObject;

// whole × divisor + the fraction: the fraction is read as the digits it has,
// and digits finer than the divisor's scale are dropped (with divisor 10,
// "1.25" is 12). A leading sign applies to both parts; reading stops at the
// first character that does not fit.
int ParseScaledNumber(const char* pszText, int nDivisor);

class CNumericEdit : public CEdit
{
public:
    CNumericEdit();
    ~CNumericEdit() override;

    void SetRange(int nLower, int nUpper);
    void GetRange(int& nLower, int& nUpper) const;
    // The spin's range as the up-down control packs it (upper in the low
    // word, lower in the high word).
    DWORD GetPackedRange() const;
    void SetValue(int nValue);
    int GetValue() const;
    bool IsValueInRange() const;
    void SetDivisor(int nDivisor);
    int GetDivisor() const { return m_nDivisor; }
    void AllowSign(bool bAllow);
    bool IsSignAllowed() const { return m_bSign; }
    bool IsPointAllowed() const { return m_bPoint; }
    CSpinButtonCtrl& GetSpin() { return m_spin; }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
    void OnContextMenu(CWnd* pWnd, CPoint pos) override;

    // The input method's composed text, as characters typed one by one.
    void TypeComposed(const CString& strBytes);

private:
    void OnCharByte(BYTE ch);
    void OnSingleChar(BYTE ch);
    void InsertChar(char ch);
    void SyncSpinFromText();
    void UpdateTextLimit();
    static int ReadInteger(const CString& text);

    CSpinButtonCtrl m_spin;
    int m_nDivisor = 1;
    bool m_bSign = false;
    bool m_bPoint = false;
    BYTE m_nLead = 0;
    int m_nLower = 0;
    int m_nUpper = 100;
    std::unique_ptr<QObject> m_pImeFilter;
};
