#include "document/ViewerDoc.h"

#include "document/OlvoPage.h"
#include "foundation/files/Paths.h"
#include "foundation/files/TempFiles.h"
#include "framework/core/Archive.h"
#include "framework/core/CodePage.h"
#include "framework/core/Exceptions.h"
#include "framework/core/File.h"
#include "framework/storage/Storage.h"
#include "model/element/OlvoObject.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <system_error>
#include <unistd.h>
#include <unordered_map>

IMPLEMENT_DYNAMIC(CViewerDoc, CDocument)
IMPLEMENT_DYNCREATE(COlvoFileDoc, CViewerDoc)
IMPLEMENT_DYNCREATE(CDorvFileDoc, CViewerDoc)

namespace
{

constexpr char kOlvoMagic[4] = {'O', 'l', 'v', 'o'};
constexpr char kQmrlMagic[4] = {'Q', 'M', 'R', 'L'};
constexpr int kArchiveBuffer = 4096;

// The older family's elements are built at the card size and handle size
// it always used.
constexpr int kDorvCardChars = 20;
constexpr int kDorvCardLines = 4;
constexpr int kDorvHandleSize = 8;
constexpr int kDorvDefaultFontSize = 80;

// A file read through another, refusing every read once a stop is asked
// for: the load then ends at the next buffer it needs, wherever it is,
// without the reader having to poll a flag of its own.
class CStoppableReader : public CFile
{
public:
    CStoppableReader(CFile& inner, const std::atomic<bool>& stop, const char* pszPath) : m_inner(inner), m_stop(stop)
    {
        m_strFileName = pszPath;
    }

    UINT Read(void* lpBuf, UINT nCount) override
    {
        if (m_stop.load())
            AfxThrowUserException();
        return m_inner.Read(lpBuf, nCount);
    }
    void Write(const void*, UINT) override { AfxThrowFileException(CFileException::accessDenied, -1, m_strFileName); }
    ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override { return m_inner.Seek(lOff, nFrom); }
    ULONGLONG GetLength() const override { return m_inner.GetLength(); }
    void SetLength(ULONGLONG) override { AfxThrowFileException(CFileException::accessDenied, -1, m_strFileName); }
    ULONGLONG GetPosition() const override { return m_inner.GetPosition(); }
    void Flush() override {}
    // The owner of the inner file closes it.
    void Close() override {}
    void Abort() override {}

private:
    CFile& m_inner;
    const std::atomic<bool>& m_stop;
};

void DeleteChain(COlvoObject* pFirst)
{
    while (pFirst != nullptr)
    {
        COlvoObject* pNext = pFirst->GetNext();
        delete pFirst;
        pFirst = pNext;
    }
}

// Text fields the library filled: whatever it wrote, each ends inside its
// field.
template <size_t N> void Terminate(char (&field)[N])
{
    field[N - 1] = '\0';
}

// The elements of the records the library built, linked in order, or null
// when one cannot be built (nothing is kept then).
COlvoObject* BuildDorvElements(ObjectData* const* ppRecords, void* const* ppBlocks, int nCount)
{
    COlvoObject* pFirst = nullptr;
    try
    {
        COlvoObject* pLast = nullptr;
        // The elements built so far by number (the first of a number wins,
        // as a search along the chain would find it).
        std::unordered_map<DWORD, COlvoObject*> built;
        for (int i = 0; i < nCount; ++i)
        {
            const ObjectData* pRecord = ppRecords[i];
            if (pRecord == nullptr)
                AfxThrowArchiveException(CArchiveException::generic);
            // The text frames of a factor line without an owner draw with
            // the line itself.
            if (pFirst != nullptr && pRecord->Type == ElementKind::TextBox && pRecord->OwnerID != 0)
            {
                const auto it = built.find(pRecord->OwnerID);
                if (it != built.end() && it->second->IsFactorLine(false) && it->second->GetOwnerID() == 0)
                    continue;
            }
            auto* pObject = new COlvoObject(pRecord, ppBlocks[i], kDorvCardChars, kDorvCardLines, kDorvHandleSize);
            if (pFirst == nullptr)
                pFirst = pObject;
            else
                pLast->SetNext(pObject);
            pLast = pObject;
            built.emplace(pObject->GetID(), pObject);
        }
    }
    catch (CException* e)
    {
        e->Delete();
        DeleteChain(pFirst);
        pFirst = nullptr;
    }
    catch (const std::bad_alloc&)
    {
        DeleteChain(pFirst);
        pFirst = nullptr;
    }
    return pFirst;
}

// Millimetres to tenths, held within the field's range whatever a file
// said.
LONG Tenfold(LONG n)
{
    const long long v = static_cast<long long>(n) * 10;
    return static_cast<LONG>(
        std::clamp<long long>(v, std::numeric_limits<LONG>::min(), std::numeric_limits<LONG>::max()));
}

} // namespace

// ---- CViewerDoc

CViewerDoc::CViewerDoc()
{
    m_pages.Init(nullptr, &m_dwMaxObjectId, 0);
}

CViewerDoc::~CViewerDoc()
{
    m_pages.RemoveAll();
}

void CViewerDoc::DeleteContents()
{
    m_pages.RemoveAll();
}

void CViewerDoc::SetModifiedFlag(BOOL)
{
    CDocument::SetModifiedFlag(FALSE);
}

void CViewerDoc::DetachView(CView* pView)
{
    std::unique_lock lock(m_mutex);
    if (m_bLoading.load())
    {
        // Without its last view the document goes when the load ends, by
        // the load; the view goes while the lock is held, so that end
        // cannot come in between. A document its owner keeps (no
        // auto-delete) is left to its owner.
        if (m_bAutoDelete && m_viewList.size() == 1 && m_viewList.front() == pView)
        {
            m_bDeletePending.store(true);
            m_bAutoDelete = FALSE;
        }
        RemoveView(pView);
        return;
    }
    lock.unlock();
    // No load: the last view takes the document with it as usual.
    RemoveView(pView);
}

void CViewerDoc::StopLoading()
{
    const std::lock_guard lock(m_mutex);
    if (m_bLoading.load())
        m_bStop.store(true);
}

void CViewerDoc::BeginLoading()
{
    const std::lock_guard lock(m_mutex);
    if (!m_bLoading.exchange(true))
        m_bStop.store(false);
}

bool CViewerDoc::EndLoading()
{
    const std::lock_guard lock(m_mutex);
    m_bLoading.store(false);
    m_bStop.store(false);
    return m_bDeletePending.exchange(false);
}

BOOL CViewerDoc::LoadFile(LPCSTR lpszPathName, bool* pbDeleted)
{
    BeginLoading();
    BOOL bResult = FALSE;
    if (lpszPathName == nullptr || access(Cp932ToUtf8(lpszPathName).c_str(), R_OK) != 0)
    {
        // The pages of an earlier file must not stand in for this one.
        DeleteContents();
    }
    else
    {
        try
        {
            bResult = OnOpenDocument(lpszPathName);
        }
        catch (CException* e)
        {
            e->Delete();
            bResult = FALSE;
        }
        catch (const std::bad_alloc&)
        {
            bResult = FALSE;
        }
    }
    const bool bDelete = EndLoading();
    if (pbDeleted != nullptr)
        *pbDeleted = bDelete;
    // Nothing of the document may be touched past this point: without a
    // pending delete the user interface may delete it at any moment now.
    if (bDelete)
        delete this;
    return bResult;
}

// ---- COlvoFileDoc

COlvoFileDoc::COlvoFileDoc() = default;
COlvoFileDoc::~COlvoFileDoc() = default;

BOOL COlvoFileDoc::OnOpenDocument(LPCSTR lpszPathName)
{
    DeleteContents();
    // Not SetPathName: that retitles frames, which belong to the user
    // interface thread.
    m_strPathName = lpszPathName;
    try
    {
        CRootStorage root;
        CFileException fe;
        if (!root.Open(lpszPathName, CRootStorage::modeRead, &fe))
            AfxThrowFileException(fe.m_cause, fe.m_lOsError, lpszPathName);
        CStorageStream stream;
        if (!stream.OpenStream(root, "Contents", CFile::modeRead, &fe))
        {
            if (fe.m_cause == CFileException::fileNotFound)
                AfxThrowArchiveException(CArchiveException::badSchema, lpszPathName);
            AfxThrowFileException(fe.m_cause, fe.m_lOsError, lpszPathName);
        }
        CStoppableReader reader(stream, GetStopFlag(), lpszPathName);
        CArchive ar(&reader, CArchive::load | CArchive::bNoFlushOnDelete, kArchiveBuffer);
        try
        {
            ReadContents(ar);
        }
        catch (...)
        {
            ar.Abort();
            throw;
        }
        ar.Abort();
    }
    catch (CException* e)
    {
        e->Delete();
        return FALSE;
    }
    catch (const std::bad_alloc&)
    {
        return FALSE;
    }
    return TRUE;
}

void COlvoFileDoc::ReadContents(CArchive& ar)
{
    m_bQmrl = false;
    char magic[sizeof kOlvoMagic] = {};
    if (ar.Read(magic, sizeof magic) != sizeof magic)
        AfxThrowUserException();
    if (std::memcmp(magic, kQmrlMagic, sizeof magic) == 0)
        m_bQmrl = true;
    else if (std::memcmp(magic, kOlvoMagic, sizeof magic) != 0)
        AfxThrowUserException();
    short nFileVersion = 0;
    ar >> nFileVersion;
    const BOOL bPack = nFileVersion != 0;
    m_settings.Serialize(ar, bPack);
    if (m_settings.Version > DocumentSettings::CurrentVersion)
        AfxThrowUserException();
    // The file's own styles as they are: a preview shows what was saved.
    m_styleTable.Serialize(ar, nFileVersion);
    DWORD dwViewState = 0;
    ar >> dwViewState;
    m_dwMaxObjectId = 0;
    m_pages.Serialize(ar, m_settings.Version, bPack);
    // The elements draw with the styles the file brought.
    for (int i = 0; i < m_pages.GetCount(); ++i)
    {
        for (COlvoObject* p = m_pages.GetPage(i)->GetFirstObject(); p != nullptr; p = p->GetNext())
            p->SetStyleTable(&m_styleTable);
    }
}

// ---- CDorvFileDoc

CDorvFileDoc::CDorvFileDoc() = default;
CDorvFileDoc::~CDorvFileDoc() = default;

BOOL CDorvFileDoc::OnOpenDocument(LPCSTR lpszPathName)
{
    DeleteContents();
    int nCount = -1;
    try
    {
        CDorvLibrary library;
        if (!library.Load())
            AfxThrowUserException();
        CFile file(lpszPathName, CFile::modeRead | CFile::typeBinary);
        try
        {
            CStoppableReader reader(file, GetStopFlag(), lpszPathName);
            CArchive ar(&reader, CArchive::load | CArchive::bNoFlushOnDelete, kArchiveBuffer);
            DocumentSettings settings;
            COlvoPage* pPage = m_pages.AddPage();
            try
            {
                nCount = library.LoadDocument(ar, &settings, nullptr, pPage, nullptr);
                if (nCount >= 0)
                {
                    PageRecord& record = pPage->GetRecord();
                    ScalePaperUnits(record.ModeA);
                    ScalePaperUnits(record.ModeC);
                    ScalePaperUnits(record.ModeB);
                }
            }
            catch (CException* e)
            {
                e->Delete();
                nCount = -1;
            }
            ar.Abort();
        }
        catch (...)
        {
            file.Abort();
            throw;
        }
        file.Abort();
    }
    catch (CException* e)
    {
        e->Delete();
        nCount = -1;
    }
    catch (const std::bad_alloc&)
    {
        nCount = -1;
    }
    // A file that could not be read shows as one that cannot be previewed,
    // not as an empty page.
    if (nCount < 0)
    {
        m_pages.RemoveAll();
        return FALSE;
    }
    return TRUE;
}

// ---- CDorvLibrary

int CDorvLibrary::LoadDocument(CArchive& ar, DocumentSettings* pSettings, CStyleTable* pStyles, COlvoPage* pPage,
                               CString* pstrTempPath)
{
    if (!m_library.IsLoaded() || pPage == nullptr || m_library.m_pfnLoadFile == nullptr)
        return -1;
    DocumentSettings localSettings;
    DocumentSettings* pUsed = pSettings != nullptr ? pSettings : &localSettings;
    CString strTempPath;
    if (pstrTempPath != nullptr)
    {
        strTempPath = MakeTempFileName("OLVO");
        *pstrTempPath = strTempPath;
    }

    PageRecord& record = pPage->GetRecord();
    DorvLoadedFile* pFile = m_library.m_pfnLoadFile(&ar, pUsed, pStyles, &record,
                                                    strTempPath.IsEmpty() ? nullptr : strTempPath.GetString());
    if (pFile == nullptr)
        return -1;
    Terminate(record.Name);
    Terminate(record.StepName);
    Terminate(record.Theme);
    Terminate(record.Author);

    int nCount = -1;
    COlvoObject* pFirst = nullptr;
    {
        // The handle and every record it holds are the library's until
        // FreeFile, whichever way this block ends.
        struct FileGuard
        {
            const CWendroLibrary& library;
            DorvLoadedFile* pFile;
            ~FileGuard()
            {
                if (library.m_pfnFreeFile != nullptr)
                    library.m_pfnFreeFile(pFile);
            }
        } guard{m_library, pFile};

        if (m_library.m_pfnLoadObject == nullptr)
            return -1;
        ObjectData** ppRecords = nullptr;
        void** ppBlocks = nullptr;
        nCount = m_library.m_pfnLoadObject(pFile, &ppRecords, &ppBlocks);
        if (nCount < 0)
            return -1;
        if (nCount > 0 && (ppRecords == nullptr || ppBlocks == nullptr))
            return -1;
        pFirst = BuildDorvElements(ppRecords, ppBlocks, nCount);
    }

    if (nCount > 0 && pFirst == nullptr)
        return -1;

    const CSize cardMax = pUsed->GetCardMax();
    for (COlvoObject* p = pFirst; p != nullptr; p = p->GetNext())
    {
        if (p->GetFontSize() == 0)
            p->SetFontSize(kDorvDefaultFontSize);
        p->FitToContent();
        if (p->GetType() == ElementKind::Card)
            p->SetCardSizeAndMinimum(cardMax.cx, cardMax.cy);
    }
    pPage->SetObjectList(pFirst);
    pPage->LinkObjects();
    pPage->UpdateOverviewFlags(true);
    if (pPage->GetPercentage() == 0)
        pPage->SetDisplayBasis(2);
    return nCount;
}

// ---- ScalePaperUnits

void ScalePaperUnits(PageModeData& mode)
{
    FormData& form = mode.Form;
    form.Width = Tenfold(form.Width);
    form.Height = Tenfold(form.Height);
    form.Margin.left = Tenfold(form.Margin.left);
    form.Margin.top = Tenfold(form.Margin.top);
    form.Margin.right = Tenfold(form.Margin.right);
    form.Margin.bottom = Tenfold(form.Margin.bottom);
    form.OriginalMargin = form.Margin;
    form.HedaerPos = static_cast<SHORT>(form.Margin.top & 0xFF);
    form.FooterPos = static_cast<SHORT>(form.Margin.bottom & 0xFF);
}

// ---- CViewerLoadThread

void CViewerLoadThread::Start(CViewerDoc* pDoc, const char* pszPath, DoneCallback done)
{
    Join();
    pDoc->BeginLoading();
    try
    {
        m_thread = std::thread([pDoc, strPath = CString(pszPath), done]() {
            bool bDeleted = false;
            const BOOL bResult = pDoc->LoadFile(strPath, &bDeleted);
            if (done)
                done(bResult, bDeleted);
        });
    }
    catch (const std::system_error&)
    {
        // No thread: the load ends here, unread.
        const bool bDeleted = pDoc->EndLoading();
        if (bDeleted)
            delete pDoc;
        if (done)
            done(FALSE, bDeleted);
    }
}

void CViewerLoadThread::Join()
{
    if (m_thread.joinable())
        m_thread.join();
}
