// COlvoFileDialog: the program's open and save dialog. Beside the file list
// a COlvoFileView previews the document under the cursor, as its information
// (mode 1) or its first page (mode 2); two buttons at the end of the tool row
// choose the mode, and pressing the button of the mode shown takes the pane
// away (mode 0). The mode is the program setting "FileDialogMode". A
// document the program has open is previewed from memory; any other page
// preview is read by one worker thread, which loads only the newest choice
// and hands each finished document back by a queued call. OK and Cancel
// while a preview loads ask the load to stop and come again once it ended.
//
// A double click in the list means OK. The list's context menu starts with
// "開く(&O)" and, for the program's documents, offers open read-only, open as
// a copy and print through the CContextMenuCallback the dialog registers;
// after OK the caller reads GetReadOnlyPref, IsOpenAsCopy and IsPrint.
//
// Where this differs: the preview frame lies inside the base's preview pane
// (hidden with it in mode 0) rather than over it; a page preview's document
// gets the view only once it is loaded, so the view never reads pages the
// worker is writing; only plain files are previewed (a pipe could block the
// worker). The toolkit's list has no menu items of the desktop's own before
// the added ones, so none are removed; its own file items follow them.
#pragma once

#include "folders/dialogs/PreviewFileDialog.h"
#include "ui/filedialogs/ContextMenuCallback.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class CFrameWnd;
class COlvoDoc;
class COlvoFileView;
class CViewerDoc;
class QObject;
class QToolButton;

class COlvoFileDialog : public CPreviewFileDialog
{
    DECLARE_DYNAMIC(COlvoFileDialog)
public:
    COlvoFileDialog(BOOL bOpenFileDialog, LPCSTR lpszDefExt = nullptr, LPCSTR lpszFileName = nullptr,
                    DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCSTR lpszFilter = nullptr,
                    CWnd* pParentWnd = nullptr);
    ~COlvoFileDialog() override;

    // The tool row's buttons: information and page image.
    static constexpr UINT kInfoButton = 6;
    static constexpr UINT kPageButton = 7;
    static constexpr UINT kButtonBitmap = 589;
    // The id of the menu's first item, the one the dialog names "開く(&O)".
    static constexpr UINT kOpenItem = 0x7900;
    // The ids the added items start at in the list's menu.
    static constexpr UINT kFirstAddedItem = 0x7A00;

    // The documents the program has open: the one of this path (letter case
    // ignored) that a window shows, or null. The application installs it.
    using OpenDocumentFinder = COlvoDoc* (*)(const char* pszPath);
    static void SetOpenDocumentFinder(OpenDocumentFinder pFinder);
    // The factory the application gives the layers below it.
    static std::unique_ptr<CFileDialog> CreateProgramDialog(BOOL bOpenFileDialog, LPCSTR lpszDefExt,
                                                            LPCSTR lpszFileName, DWORD dwFlags, LPCSTR lpszFilter,
                                                            CWnd* pParentWnd);

    // Set by the list's menu; read after OK.
    bool IsOpenAsCopy() const { return m_bOpenAsCopy; }
    bool IsPrint() const { return m_bPrint; }

    // 0 none, 1 information, 2 page image (the program setting).
    static int GetPreviewMode();
    CContextMenuCallback* GetContextMenuCallback() { return &m_callback; }
    COlvoFileView* GetPreviewView() const { return m_pView; }
    CFrameWnd* GetPreviewFrame() const { return m_pPreviewFrame; }
    QToolButton* GetModeButton(UINT nID) const;
    // The path shown, shared by every open dialog.
    static const CString& GetPreviewedPath();
    // A preview loads now or is waiting to.
    bool IsLoaderRunning() const;
    // Builds the list's menu for the item under a point of the list's
    // viewport and shows it at the global point; the command chosen.
    UINT ShowListMenu(QWidget* pViewport, const QPoint& at, const QPoint& global);

    BOOL OnFrameCommand(WPARAM wParam, LPARAM lParam) override;

protected:
    BOOL OnInitDialog() override;
    void OnFileNameChange() override;
    void OnSize(UINT nType, int cx, int cy) override;
    BOOL OnEndCommand(UINT nID) override;
    BOOL OnDialogClosed(BOOL bAccepted) override;
    void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu) override;

private:
    class CCallback : public CContextMenuCallback
    {
    public:
        explicit CCallback(COlvoFileDialog* pDialog) : m_pDialog(pDialog) {}
        UINT QueryContextMenu(CMenu* pMenu, UINT nIndex, UINT idCmdFirst, UINT idCmdLast, UINT uFlags) override;
        BOOL InvokeCommand(LPCMINVOKECOMMANDINFO pInfo) override;
        BOOL GetCommandString(UINT_PTR idCmd, UINT uType, LPSTR pszName, UINT cchMax) override;

    private:
        COlvoFileDialog* m_pDialog;
    };
    class CViewHook;
    friend class CViewHook;

    struct LoadRequest
    {
        std::string strPath;
        CViewerDoc* pDoc = nullptr;
    };

    void AddModeButtons();
    void SetModeButtons();
    void SetViewBackground();
    // Shows or hides the pane, the dialog widening or narrowing with it.
    void ShowPane(bool bShow);
    void ResetPreview();
    // Lays the preview frame over the pane's client area.
    void PlacePreviewFrame();
    // The text of the first selected list item, "" when none.
    CString FirstSelectedItemText() const;
    void StartLoad(const CString& strPath, CViewerDoc* pDoc);
    void LoaderThread();
    // On the dialog's thread, after the worker finished a document.
    void OnDocumentLoaded(CViewerDoc* pDoc);
    // Deletes the documents neither shown, loading nor waiting.
    void DropIdleDocuments();
    // Stops and waits for the worker; the documents go.
    void EndLoader();

    CCallback m_callback{this};
    CFrameWnd* m_pPreviewFrame = nullptr;
    COlvoFileView* m_pView = nullptr;
    std::unique_ptr<CViewHook> m_pViewHook;
    std::unique_ptr<QObject> m_pReceiver;
    BYTE m_bOpenAsCopy = 0;
    BYTE m_bPrint = 0;
    int m_nPaneWidth = 0;

    // The page previews: every document is the dialog's; the worker touches
    // only the one it loads.
    std::vector<std::unique_ptr<CViewerDoc>> m_docs;
    CViewerDoc* m_pWanted = nullptr; // the document the view waits for
    mutable std::mutex m_loadMutex;
    std::optional<LoadRequest> m_pending;
    CViewerDoc* m_pLoading = nullptr;
    bool m_bLoaderRunning = false;
    std::thread m_loader;
};
