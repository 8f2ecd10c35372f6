// CMetafileConfig (948): the element sheet's "図版" page of metafile
// pictures: tiling, scale in percent of the trimmed picture (measured across
// a quarter turn), rotation by quarter turns, and trimming in pixels.
#pragma once

#include "ui/properties/OlvoObjectPropertyPage.h"
#include "ui/properties/PictureConfig.h"

#include <vector>

class COlvoObject;

class CMetafileConfig : public COlvoObjectPropertyPage
{
public:
    explicit CMetafileConfig(COlvoObject* pList);
    ~CMetafileConfig() override;

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    void OnOK() override;

    COlvoObject* GetSinglePicture() const { return m_pSingle; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;

    void OnTile();
    void OnTrimHorz();
    void OnTrimVert();

    DECLARE_COMMAND_MAP()

private:
    std::vector<COlvoObject*> Pictures() const { return CPictureEdits::Pictures(m_pList); }
    void UpdateScaleWidth();
    void UpdateScaleHeight();
    void UpdateTrimRanges();

    COlvoObject* m_pList;
    COlvoObject* m_pSingle = nullptr;
    CSize m_natural{0, 0};
    CPictureEdits m_edits;
    bool m_bLoading = false;
};

// The body's size as the unturned picture lies: width and height swapped for
// a quarter or three-quarter turn.
CSize UnturnedBodySize(COlvoObject& element);
