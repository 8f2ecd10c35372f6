// CObjectSize (837): the "位置と大きさ" page: the position and size of the
// selected elements in pixels, millimetres, tenths of an inch or points
// (the unit is kept while the program runs). Values are held in tenths of a
// pixel at 100 percent; what is typed is rounded to whole pixels.
#pragma once

#include "ui/controls/NumericEdit.h"
#include "ui/properties/OlvoObjectPropertyPage.h"

class COlvoObject;

class CObjectSize : public COlvoObjectPropertyPage
{
    DECLARE_DYNAMIC(CObjectSize)
public:
    // x or y differing between the elements; width or height not applying.
    static constexpr int kUnset = -32760;
    enum Unit
    {
        Pixel,
        Millimeter,
        TenthInch,
        Point
    };

    explicit CObjectSize(COlvoObject* pList);
    ~CObjectSize() override;

    BOOL OnInitDialog() override;
    void OnOK() override;

    // Tenths of a pixel into tenths of the unit, and back (not rounded).
    static int ToUnit(int nTenths, int nUnit);
    static int FromUnit(int nUnitTenths, int nUnit);
    // "%d.%d" of a value in tenths; a negative one keeps its sign.
    static CString FormatTenths(int nTenths);
    // The unit the page opens with.
    static int GetHeldUnit();

    // The working values in tenths of a pixel.
    int m_x = kUnset, m_y = kUnset, m_nWidth = 0, m_nHeight = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void ShowValues();
    void OnUnit(UINT nID);
    void OnEdit(UINT nID);
    void OnEditX();
    void OnEditY();
    void OnEditWidth();
    void OnEditHeight();

    DECLARE_COMMAND_MAP()

private:
    COlvoObject* m_pList;
    // The values as the page opened: only what differs from them is the
    // page's to write, so another page's change to the same elements stands.
    int m_xShown = kUnset, m_yShown = kUnset, m_nWidthShown = 0, m_nHeightShown = 0;
    bool m_bShowing = false;
    CNumericEdit m_editX, m_editY, m_editWidth, m_editHeight;
};
