// CDocument: the data of one open file, with its views. It keeps the
// framework's modified flag, title and path, tells its views of changes
// (UpdateAllViews), opens and saves itself through an archive (Serialize;
// a save replaces the file only when complete, through CSafeSaveFile),
// asks whether to save changes before it closes, and routes commands to its
// template after its own table.
// Where this differs: a print job is named by GetPrintTitle, which a
// document whose title carries marks of the moment (a modified mark) answers
// without them. The file dialog of "Save As" is not here yet: a
// document without a path asks the application (CWinApp::DoPromptFileName),
// which refuses until the common dialogs arrive.
#pragma once

#include "framework/core/List.h"
#include "framework/core/String.h"
#include "framework/win/CmdTarget.h"

#include <vector>

class CArchive;
class CDocTemplate;
class CFile;
class CFileException;
class CException;
class CFrameWnd;
class CView;
class CWnd;

class CDocument : public CCmdTarget
{
    DECLARE_DYNAMIC(CDocument)
public:
    CDocument();
    ~CDocument() override;

    // ---- attributes
    const CString& GetTitle() const { return m_strTitle; }
    virtual void SetTitle(LPCSTR lpszTitle);
    // The name its print jobs take: the title.
    virtual CString GetPrintTitle() const { return m_strTitle; }
    const CString& GetPathName() const { return m_strPathName; }
    // Sets the path and, by default, the title to the file's name.
    virtual void SetPathName(LPCSTR lpszPathName, BOOL bAddToMRU = TRUE);
    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }
    virtual BOOL IsModified() { return m_bModified; }
    virtual void SetModifiedFlag(BOOL bModified = TRUE) { m_bModified = bModified; }

    // ---- views
    POSITION GetFirstViewPosition() const;
    CView* GetNextView(POSITION& rPosition) const;
    void AddView(CView* pView);
    void RemoveView(CView* pView);
    // OnUpdate on every view but the sender.
    void UpdateAllViews(CView* pSender, LPARAM lHint = 0, CObject* pHint = nullptr);
    virtual void OnChangedViewList();
    // Renumbers the frames showing the document and retitles them.
    void UpdateFrameCounts();

    // ---- operations
    virtual void DeleteContents();
    virtual BOOL OnNewDocument();
    virtual BOOL OnOpenDocument(LPCSTR lpszPathName);
    virtual BOOL OnSaveDocument(LPCSTR lpszPathName);
    virtual void OnCloseDocument();
    virtual void PreCloseFrame(CFrameWnd* pFrame);
    virtual BOOL CanCloseFrame(CFrameWnd* pFrame);
    // Asks "save changes?" for a modified document: TRUE when it may close.
    virtual BOOL SaveModified();
    // Saves under the path, or asks for one first (lpszPathName null);
    // bReplace makes the new path the document's.
    virtual BOOL DoSave(LPCSTR lpszPathName, BOOL bReplace = TRUE);
    virtual BOOL DoFileSave();
    virtual void ReportSaveLoadException(LPCSTR lpszPathName, CException* e, BOOL bSaving, UINT nIDPDefault);
    void Serialize(CArchive& ar) override;

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    // The commands of the framework's File menu that a document carries out.
    void OnFileClose();
    void OnFileSave();
    void OnFileSaveAs();

    BOOL m_bAutoDelete = TRUE;
    BOOL m_bEmbedded = FALSE;

protected:
    friend class CDocTemplate;
    CString m_strTitle;
    CString m_strPathName;
    CDocTemplate* m_pDocTemplate = nullptr;
    std::vector<CView*> m_viewList;
    BOOL m_bModified = FALSE;

    DECLARE_COMMAND_MAP()
};
