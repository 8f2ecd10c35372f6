// CFigureProperty: the "プロパティ" sheet of the selected elements. It
// chooses its pages from the selection (FigurePageChoice.h), makes each
// through the factory its page registered (a kind nobody registered is left
// out), and adds a style row under the tabs: the document's named styles,
// preset to the style the selection shares, and a button that resets the
// active page to the chosen style. With Ctrl held as it opens it loads the
// record-description library and shows the record page from then on.
#pragma once

#include "framework/os/Library.h"
#include "framework/win/Button.h"
#include "framework/win/ComboBoxEx.h"
#include "framework/win/ImageList.h"
#include "framework/win/Static.h"
#include "ui/properties/OlvoPropertySheet.h"

#include <memory>
#include <vector>

class COlvoObject;
class COlvoObjectPropertyPage;
class CStyleTable;

constexpr UINT IDC_STYLE_LIST = 1180;
constexpr UINT IDC_STYLE_RESET = 1185;
constexpr UINT IDS_FIGURE_PROPERTY = 40008;
constexpr UINT IDS_STYLE_ROW_LABEL = 40113;
constexpr UINT IDS_STYLE_RESET = 40114;
constexpr UINT IDB_STYLE_KINDS = 390;

class CFigureProperty : public COlvoPropertySheet
{
    DECLARE_DYNAMIC(CFigureProperty)
public:
    // pList: the head of the list whose selected members the pages edit.
    CFigureProperty(COlvoObject* pList, CStyleTable* pStyles, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    ~CFigureProperty() override;

    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    CComboBoxEx& GetStyleList() { return m_styleList; }
    CButton& GetResetButton() { return m_resetButton; }

    // The record-description library: where it is looked for (an absolute
    // path in the program's folder) and its handle, null until loaded.
    static CString GetRecordLibraryPath();
    static HMODULE GetRecordLibrary();

protected:
    void OnSelChangeStyle();
    void OnResetToStyle();
    // Enabled exactly when the active page can reset and a style is chosen.
    void UpdateResetButton();
    COlvoObjectPropertyPage* GetActiveObjectPage() const;

    COlvoObject* m_pList;
    CStyleTable* m_pStyles;
    bool m_bInitialized = false;
    std::vector<std::unique_ptr<COlvoObjectPropertyPage>> m_ownedPages;
    CStatic m_label;
    CComboBoxEx m_styleList;
    CButton m_resetButton;
    CImageList m_styleImages;

    DECLARE_COMMAND_MAP()
};
