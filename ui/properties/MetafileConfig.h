// CMetafileConfig (948): the element sheet's "図版" page of metafile
// pictures: tiling, scale in percent of the trimmed picture (measured across
// a quarter turn), rotation by quarter turns, and trimming in pixels.
#pragma once

#include "ui/properties/OlvoObjectPropertyPage.h"
#include "ui/properties/PictureConfig.h"

#include <vector>

class COlvoObject;

class CMetafileConfig : public CPicturePageBase
{
public:
    explicit CMetafileConfig(COlvoObject* pList);
    ~CMetafileConfig() override;

    BOOL OnInitDialog() override;
    void OnOK() override;

    DECLARE_COMMAND_MAP()

private:
    void UpdateScaleWidth() override;
    void UpdateScaleHeight() override;
    void UpdateTrimRanges() override;
};

// The body's size as the unturned picture lies: width and height swapped for
// a quarter or three-quarter turn.
CSize UnturnedBodySize(COlvoObject& element);
