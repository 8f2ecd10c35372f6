// CPartsPaletteSettingDialog (599): the list of palettes. Palettes are added,
// edited (dialog 601), deleted and moved here; OK writes the whole of
// "Parts.cfg" anew in one replace, and a failure to write is told with the
// old file kept and the dialog left open.
#pragma once

#include "framework/win/Dialog.h"
#include "framework/win/ListBox.h"

#include <memory>
#include <vector>

// One line of the list: its category number and entries (entry 0 the file
// patterns, then the files listed by name).
struct PaletteEntry
{
    LONG nNumber = 0;
    std::vector<CString> entries;
};

class CPartsPaletteSettingDialog : public CDialog
{
public:
    explicit CPartsPaletteSettingDialog(CWnd* pParent = nullptr);
    ~CPartsPaletteSettingDialog() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnDestroy() override;

protected:
    void OnSelChange();
    void OnAdd();
    void OnSettings();
    void OnDelete();
    void OnUp();
    void OnDown();

    DECLARE_COMMAND_MAP()

private:
    CListBox& List();
    PaletteEntry* EntryAt(int nLine);
    void UpdateButtons();
    void Move(int nBy);
    // Puts a line with the text and entry at nLine (-1 for the end) and
    // selects it.
    void PutLine(int nLine, const CString& strName, PaletteEntry* pEntry);

    std::vector<std::unique_ptr<PaletteEntry>> m_entries;
    CString m_strConfigPath;
};
