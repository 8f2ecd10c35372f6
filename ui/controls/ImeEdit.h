// The edit and combo box that switch the input method on while they have
// the focus, and leave it as they found it when the focus goes:
// - CImeComboBox opens it, and closes it again if it was closed before;
// - CImeEdit does the same and asks for full-width roman-kana conversion
//   with phrase prediction (the conversion mode is not given back);
// - CImeNativeEdit opens it in native mode (sentence mode none) and gives
//   back the open status and both modes it found.
// A window without an input context leaves the input method alone.
#pragma once

#include "framework/win/ComboBox.h"
#include "framework/win/Edit.h"

class CImeNativeEdit : public CEdit
{
    DECLARE_DYNAMIC(CImeNativeEdit)
public:
    CImeNativeEdit();
    ~CImeNativeEdit() override;

    void OnSetFocus(CWnd* pOldWnd) override;
    void OnKillFocus(CWnd* pNewWnd) override;

private:
    BOOL m_bWasOpen = FALSE;
    DWORD m_dwConversion = 0;
    DWORD m_dwSentence = 0;
};

class CImeComboBox : public CComboBox
{
    DECLARE_DYNAMIC(CImeComboBox)
public:
    CImeComboBox();
    ~CImeComboBox() override;

    void OnSetFocus(CWnd* pOldWnd) override;
    void OnKillFocus(CWnd* pNewWnd) override;

private:
    BOOL m_bWasOpen = FALSE;
};

class CImeEdit : public CEdit
{
    DECLARE_DYNAMIC(CImeEdit)
public:
    CImeEdit();
    ~CImeEdit() override;

    void OnSetFocus(CWnd* pOldWnd) override;
    void OnKillFocus(CWnd* pNewWnd) override;

private:
    BOOL m_bWasOpen = FALSE;
};
