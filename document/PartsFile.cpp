/*
 * Loads parts files into chains of elements and saves the selected elements of a document as new
 * ones. Reading checks the header against the bytes left, then takes the records through an
 * archive or, for older versions, through the loader library; the chain owns each element from the
 * moment it is appended, so any failure can free them all. Writing a user part goes from
 * collecting the selection to finding a free name and streaming moved elements into a safe-save
 * file, which is committed last. Elements are changed only while they are written and are restored
 * afterwards.
 */
#include "document/PartsFile.h"

#include "foundation/files/Paths.h"
#include "foundation/text/JapaneseText.h"
#include "framework/core/Archive.h"
#include "framework/core/Exceptions.h"
#include "framework/core/File.h"
#include "framework/os/SafeSaveFile.h"
#include "framework/os/TickCount.h"
#include "model/element/ObjectData.h"
#include "model/element/OlvoObject.h"

#include <cstring>
#include <utility>

namespace
{

constexpr const char kPartsFolder[] = "Parts";
constexpr const char kPartsConfig[] = "Parts.cfg";

// Every stored element is at least its raw record.
constexpr ULONGLONG kMinRecordSize = sizeof(ObjectData);

} // namespace

CString GetPartsFolderPath()
{
    return GetAppDataFilePath(kPartsFolder);
}

CString GetPartsConfigPath()
{
    return GetAppDataFilePath(kPartsConfig);
}

CString GetPartsFilePath(const char* pszFileName)
{
    const CString folder = GetPartsFolderPath();
    if (folder.IsEmpty())
        return CString();
    return JoinPath(folder, pszFileName);
}

CString GetPartsName(const PartsFileHeader& header)
{
    // One byte longer than the field, so that a name filling all 64 bytes still gets a terminator
    // before the string copy reads it.
    char text[PartsFileHeader::NameSize + 1];
    std::memcpy(text, header.Name, PartsFileHeader::NameSize);
    text[PartsFileHeader::NameSize] = '\0';
    char name[PartsFileHeader::NameSize];
    CopyStringTruncated(name, text, PartsFileHeader::NameSize - 1);
    return CString(name);
}

void SetPartsName(PartsFileHeader& header, const char* pszName)
{
    CopyStringTruncated(header.Name, pszName != nullptr ? pszName : "", PartsFileHeader::NameSize - 1);
}

PartsFileHeader MakePartsHeader(const char* pszName, int nCount, int nWidth, int nHeight)
{
    // Zeroing the whole header first keeps undefined memory out of the reserved bytes that go to
    // the file.
    PartsFileHeader header{};
    SetPartsName(header, pszName);
    header.Marker = PartsFileHeader::MarkerValue;
    header.Count = static_cast<SHORT>(nCount);
    header.Width = static_cast<SHORT>(nWidth);
    header.Height = static_cast<SHORT>(nHeight);
    header.Version = PartsFileHeader::CurrentVersion;
    return header;
}

// Success means only that 128 bytes were there; the fields are unchecked until IsUsablePartsHeader
// is asked.
bool ReadPartsHeader(const char* pszPath, PartsFileHeader& header)
{
    CFile file;
    if (!file.Open(pszPath, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary))
        return false;
    try
    {
        return file.Read(&header, sizeof header) == sizeof header;
    }
    catch (CException* e)
    {
        e->Delete();
        return false;
    }
}

bool IsUsablePartsHeader(const PartsFileHeader& header, ULONGLONG nBytesLeft)
{
    if (header.Width <= 0 || header.Height <= 0 || header.Count < 1)
        return false;
    // For current files the raw record is a lower bound, for older ones the size is fixed: a
    // version 2 header with Count 3 needs 3 * 1422 = 4266 bytes after it.
    const ULONGLONG nRecord = header.Version >= PartsFileHeader::CurrentVersion ? kMinRecordSize : kOldPartsRecordSize;
    return static_cast<ULONGLONG>(header.Count) * nRecord <= nBytesLeft;
}

CPartsChain::CPartsChain(CPartsChain&& other) noexcept : m_objects(std::exchange(other.m_objects, {})) {}

CPartsChain& CPartsChain::operator=(CPartsChain&& other) noexcept
{
    // Without this test a self-assignment would delete the very elements it is meant to keep.
    if (this != &other)
    {
        Clear();
        m_objects = std::exchange(other.m_objects, {});
    }
    return *this;
}

void CPartsChain::Append(COlvoObject* pObject)
{
    if (!m_objects.empty())
        m_objects.back()->SetNext(pObject);
    m_objects.push_back(pObject);
}

void CPartsChain::Clear()
{
    for (COlvoObject* p : m_objects)
        delete p;
    m_objects.clear();
}

// Only the ownership ends here; the elements stay linked to each other through SetNext, and the
// caller must delete them.
std::vector<COlvoObject*> CPartsChain::Release()
{
    return std::exchange(m_objects, {});
}

PartsReadResult CPartsReader::Read(const char* pszPath, CPartsChain& chain, PartsFileHeader* pHeader,
                                   const std::atomic<bool>* pStop, CStyleTable* pStyles)
{
    // Cleared before the open, so that CannotOpen also leaves the chain empty.
    chain.Clear();
    CFile file;
    if (pszPath == nullptr || !file.Open(pszPath, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary))
        return PartsReadResult::CannotOpen;
    return Read(file, chain, pHeader, pStop, pStyles);
}

PartsReadResult CPartsReader::Read(CFile& file, CPartsChain& chain, PartsFileHeader* pHeader,
                                   const std::atomic<bool>* pStop, CStyleTable* pStyles)
{
    chain.Clear();
    auto stopped = [pStop] { return pStop != nullptr && pStop->load(); };
    PartsFileHeader header;
    ULONGLONG nLeft = 0;
    try
    {
        if (file.Read(&header, sizeof header) != sizeof header)
            return PartsReadResult::CannotOpen;
        const ULONGLONG nLength = file.GetLength();
        const ULONGLONG nPos = file.GetPosition();
        nLeft = nLength > nPos ? nLength - nPos : 0;
    }
    catch (CException* e)
    {
        e->Delete();
        return PartsReadResult::CannotOpen;
    }
    // Handed out before the check, so a caller sees the header even when the result is BadHeader.
    if (pHeader != nullptr)
        *pHeader = header;
    if (!IsUsablePartsHeader(header, nLeft))
        return PartsReadResult::BadHeader;

    PartsReadResult result = PartsReadResult::Read;
    if (header.Version < PartsFileHeader::CurrentVersion)
        result = ReadOld(file, header, chain, pStop);
    else
    {
        try
        {
            CArchive ar(&file, CArchive::load, 4096);
            for (int i = 0; i < header.Count; ++i)
            {
                if (stopped())
                {
                    result = PartsReadResult::Stopped;
                    break;
                }
                auto* p = new COlvoObject();
                // Appended before it is read: if Serialize throws, the chain already owns the
                // half-read element and the Clear below frees it.
                chain.Append(p);
                p->Serialize(ar, FALSE);
            }
            ar.Abort();
        }
        catch (CException* e)
        {
            e->Delete();
            result = PartsReadResult::Damaged;
        }
    }
    // A stop raised during the last element still counts, and the finished chain is thrown away.
    if (result == PartsReadResult::Read && stopped())
        result = PartsReadResult::Stopped;
    // Both ways of reading can leave some elements behind when they fail or stop. They are dropped
    // here, so a caller never gets part of a group.
    if (result != PartsReadResult::Read || chain.IsEmpty())
    {
        chain.Clear();
        return result == PartsReadResult::Read ? PartsReadResult::Damaged : result;
    }
    if (pStyles != nullptr)
        for (COlvoObject* p : chain.GetObjects())
            p->SetStyleTable(pStyles);
    return PartsReadResult::Read;
}

bool CPartsReader::HasLoader() const
{
    std::lock_guard lock(m_mutex);
    return m_library.IsLoaded();
}

PartsReadResult CPartsReader::ReadOld(CFile& file, const PartsFileHeader&, CPartsChain& chain,
                                      const std::atomic<bool>* pStop)
{
    // The library's records are copied into elements before it can go, and
    // one thread at a time calls into it.
    std::lock_guard lock(m_mutex);
    // Loaded at the first older part and then kept; after a failed load the next older part tries
    // again.
    if (!m_library.IsLoaded() && !m_library.Load())
        return PartsReadResult::NoLoader;
    ObjectData** ppObjects = nullptr;
    void** ppBlocks = nullptr;
    int nCount = 0;
    try
    {
        // The header has already been read from this file, and the library is given the file from
        // its beginning.
        file.SeekToBegin();
        nCount = m_library.m_pfnLoadParts(&file, &ppObjects, &ppBlocks);
    }
    catch (CException* e)
    {
        e->Delete();
        return PartsReadResult::Damaged;
    }
    PartsReadResult result = nCount > 0 ? PartsReadResult::Read : PartsReadResult::Damaged;
    for (int i = 0; i < nCount && result == PartsReadResult::Read; ++i)
    {
        if (pStop != nullptr && pStop->load())
            result = PartsReadResult::Stopped;
        else
            chain.Append(new COlvoObject(ppObjects[i], ppBlocks[i], COlvoObject::DefaultCardChars,
                                         COlvoObject::DefaultCardLines, COlvoObject::DefaultHandleSize));
    }
    // Reached after a stop and for a count of zero as well, so the library's arrays go back to it
    // whenever its load call returned.
    m_library.m_pfnFreeParts(nCount, ppObjects, ppBlocks);
    return result;
}

// The header is written as given, so its Count must equal the number of objects; the reader takes
// exactly that many records.
void WritePartsElements(CFile& file, const PartsFileHeader& header, const std::vector<COlvoObject*>& objects)
{
    CArchive ar(&file, CArchive::store, 4096);
    try
    {
        ar.Write(&header, sizeof header);
        for (COlvoObject* p : objects)
            p->Serialize(ar, FALSE);
        // Close flushes the buffer and can throw, so it belongs inside the try. Abort then drops
        // the archive without another write before the exception goes on.
        ar.Close();
    }
    catch (...)
    {
        ar.Abort();
        throw;
    }
}

UserPartSelection CollectUserPartSelection(COlvoObject* pFirst)
{
    UserPartSelection selection;
    bool bFirst = true;
    for (COlvoObject* p = pFirst; p != nullptr; p = p->GetNext())
    {
        // An element inside a selected container is passed over, as it would otherwise enter the
        // part a second time as a top of its own.
        if (!p->IsSelected() || p->IsInSelectedContainer())
            continue;
        selection.tops.push_back(p);
        // A selected head with two members combined after it adds 3.
        selection.nCount += 1 + p->GetCombinedCountAfter();
        const CRect rc = p->GetRect(100, false, false, true, true);
        // The first rectangle is copied, so the initial value of rcUnion never takes part in the
        // union.
        if (bFirst)
            selection.rcUnion = rc;
        else
            selection.rcUnion.UnionRect(selection.rcUnion, rc);
        bFirst = false;
    }
    return selection;
}

namespace
{

// Writes one element moved by the offset, deselected and (for a top)
// without a parent, then puts it back as it was.
void WriteMoved(CArchive& ar, COlvoObject& e, int dx, int dy, bool bTop)
{
    // These are live elements of the document, so the backup must be taken before the first change
    // and restored on both ways out.
    e.SaveBackup(true);
    try
    {
        e.SetSelect(false);
        if (bTop)
            e.SetParent(nullptr);
        e.OffsetBy(dx, dy);
        e.Serialize(ar, FALSE);
    }
    catch (...)
    {
        e.RestoreBackup();
        throw;
    }
    e.RestoreBackup();
}

} // namespace

// With a union whose top-left corner is (50, 80), everything moves by (-50, -80), and an element
// at (60, 90) is stored at (10, 10).
void WriteUserPartElements(CFile& file, const char* pszName, UserPartSelection& selection)
{
    const CRect& u = selection.rcUnion;
    const PartsFileHeader header = MakePartsHeader(pszName, selection.nCount, u.Width() + 2, u.Height() + 2);
    CArchive ar(&file, CArchive::store, 4096);
    try
    {
        ar.Write(&header, sizeof header);
        for (COlvoObject* pTop : selection.tops)
        {
            WriteMoved(ar, *pTop, -u.left, -u.top, true);
            int n = 0;
            // Writes the members straight after their head, as the file format requires, and
            // leaves their parent alone. The walk ends at a null, back at the head or after nCount
            // members, so a ring that misses the head cannot loop forever.
            for (COlvoObject* m = pTop->GetCombineNext(true); m != nullptr && m != pTop && n < selection.nCount;
                 m = m->GetCombineNext(true), ++n)
                WriteMoved(ar, *m, -u.left, -u.top, false);
        }
        ar.Close();
    }
    catch (...)
    {
        ar.Abort();
        throw;
    }
}

CString MakeUserPartFileName(const char* pszFolder, DWORD dwTick)
{
    for (DWORD i = 0; i < 0x10000; ++i)
    {
        CString name;
        name.Format("USR@%04X.iop", static_cast<unsigned>((dwTick + i) & 0xFFFF));
        if (!FileExists(JoinPath(pszFolder, name)))
            return name;
    }
    return CString();
}

UserPartResult WriteUserPart(COlvoObject* pFirst, const char* pszName, CString& strFileName, CFileException* pError)
{
    strFileName.Empty();
    // Collected before the folder is touched, so an empty selection creates nothing on disk.
    UserPartSelection selection = CollectUserPartSelection(pFirst);
    if (selection.tops.empty())
        return UserPartResult::NothingSelected;
    const CString folder = GetPartsFolderPath();
    if (folder.IsEmpty() || !CreateFolders(folder))
    {
        if (pError != nullptr)
        {
            pError->m_cause = CFileException::badPath;
            pError->m_strFileName = folder;
        }
        return UserPartResult::Failed;
    }
    const CString name = MakeUserPartFileName(folder, GetTickCount());
    if (name.IsEmpty())
    {
        if (pError != nullptr)
        {
            pError->m_cause = CFileException::directoryFull;
            pError->m_strFileName = folder;
        }
        return UserPartResult::NoFreeName;
    }
    const CString path = JoinPath(folder, name);
    CSafeSaveFile file;
    if (!file.Begin(path, pError))
        return UserPartResult::Failed;
    try
    {
        WriteUserPartElements(file, pszName, selection);
        // The part appears under its name only here. A failing commit is handled like a failed
        // write, by the same catch.
        file.Commit();
    }
    catch (CException* e)
    {
        file.Abort();
        if (pError != nullptr)
        {
            // Cause and system error are copied out because the exception is deleted below; the
            // name reported is the part's final path.
            if (auto* pFile = dynamic_cast<CFileException*>(e))
            {
                pError->m_cause = pFile->m_cause;
                pError->m_lOsError = pFile->m_lOsError;
            }
            else
                pError->m_cause = CFileException::generic;
            pError->m_strFileName = path;
        }
        e->Delete();
        return UserPartResult::Failed;
    }
    strFileName = name;
    return UserPartResult::Written;
}
