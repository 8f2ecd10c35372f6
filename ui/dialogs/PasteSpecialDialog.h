// COlePasteSpecialDialog: the paste-special choice over the clipboard. It
// lists the formats the caller offers that the clipboard holds now, each
// under the caller's name, and returns the one chosen, whether it is to be
// linked and whether it is to show as an icon.
//
// Where this differs: nothing here offers a link source or runs another
// program's object, so "リンク貼り付け(&L)" and "アイコンで表示(&D)" stay
// disabled and a choice is always a plain paste.
#pragma once

#include "framework/core/String.h"
#include "framework/win/Dialog.h"

#include <vector>

class COlePasteSpecialDialog : public CDialog
{
public:
    enum : UINT
    {
        IDC_PS_SOURCE = 100,
        IDC_PS_PASTE = 101,
        IDC_PS_LINK = 102,
        IDC_PS_FORMATS = 103,
        IDC_PS_AS_ICON = 104,
        IDC_PS_RESULT = 105,
    };
    // The framework's names of two formats: "Rich Text Format" and CF_TEXT.
    static constexpr UINT IDS_RTF_FORMAT = 61590;
    static constexpr UINT IDS_TEXT_FORMAT = 61591;

    explicit COlePasteSpecialDialog(CWnd* pParent = nullptr);

    // Offers a format under a name (code page 932), listed in this order
    // when the clipboard holds it.
    void AddFormat(UINT cfFormat, const CString& strName);
    // The pictures: a DIB, a bitmap, a metafile and an enhanced metafile.
    void AddStandardFormats();
    // Whether the clipboard holds one of the offered formats.
    bool HasOfferedFormat() const;

    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    // After OK: the chosen format (0 for none), and the two choices.
    UINT GetSelectedFormat() const { return m_nSelected; }
    bool IsLink() const { return false; }
    bool IsAsIcon() const { return false; }

private:
    struct Offer
    {
        UINT cf;
        CString name;
    };
    std::vector<Offer> m_offers;
    std::vector<UINT> m_listed;
    UINT m_nSelected = 0;
    void ShowResult();
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};
