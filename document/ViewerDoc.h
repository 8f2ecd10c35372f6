// The read-only documents behind the previews: they hold only pages and are
// never modified or saved. COlvoFileDoc reads the program's own stream
// layout (".tvx", ".olv" and the Gantt product's "QMRL" files);
// CDorvFileDoc reads a ".dvp" through the loader library. Both are filled
// by CViewerDoc::LoadFile, usually on a CViewerLoadThread, while the user
// interface thread may stop the load or drop the last view.
//
// Threads: the loading, stop and delete-pending flags are atomics, and
// every change of them happens under the document's one mutex, so a view
// dropped during a load and the end of that load agree on who deletes the
// document: exactly one of them does. While IsLoading() the page list
// belongs to the loading thread.
#pragma once

#include "document/OlvoPageList.h"
#include "framework/core/String.h"
#include "framework/win/Document.h"
#include "loader/binding/WendroLibrary.h"
#include "model/settings/DocumentSettings.h"
#include "model/style/StyleTable.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

class CArchive;
class COlvoPage;
class CView;
struct PageModeData;

class CViewerDoc : public CDocument
{
    DECLARE_DYNAMIC(CViewerDoc)
public:
    CViewerDoc();
    ~CViewerDoc() override;

    void DeleteContents() override;

    // Removes the view. When it was the last view of an auto-deleting
    // document during a load, the document is deleted by LoadFile when the
    // load ends, not now; either way the caller must not use the document
    // after detaching its last view.
    void DetachView(CView* pView);

    // Opens the file into the document. When the last view went during the
    // load, the document deletes itself before returning (*pbDeleted, when
    // given, tells so) and the caller must not use it afterwards.
    BOOL LoadFile(LPCSTR lpszPathName, bool* pbDeleted = nullptr);

    // Ends a running load at its next read; the load answers FALSE, the
    // pages read until then kept. No effect outside a load, so a late
    // request cannot stop the next one.
    virtual void StopLoading();

    bool IsLoading() const { return m_bLoading.load(); }
    COlvoPageList& GetPageList() { return m_pages; }
    const COlvoPageList& GetPageList() const { return m_pages; }

    // Never modified: there is nothing to save.
    void SetModifiedFlag(BOOL bModified = TRUE) override;

protected:
    friend class CViewerLoadThread;
    // The loading flag goes up (a stop of an earlier load forgotten) or
    // stays up; the load thread raises it before the thread exists, so a
    // view dropped in between already waits for the load.
    void BeginLoading();
    // The loading flag goes down; true when the document must now delete
    // itself.
    bool EndLoading();

    // Set by StopLoading during a load; a reader refuses to go on once set.
    const std::atomic<bool>& GetStopFlag() const { return m_bStop; }

    COlvoPageList m_pages;
    DWORD m_dwMaxObjectId = 0;

private:
    std::mutex m_mutex;
    std::atomic<bool> m_bLoading{false};
    std::atomic<bool> m_bDeletePending{false};
    std::atomic<bool> m_bStop{false};
};

class COlvoFileDoc : public CViewerDoc
{
    DECLARE_DYNCREATE(COlvoFileDoc)
public:
    COlvoFileDoc();
    ~COlvoFileDoc() override;

    // Reads the "Contents" stream of the compound file. A wrong magic, a
    // settings version this program cannot read, a damaged record or a stop
    // answer FALSE; the pages read until then stay.
    BOOL OnOpenDocument(LPCSTR lpszPathName) override;

    DocumentSettings& GetHeader() { return m_settings; }
    CStyleTable& GetStyleTable() { return m_styleTable; }
    // The stream began with "QMRL" (the Gantt product) rather than "Olvo".
    bool IsQmrlFile() const { return m_bQmrl; }

private:
    void ReadContents(CArchive& ar);

    DocumentSettings m_settings;
    CStyleTable m_styleTable;
    bool m_bQmrl = false;
};

class CDorvFileDoc : public CViewerDoc
{
    DECLARE_DYNCREATE(CDorvFileDoc)
public:
    CDorvFileDoc();
    ~CDorvFileDoc() override;

    // Reads the ".dvp" into one page. When the loader library is missing or
    // the file cannot be read or converted, the document is left without
    // pages (the preview then says it cannot show the file) and the answer
    // is FALSE.
    BOOL OnOpenDocument(LPCSTR lpszPathName) override;
};

// The loader library, bound for one load and freed with the object.
class CDorvLibrary
{
public:
    CDorvLibrary() = default;
    ~CDorvLibrary() = default;
    CDorvLibrary(const CDorvLibrary&) = delete;
    CDorvLibrary& operator=(const CDorvLibrary&) = delete;

    // Binds the library from the program's own folder; false when missing.
    bool Load() { return m_library.Load(); }
    bool IsLoaded() const { return m_library.IsLoaded(); }
    void Free() { m_library.Free(); }

    // Reads the ".dvp" at the archive into pPage: its record, then its
    // elements (cards fitted to the card limits of pSettings, or of the
    // file's own settings when pSettings is null). pStyles, when given,
    // takes the file's styles. With pstrTempPath the file's embedded file
    // is extracted to a new temporary file whose name is returned there.
    // Answers the number of element records read, or -1 on any failure
    // (the page then keeps what was written into its record).
    int LoadDocument(CArchive& ar, DocumentSettings* pSettings, CStyleTable* pStyles, COlvoPage* pPage,
                     CString* pstrTempPath);

private:
    CWendroLibrary m_library;
};

// The older family's paper lengths are millimetres: scales a view-mode
// record's paper and margins to tenths of a millimetre, copies the margins
// to the original margins, and takes the header and footer distances from
// the low 8 bits of the new top and bottom margins, as that family's files
// were always shown.
void ScalePaperUnits(PageModeData& mode);

// One load of a viewer document on a thread of its own. The callback runs
// on that thread when the load ends, with LoadFile's answer and whether the
// document deleted itself (then it must not be touched). Destroying the
// object waits for the thread.
class CViewerLoadThread
{
public:
    using DoneCallback = std::function<void(BOOL bResult, bool bDeleted)>;

    CViewerLoadThread() = default;
    ~CViewerLoadThread() { Join(); }
    CViewerLoadThread(const CViewerLoadThread&) = delete;
    CViewerLoadThread& operator=(const CViewerLoadThread&) = delete;

    // Waits for an earlier load, then starts loading the file into pDoc.
    void Start(CViewerDoc* pDoc, const char* pszPath, DoneCallback done = {});
    // Waits for the running load, if any.
    void Join();

private:
    std::thread m_thread;
};
