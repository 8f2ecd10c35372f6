// COlvoDoc: an open ".tvx" document. It owns the document settings, the
// document's style table, the pages, the embedded objects and the document
// information, and reads and writes the compound file whose "Contents"
// stream holds it all. Loading paints nothing; a long load reports its
// progress through a callback the shell connects.
#pragma once

#include "document/OlvoCntrItem.h"
#include "document/OlvoPageList.h"
#include "document/UndoStore.h"
#include "foundation/files/DocumentInfo.h"
#include "framework/core/Geometry.h"
#include "framework/core/String.h"
#include "framework/win/Document.h"
#include "model/settings/DocumentSettings.h"
#include "model/style/StyleTable.h"

#include <functional>
#include <memory>
#include <vector>

class CArchive;
class CCmdUI;
class CDC;
class CException;
class CFile;
class CFrameWnd;
class COlvoObject;
class CStorage;
class CView;
struct CPrintInfo;

class COlvoDoc : public CDocument
{
    DECLARE_DYNCREATE(COlvoDoc)
public:
    // Four pages named "ページ%d", their forms from the program's page
    // defaults; the style table a copy of the application's.
    COlvoDoc();
    ~COlvoDoc() override;

    // Why the last open failed: 0 none, 1 not one of ours (bad magic), 2 a
    // version this program cannot read, 3 damaged. One value for the
    // process, set by every load.
    enum LoadError
    {
        LoadErrorNone = 0,
        LoadErrorNotOurs = 1,
        LoadErrorVersion = 2,
        LoadErrorDamaged = 3,
    };
    static int GetLoadErrorKind();
    static void SetLoadErrorKind(int nKind);
    // The message the open command shows for the kind, with the path.
    static CString FormatLoadErrorMessage(int nKind, const char* pszPath);

    // ---- framework overrides
    void Serialize(CArchive& ar) override;
    void SetTitle(LPCSTR lpszTitle) override;
    // The title without the modified mark, which belongs to the caption.
    CString GetPrintTitle() const override;
    void SetModifiedFlag(BOOL bModified = TRUE) override;
    BOOL OnNewDocument() override;
    BOOL OnOpenDocument(LPCSTR lpszPathName) override;
    BOOL OnSaveDocument(LPCSTR lpszPathName) override;
    void OnCloseDocument() override;
    void ReportSaveLoadException(LPCSTR lpszPathName, CException* e, BOOL bSaving, UINT nIDPDefault) override;
    BOOL CanCloseFrame(CFrameWnd* pFrame) override;
    BOOL DoSave(LPCSTR lpszPathName, BOOL bReplace = TRUE) override;
    BOOL DoFileSave() override;

    // ---- the document's own parts
    DocumentSettings& GetHeader() { return m_settings; }
    // The slide show's settings, read and written in place.
    PresentationData& GetPresentationData() { return m_settings.Presentation; }
    CStyleTable& GetStyleTable() { return m_styleTable; }
    COlvoPageList& GetPageList() { return m_pages; }
    CView* GetActiveView() const { return m_pActiveView; }
    void SetActiveView(CView* pView) { m_pActiveView = pView; }
    CView* GetDiagramView() const { return m_pDiagramView; }
    CView* GetDocumentView() const { return m_pDocumentView; }
    // The first element with the number on any page, pages in order.
    COlvoObject* FindObjectById(DWORD dwId) const;

    int GetPageCount() const { return m_pages.GetCount(); }
    int GetCurrentPageIndex() const { return m_pages.GetCurrent(); }
    COlvoPage* GetPage(int nIndex) const { return m_pages.GetPage(nIndex); }
    COlvoPage* GetCurrentPage() const { return m_pages.GetPage(m_pages.GetCurrent()); }
    // Null outside the list.
    const char* GetPageName(int nIndex) const;
    // The current page's theme ("" without pages).
    const char* GetPageTheme() const;

    int GetFileVersion() const { return m_nFileVersion; }
    void SetFileVersion(int nVersion) { m_nFileVersion = nVersion; }
    const CString& GetDocumentPath() const { return m_strDocumentPath; }
    bool IsTvxDocument() const;
    bool IsOlvDocument() const;
    bool IsTextFile() const;
    DocumentFileInfo& GetDocumentInfo() { return m_info; }
    const CString& GetTitleText() const { return m_strTitleText; }
    int GetRecoveryIndex() const { return m_nRecoveryIndex; }
    void SetRecoveryIndex(int nIndex) { m_nRecoveryIndex = nIndex; }
    const CString& GetRecoveryPath() const { return m_strRecoveryPath; }
    void SetRecoveryPath(const char* pszPath) { m_strRecoveryPath = pszPath; }
    bool IsSaved() const { return m_bSaved; }
    bool IsReadOnly() const { return m_bReadOnly; }
    void SetReadOnly(bool bReadOnly);
    bool GetRestoreScrollPos() const { return m_bRestoreScrollPos != 0; }
    void SetRestoreScrollPos(bool bOn) { m_bRestoreScrollPos = bOn ? 1 : 0; }
    // The state word of the active view as the stream carries it.
    DWORD GetViewState() const { return m_dwViewState; }
    void SetViewState(DWORD dwState) { m_dwViewState = dwState; }
    // The state word came from a file (a new document has none).
    bool HasStoredViewState() const { return m_bViewStateRead; }

    // Every edit ends here: the modified flag and the title mark.
    void SetModified(BOOL bModified = TRUE);

    // Used by the open command when the document must not be written back
    // to its file: forgets the path (and the storage of a file that is a
    // document, backup, older-product file or shortcut).
    void ResetStorage();
    void ResetDocumentInfo();
    // Pages whose first view-mode record has no background take the
    // program's default background.
    void ApplyDefaultBackground();

    // The progress of a long load: nDone of nTotal pages read. Called on
    // the loading thread between pages; may be empty.
    void SetLoadProgress(std::function<void(int nDone, int nTotal)> progress) { m_progress = std::move(progress); }

    // ---- embedded objects
    std::vector<std::unique_ptr<COlvoCntrItem>>& GetItems() { return m_items; }
    // The item attached to the element, or null.
    COlvoCntrItem* FindItemOf(const COlvoObject* pObject) const;
    // Makes an item for the element (its number the element's number).
    COlvoCntrItem* CreateContainerItem(COlvoObject* pObject);
    // Drops the element's item, if any.
    void RemoveItemOf(const COlvoObject* pObject);

    // ---- elements of the current page (or of page nIndex)
    COlvoObject* GetFirstObject() const;
    COlvoObject* GetFirstObjectOf(int nIndex) const;
    COlvoObject* GetLastObject() const;
    int GetObjectCount() const;
    int GetPageObjectCount(int nIndex) const;
    int GetObjectCountField() const;
    int AddObject(COlvoObject* pObject);
    void RemoveObject(COlvoObject* pObject);
    COlvoObject* AddChildCard(COlvoObject* pParent);
    void ReorderObjects(const std::vector<COlvoObject*>& objects);
    void ReorderObjectsOf(int nIndex, const std::vector<COlvoObject*>& objects);
    bool DeselectAll();
    // The Alt key is read from the keyboard (see COlvoPage::HitTest).
    COlvoObject* HitTest(POINT pt, BOOL bIgnoreSelect, int nProtectMode, BOOL bAnyPart, BOOL bIncludeProtected,
                         BOOL bSingle, COlvoObject* pStart);
    COlvoObject* HitTestLine(POINT pt);
    COlvoObject* FindFirstViewMapObject(BOOL bDocumentView) const;
    COlvoObject* FindFirstOverviewObject(BOOL bDocumentView) const;
    bool IsSingleGroupSelected() const;
    COlvoObject* GroupSelection();
    int UpdateOverviewFlags(BOOL bKeep);
    // Raises the highest element number to the largest in the chain.
    void UpdateMaxObjectId(COlvoObject* pFirst);
    DWORD GetMaxObjectId() const { return m_dwMaxObjectId; }
    // The counter itself, for a wizard module that numbers new elements.
    DWORD* GetMaxObjectIdAddress() { return &m_dwMaxObjectId; }
    CRect GetObjectExtent(COlvoObject* pObject, BOOL bWithChildren);
    CRect GetSelectionExtent(BOOL bWithChildren);

    // The name a save-as proposes: the title cut at the first of space, "#",
    // "%", ";", "/" and "\\", with the extension (no point) appended.
    static CString ProposeSaveAsName(const char* pszTitle, const char* pszExtension);

    // ---- undo and recovery copies (OlvoDocUndo.cpp)
    // Records an undo step named by string nNameId before a change; a joined
    // step is undone and redone with the one before it. The limit of
    // "UndoCount" is applied first, except for a text edit (40240), which
    // applies it when the edit ends. Every eighth step also writes the
    // recovery copy. False when the step could not be recorded.
    BOOL RecordUndo(UINT nNameId, BOOL bJoined = FALSE);
    void ApplyUndoLimit();
    void DiscardLastUndo();
    // Renames the step just below the position; answers the position.
    int RenameUndoStep(UINT nNameId);
    BOOL CanUndo() const;
    BOOL CanRedo() const;
    // 0 done, 1 posted again (a writer still runs), 2 failed: the document
    // and the history are as they were, and GetUndoFailure says why.
    int Undo();
    int Redo();
    int GetUndoFailure() const;
    // The message for the failure (a string id of the resource library or
    // the program), 0 for none.
    UINT GetUndoFailureMessage() const;
    std::vector<CString> GetUndoNames() const;
    std::vector<CString> GetRedoNames() const;
    void ClearUndo();
    // After an undo or redo: the elements bound and laid out again, the
    // levels refreshed, the embedded objects attached again.
    void RelinkAfterRestore();
    // The document's own recovery copy, made in the private temporary folder
    // whatever pszFolder says; "" when the current page is empty.
    CString MakeRecoveryCopy(const char* pszFolder);
    // Writes the recovery copy to pszPath, or without one to the "Temp%d"
    // file of the document's "Progress File" entry; only with
    // "BackgroundSave" on. The document's path, title, versions and modified
    // state stay as they were.
    BOOL SaveRecoveryCopy(const char* pszPath);
    CUndoStore& GetUndoStore();
    friend class CUndoStore;

    // ---- imports into a page (PageImport.cpp)
    // Fills page nIndex from the file by its extension: a ".dvm" template
    // page or a ".dvp" document takes the page's place (its id kept), a
    // ".dvt" text tree adds its elements. Imported elements are numbered
    // above the document's highest number, their links kept. Any other file
    // shows message 40199 and answers FALSE; a file that cannot be opened or
    // a damaged template or text file throws (the framework's file, archive
    // or user exception) and leaves the page as it was.
    BOOL ImportPageFile(int nIndex, const char* pszPath);
    // A template page: "ODVM" and its 32-bit version, or no header and a
    // version 1 page; the page's records packed.
    BOOL ImportTemplatePage(int nIndex, CArchive& ar);
    // A theme frame from the first line (the page's theme), its step name
    // from the second, then a card per further line, tabs giving the depth.
    BOOL ImportTextPage(int nIndex, CArchive& ar);
    // The cards of one level: lines from nStart on that lie nDepth tabs deep,
    // under pParent (or none), each also added to *pCollector when given;
    // deeper lines hang under the card made last. Answers the line that ends
    // the level.
    int BuildTextTree(COlvoPage* pPage, const std::vector<CString>& lines, int nStart, int nDepth, COlvoObject* pParent,
                      std::vector<COlvoObject*>* pCollector);
    // A document of the older products through the loader; message 40149
    // and FALSE when it cannot be read.
    BOOL ImportDorvPage(int nIndex, CArchive& ar);
    // Has the loader read the file into page nIndex; FALSE when it cannot.
    BOOL ReadDorvPage(int nIndex, CArchive& ar);

    // ---- arrow-diagram times (ArrowDiagram.cpp)
    // Earliest and latest times of the page's junction points in their
    // man-hours labels, the work cards' floats and the critical path's
    // styles. FALSE when there is nothing to compute, or on a cycle or
    // several end points (the warning was shown; what was written stays).
    BOOL RecalcArrowDiagram(COlvoPage* pPage);
    // Clears the work cards' floats and empties and locks the labels.
    void ClearArrowTimes(COlvoPage* pPage);
    // The same passes from the junction point pStart; FALSE on a cycle or
    // several end points (the warning was shown), or for no junction point.
    BOOL ArrowForwardPass(COlvoPage* pPage, COlvoObject* pStart);
    // A new man-hours label of the page, owned by the junction point and
    // placed above it.
    COlvoObject* CreateTimeBox(COlvoPage* pPage, COlvoObject* pPoint);

    // ---- page access, view modes and printed sheets (PageAccess.cpp)
    COlvoPage* GetActivePage() const { return GetCurrentPage(); }
    int FindPageIndexById(LONG nId) const { return m_pages.FindPageIndexById(nId); }
    // Ends the active view's in-place edit, makes page nIndex current when
    // it is a page, and shows the view of the current page's mode.
    void SelectPage(int nIndex);
    // A new page at nIndex (clamped) with the current page's view settings
    // and the name; answers it.
    COlvoPage* InsertPage(int nIndex, const char* pszName);
    void SetPageName(int nIndex, const char* pszName);
    // Removes and destroys page nIndex; the current index stays within the
    // list. FALSE, nothing done, for the only page or an index outside the
    // list. The caller refreshes the views.
    BOOL DeletePage(int nIndex);
    // Exchanges two pages; a current page stays current at its new place.
    void SwapPages(int i, int j);
    // Moves page nFrom to stand just before the page now at nTo (the page
    // count for the end).
    void MovePage(int nFrom, int nTo);
    // For a duplicated page: the diagram view copies the visible elements of
    // page nFrom to page nTo, and page nTo takes nFrom's document and
    // presentation orders in the copies' numbers.
    void CopyPageOrder(int nFrom, int nTo);
    // The pages up to and including the last one with a visible element; 1
    // when none has one.
    int GetLastUsedPage() const;
    // The view mode of the current page or of page nIndex (-1 without one).
    int GetViewMode() const;
    int GetPageViewMode(int nIndex) const;
    // Stores the mode (0 to 3) in the current page and shows its view.
    void SetViewMode(int nMode);
    // Shows the diagram view for modes 0 and 3, the document view for 1 and
    // 2, in the other's place; a switch empties the undo history.
    void ShowViewForMode(int nMode);
    // The document view, made (hidden) by the diagram view's frame; null
    // when the first view cannot make it.
    CView* CreateDocumentView();
    // The current page's paper in screen pixels, without its margins when
    // bPrintable is set.
    CSize GetPaperSizePixels(BOOL bPrintable) const;
    // The sheets page nIndex prints on: 1 in the diagram modes, the document
    // view's count in the document modes, 0 otherwise.
    int GetPrintSheetCount(int nIndex);
    // The page number (from 1) that prints sheet nSheet (from 1), and the
    // sheet's number within that page. In a preview the sheets of all pages
    // are counted through; otherwise a sheet number is a page number. 0 for
    // a sheet no page prints.
    int MapPrintPage(int nSheet, BOOL bPreview, int* pSheetInPage);

    // The view-mode record of the current page's mode, or of page nIndex's;
    // null for a mode without one.
    PageModeData* GetPageForm() const;
    PageModeData* GetPageFormAt(int nIndex) const;
    // The current page's view settings, in the record of its mode: without
    // one the getters answer 0 and the setters do nothing. The zoom setters
    // answer the value they replaced.
    int GetDisplayBasis() const;
    int SetDisplayBasis(int nBasis);
    int GetPercentage() const;
    int SetPercentage(int nPercentage);
    CPoint GetScrollPos() const;
    void SetScrollPos(POINT pt);
    // As COlvoPage::GetGrid and SetGrid.
    int GetGrid(int* pnUnit, int* pnType, int* pnStep, COLORREF* pColor) const;
    void SetGrid(int nOn, int nUnit, int nType, int nStep, COLORREF color);
    // The grid unit while the grid is on, else 0.
    int GetGridSnap() const;
    bool IsGridShown() const;
    // Turns the grid on or off; its unit, type, steps and colour stay.
    void ShowGrid(bool bShow);
    int GetHorzPartition() const;
    int GetHorzPartitionWidth() const;
    void SetHorzPartition(int nCount, int nWidth);
    int GetVertPartition() const;
    int GetVertPartitionWidth() const;
    void SetVertPartition(int nCount, int nWidth);
    bool IsPartitioned() const;
    void SetPartitioned(bool bPartitioned);
    // The current page's texts ("" without a page), cut to their fields.
    const char* GetPageStepName() const;
    const char* GetPageAuthor() const;
    void SetPageTheme(const char* pszTheme);
    void SetPageStepName(const char* pszStepName);
    // The current page's ten outline heading formats, edited in place; null
    // without a page.
    HeadingFormat* GetPageExtra() const;

    // ---- printing pages through their views (PageAccess.cpp)
    // Remembers the current page index, the active view and the job's
    // current page number, then makes page nIndex current and the document
    // view (made when missing) the active view. EndPrintPage restores the
    // three; without a BeginPrintPage before it, it does nothing.
    void BeginPrintPage(int nIndex, CPrintInfo* pInfo);
    void EndPrintPage(CPrintInfo* pInfo);
    // Prepares the device context for the job's current sheet through the
    // view of its page's mode.
    void PreparePrintPage(CDC* pDC, CPrintInfo* pInfo);
    // Prints the job's current sheet through the view of its page's mode. A
    // document-view page prints with the header and footer of the page's
    // record A in place of its own: in a preview the one sheet, otherwise
    // every sheet of the page, a device page apiece, until the device or the
    // user stops the job. The page's record, the current page, the active
    // view and the job's page number are as before afterwards.
    void PrintPages(CDC* pDC, CPrintInfo* pInfo);

    // ---- mail and presentation settings commands (DocumentMail.cpp)
    // Sends the document, or pictures of some of its pages, as attachments
    // through the mail program, as the send-mail wizard chose.
    void OnFileSendMail();
    // The presentation settings sheet; OK marks the document modified.
    void OnPresentationSetup();
    void OnUpdatePresentationSetup(CCmdUI* pCmdUI);
    // Writes a copy of the document to a temporary ".tmp" path (bOlderFormat:
    // in the older format) without taking it as the document's path.
    BOOL SaveMailCopy(const char* pszPath, bool bOlderFormat);
    DECLARE_COMMAND_MAP()

private:
    // What BeginPrintPage saved for EndPrintPage.
    struct PrintPageState
    {
        bool bSaved = false;
        int nCurrent = 0;
        CView* pActiveView = nullptr;
        UINT nCurPage = 0;
    };
    PrintPageState m_printPage;

    // The repairs and bindings after the stream was read (OlvoDocStream.cpp).
    void RepairLoadedPages();
    bool RepairSiblingCycle(COlvoPage* pPage, COlvoObject* pObject);
    void RepairLoadedObject(COlvoPage* pPage, COlvoObject* pObject, bool& bRecalcArrows);
    void AttachLoadedItems();
    void FinishLoadedPages();
    void SerializeItems(CArchive& ar);
    // A fresh document's pages, settings and style table (construction, and
    // after a failed load).
    void InitContents();
    void InitPageForms(COlvoPage* pPage);
    void AddInitialObjects(const CString& strCaption);
    // Writes the whole document into a new compound file at the path and
    // commits it; throws as the storage layer does.
    void SaveToStorage(const char* pszPath, bool bWriteProperties);
    void LoadFromStorage(const char* pszPath);
    // Readies an undo snapshot's memory in the background after an open or save.
    void PrepareUndoMemory();
    void SerializeContents(CStorage& root, CFile& stream, UINT nMode);

    CString m_strTitleText;
    DocumentSettings m_settings;
    CStyleTable m_styleTable;
    COlvoPageList m_pages;
    CView* m_pActiveView = nullptr;
    CView* m_pDiagramView = nullptr;
    CView* m_pDocumentView = nullptr;
    DWORD m_dwMaxObjectId = 0;
    BYTE m_bRestoreScrollPos = 0;
    int m_nFileVersion = 1;
    CString m_strDocumentPath;
    CString m_strRecoveryPath;
    DocumentFileInfo m_info;
    int m_nRecoveryIndex = 0;
    bool m_bSaved = false;
    bool m_bReadOnly = false;
    int m_nUndoCountdown = 8;
    DWORD m_dwViewState = 0;
    bool m_bViewStateRead = false;
    std::vector<std::unique_ptr<COlvoCntrItem>> m_items;
    // The "Contents" stream's length when last read or written: room for
    // the next save's stream is taken at once.
    size_t m_nContentsSize = 0;
    std::function<void(int, int)> m_progress;
    std::unique_ptr<CUndoStore> m_pUndo;
    // The compound file being read or written, while Serialize runs over
    // its "Contents" (embedded items live in its sub-storages).
    CStorage* m_pStorage = nullptr;
};

// Gives a note the program's document information items and refits it.
void ApplyDataInfoItems(COlvoObject* pNote);
// The current page's first visible note, or null.
COlvoObject* FirstVisibleNote(COlvoDoc& doc);
