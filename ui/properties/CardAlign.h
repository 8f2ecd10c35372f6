// CCardAlign (288): the "カードテキスト" page of plain cards: the text
// alignment, the fewest characters per line and lines a card shows, and
// how it grows with its text, with a sample card. Made without a list (the
// preferences sheet), it edits the defaults for new cards instead: the
// profile's card counts and expansion and the default style's alignment.
#pragma once

#include "framework/win/Static.h"
#include "ui/controls/NumericEdit.h"
#include "ui/properties/TextAlignPage.h"

class CCardAlign;
class COlvoObject;

// The sample area: its page paints it.
class CCardSampleArea : public CStatic
{
public:
    explicit CCardSampleArea(CCardAlign& page) : m_page(page) {}

protected:
    QWidget* CreateWidget(QWidget* pParentWidget) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;

private:
    CCardAlign& m_page;
};

class CCardAlign : public CTextAlignPage
{
    DECLARE_DYNAMIC(CCardAlign)
public:
    // A count differing between the selected cards.
    static constexpr int kMixedCount = -999;

    // pList: the first element of the sheet's list; null for the defaults.
    explicit CCardAlign(COlvoObject* pList);
    ~CCardAlign() override;

    BOOL OnInitDialog() override;
    BOOL OnKillActive() override;
    void OnOK() override;

    // Gives one card the page's values.
    void ApplyToCard(COlvoObject& card);
    // Paints the sample into pDC, whose origin is the sample area's corner.
    void DrawSample(CDC* pDC);

    int GetLines() const { return m_nLines; }
    int GetChars() const { return m_nChars; }
    int GetExpand() const { return m_nExpand; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void UpdateSample() override;

    void ShowTotal();
    void OnLines();
    void OnChars();
    void OnCount(int& nValue, CNumericEdit& edit);
    void OnExpand(UINT nID);

    DECLARE_COMMAND_MAP()

private:
    COlvoObject* m_pList;
    COlvoObject* m_pSingle = nullptr;
    int m_nLines = 4;
    int m_nChars = 20;
    int m_nExpand = 0;
    // Any control worked: OK writes only then, so an untouched page leaves
    // the cards' counts and Modified bits alone.
    bool m_bTouched = false;
    bool m_bShowing = false;
    CNumericEdit m_lines;
    CNumericEdit m_chars;
    CCardSampleArea m_cardSample;
};
