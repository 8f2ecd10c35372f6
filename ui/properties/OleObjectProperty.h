// COleObjectProperty (595, "OLEオブジェクト"): whether an embedded object is
// shown as its content or as its icon. Nothing here runs other programs'
// objects, so an object can be shown only as a picture its program cached
// in its storage: the page offers the aspects it holds a picture of, and OK
// gives the element that picture and stores the aspect in item and element.
// The object's storage is never changed.
#pragma once

#include "ui/properties/OlvoObjectPropertyPage.h"

#include "document/PresentationCache.h"
#include "framework/win/Wnd.h"

#include <vector>

class COlvoCntrItem;
class COlvoObject;

// Paints a cached picture as the page previews the icon: at the page's
// scale, its top at the window's top, centred across.
class COlePicturePreview : public CWnd
{
public:
    const CachedPresentation* m_pPicture = nullptr;

protected:
    void OnPaint() override;
};

class COleObjectProperty : public COlvoObjectPropertyPage
{
    DECLARE_DYNAMIC(COleObjectProperty)
public:
    COleObjectProperty(COlvoObject* pElement, COlvoCntrItem* pItem);
    ~COleObjectProperty() override;

    BOOL OnInitDialog() override;
    void OnOK() override;

    // The pictures the object cached, read at the start.
    const std::vector<CachedPresentation>& GetCache() const { return m_cache; }

    // Gives the element the cached picture of the aspect and stores the
    // aspect in item and element; false, nothing changed, when the object
    // holds no picture of that aspect this program can draw.
    static bool ApplyAspect(COlvoObject& element, COlvoCntrItem& item, const std::vector<CachedPresentation>& cache,
                            DWORD dwAspect);

    DECLARE_COMMAND_MAP()

protected:
    void OnAspect();

private:
    DWORD ChosenAspect() const;

    COlvoObject* m_pElement;
    COlvoCntrItem* m_pItem;
    std::vector<CachedPresentation> m_cache;
    COlePicturePreview m_preview;
};
