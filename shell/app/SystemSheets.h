// The two sheets of program-wide settings and their own pages.
// CSystemProperty ("システム設定") edits how the program works: general
// behaviour, the start-up screen, the work area, the step names (and the
// pages of other folders that join it); CSystemPreference ("初期設定") edits
// what new documents start with: the diagram page form, its header and
// footer, the document view's heading formats and the card defaults.
// Each page takes the program-wide values when it opens and writes them
// back on OK; they reach the profile at exit. Neither sheet has Apply, and
// a page that was never shown stores nothing.
#pragma once

#include "framework/win/ComboBox.h"
#include "framework/win/ListBox.h"
#include "framework/win/ListCtrl.h"
#include "framework/win/PropertyPage.h"
#include "framework/win/Slider.h"
#include "model/settings/ProgramSettings.h"
#include "ui/controls/ColorComboBox.h"
#include "ui/controls/NumericEdit.h"
#include "ui/properties/OlvoPropertySheet.h"

#include <memory>
#include <vector>

// "一般" (491): automatic save, undo, the zoom's right button, scrolling and
// the program's switches.
class CSystemConfig : public CPropertyPage
{
public:
    // bWizardScript: the new-document wizard's script was found at start-up;
    // without it the wizard's switch is disabled and kept as it is.
    explicit CSystemConfig(bool bWizardScript);

    static constexpr int kMinInterval = 1;
    static constexpr int kMaxInterval = 60;
    static constexpr int kMinUndo = 1;
    static constexpr int kMaxUndo = 999;

    BOOL OnInitDialog() override;
    BOOL OnKillActive() override;
    void OnOK() override;

private:
    bool m_bWizardScript;
    CNumericEdit m_interval;
    CNumericEdit m_undo;
    CSliderCtrl m_scrollSpeed;
};

// "初期画面" (783): what the program shows when it starts.
class CInitialScreen : public CPropertyPage
{
public:
    CInitialScreen();

    BOOL OnInitDialog() override;
    void OnOK() override;
};

// "作業領域" (443): the margins round diagrams and documents, the grid of
// new diagrams and the zoom new windows open with.
class CWorkSpace : public CPropertyPage
{
public:
    CWorkSpace();

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

protected:
    void OnGridChoice();
    void OnUnitChanged();

    DECLARE_COMMAND_MAP()

private:
    // Pixels show the five step buttons, the other units the step field.
    void ShowStepControls();

    CNumericEdit m_diagramHorz;
    CNumericEdit m_diagramVert;
    CNumericEdit m_documentHorz;
    CNumericEdit m_documentVert;
    CNumericEdit m_step;
    CComboBox m_unit;
    CColorComboBox m_color;
    int m_nStepValue = 1;
};

// "ステップ名" (549): the list of step names the theme dialog offers.
class CStepName : public CPropertyPage
{
public:
    CStepName();

    // Names are held to what an element keeps of them, at whole characters.
    static constexpr int kNameLimit = 31;

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    void OnTextChanged();
    void OnSelChange();
    void OnAdd();
    void OnModify();
    void OnDelete();
    void OnUp();
    void OnDown();

    DECLARE_COMMAND_MAP()

private:
    // The edit's text cut to the limit.
    CString TypedName() const;
    // The buttons for a selected entry.
    void EnableForSelection(int nSel);
    void EnableAll(bool bEnable);
    void Move(int nBy);

    CListBox m_list;
};

// "文書見出し" (521): the ten heading formats of the document view.
class CInitDocumentFormat : public CPropertyPage
{
public:
    CInitDocumentFormat();

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    void OnClickList(NMHDR* pNMHDR, LRESULT* pResult);
    void OnDblClkList(NMHDR* pNMHDR, LRESULT* pResult);
    void OnChange();

    DECLARE_COMMAND_MAP()

private:
    CListCtrl m_list;
};

// "システム設定".
class CSystemProperty : public COlvoPropertySheet
{
public:
    // bEmbedded: started for embedding, which leaves out the general,
    // start-up and work-area pages.
    CSystemProperty(bool bEmbedded, bool bWizardScript, CWnd* pParentWnd = nullptr);
    ~CSystemProperty() override;

private:
    std::vector<std::unique_ptr<CPropertyPage>> m_pages;
};

// "初期設定".
class CSystemPreference : public COlvoPropertySheet
{
public:
    // bEmbedded leaves out the pages of the diagram's page form and the
    // heading formats.
    explicit CSystemPreference(bool bEmbedded, CWnd* pParentWnd = nullptr);
    ~CSystemPreference() override;

private:
    std::vector<std::unique_ptr<CPropertyPage>> m_pages;
};
