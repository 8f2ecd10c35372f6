// CPartsPaletteDialog (601): one palette: its name and the parts it lists,
// with a preview of the selected part. Lines are "name\tfile" with the kind
// as item data: 1 placed by one of the palette's file patterns, 0 listed by
// name (only those can be removed here). A listed file that no longer
// exists is not shown, and so leaves the palette on OK.
//
// "追加(&A)..." stays greyed: it opens the parts picker of the folder
// manager, which does not exist yet.
#pragma once

#include "document/PartsFile.h"
#include "framework/gdi/GdiObject.h"
#include "framework/win/Dialog.h"
#include "framework/win/ImageList.h"
#include "framework/win/ListBox.h"

#include <vector>

class CPartsPaletteDialog;

// The parts list: draws each line's kind image and part name.
class CPartsLineList : public CListBox
{
public:
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;

    CImageList* m_pImages = nullptr;
};

// The preview frame: shows the dialog's preview bitmap centred.
class CPartPreviewFrame : public CWnd
{
public:
    explicit CPartPreviewFrame(CPartsPaletteDialog& dialog) : m_dialog(dialog) {}

    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;

private:
    CPartsPaletteDialog& m_dialog;
};

class CPartsPaletteDialog : public CDialog
{
public:
    CPartsPaletteDialog(const char* pszName, const char* pszPatterns, std::vector<CString> fileNames,
                        CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;

    // In and out: the name, and the files listed by name.
    CString m_strName;
    std::vector<CString> m_fileNames;

    // The preview, drawn into the frame's client rectangle less 4 pixels.
    CBitmap& GetPreviewBitmap() { return m_preview; }
    CSize GetPreviewSize() const { return m_previewSize; }

protected:
    void OnNameChange();
    void OnSelChange();
    void OnProperty();
    void OnDelete();

    DECLARE_COMMAND_MAP()

private:
    CPartsLineList& List() { return m_list; }
    // Adds the line of a file of the Parts folder, or gives an existing
    // line of the same text the kind; a missing or unreadable file adds
    // nothing. Returns the line, or -1.
    int AddLine(const CString& strFileName, int nKind);
    static CString FileOfLine(const CString& strLine);
    void UpdatePreview(int nLine);

    CString m_strPatterns;
    CPartsLineList m_list;
    CPartPreviewFrame m_frame;
    CImageList m_images;
    CBitmap m_preview;
    CSize m_previewSize;
    CPartsReader m_reader;
};
