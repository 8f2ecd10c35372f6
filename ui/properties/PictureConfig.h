// CPictureConfig (410): the element sheet's "図版" page of picture frames:
// tiling, scale in percent of the trimmed picture, mirroring, trimming in
// pixels, GIF animation, and a single bitmap picture's transparent colour
// (CTransparencyDialog). The colour chosen there is written with the rest on
// the sheet's OK, so Cancel keeps the element as it was.
//
// The scale and trim arithmetic the metafile page shares: a picture keeps at
// least one pixel each way, whatever a damaged record or a typed trim says,
// so no scale divides by zero and no element is sized to nothing.
#pragma once

#include "framework/gdi/GdiObject.h"
#include "ui/controls/NumericEdit.h"
#include "ui/properties/OlvoObjectPropertyPage.h"

#include <optional>
#include <vector>

class CDataExchange;
class COlvoObject;

constexpr int kMinScalePercent = 1;
constexpr int kMaxScalePercent = 999;
// The trim range of several pictures, each clamped to its own size on OK.
constexpr int kMaxSharedTrim = 0x4000;

// The part of a natural extent the two trims leave: at least 1.
int TrimmedExtent(int nNatural, int nTrimA, int nTrimB);
// nBody in percent of the trimmed extent (MulDiv); -1 for a picture of
// unknown size.
int ScalePercent(int nBody, int nNatural, int nTrimA, int nTrimB);
// The extent a percent of the trimmed picture gives: at least 1.
int ScaledExtent(int nNatural, int nTrimA, int nTrimB, int nPercent);
// Sizes the body to w x h; an axis kept stays exactly as the record has
// it (sizing and measuring a body do not round-trip to the pixel).
void ResizePictureBody(COlvoObject& element, int w, int h, bool bKeepWidth, bool bKeepHeight);
// The name static 1748 shows for an image Type; empty for another.
CString PictureTypeName(int nType);
// Trims no side below 0 and no pair beyond the picture less one pixel; the
// later side of a pair gives way. An axis of unknown size is left alone.
RECT ClampTrim(RECT trim, CSize natural);
// The highest trim of a side opposite nOther: one pixel stays.
int TrimLimit(int nNatural, int nOther);

// The element sheet's picture pages' edits: scales and trims, empty when
// mixed, read back as nothing when empty.
class CPictureEdits
{
public:
    CNumericEdit m_trimBottom;
    CNumericEdit m_trimTop;
    CNumericEdit m_trimRight;
    CNumericEdit m_trimLeft;
    CNumericEdit m_scaleHeight;
    CNumericEdit m_scaleWidth;

    static std::optional<int> Read(const CNumericEdit& edit);
    static void Show(CNumericEdit& edit, int nValue);
    // The four trims' edits, each empty one keeping the side of current.
    RECT ReadTrim(const RECT& current) const;
    // Binds the edits to the page's controls, once.
    void Exchange(CDataExchange* pDX);
    // The selected elements of the list that hold a picture.
    static std::vector<COlvoObject*> Pictures(COlvoObject* pList);
};

// What both picture pages share: the list, the one selected picture and
// its natural size, the edits, and keeping the scales in step with the trims.
class CPicturePageBase : public COlvoObjectPropertyPage
{
public:
    BOOL OnSetActive() override;

    // The one selected picture; null with several.
    COlvoObject* GetSinglePicture() const { return m_pSingle; }

protected:
    CPicturePageBase(UINT nIDTemplate, COlvoObject* pList) : COlvoObjectPropertyPage(nIDTemplate), m_pList(pList) {}

    void DoDataExchange(CDataExchange* pDX) override;

    void OnTile();
    void OnTrimHorz();
    void OnTrimVert();

    std::vector<COlvoObject*> Pictures() const { return CPictureEdits::Pictures(m_pList); }
    // The percents of the single picture from its body and the trims shown.
    virtual void UpdateScaleWidth() = 0;
    virtual void UpdateScaleHeight() = 0;
    virtual void UpdateTrimRanges() = 0;

    COlvoObject* m_pList;
    COlvoObject* m_pSingle = nullptr;
    CSize m_natural{0, 0};
    CPictureEdits m_edits;
    bool m_bLoading = false;
};

class CPictureConfig : public CPicturePageBase
{
public:
    explicit CPictureConfig(COlvoObject* pList);
    ~CPictureConfig() override;

    BOOL OnInitDialog() override;
    void OnOK() override;

    // The transparent colour the sheet's OK will write, when one was chosen.
    std::optional<DWORD> GetChosenTransparency() const { return m_transparent; }

protected:
    void OnTransparency();

    DECLARE_COMMAND_MAP()

private:
    void UpdateScaleWidth() override;
    void UpdateScaleHeight() override;
    void UpdateTrimRanges() override;
    // The picture at its natural size for the transparency dialog.
    bool MakePictureBitmap();

    CBitmap m_bitmap;
    std::optional<DWORD> m_transparent;
};
