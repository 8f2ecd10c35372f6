// The font boxes of the format bar and the font page: CFontNameComboBox
// lists the installed faces (owner-drawn, an icon by font type before each
// name), CFontSizeComboBox the point sizes.
//
// Both are drop-down combo boxes the user also types into. When the user has
// typed and the box is then asked for its dropped state (as Enter in a dialog
// or on a bar asks), it first tells its parent CBN_SELCHANGE, so that a typed
// face or size counts as a choice; a selection change ends that.
#pragma once

#include "framework/gdi/GdiDefs.h"
#include "framework/win/ComboBox.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

class CDC;
class CImageList;

// The typed-text rule both boxes share.
class CTypedChoiceComboBox : public CComboBox
{
    DECLARE_DYNAMIC(CTypedChoiceComboBox)
public:
    bool IsEdited() const { return m_bEdited; }

    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    bool m_bEdited = false;
};

// Font types as the enumeration reports them.
constexpr int kRasterFontType = 1;
constexpr int kDeviceFontType = 2;
constexpr int kTrueTypeFontType = 4;

// One face as the enumeration hands it over.
struct CFontFaceEntry
{
    CString strFace;
    BYTE nCharSet = 0;
    int nFontType = kTrueTypeFontType;
};

// One entry of the face list: the text shown, the face and its character set.
struct CFontFaceItem
{
    CString strText;
    CString strFace;
    BYTE nCharSet = 0;
    int nFontType = kTrueTypeFontType;
};

struct CFontListRules
{
    bool bFarEastOnly = false;
    bool bOneItemPerFace = true;
    bool bSkipVertical = true;
    bool bPrinter = false;
};

// The face list for the enumerated faces, in the order the entries are made:
// no "System", "Terminal" or "Small Fonts", no Macintosh character set, no
// raster face but on a printer, no vertical ("@") face when asked; a face met
// again in another character set keeps one entry (a Far-East set wins), or,
// without bOneItemPerFace, every entry of it is named "face (character set)".
std::vector<CFontFaceItem> ListFontFaces(const std::vector<CFontFaceEntry>& faces, const CFontListRules& rules);

class CFontNameComboBox : public CTypedChoiceComboBox
{
    DECLARE_DYNAMIC(CFontNameComboBox)
public:
    // Style bits a dialog template gives the box its rules with.
    static constexpr DWORD kStyleFarEastOnly = 0x1000;
    static constexpr DWORD kStyleAllItems = 0x2000;
    static constexpr DWORD kStyleKeepVertical = 0x4000;
    static constexpr int kMaxFaceBytes = LF_FACESIZE - 1;

    // What an item holds.
    struct Record
    {
        CString strText;
        CString strFace;
        CString strSample;
        LOGFONT lf{};
        BYTE nCharSet = 0;
        int nFontType = kTrueTypeFontType;
        int cxSample = 0;
    };

    CFontNameComboBox();
    ~CFontNameComboBox() override;

    // Refills the list by the rules, enumerating on the context (null: one
    // of the box's own, a memory context of the screen). A LOGFONT limits
    // the enumeration to its character set and face.
    void Fill(BOOL bFarEastOnly, BOOL bOneItemPerFace, BOOL bSkipVertical, CDC* pDC, const LOGFONT* pLogFont);
    // Fills by the rules the box has (from its style) unless filled already,
    // keeping the text shown. A box fills itself when its list is first
    // asked for or dropped, not when it is made: enumerating every installed
    // face would hold up the window that shows it.
    void FillIfEmpty();
    // The icons by font type; widens the dropped list to hold them.
    void SetImageList(CImageList* pImageList, BOOL bOwned);
    CImageList* GetImageList() const { return m_pImageList; }
    // Selects the item of the face, named plainly or with its character set;
    // -1 when the face is empty (nothing is selected then) or not listed
    // (the selection stays).
    int SelectFaceName(const LOGFONT& lf);
    // The font of the item, or (nIndex -1) of the typed text; false when
    // there is no text or no such font.
    BOOL GetSelectedLogFont(int nIndex, LOGFONT* pLogFont);
    const Record* GetRecord(int nIndex) const;
    int GetWidestItem() const { return m_nWidest; }

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnDestroy() override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;

private:
    void Initialise();
    void AddRecord(const CFontFaceItem& item, CDC* pScreen);
    int FixedWidth() const;
    void WidenDroppedList();
    void DropImageList();

    std::vector<std::unique_ptr<Record>> m_records;
    CFontListRules m_rules;
    CImageList* m_pImageList = nullptr;
    bool m_bOwnImageList = false;
    int m_nWidest = 0;
    bool m_bInitialised = false;
    bool m_bFilled = false;
    bool m_bFilling = false;
};

// The point sizes offered for a face that scales.
inline constexpr int kStandardFontSizes[] = {6, 8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

// The texts of a raster face's heights (cell height less internal leading,
// in pixels at nLogPixelsY): whole points, or "%d.5" for odd half points,
// each once, in the order given.
std::vector<CString> RasterSizeTexts(const std::vector<int>& heights, int nLogPixelsY);

class CFontSizeComboBox : public CTypedChoiceComboBox
{
    DECLARE_DYNAMIC(CFontSizeComboBox)
public:
    CFontSizeComboBox();
    ~CFontSizeComboBox() override;

    // The automatic entry's text ("自動"), and its item data.
    static CString AutoText();
    static constexpr DWORD_PTR kAutoData = 0;

    // Refills the list for the face (null: the standard sizes), the
    // automatic entry first when asked. Item data: the size in points.
    void FillSizes(const LOGFONT* pLogFont, BOOL bAutomatic, CDC* pDC);
};
