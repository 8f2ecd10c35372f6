// CTemplateEditDialog: the base of the page template editor's edit dialogs.
// They show the controls of a page's property page (its dialog template)
// with a name row added on top and OK and Cancel added at the right. The
// caller gives the name (empty for a new template) and reads it back after
// IDOK; OK stays disabled while the name is empty.
#pragma once

#include "framework/win/Button.h"
#include "framework/win/Dialog.h"
#include "framework/win/Static.h"
#include "ui/controls/ImeEdit.h"

#include <span>

class CTemplateEditDialog : public CDialog
{
public:
    CTemplateEditDialog(UINT nIDTemplate, CWnd* pParent);
    ~CTemplateEditDialog() override;

    CString m_strName;

    // Makes the name row and the buttons; derived dialogs call it first.
    BOOL OnInitDialog() override;
    // Reads the name back and closes with IDOK.
    void OnOK() override;

protected:
    void OnNameChanged();
    // Puts the texts (UTF-8) into the list of the combo box nID.
    void FillList(int nID, std::span<const char* const> texts);
    // The size of OK and Cancel in pixels.
    CSize GetButtonSize() const { return m_buttonSize; }

    DECLARE_COMMAND_MAP()

private:
    CStatic m_label;
    CImeEdit m_name;
    CButton m_ok;
    CButton m_cancel;
    CSize m_buttonSize;
};
