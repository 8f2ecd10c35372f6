// CGradientDialog: two or three fill colours, the direction and the centre
// of a gradient fill, with a preview of the selected element. The caller
// reads the results after IDOK and applies them; a value the selection did
// not share stays mixed unless the user set it.
#pragma once

#include "framework/gdi/GdiObject.h"
#include "framework/win/Button.h"
#include "framework/win/Dialog.h"
#include "ui/controls/ColorButton.h"

#include <array>
#include <climits>
#include <memory>

class COlvoObject;
class CGradientDialog;

// The preview: the dialog draws the gradient into it off the screen.
class CGradientPreview : public CWnd
{
public:
    explicit CGradientPreview(CGradientDialog& dialog) : m_dialog(dialog) {}

    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;

private:
    CGradientDialog& m_dialog;
};

class CGradientDialog : public CDialog
{
public:
    static constexpr int kMixed = -1;
    static constexpr COLORREF kNoColor = CLR_NONE;
    static constexpr int kMixedPos = INT_MIN;
    static constexpr int kPosLimit = 50;
    static constexpr int kPosStep = 5;
    // Directions.
    static constexpr int kTopToBottom = 0;
    static constexpr int kLeftToRight = 1;
    static constexpr int kFromCentre = 2;

    // pHead: the page's element list, whose selected elements give the
    // values; null for a fresh gradient.
    explicit CGradientDialog(COlvoObject* pHead, CWnd* pParent = nullptr);
    ~CGradientDialog() override;

    // 2 or 3, or kMixed.
    int m_nColorCount = 2;
    // kNoColor: mixed, or not set.
    std::array<COLORREF, 3> m_colors{};
    int m_nDirection = kTopToBottom;
    // Percent from the middle, kMixedPos when mixed.
    int m_nPosX = 0;
    int m_nPosY = 0;

    bool IsPlainShape() const { return m_bPlainShape; }
    // The working centre the arrow buttons move.
    int GetWorkX() const { return m_nWorkX; }
    int GetWorkY() const { return m_nWorkY; }

    BOOL OnInitDialog() override;
    void OnOK() override;

    // Draws the preview into the rectangle of pDC.
    void DrawPreview(CDC* pDC, const CRect& rcClient);

protected:
    void OnTwoColors();
    void OnThreeColors();
    void OnColor12();
    void OnColor3();
    void OnTopToBottom();
    void OnLeftToRight();
    void OnFromCentre();
    void OnUp() { Move(0, -kPosStep); }
    void OnDown() { Move(0, kPosStep); }
    void OnLeft() { Move(-kPosStep, 0); }
    void OnRight() { Move(kPosStep, 0); }

    DECLARE_COMMAND_MAP()

private:
    void TakeValues(const COlvoObject& element, bool bFirst);
    void ApplyTo(COlvoObject& element) const;
    void EnableVertical(bool bEnable);
    void EnableHorizontal(bool bEnable);
    void Move(int dx, int dy);
    bool Checked(int nID) const;
    int CheckedCount() const;
    int CheckedDirection() const;
    void SetArrowImage(int nID, UINT nIcon, CBitmap& bitmap);
    void Repaint();

    COlvoObject* m_pHead;
    // The one selected element, or null.
    COlvoObject* m_pSource = nullptr;
    std::unique_ptr<COlvoObject> m_pRectangle;
    bool m_bPlainShape = true;
    int m_nWorkX = 0;
    int m_nWorkY = 0;
    std::array<CColorButton, 3> m_buttons;
    CGradientPreview m_preview;
    std::array<CBitmap, 4> m_arrows;
};
