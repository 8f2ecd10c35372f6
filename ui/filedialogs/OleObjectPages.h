// The insert-object sheet's pages: COleObjectFromFile (593, a file chosen by
// name) and COleObjectFromClipboard (594, the one local file copied to the
// clipboard). Each inserts its file embedded or as a link, shown as its icon
// with a label; after OK the sheet's caller reads the members, among them
// the icon-and-label picture built on OK.
//
// Where this differs: nothing here runs other programs' objects, so an
// object is always shown as its icon: "アイコンで表示(&A)" stays ticked and
// disabled. The icon of a file is the program's document icon (129, index 1
// of the program's icon library) for its own and the earlier product's
// documents, the other family's (395, index 2) for theirs, both of which
// are also always embedded; else the desktop's icon for the file's type,
// whose default stands in for a class's registered icon.
#pragma once

#include "framework/core/String.h"
#include "framework/gdi/Icon.h"
#include "framework/gdi/WmfPlayer.h"
#include "framework/win/PropertyPage.h"
#include "framework/win/Wnd.h"

#include <array>
#include <vector>

// The icon a file is shown with when inserted (the caller destroys it; never
// null), and the icon file and index that hold it ("" and 0 for the
// desktop's icon of a type). bOwnDocument: the file is one of the program's
// or the other family's documents, which are always embedded.
struct InsertedFileIcon
{
    HICON hIcon = nullptr;
    CString strIconFile;
    int nIconIndex = 0;
    bool bOwnDocument = false;
};
InsertedFileIcon LoadInsertedFileIcon(const CString& strPath);
// The desktop's icon for the file's type, the program's icon of other files
// when it has none (the caller destroys it).
HICON LoadDesktopFileIcon(const CString& strPath);

// What both pages share: the two check boxes, the icon with its label and
// the button that changes them, the result picture and explanation.
class COleObjectPage : public CPropertyPage
{
    DECLARE_DYNAMIC(COleObjectPage)
public:
    ~COleObjectPage() override;

    BOOL m_bDisplayAsIcon = TRUE;
    BOOL m_bLink = FALSE;
    // The file inserted.
    CString m_strFileName;
    CString m_strIconFile;
    int m_nIconIndex = 0;
    CString m_strLabel;

    // The icon shown (the page's own).
    HICON GetIcon() const { return m_hIcon; }
    // The icon-and-label picture OK made with display-as-icon (the page
    // owns its metafile); hMF null before.
    const METAFILEPICT& GetPicture() const { return m_picture; }

    BOOL OnInitDialog() override;
    void OnOK() override;

    DECLARE_COMMAND_MAP()

protected:
    // The explanations for (link, icon): neither, icon, link, both.
    COleObjectPage(UINT nIDTemplate, const std::array<UINT, 4>& explanations);

    // Takes the file's icon, index and label; its kind decides which boxes
    // may change.
    void ApplyFile(const CString& strPath);
    // The result picture and explanation after the check boxes.
    void UpdateResult();
    void ShowIconControls();
    void EnableSheetOK(bool bEnable);

    void OnAsIcon();
    void OnLink();
    void OnChangeIcon();

    bool m_bOwnDocument = false;

private:
    void SetIcon(HICON hIcon);
    void FreePicture();

    HICON m_hIcon = nullptr;
    // The icon of the file's type, offered as the default in 597.
    HICON m_hTypeIcon = nullptr;
    CString m_strTypeIconFile;
    HICON m_hResultIcon = nullptr;
    METAFILEPICT m_picture{};
    std::array<UINT, 4> m_explanations;
};

class COleObjectFromFile : public COleObjectPage
{
    DECLARE_DYNCREATE(COleObjectFromFile)
public:
    COleObjectFromFile();

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;

    DECLARE_COMMAND_MAP()

protected:
    void OnBrowse();
    void OnFileNameChange();
};

// The clipboard's picture, painted into frame 1017 keeping its aspect.
class CClipboardPictureFrame : public CWnd
{
public:
    std::vector<BYTE> m_dib; // a packed DIB, empty for none

protected:
    void OnPaint() override;
};

class COleObjectFromClipboard : public COleObjectPage
{
    DECLARE_DYNCREATE(COleObjectFromClipboard)
public:
    COleObjectFromClipboard();

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;

    // The one local file the clipboard holds (code page 932); empty when it
    // holds none, several, or something that is not a plain file.
    static CString CopiedLocalFile();

private:
    CClipboardPictureFrame m_picture;
};
