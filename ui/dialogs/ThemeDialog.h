// CThemeDialog: the step name and the text of a theme frame. OK and the two
// page-name buttons store both into the element, refit it, add a new step
// name to the program's list, and end with their own code; the caller names
// the page after the step name (IDC_THEME_STEP_TO_PAGE) or the theme
// (IDC_THEME_TEXT_TO_PAGE). Cancel stores nothing.
#pragma once

#include "framework/win/Dialog.h"
#include "ui/controls/ImeEdit.h"

class COlvoObject;

class CThemeDialog : public CDialog
{
public:
    // What the controls take: bytes, as the element's step name field holds
    // 31 of them and a theme is at most 255.
    static constexpr int kStepNameLimit = 32;
    static constexpr int kThemeLimit = 255;

    CThemeDialog(COlvoObject& element, CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;

    // Adds the step name to the program's list unless it is there already,
    // compared byte for byte; an empty name and a full list add nothing.
    // True when it was added.
    static bool RememberStepName(const CString& strName);

protected:
    void OnStepToPage();
    void OnThemeToPage();

    DECLARE_COMMAND_MAP()

private:
    // Stores the controls into the element, then ends with nResult.
    void StoreAndEnd(int nResult);

    COlvoObject& m_element;
    CImeComboBox m_stepName;
    CImeEdit m_theme;
};
