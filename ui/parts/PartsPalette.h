// CPartsPalette: the parts palette, a child window of the main frame's first
// tool box that shows the parts of the Parts folder as icons, one list per
// category of "Parts.cfg" and a last category Other for the files no
// category claims. The categories show as tabs along the bottom, or as a
// drop-down list along the top when the tabs do not fit.
//
// A part dragged from a list onto the active diagram view goes into its
// current page as one selected combination; the context menu offers the
// palette settings (passed on to the main window), a part's properties and,
// for user-defined parts, deleting it. Thumbnails are drawn by a worker
// thread into images of its own; the lists and the image list change on the
// GUI thread only, and a reload or the palette's end stops and joins the
// worker first.
#pragma once

#include "document/PartsFile.h"
#include "framework/gdi/GdiObject.h"
#include "framework/win/ComboBox.h"
#include "framework/win/ImageList.h"
#include "framework/win/Wnd.h"
#include "ui/pages/PageTabControl.h"

#include <QImage>

#include <atomic>
#include <memory>
#include <vector>

class COlvoObject;
class CStyleTable;
class CPartsList;
class CPartsPaletteSite;
class CPartsThumbnailer;

class CPartsPalette : public CWnd
{
    DECLARE_DYNAMIC(CPartsPalette)
public:
    static constexpr UINT kTabControlID = 59648;
    static constexpr UINT kListID = 59649;
    static constexpr UINT kComboID = 59650;
    // Thumbnails are system icons.
    static constexpr int kIconSize = 32;
    // The combo's drop-down height.
    static constexpr int kComboDropHeight = 256;

    CPartsPalette();
    ~CPartsPalette() override;

    using CWnd::Create;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // The view parts are dropped into; lists take drags only while it is a
    // diagram view. Null: no active view.
    void SetActiveView(CPartsPaletteSite* pSite);
    CPartsPaletteSite* GetActiveView() const { return m_pSite; }

    // Rebuilds the categories from "Parts.cfg" and the Parts folder.
    void LoadCategories();
    void SelectCategory(int nCategory);
    // Adds a part by its file to a category in name order; -1 when the file
    // cannot be read or the category already lists the path (its kind is
    // then set).
    int AddPartItem(int nCategory, LPCSTR lpszPath, int nKind);
    // The elements of the item's part (an empty chain when none could be
    // read), with the part's size; pStyles becomes their style table.
    PartsReadResult LoadPart(CPartsList* pList, int nItem, CPartsChain& chain, CSize* pSize,
                             CStyleTable* pStyles = nullptr);
    // Draws the item's thumbnail at once on this thread.
    void MakeThumbnail(int nCategory, int nItem);
    // Makes a user part from the selected elements of the chain, named and
    // placed in a category by the create-part dialog.
    void AddUserPart(COlvoObject* pFirst, CPoint point);
    // Lists a user part just made and registered (a new category goes
    // before Other), draws it, selects it and shows its category.
    void ShowUserPart(const struct CreatedUserPart& part);
    // The command item (of the last context menu or drag): its file deleted,
    // or its entry removed from the current category.
    void DeletePart(bool bDeleteFile);
    // The command item's text after its file took a new name.
    void RenamePart(LPCSTR lpszName);
    int GetCommandItem() const { return m_nItem; }

    int GetCategoryCount() const { return static_cast<int>(m_lists.size()); }
    CPartsList* GetCategory(int nCategory) const;
    int GetCurrentCategory() const { return m_nCurrent; }
    int FindCategory(LPCSTR lpszName) const;
    bool IsComboShown() const { return m_bCombo; }
    CPageTabControl& GetTabControl() { return m_tabs; }
    CComboBox& GetCombo() { return m_combo; }
    CImageList& GetImageList() { return m_images; }
    // Runs events until the thumbnail worker is done (tests, benchmarks).
    void WaitForThumbnails();
    bool IsThumbnailWorkerRunning() const;

    // The image drawn for a part, white around it; null when the part has
    // no element to draw. Safe on any thread.
    static QImage RenderThumbnail(const CPartsChain& chain, const PartsFileHeader& header);

    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnWindowPosChanged(WINDOWPOS* lpwndpos) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    LRESULT OnNcHitTest(CPoint point) override;
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnContextMenu(CWnd* pWnd, CPoint pos) override;
    void OnCaptureChanged(CWnd* pWnd) override;

private:
    void DestroyCategories();
    CPartsList* MakeList(LPCSTR lpszName, long nNumber, bool bVisible);
    // Places tabs or combo for the width and lays the window out.
    void ChooseCategoryControl();
    void Layout();
    // Over every item, or only those still showing the waiting icon (after
    // the categories changed under a running worker).
    void StartThumbnails(bool bWaitingOnly);
    void TakeThumbnail(int nCategory, int nEntry, const QImage& image);
    void SetItemImage(CPartsList* pList, int nItem, const QImage& image);
    void BeginDrag(CPartsList* pList, int nItem, CPoint ptAction);
    void EndDrag(CPoint ptScreen);
    void DropPart(CPoint ptScreen);
    bool CanDrag() const;
    void OnPartProperties();
    void OnDeletePart();
    // The part property and delete dialogs; false on Cancel.
    bool AskPartProperties(LPCSTR lpszPath, bool bSystem, CString& strName);
    bool AskDeletePart(LPCSTR lpszName, bool& bDeleteFile);
    // A new category's tab, combo line and list before Other.
    int InsertCategory(LPCSTR lpszName, LONG nNumber);

    CPartsPaletteSite* m_pSite = nullptr;
    CPageTabControl m_tabs;
    CComboBox m_combo;
    CImageList m_images;
    std::vector<std::unique_ptr<CPartsList>> m_lists;
    int m_nCurrent = 0;
    int m_nItem = -1; // the item of the last context menu or drag
    bool m_bCombo = false;
    bool m_bDragging = false;
    // Shared with the thumbnail worker: it guards the loader library itself.
    CPartsReader m_reader;
    std::unique_ptr<CPartsThumbnailer> m_pThumbnailer;
    std::atomic<bool> m_bClosing{false};
};
