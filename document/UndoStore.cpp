#include "document/UndoStore.h"

#include "document/OlvoDoc.h"
#include "document/OlvoPageList.h"
#include "foundation/files/TempFiles.h"
#include "foundation/records/ZeroRunBlock.h"
#include "framework/core/Archive.h"
#include "framework/core/CodePage.h"
#include "framework/core/File.h"
#include "framework/core/FileBytes.h"
#include "framework/win/Messages.h"
#include "framework/win/WinApp.h"
#include "framework/win/Wnd.h"
#include "model/element/OlvoObject.h"
#include "model/element/PrecodedRecords.h"
#include "model/settings/SettingsProfile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <new>
#include <optional>
#include <pthread.h>
#include <sched.h>
#include <sys/random.h>
#include <thread>
#include <unistd.h>
#include <unordered_map>

namespace
{

constexpr char kPrefix[] = "Olvo"; // string 40112
constexpr char kExtension[] = "undo";
constexpr UINT ID_EDIT_UNDO = 57643;
constexpr UINT ID_EDIT_REDO = 57644;

// Bounds on what a snapshot file may claim: no document comes near them, and
// a damaged file must not make a restore allocate without limit.
constexpr LONG kMaxPages = 0x10000;
constexpr DWORD kMaxOrderEntries = 0x10000;
constexpr DWORD kMaxNames = 0x10000;
constexpr DWORD kMaxTexts = 0x10000;
constexpr DWORD kMaxBackground = 256u << 20;
constexpr size_t kPageNameSize = 256;
constexpr size_t kTextSize = 256;
// The writer checks the stop flag between pieces of this size.
constexpr size_t kWriteChunk = 1u << 20;

} // namespace

// A snapshot on its way to the disk: the bytes of the file, made on the main
// thread, and the writer that puts them there. Only the writer touches the
// bytes until it hands the job back; the tracker and the thread object are
// the main thread's.
struct CUndoStore::Job
{
    CString strFile;
    std::string nativeFile;
    BYTE* pData = nullptr; // from malloc (CMemFile::Detach)
    size_t nSize = 0;
    size_t nCapacity = 0; // at least nSize
    std::shared_ptr<Tracker> pTracker;
    std::thread thread;
    bool bWritten = false;  // set by the writer before it hands the job back
    bool bFinished = false; // under g_mutex

    ~Job();
};

// Lets a finished job reach its store, which may have gone meanwhile.
struct CUndoStore::Tracker
{
    CUndoStore* pStore = nullptr;
};

namespace
{

using Job = CUndoStore::Job;

std::atomic<int> g_nBusy{0};
std::atomic<bool> g_bStop{false};
std::atomic<unsigned> g_nCounter{0};
// Guards the finished queue and the jobs' finished flags.
std::mutex g_mutex;
std::condition_variable g_idle;
bool g_bHold = false;
std::condition_variable g_release;
std::vector<Job*> g_finished;
// Main thread only: every job not yet destroyed, and those whose result was
// taken and that wait to be destroyed.
std::vector<std::unique_ptr<Job>> g_jobs;
std::vector<Job*> g_reaped;

// Main thread only: the buffer of the last job destroyed, kept for the next
// snapshot. Fresh memory costs a page fault every 4 KB, which on a large
// document was most of what an edit waited for; memory written once before
// costs none.
constexpr size_t kGrowBytes = 1u << 20;
constexpr size_t kMaxSpare = 256u << 20;
BYTE* g_pSpare = nullptr;
size_t g_nSpare = 0;

// Memory readied for a snapshot by a thread of its own: fresh pages cost the
// thread that first writes them, so this one writes them all. The thread is
// the main thread's; the memory is handed over under the lock.
std::thread g_warmer;
std::atomic<bool> g_bWarming{false};
std::mutex g_warmMutex;
BYTE* g_pWarm = nullptr;
size_t g_nWarm = 0;
std::vector<CPrecodedRecords::Buffer> g_warmRecords;

// Main thread only: its buffers stay warm from one snapshot to the next.
CPrecodedRecords g_records;

// A process that ends with jobs not yet collected (a writer may still be at
// work) stops and joins their writers first: a thread object destroyed
// unjoined would end the process abnormally. Nothing else is done then, as
// the services a collection uses may already be gone; the files go with the
// exit's clean-up. Defined after the state it uses, so it goes first.
struct CWritersAtExit
{
    ~CWritersAtExit()
    {
        g_bStop.store(true);
        {
            std::unique_lock<std::mutex> lock(g_mutex);
            g_bHold = false;
            g_release.notify_all();
            g_idle.wait(lock, [] { return g_nBusy.load() == 0; });
        }
        for (auto& pJob : g_jobs)
            if (pJob->thread.joinable())
                pJob->thread.join();
        if (g_warmer.joinable())
            g_warmer.join();
    }
} g_writersAtExit;

void KeepSpare(BYTE* pData, size_t nCapacity)
{
    std::free(g_pSpare);
    g_pSpare = nullptr;
    g_nSpare = 0;
    if (pData != nullptr && nCapacity <= kMaxSpare)
    {
        g_pSpare = pData;
        g_nSpare = nCapacity;
    }
    else
        std::free(pData);
}

// Takes readied memory as the spare when it is larger, without waiting for
// a thread still readying it.
void AdoptWarmMemory()
{
    if (g_bWarming.load())
        return;
    std::unique_lock<std::mutex> lock(g_warmMutex, std::try_to_lock);
    if (!lock.owns_lock())
        return;
    g_records.AdoptBuffers(g_warmRecords);
    if (g_pWarm == nullptr)
        return;
    if (g_nWarm > g_nSpare)
        KeepSpare(g_pWarm, g_nWarm);
    else
        std::free(g_pWarm);
    g_pWarm = nullptr;
    g_nWarm = 0;
}

void SetPolicy(pthread_t thread, int nPolicy)
{
    sched_param param{};
    param.sched_priority = 0;
    // Best effort: a system that refuses leaves the writer as it was.
    pthread_setschedparam(thread, nPolicy, &param);
}

void WriteJob(Job* pJob)
{
    SetPolicy(pthread_self(), SCHED_BATCH);
    {
        std::unique_lock<std::mutex> lock(g_mutex);
        g_release.wait(lock, [] { return !g_bHold; });
    }
    bool bWritten = false;
    if (!g_bStop.load())
    {
        // The main thread made the file; opening it without O_CREAT means a
        // file the store deleted meanwhile is not made again.
        const int fd = open(pJob->nativeFile.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOFOLLOW);
        if (fd >= 0)
        {
            bWritten = true;
            for (size_t nDone = 0; nDone < pJob->nSize && bWritten;)
            {
                if (g_bStop.load())
                {
                    bWritten = false;
                    break;
                }
                const size_t nPart = std::min(kWriteChunk, pJob->nSize - nDone);
                const ssize_t n = write(fd, pJob->pData + nDone, nPart);
                if (n > 0)
                    nDone += static_cast<size_t>(n);
                else if (n < 0 && errno == EINTR)
                    continue;
                else
                    bWritten = false;
            }
            if (close(fd) != 0)
                bWritten = false;
        }
    }
    std::lock_guard<std::mutex> lock(g_mutex);
    pJob->bWritten = bWritten;
    pJob->bFinished = true;
    g_finished.push_back(pJob);
    g_nBusy.fetch_sub(1);
    g_idle.notify_all();
}

// A new snapshot file, made empty and private: a name no other process can
// foresee, taken by creating it.
CString MakeSnapshotFile()
{
    const CString strFolder = GetTempFolder();
    if (strFolder.IsEmpty())
        return CString();
    for (int attempt = 0; attempt < 16; ++attempt)
    {
        unsigned long long nRandom = 0;
        if (getrandom(&nRandom, sizeof nRandom, 0) != static_cast<ssize_t>(sizeof nRandom))
            return CString();
        const unsigned nCounter = g_nCounter.fetch_add(1) % 10000;
        CString strName;
        strName.Format("%s%s%04u%016llX.%s", strFolder.GetString(), kPrefix, nCounter, nRandom, kExtension);
        const int nResult = CreatePrivateFile(strName);
        if (nResult != 0)
            return nResult > 0 ? strName : CString();
    }
    return CString();
}

// A fixed-size text field, zero-run coded as the document codes its blocks.
void WriteFixed(CArchive& ar, const char* pszText, size_t nSize)
{
    std::vector<char> block(nSize, 0);
    if (pszText != nullptr)
        std::memcpy(block.data(), pszText, std::min(std::strlen(pszText), nSize - 1));
    WriteZeroRunBlock(ar, block.data(), static_cast<int>(nSize));
}

void WriteOrder(CArchive& ar, const std::vector<WORD>& order)
{
    ar << static_cast<DWORD>(order.size());
    for (WORD w : order)
        ar << static_cast<DWORD>(w);
}

// Elements written unselected, their selection back whatever happens.
class CSelectionOff
{
public:
    explicit CSelectionOff(const std::vector<COlvoObject*>& elements) : m_elements(elements)
    {
        m_select.reserve(elements.size());
        for (COlvoObject* p : elements)
        {
            m_select.push_back(p->m_ObjectData.Select);
            p->m_ObjectData.Select = 0;
        }
    }
    ~CSelectionOff()
    {
        for (size_t i = 0; i < m_select.size(); ++i)
            m_elements[i]->m_ObjectData.Select = m_select[i];
    }
    CSelectionOff(const CSelectionOff&) = delete;
    CSelectionOff& operator=(const CSelectionOff&) = delete;

private:
    const std::vector<COlvoObject*>& m_elements;
    std::vector<decltype(ObjectData::Select)> m_select;
};

// The snapshot file: the current page index, the page count, and per page its
// id, name, record, highest node number, elements (none selected), focus
// element and the two order arrays; then, so that an undo loses nothing of
// the page, its background pictures, name list and text list. The name,
// record, elements, names and texts are zero-run coded as a packed document
// stores them: a snapshot is then about the size of the document, and coding
// the mostly empty records costs the main thread less than copying them.
void WriteSnapshot(CArchive& ar, COlvoDoc& doc)
{
    const int nPages = doc.GetPageCount();
    std::vector<std::vector<COlvoObject*>> pageElements(static_cast<size_t>(std::max(nPages, 0)));
    std::vector<COlvoObject*> all;
    for (int i = 0; i < nPages; ++i)
    {
        COlvoPage& page = *doc.GetPage(i);
        std::vector<COlvoObject*>& elements = pageElements[static_cast<size_t>(i)];
        for (COlvoObject* p = page.GetFirstObject(); p && elements.size() <= static_cast<size_t>(page.GetObjectCount());
             p = p->GetNext())
            elements.push_back(p);
        all.insert(all.end(), elements.begin(), elements.end());
    }
    const CSelectionOff unselected(all);
    // The records, most of the work, are coded on several threads first.
    const bool bPrecoded = g_records.Code(all);
    std::optional<CPrecodedRecords::CUse> use;
    if (bPrecoded)
        use.emplace(g_records);

    ar << static_cast<LONG>(doc.GetCurrentPageIndex()) << static_cast<LONG>(nPages);
    for (int i = 0; i < nPages; ++i)
    {
        COlvoPage& page = *doc.GetPage(i);
        ar << static_cast<LONG>(page.GetPageId());
        WriteFixed(ar, page.GetName(), kPageNameSize);
        PageRecord record = page.GetRecord();
        for (PageModeData* pMode : {&record.ModeA, &record.ModeB, &record.ModeC})
            pMode->Form.BackgroundData = 0;
        WriteZeroRunBlock(ar, &record, sizeof record);
        ar << static_cast<LONG>(page.GetMaxNodeNumber());

        const std::vector<COlvoObject*>& elements = pageElements[static_cast<size_t>(i)];
        ar << static_cast<LONG>(elements.size());
        for (COlvoObject* p : elements)
            p->Serialize(ar, TRUE);
        ar << static_cast<DWORD>(page.GetFocusObject() ? page.GetFocusObject()->GetID() : 0);
        WriteOrder(ar, page.GetDocumentOrder());
        WriteOrder(ar, page.GetPresentationOrder());

        for (int b = 0; b < 3; ++b)
        {
            const std::vector<BYTE>& bytes = page.GetBackgroundImage(b);
            ar << static_cast<DWORD>(bytes.size());
            if (!bytes.empty())
                ar.Write(bytes.data(), static_cast<UINT>(bytes.size()));
        }
        CNameList& names = page.GetNameList();
        ar << static_cast<DWORD>(names.GetCount());
        for (int n = 0; n < names.GetCount(); ++n)
        {
            NameRecord name;
            name.Set(names.GetAt(n));
            SerializeNameRecord(name, ar, TRUE);
        }
        const std::vector<std::string>& texts = page.GetTextList();
        ar << static_cast<DWORD>(texts.size());
        for (const std::string& text : texts)
            WriteFixed(ar, text.c_str(), kTextSize);
    }
}

DWORD ReadCount(CArchive& ar, DWORD nMax)
{
    DWORD n = 0;
    ar >> n;
    if (n > nMax)
        AfxThrowArchiveException(CArchiveException::badIndex);
    return n;
}

void ReadOrder(CArchive& ar, std::vector<WORD>& order)
{
    const DWORD n = ReadCount(ar, kMaxOrderEntries);
    order.clear();
    order.reserve(n);
    for (DWORD i = 0; i < n; ++i)
    {
        DWORD v = 0;
        ar >> v;
        order.push_back(static_cast<WORD>(v & 0xFFFF));
    }
}

void ReadExactly(CArchive& ar, void* p, UINT n)
{
    if (ar.Read(p, n) != n)
        AfxThrowArchiveException(CArchiveException::endOfFile);
}

template <size_t N> void TerminateUndoField(char (&field)[N])
{
    field[N - 1] = '\0';
}

// A grid not yet bound to its owner finds it by OwnerID: on its own page
// first, then on any page, where the owner also records the grid.
void BindGridOwners(std::vector<std::unique_ptr<COlvoPage>>& pages)
{
    for (auto& pPage : pages)
    {
        for (COlvoObject* p = pPage->GetFirstObject(); p; p = p->GetNext())
        {
            if (!p->IsGrid(true) || p->GetOwner() || !p->GetOwnerID())
                continue;
            if (COlvoObject* pOwner = pPage->FindObjectById(p->GetOwnerID()))
            {
                p->SetOwner(pOwner);
                continue;
            }
            for (auto& pOther : pages)
            {
                if (COlvoObject* pOwner = pOther->FindObjectById(p->GetOwnerID()))
                {
                    p->SetOwner(pOwner);
                    pOwner->SetAttachedGrid(p);
                    break;
                }
            }
        }
    }
}

} // namespace

CUndoStore::Job::~Job()
{
    KeepSpare(pData, nCapacity);
}

CUndoStore::CUndoStore(COlvoDoc* pDoc) : m_pDoc(pDoc), m_pTracker(std::make_shared<Tracker>())
{
    m_pTracker->pStore = this;
}

CUndoStore::~CUndoStore()
{
    m_pTracker->pStore = nullptr;
    DeleteFiles(true);
}

CString CUndoStore::GetStepFile(int i) const
{
    return i >= 0 && i < GetStepCount() ? m_steps[static_cast<size_t>(i)].strFile : CString();
}

void CUndoStore::DeleteFiles(bool bWithSteps)
{
    if (bWithSteps)
    {
        for (const Step& step : m_steps)
            DeleteFile(step.strFile);
        m_steps.clear();
        m_nPosition = 0;
    }
    DeleteFile(m_strCurrent);
    m_strCurrent.Empty();
    m_bCurrentLost = false;
}

bool CUndoStore::Push(UINT nNameId, BOOL bJoined)
{
    if (m_nPosition < GetStepCount())
        DeleteFiles(true);
    const CString strFile = TakeSnapshot();
    if (strFile.IsEmpty())
        return false;
    Step step;
    step.strFile = strFile;
    step.bJoined = static_cast<BYTE>(bJoined) != 0 ? TRUE : FALSE;
    step.strName = LoadProgramString(nNameId);
    m_steps.push_back(std::move(step));
    m_nPosition = GetStepCount();
    return true;
}

void CUndoStore::SetLimit(int n)
{
    n = std::max(n, 1);
    while (GetStepCount() >= n && GetStepCount() > 0)
        DeleteStep(0);
}

void CUndoStore::DeleteStep(int i)
{
    if (i < 0 || i >= GetStepCount())
        return;
    DeleteFile(m_steps[static_cast<size_t>(i)].strFile);
    m_steps.erase(m_steps.begin() + i);
    if (i < m_nPosition)
        --m_nPosition;
}

void CUndoStore::Clear()
{
    DeleteFiles(true);
}

int CUndoStore::RenameLastStep(UINT nNameId)
{
    if (m_nPosition > 0)
        m_steps[static_cast<size_t>(m_nPosition - 1)].strName = LoadProgramString(nNameId);
    return m_nPosition;
}

std::vector<CString> CUndoStore::GetUndoNames() const
{
    std::vector<CString> names;
    for (int i = m_nPosition - 1; i >= 0; --i)
        if (!m_steps[static_cast<size_t>(i)].bJoined)
            names.push_back(m_steps[static_cast<size_t>(i)].strName);
    return names;
}

std::vector<CString> CUndoStore::GetRedoNames() const
{
    std::vector<CString> names;
    for (int i = m_nPosition; i < GetStepCount(); ++i)
        if (!m_steps[static_cast<size_t>(i)].bJoined)
            names.push_back(m_steps[static_cast<size_t>(i)].strName);
    return names;
}

namespace
{

// Undo and redo never read a snapshot while a writer runs: they ask the
// writers to hurry and come back through the main window's message queue.
int PostAgain(UINT nCommand)
{
    {
        for (auto& pJob : g_jobs)
        {
            std::lock_guard<std::mutex> lock(g_mutex);
            if (!pJob->bFinished && pJob->thread.joinable())
                SetPolicy(pJob->thread.native_handle(), SCHED_OTHER);
        }
    }
    if (CWnd* pMain = AfxGetMainWnd())
        pMain->PostMessage(WM_COMMAND, nCommand);
    return CUndoStore::ResultPosted;
}

} // namespace

int CUndoStore::Undo()
{
    m_failure = FailureNone;
    if (m_nPosition == 0)
        return ResultDone;
    if (m_strCurrent.IsEmpty())
    {
        m_strCurrent = TakeSnapshot();
        if (m_strCurrent.IsEmpty())
        {
            m_failure = FailureNotSaved;
            return ResultFailed;
        }
    }
    if (GetBusyCount() > 0)
        return PostAgain(ID_EDIT_UNDO);
    ProcessFinishedJobs(0);
    if (m_bCurrentLost)
    {
        // Undoing now would leave no way back to the present state.
        m_bCurrentLost = false;
        m_failure = FailureNotSaved;
        return ResultFailed;
    }
    if (m_nPosition == 0)
        return ResultDone;
    // Joined steps go back together: only the oldest one's snapshot counts.
    int nTarget = m_nPosition - 1;
    while (nTarget > 0 && m_steps[static_cast<size_t>(nTarget)].bJoined)
        --nTarget;
    return RestoreStep(nTarget, m_steps[static_cast<size_t>(nTarget)].strFile);
}

int CUndoStore::Redo()
{
    m_failure = FailureNone;
    if (GetBusyCount() > 0)
        return PostAgain(ID_EDIT_REDO);
    ProcessFinishedJobs(0);
    const int n = GetStepCount();
    if (m_nPosition >= n)
        return ResultDone;
    int nTarget = m_nPosition + 1;
    while (nTarget < n && m_steps[static_cast<size_t>(nTarget)].bJoined)
        ++nTarget;
    const CString strFile = nTarget == n ? m_strCurrent : m_steps[static_cast<size_t>(nTarget)].strFile;
    const int nResult = RestoreStep(nTarget, strFile);
    if (nResult == ResultDone && nTarget == n)
    {
        DeleteFile(m_strCurrent);
        m_strCurrent.Empty();
    }
    return nResult;
}

int CUndoStore::RestoreStep(int nTarget, const CString& strFile)
{
    if (strFile.IsEmpty())
    {
        m_failure = FailureFileNotFound;
        return ResultFailed;
    }
    if (!RestoreSnapshot(strFile))
        return ResultFailed;
    m_nPosition = nTarget;
    return ResultDone;
}

void CUndoStore::DropFailedWrite(const CString& strFile)
{
    if (strFile == m_strCurrent)
    {
        DeleteFile(m_strCurrent);
        m_strCurrent.Empty();
        m_bCurrentLost = true;
        return;
    }
    for (int i = 0; i < GetStepCount(); ++i)
    {
        if (m_steps[static_cast<size_t>(i)].strFile == strFile)
        {
            DeleteStep(i);
            return;
        }
    }
}

CString CUndoStore::TakeSnapshot()
{
    const CString strFile = MakeSnapshotFile();
    if (strFile.IsEmpty())
        return CString();

    // The copy of the pages is made here, as the bytes of the file.
    auto pJob = std::make_unique<Job>();
    bool bCopied = false;
    CMemFile mem(kGrowBytes);
    size_t nCapacity = 0;
    AdoptWarmMemory();
    if (g_pSpare != nullptr)
    {
        nCapacity = g_nSpare;
        mem.Attach(g_pSpare, static_cast<UINT>(g_nSpare), kGrowBytes);
        g_pSpare = nullptr;
        g_nSpare = 0;
    }
    try
    {
        {
            CArchive ar(&mem, CArchive::store);
            WriteSnapshot(ar, *m_pDoc);
            ar.Close();
        }
        pJob->nSize = static_cast<size_t>(mem.GetLength());
        pJob->nCapacity = std::max(nCapacity, pJob->nSize);
        pJob->pData = mem.Detach();
        bCopied = true;
    }
    catch (CMemoryException* e)
    {
        e->Delete();
    }
    catch (CException* e)
    {
        // A page that cannot be written now cannot be written later either.
        e->Delete();
        std::free(mem.Detach());
        DeleteFile(strFile);
        return CString();
    }
    catch (const std::bad_alloc&)
    {
    }
    // After a failure the buffer, attached or not, is still the file's.
    std::free(mem.Detach());

    if (bCopied)
    {
        pJob->strFile = strFile;
        pJob->nativeFile = Cp932ToUtf8(strFile.Str());
        pJob->pTracker = m_pTracker;
        Job* pRaw = pJob.get();
        g_nBusy.fetch_add(1);
        try
        {
            // Room first: once the writer runs, keeping the job must not throw.
            g_jobs.reserve(g_jobs.size() + 1);
            pJob->thread = std::thread(WriteJob, pRaw);
            g_jobs.push_back(std::move(pJob));
            return strFile;
        }
        catch (const std::exception&)
        {
            g_nBusy.fetch_sub(1);
            // No thread to be had: write the copy here.
            const int fd = open(pJob->nativeFile.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOFOLLOW);
            bool bOk = fd >= 0;
            for (size_t nDone = 0; bOk && nDone < pJob->nSize;)
            {
                const ssize_t n = write(fd, pJob->pData + nDone, pJob->nSize - nDone);
                if (n > 0)
                    nDone += static_cast<size_t>(n);
                else if (!(n < 0 && errno == EINTR))
                    bOk = false;
            }
            if (fd >= 0 && close(fd) != 0)
                bOk = false;
            if (!bOk)
                DeleteFile(strFile);
            return bOk ? strFile : CString();
        }
    }

    // Too little memory for a copy: write the live pages at once.
    pJob.reset();
    try
    {
        CFile file(strFile, CFile::modeWrite);
        CArchive ar(&file, CArchive::store);
        WriteSnapshot(ar, *m_pDoc);
        ar.Close();
        file.Close();
        return strFile;
    }
    catch (CException* e)
    {
        e->Delete();
    }
    catch (const std::bad_alloc&)
    {
    }
    DeleteFile(strFile);
    return CString();
}

bool CUndoStore::RestoreSnapshot(const CString& strFile)
{
    static const BYTE kNoStop = 0;
    m_failure = FailureNone;
    CFile file;
    if (strFile.IsEmpty() || !file.Open(strFile, CFile::modeRead))
    {
        m_failure = FailureFileNotFound;
        return false;
    }

    COlvoDoc& doc = *m_pDoc;
    std::vector<std::unique_ptr<COlvoPage>> pages;
    LONG nCurrent = 0;
    std::vector<DWORD> focus;
    try
    {
        CArchive ar(&file, CArchive::load);
        ar.m_pDocument = &doc;
        LONG nPages = 0;
        ar >> nCurrent >> nPages;
        if (nPages < 0 || nPages > kMaxPages)
            AfxThrowArchiveException(CArchiveException::badIndex);
        for (LONG i = 0; i < nPages; ++i)
        {
            pages.push_back(std::make_unique<COlvoPage>(&doc, &doc.m_dwMaxObjectId, &kNoStop));
            COlvoPage& page = *pages.back();
            LONG nId = 0;
            ar >> nId;
            char name[kPageNameSize];
            ReadZeroRunBlock(ar, name, sizeof name);
            name[sizeof name - 1] = '\0';
            PageRecord& record = page.GetRecord();
            ReadZeroRunBlock(ar, &record, sizeof record);
            if (record.Size != PageRecord::RecordSize)
                AfxThrowArchiveException(CArchiveException::badSchema);
            TerminateUndoField(record.Name);
            TerminateUndoField(record.StepName);
            TerminateUndoField(record.Theme);
            TerminateUndoField(record.Author);
            // The pictures come after the elements; until then the record
            // promises none.
            for (PageModeData* pMode : {&record.ModeA, &record.ModeB, &record.ModeC})
            {
                pMode->Form.BackgroundSize = 0;
                pMode->Form.BackgroundData = 0;
            }
            page.SetPageId(nId);
            page.SetName(name);
            LONG nNode = 0;
            ar >> nNode;
            page.SetMaxNodeNumber(nNode);
            if (!page.ReadObjectList(ar, TRUE))
                AfxThrowArchiveException(CArchiveException::generic);
            DWORD dwFocus = 0;
            ar >> dwFocus;
            focus.push_back(dwFocus);
            ReadOrder(ar, page.GetDocumentOrder());
            ReadOrder(ar, page.GetPresentationOrder());
            for (int b = 0; b < 3; ++b)
            {
                const DWORD n = ReadCount(ar, kMaxBackground);
                std::vector<BYTE> bytes(n);
                if (n)
                    ReadExactly(ar, bytes.data(), n);
                page.SetBackgroundImage(b, std::move(bytes));
            }
            const DWORD nNames = ReadCount(ar, kMaxNames);
            page.GetNameList().RemoveAll();
            for (DWORD n = 0; n < nNames; ++n)
            {
                NameRecord rec;
                SerializeNameRecord(rec, ar, TRUE);
                page.GetNameList().AddRecord(rec);
            }
            const DWORD nTexts = ReadCount(ar, kMaxTexts);
            std::vector<std::string>& texts = page.GetTextList();
            texts.clear();
            for (DWORD n = 0; n < nTexts; ++n)
            {
                char text[kTextSize];
                ReadZeroRunBlock(ar, text, sizeof text);
                text[sizeof text - 1] = '\0';
                texts.emplace_back(text);
            }
        }
        ar.Close();
    }
    catch (CMemoryException* e)
    {
        e->Delete();
        m_failure = FailureOutOfMemory;
    }
    catch (CException* e)
    {
        e->Delete();
        m_failure = FailureDamaged;
    }
    catch (const std::bad_alloc&)
    {
        m_failure = FailureOutOfMemory;
    }
    file.Abort();
    if (m_failure != FailureNone)
        return false;

    // Whole: the new pages take the old ones' places.
    if (nCurrent >= 0 && nCurrent < static_cast<LONG>(pages.size()))
    {
        COlvoPage& current = *pages[static_cast<size_t>(nCurrent)];
        if (COlvoObject* pFocus = focus[static_cast<size_t>(nCurrent)]
                                      ? current.FindObjectById(focus[static_cast<size_t>(nCurrent)])
                                      : nullptr)
        {
            pFocus->SetSelect(true);
            current.SetFocusObject(pFocus);
        }
    }
    BindGridOwners(pages);

    COlvoPageList& list = doc.GetPageList();
    std::vector<std::unique_ptr<COlvoPage>> old;
    while (list.GetCount() > 0)
        old.push_back(list.RemovePage(list.GetCount() - 1));
    for (size_t i = 0; i < pages.size(); ++i)
    {
        list.AddPage();
        list.SetPage(static_cast<int>(i), std::move(pages[i]));
    }
    // Embedded objects follow their elements into the new pages.
    for (auto& pItem : doc.GetItems())
    {
        COlvoObject* pElement = nullptr;
        for (int i = 0; i < list.GetCount() && !pElement; ++i)
            pElement = list.GetPage(i)->FindObjectById(pItem->GetItemNumber());
        pItem->SetElement(pElement);
    }
    old.clear();
    list.SetCurrent(static_cast<int>(nCurrent));
    doc.UpdateAllViews(nullptr);
    return true;
}

void CUndoStore::HoldWriters(bool bHold)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_bHold = bHold;
    if (!bHold)
        g_release.notify_all();
}

int CUndoStore::GetBusyCount()
{
    return g_nBusy.load();
}

bool CUndoStore::ProcessFinishedJobs(int nMax)
{
    std::vector<Job*> finished;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        finished.swap(g_finished);
    }
    for (Job* pJob : finished)
    {
        if (!pJob->bWritten)
        {
            DeleteFile(pJob->strFile);
            if (pJob->pTracker && pJob->pTracker->pStore)
                pJob->pTracker->pStore->DropFailedWrite(pJob->strFile);
        }
        g_reaped.push_back(pJob);
    }
    int nDone = 0;
    while (!g_reaped.empty() && (nMax < 0 || nDone < nMax))
    {
        Job* pJob = g_reaped.front();
        g_reaped.erase(g_reaped.begin());
        if (pJob->thread.joinable())
            pJob->thread.join();
        g_jobs.erase(std::remove_if(g_jobs.begin(), g_jobs.end(), [&](const auto& p) { return p.get() == pJob; }),
                     g_jobs.end());
        ++nDone;
    }
    return !g_reaped.empty();
}

void CUndoStore::StopWriters()
{
    g_bStop.store(true);
}

void CUndoStore::ResumeWriters()
{
    g_bStop.store(false);
}

void CUndoStore::WaitForWriters()
{
    {
        std::unique_lock<std::mutex> lock(g_mutex);
        g_idle.wait(lock, [] { return g_nBusy.load() == 0; });
        // Every writer the stop was meant for has ended; a stop kept past
        // this would drop every later step of the session.
        g_bStop.store(false);
    }
    ProcessFinishedJobs(-1);
}

void CUndoStore::DeleteSnapshotFiles()
{
    DeleteTempFiles(kPrefix, kExtension);
}

void CUndoStore::PrepareSnapshotMemory(size_t nBytes, size_t nElements)
{
    nBytes = std::min((nBytes + kGrowBytes - 1) / kGrowBytes * kGrowBytes, kMaxSpare);
    if (nBytes == 0 || nBytes <= g_nSpare || g_bWarming.load())
        return;
    if (g_warmer.joinable())
        g_warmer.join();
    {
        std::lock_guard<std::mutex> lock(g_warmMutex);
        if (nBytes <= g_nWarm)
            return;
    }
    g_bWarming.store(true);
    try
    {
        g_warmer = std::thread([nBytes, nElements] {
            SetPolicy(pthread_self(), SCHED_BATCH);
            auto* p = static_cast<BYTE*>(std::malloc(nBytes));
            // A write on every page, through volatile: a plain clear of new
            // memory may be turned into a calloc, which touches nothing.
            volatile BYTE* pTouch = p;
            for (size_t i = 0; p != nullptr && i < nBytes; i += 4096)
                pTouch[i] = 0;
            std::vector<CPrecodedRecords::Buffer> records;
            if (nElements >= CPrecodedRecords::MinElements)
                records = CPrecodedRecords::MakeBuffers(nElements);
            {
                std::lock_guard<std::mutex> lock(g_warmMutex);
                std::free(g_pWarm);
                g_pWarm = p;
                g_nWarm = p != nullptr ? nBytes : 0;
                g_warmRecords = std::move(records);
            }
            g_bWarming.store(false);
        });
    }
    catch (const std::exception&)
    {
        // Without a thread the first snapshot only waits longer.
        g_bWarming.store(false);
    }
}

void CUndoStore::WaitForSnapshotMemory()
{
    if (g_warmer.joinable())
        g_warmer.join();
}
