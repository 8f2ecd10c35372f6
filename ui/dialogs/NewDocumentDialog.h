// CNewDocumentDialog: the template menu (619, "新規作成") over an INI-style
// menu file such as "Template.dat". Each menu is a column of large icon
// buttons with a name and a description beside each; an item inserts a
// template, starts a new theme, opens another menu file or a sub-menu, and
// Back walks out again. Its end codes:
//
//   IDOK (1)  a template: GetTemplatePath, GetToolBox, GetPartsPalette;
//   6         "Story";
//   32998     "Create" (the affinity-diagram wizard's command);
//   33514     "GanttChart" (the Gantt chart wizard's command);
//   IDCANCEL  nothing.
//
// Paths in the file are taken in the program folder's "Templates".
#pragma once

#include "framework/core/String.h"
#include "framework/gdi/GdiObject.h"
#include "framework/win/Dialog.h"

#include <memory>
#include <vector>

class CButton;
class CStatic;

class CNewDocumentDialog : public CDialog
{
public:
    static constexpr int kEndStory = 6;
    static constexpr int kEndCreate = 32998;
    static constexpr int kEndGanttChart = 33514;

    // Control numbers made at run time for item i.
    static constexpr UINT kItemButtonBase = 0x4000;
    static constexpr UINT kItemTitleBase = 0x8000;
    static constexpr UINT kItemDescriptionBase = 0x2000;
    // Items a menu shows at most; later ones are left out.
    static constexpr int kMaxItems = 64;

    explicit CNewDocumentDialog(const char* pszMenuFile, CWnd* pParent = nullptr);
    ~CNewDocumentDialog() override;

    const CString& GetTemplatePath() const { return m_strTemplatePath; }
    const CString& GetToolBox() const { return m_strToolBox; }
    const CString& GetPartsPalette() const { return m_strPartsPalette; }
    // The menu file read now: another one while a linked file is shown.
    const CString& GetMenuFile() const { return m_strPath; }
    int GetItemCount() const { return m_nItems; }

    // A key of the menu file read now, at most 255 bytes, empty when absent.
    CString GetProfileString(const char* pszSection, const char* pszKey) const;
    // Lays out the menu on top of the navigation stack.
    void BuildMenu();

    // As the user clicks item nIndex's button, or Back.
    void ChooseItem(int nIndex);
    virtual void OnBack();

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

protected:
    // The item whose button is the default once a menu is built.
    virtual int DefaultItemIndex() const;
    // The item a "Default"-style name means ("Item" and a number from 1, or
    // the item's section name), -1 for none.
    int FindItem(const CString& strName) const;
    CString ItemSection(int nIndex) const;
    // One of the program's messages 40340-40342, with the information icon.
    static void Inform(UINT nID);
    static constexpr UINT kMsgTemplateMissing = 40340;

    void TakeMetrics();
    // Grows the dialog by the item area and moves Back, Cancel and the line
    // below it; centred over the parent.
    void GrowForContent();
    void LayOutMenuItems();
    void DestroyMenuControls();
    // Back and Cancel as plain buttons, then the whole dialog redrawn.
    void FinishPage();
    // Hides the dialog, lets the main window repaint, and ends.
    void EndWith(int nCode);

    CString m_strPath;
    CString m_strTemplatePath;
    CString m_strToolBox;
    CString m_strPartsPalette;
    CString m_strTemplatesFolder;
    int m_nEndCode = 0;

    int m_nTextHeight = 0;
    int m_nIconHeight = 0;
    int m_nRowSize = 0;
    int m_nContentHeight = 0;
    CFont m_fontBold;

    // "Menu", then per level: the item's section, for a linked file the
    // marked path of the file left, the caption, the section shown.
    std::vector<CString> m_stack;
    int m_nItems = 0;
    std::vector<std::unique_ptr<CButton>> m_itemButtons;
    std::vector<std::unique_ptr<CStatic>> m_itemTitles;
    std::vector<std::unique_ptr<CStatic>> m_itemDescriptions;
    std::vector<HBITMAP> m_itemBitmaps;
    // The item a Back returned from, until the next menu is built.
    CString m_strLeftItem;
};

// The folder "Templates" of the program folder, where the menu and wizard
// files' names are taken.
CString GetWizardTemplatesFolder();
// The file in the folder; a "\" in the name counts as a folder separator.
CString JoinWizardPath(const char* pszFolder, const char* pszName);
