// CTextAlignPage: the "テキスト" page that edits a text's horizontal and
// vertical alignment, with a sample of the dialog's font aligned as chosen.
// The style sheet uses it as it is; the element alignment pages derive from
// it and add their own controls.
//
// CDirectionButton: a push button whose caption is drawn rotated for a text
// direction code, in the vertical face ("@" before the face name) for the
// vertical codes.
#pragma once

#include "framework/gdi/GdiObject.h"
#include "framework/win/Button.h"
#include "ui/properties/OlvoObjectPropertyPage.h"
#include "ui/properties/StyleSampleStatic.h"

#include <memory>

class CTextAlignPage : public COlvoObjectPropertyPage
{
    DECLARE_DYNAMIC(CTextAlignPage)
public:
    explicit CTextAlignPage(UINT nIDTemplate, UINT nIDCaption = 0);
    ~CTextAlignPage() override;

    // The block OK writes (null: none).
    void SetStyleBlock(StyleData* pStyle) { m_pStyle = pStyle; }
    // Each 0 to 3, or -1 for mixed (no radio checked, nothing written).
    void SetAlignment(int nHorz, int nVert);
    int GetAlignHorz() const { return m_nAlignHorz; }
    int GetAlignVert() const { return m_nAlignVert; }
    // Locked: the vertical radios are disabled and the vertical value is
    // neither taken from a style nor written back.
    void SetVertLocked(bool bLocked) { m_bVertLocked = bLocked; }
    // The direction code the sample is drawn in; negative: none.
    void SetDirection(int nDirection) { m_nDirection = nDirection; }

    bool IsChanged() const { return m_bChanged; }
    bool IsReset() const { return m_bReset; }

    BOOL OnInitDialog() override;
    void OnOK() override;
    bool CanResetToStyle() override;
    void ResetToStyle(StyleEntry* pEntry) override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    virtual void UpdateControls();
    virtual void UpdateSample();

    void OnHorz(UINT nID);
    void OnVert(UINT nID);

    DECLARE_COMMAND_MAP()

    int m_nAlignHorz = 0;
    int m_nAlignVert = 0;
    int m_nDirection = 0;
    bool m_bVertLocked = false;
    bool m_bInitialized = false;
    bool m_bChanged = false;
    bool m_bReset = false;
    CStyleSampleStatic m_sample;
};

class CDirectionButton : public CButton
{
    DECLARE_DYNAMIC(CDirectionButton)
public:
    CDirectionButton();
    ~CDirectionButton() override;

    // Takes the button's present font, turned and faced for the code, and
    // repaints at once; the same code again does nothing.
    void SetDirection(int nDirection);
    int GetDirection() const { return m_nDirection; }

    // Where a caption of extent szCaption starts, drawn from the current
    // position with the escapement, to stand centred in rcClient.
    static CPoint CaptionOrigin(int nEscapement, const CRect& rcClient, CSize szCaption);

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

private:
    int m_nDirection = 0;
    // The font set on the button, kept while the button uses it.
    std::unique_ptr<CFont> m_pFont;
};
