// CFolderProperty: the general page of the file and folder properties: the
// name (or the counts of several items), type, location, size, a folder's
// contents, the creation time, and the attributes. On this system
// read-only means no one may write the item, hidden is a name beginning
// with a point (shown, not changed here: that would rename the item), and
// archive, system and compressed do not exist, so their boxes are disabled.
#pragma once

#include "framework/core/Array.h"
#include "framework/gdi/Icon.h"
#include "framework/win/PropertyPage.h"

class CFolderProperty : public CPropertyPage
{
    DECLARE_DYNCREATE(CFolderProperty)
public:
    CFolderProperty();
    ~CFolderProperty() override;

    // Before the page is shown: the items (several take the summary
    // template), the name shown for one item (empty: its file name) and the
    // icon (not owned).
    void SetItems(const CStringArray& paths, LPCSTR lpszDisplayName, HICON hIcon);

    BOOL OnInitDialog() override;
    // Writes the read-only mark; items it cannot change are named in one
    // message, the others are changed all the same.
    void OnOK() override;

    // The attributes in box order, and a box's states.
    enum
    {
        ReadOnly,
        Hidden,
        Archive,
        System,
        Compressed,
        AttributeCount
    };
    enum
    {
        Unchecked = 0,
        Checked = 1,
        Indeterminate = 2
    };

private:
    void ShowSummary();

    CStringArray m_paths;
    CString m_strDisplayName;
    HICON m_hIcon = nullptr;
    int m_nStates[AttributeCount] = {};
};
