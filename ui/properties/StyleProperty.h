// CStyleProperty: the "スタイル" sheet that edits one style of the style
// dialog's list. A name row above the tabs shows a named style's name, or
// takes a new style's name (OK waits for one, and refuses a name another
// style of the list holds). The Apply button becomes "コピー ▼": pressed, it
// drops a menu of the list's styles, and the chosen style's attributes of
// the active page's kind go into that page.
//
// The name classes choose the sheet's configuration page: text styles the
// frame page, ripple styles the ripple page, line styles the line page, all
// other names (a new style's empty one too) the figure page.
#pragma once

#include "framework/gdi/GdiObject.h"
#include "framework/win/Edit.h"
#include "framework/win/Static.h"
#include "ui/properties/OlvoPropertySheet.h"
#include "ui/properties/TextAlignPage.h"

#include <array>
#include <memory>
#include <vector>

class CTextStyleDialog;

bool IsTextStyleName(const char* pszName);
// "第%d段階" for 0 to 15.
bool IsStageStyleName(const char* pszName);
bool IsRippleStyleName(const char* pszName);
bool IsLineStyleName(const char* pszName);
// None of the other three (text before ripple before line).
bool IsFigureStyleName(const char* pszName);

class CStyleProperty : public COlvoPropertySheet
{
    DECLARE_DYNAMIC(CStyleProperty)
public:
    // The configuration pages by name class, in the sheet's order.
    enum ConfigKind
    {
        ConfigText,
        ConfigFigure,
        ConfigRipple,
        ConfigLine,
        ConfigKindCount
    };
    static ConfigKind ConfigKindOf(const char* pszName);

    explicit CStyleProperty(CTextStyleDialog* pDialog, UINT iSelectPage = 0);
    ~CStyleProperty() override;

    // The style edited: cleared at construction, set by the caller before
    // the sheet runs; OK leaves the result here.
    StyleEntry m_entry;
    // The dialog's list item the style came from (-1: a new style), which
    // the name check passes over.
    int m_nEditedItem = -1;

    CTextAlignPage& GetTextAlignPage() { return m_textAlignPage; }
    class CFontPage* GetFontPage() const { return m_pFontPage; }

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnTimer(UINT_PTR nIDEvent) override;

    // Drops the style menu under the copy button and passes the chosen
    // style to the active page.
    void OpenCopyMenu();

private:
    // A page the sheet owns, added in the sheet's order.
    void AddOwnedPage(std::unique_ptr<COlvoObjectPropertyPage> pPage);
    void KeepConfigPage(ConfigKind kind);
    void AddNameRow();
    void MakeCopyButton();
    void OnNameChange();
    bool RefuseTakenName();

    CTextStyleDialog* m_pDialog;
    class CFontPage* m_pFontPage = nullptr;
    class CConfigPage* m_pFramePage = nullptr;
    class CFigureConfigPage* m_pFigurePage = nullptr;
    class CInfluenceConfigPage* m_pRipplePage = nullptr;
    class CLineConfigPage* m_pLinePage = nullptr;
    class CFigureAttribute* m_pAttributePage = nullptr;
    std::vector<std::unique_ptr<COlvoObjectPropertyPage>> m_ownedPages;
    CTextAlignPage m_textAlignPage;
    // Added when those pages exist; the sheet keeps the one of its name's class.
    std::array<COlvoObjectPropertyPage*, ConfigKindCount> m_configPages{};
    CStatic m_nameLabel;
    CStatic m_nameText;
    CEdit m_nameEdit;
    CFont m_boldFont;
    CString m_strOpenedName;
};
