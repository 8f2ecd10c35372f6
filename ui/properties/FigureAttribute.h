// CFigureAttribute: the "属性" page of both sheets: which point of the
// element snaps to the grid, and whether it is hidden in document mode. In
// the style sheet it edits the style being edited (SetStyleBlock).
//
// CFigureTextAlign: the element sheet's "テキスト" page of figures: the
// alignment page with vertical writing.
#pragma once

#include "ui/properties/OlvoObjectPropertyPage.h"
#include "ui/properties/TextAlignPage.h"

class COlvoObject;

class CFigureAttribute : public COlvoObjectPropertyPage
{
public:
    explicit CFigureAttribute(COlvoObject* pList);
    ~CFigureAttribute() override;

    void SetStyleBlock(StyleData* pStyle) { m_pStyle = pStyle; }

    BOOL OnInitDialog() override;
    void OnOK() override;
    bool CanResetToStyle() override { return true; }
    void ResetToStyle(StyleEntry* pEntry) override;

    int GetSnapMode() const { return m_nSnap; }
    int GetHideState() const { return m_nHide; }

protected:
    void OnSnap(UINT nID);
    void OnHide();

    DECLARE_COMMAND_MAP()

private:
    void UpdateControls();

    COlvoObject* m_pList;
    int m_nSnap = 0;
    int m_nHide = 0;
    bool m_bChanged = false;
    bool m_bInitialized = false;
    bool m_bNamedStyle = false;
};

class CFigureTextAlign : public CTextAlignPage
{
public:
    explicit CFigureTextAlign(COlvoObject* pList);
    ~CFigureTextAlign() override;

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    void UpdateControls() override;
    void OnVertical();

    DECLARE_COMMAND_MAP()

private:
    COlvoObject* m_pList;
    COlvoObject* m_pSingle = nullptr;
};
