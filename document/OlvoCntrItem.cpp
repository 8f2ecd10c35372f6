#include "document/OlvoCntrItem.h"

#include "foundation/files/Paths.h"
#include "foundation/files/TempFiles.h"
#include "framework/core/Archive.h"
#include "framework/core/CodePage.h"
#include "framework/core/Exceptions.h"
#include "framework/core/FileBytes.h"
#include "framework/os/DesktopOpen.h"
#include "framework/os/SafeSaveFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

void StoredStorage::CopyFrom(CStorage& storage, ULONGLONG& nBudget)
{
    clsid = storage.GetClassId();
    for (const StorageEntry& entry : storage.List())
    {
        if (entry.bStorage)
        {
            // Null past the storage layer's depth bound: that branch is not
            // carried, as the layer would not write it either.
            CStorage* pSub = storage.OpenStorage(entry.strName);
            if (pSub == nullptr)
                continue;
            auto pCopy = std::make_unique<StoredStorage>();
            pCopy->CopyFrom(*pSub, nBudget);
            storages[entry.strName] = std::move(pCopy);
            continue;
        }
        if (entry.nSize > nBudget)
            AfxThrowFileException(CFileException::invalidFile);
        std::vector<BYTE> bytes;
        if (!storage.ReadStream(entry.strName, bytes))
            AfxThrowFileException(CFileException::invalidFile);
        if (bytes.size() > nBudget)
            AfxThrowFileException(CFileException::invalidFile);
        nBudget -= bytes.size();
        streams[entry.strName] = std::move(bytes);
    }
}

void StoredStorage::WriteTo(CStorage& storage) const
{
    if (clsid != GUID_NULL)
        storage.SetClassId(clsid);
    for (const auto& [name, bytes] : streams)
        storage.WriteStream(name, bytes.data(), bytes.size());
    for (const auto& [name, pSub] : storages)
    {
        CStorage* pTarget = storage.CreateStorage(name);
        pSub->WriteTo(*pTarget);
    }
}

CString COlvoCntrItem::GetStorageName() const
{
    CString name;
    name.Format("Embedding %lu", static_cast<unsigned long>(m_dwItemNumber));
    return name;
}

void COlvoCntrItem::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        ar << m_dwItemNumber << m_dwDrawAspect;
    else
        ar >> m_dwItemNumber >> m_dwDrawAspect;
}

// ---- files embedded or linked

namespace
{

// The stream names and class ids of the stored forms other containers read.
constexpr const char* kOleStream = "\001Ole";
constexpr const char* kCompObjStream = "\001CompObj";
constexpr const char* kNativeStream = "\001Ole10Native";
// {0003000C-0000-0000-C000-000000000046}: the packager's objects.
constexpr GUID kClsidPackage = {0x0003000C, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// {00000303-0000-0000-C000-000000000046}: a file moniker.
constexpr GUID kClsidFileMoniker = {0x00000303, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

constexpr DWORD kOleVersion = 0x02000001;
constexpr DWORD kOleLinked = 0x00000001;
constexpr DWORD kOleUpdateAlways = 0x00000001;
// The package's own mark and its kind for a file embedded whole.
constexpr WORD kPackageMark = 0x0002;
constexpr DWORD kPackageEmbeddedFile = 0x00030000;
// A path in the stored forms is a Windows path, at most this long.
constexpr DWORD kMaxStoredPath = 0x8000;
// Copies of one name a session opens before it gives up.
constexpr int kMaxCopyNumber = 999;

class CByteWriter
{
public:
    void Dword(DWORD v)
    {
        for (int i = 0; i < 4; ++i)
            m_bytes.push_back(static_cast<BYTE>(v >> (8 * i)));
    }
    void Word(WORD v)
    {
        m_bytes.push_back(static_cast<BYTE>(v));
        m_bytes.push_back(static_cast<BYTE>(v >> 8));
    }
    void Bytes(const void* p, size_t n)
    {
        const auto* b = static_cast<const BYTE*>(p);
        m_bytes.insert(m_bytes.end(), b, b + n);
    }
    void Zeros(size_t n) { m_bytes.insert(m_bytes.end(), n, 0); }
    void Guid(const GUID& g)
    {
        Dword(g.Data1);
        Word(g.Data2);
        Word(g.Data3);
        Bytes(g.Data4, sizeof g.Data4);
    }
    // The text and its terminating zero.
    void Sz(const CString& s) { Bytes(s.GetString(), static_cast<size_t>(s.GetLength()) + 1); }
    // A 32-bit length (terminator included), then the text.
    void LengthSz(const CString& s)
    {
        Dword(static_cast<DWORD>(s.GetLength() + 1));
        Sz(s);
    }
    std::vector<BYTE>& Get() { return m_bytes; }

private:
    std::vector<BYTE> m_bytes;
};

// Reads stored bytes from outside: every read is checked against what is
// left, and a failed read leaves the reader failed for good.
class CByteReader
{
public:
    CByteReader(const BYTE* p, size_t n) : m_p(p), m_n(n) {}
    bool Ok() const { return m_bOk; }
    size_t Left() const { return m_bOk ? m_n - m_pos : 0; }
    const BYTE* Here() const { return m_p + m_pos; }
    bool Skip(size_t n)
    {
        if (!m_bOk || n > m_n - m_pos)
            return m_bOk = false;
        m_pos += n;
        return true;
    }
    DWORD Dword()
    {
        DWORD v = 0;
        if (Skip(4))
            for (int i = 0; i < 4; ++i)
                v |= static_cast<DWORD>(m_p[m_pos - 4 + i]) << (8 * i);
        return v;
    }
    WORD Word()
    {
        WORD v = 0;
        if (Skip(2))
            v = static_cast<WORD>(m_p[m_pos - 2] | (m_p[m_pos - 1] << 8));
        return v;
    }
    GUID Guid()
    {
        GUID g{};
        g.Data1 = Dword();
        g.Data2 = Word();
        g.Data3 = Word();
        if (Skip(8))
            std::memcpy(g.Data4, m_p + m_pos - 8, 8);
        return g;
    }
    // A zero-terminated text of at most kMaxStoredPath bytes.
    CString Sz()
    {
        const size_t nMax = std::min<size_t>(Left(), kMaxStoredPath);
        const void* pEnd = m_bOk ? std::memchr(Here(), 0, nMax) : nullptr;
        if (pEnd == nullptr)
        {
            m_bOk = false;
            return CString();
        }
        const size_t n = static_cast<size_t>(static_cast<const BYTE*>(pEnd) - Here());
        CString s(reinterpret_cast<const char*>(Here()), static_cast<int>(n));
        m_pos += n + 1;
        return s;
    }
    // A 32-bit length (terminator included), then that many bytes.
    CString LengthSz()
    {
        const DWORD n = Dword();
        if (!m_bOk || n == 0 || n > kMaxStoredPath || n > Left() || Here()[n - 1] != 0)
        {
            m_bOk = false;
            return CString();
        }
        CString s(reinterpret_cast<const char*>(Here()));
        m_pos += n;
        return s;
    }

private:
    const BYTE* m_p;
    size_t m_n;
    size_t m_pos = 0;
    bool m_bOk = true;
};

std::vector<BYTE> OleStream(bool bLink, const std::vector<BYTE>& moniker)
{
    CByteWriter w;
    w.Dword(kOleVersion);
    w.Dword(bLink ? kOleLinked : 0);
    w.Dword(bLink ? kOleUpdateAlways : 0);
    w.Dword(0); // reserved
    w.Dword(0); // no reserved moniker
    if (bLink)
    {
        w.Dword(0); // no relative moniker
        w.Dword(static_cast<DWORD>(moniker.size()));
        w.Bytes(moniker.data(), moniker.size());
        w.Dword(0xFFFFFFFF); // the class id follows
        w.Guid(GUID_NULL);
        w.Dword(0);     // no display name
        w.Dword(0);     // reserved
        w.Zeros(3 * 8); // the three update times, never set
    }
    return std::move(w.Get());
}

// A file moniker for the path, as a link's absolute moniker.
std::vector<BYTE> FileMoniker(const CString& strPath)
{
    CByteWriter w;
    w.Guid(kClsidFileMoniker);
    w.Word(0); // no ".." steps
    w.LengthSz(strPath);
    w.Word(0xFFFF);
    w.Word(0xDEAD);
    w.Zeros(16 + 4);
    w.Dword(0); // no Unicode path
    return std::move(w.Get());
}

std::vector<BYTE> CompObjStream(const char* pszType)
{
    CByteWriter w;
    w.Dword(0xFFFE0001);
    w.Dword(0x00000A03);
    w.Dword(0xFFFFFFFF);
    w.Guid(kClsidPackage);
    w.LengthSz(pszType); // user type
    w.LengthSz(pszType); // clipboard format by name
    w.LengthSz(pszType); // programmatic id
    return std::move(w.Get());
}

const std::vector<BYTE>* FindStream(const StoredStorage& storage, const char* pszName)
{
    auto it = storage.streams.find(pszName);
    return it != storage.streams.end() ? &it->second : nullptr;
}

} // namespace

bool COlvoCntrItem::CreateFromFile(const char* pszPath, bool bLink)
{
    if (pszPath == nullptr || pszPath[0] != '/' || std::strlen(pszPath) >= MAX_PATH)
        return false;
    struct stat st = {};
    if (::stat(Cp932ToUtf8(pszPath).c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    const CString strPath(pszPath);
    StoredStorage storage;
    if (bLink)
    {
        storage.streams[kOleStream] = OleStream(true, FileMoniker(strPath));
    }
    else
    {
        std::vector<BYTE> file;
        if (!ReadFileBytes(pszPath, file, kMaxPackageBytes))
            return false;
        const CString strName = ExtractFileName(pszPath);
        CByteWriter package;
        package.Word(kPackageMark);
        package.Sz(strName); // label
        package.Sz(strPath); // where it came from
        package.Dword(kPackageEmbeddedFile);
        package.LengthSz(strPath);
        package.Dword(static_cast<DWORD>(file.size()));
        package.Bytes(file.data(), file.size());
        CByteWriter native;
        native.Dword(static_cast<DWORD>(package.Get().size()));
        native.Bytes(package.Get().data(), package.Get().size());
        storage.clsid = kClsidPackage;
        storage.streams[kOleStream] = OleStream(false, {});
        storage.streams[kCompObjStream] = CompObjStream("Package");
        storage.streams[kNativeStream] = std::move(native.Get());
    }
    m_storage = std::move(storage);
    return true;
}

COlvoCntrItem::Source COlvoCntrItem::GetSource() const
{
    if (m_storage.clsid == kClsidPackage && FindStream(m_storage, kNativeStream) != nullptr)
        return Source::Package;
    if (!GetLinkPath().IsEmpty())
        return Source::Link;
    return Source::Other;
}

CString COlvoCntrItem::GetLinkPath() const
{
    const std::vector<BYTE>* pOle = FindStream(m_storage, kOleStream);
    if (pOle == nullptr)
        return CString();
    CByteReader r(pOle->data(), pOle->size());
    r.Dword(); // version
    const DWORD dwFlags = r.Dword();
    r.Dword();
    r.Dword();
    if (!r.Ok() || (dwFlags & kOleLinked) == 0)
        return CString();
    // Skip the reserved and relative monikers to the absolute one.
    for (int i = 0; i < 2; ++i)
        r.Skip(r.Dword());
    const DWORD nMoniker = r.Dword();
    if (!r.Ok() || nMoniker > r.Left())
        return CString();
    CByteReader m(r.Here(), nMoniker);
    if (m.Guid() != kClsidFileMoniker)
        return CString();
    m.Word();
    const CString strPath = m.LengthSz();
    return m.Ok() ? strPath : CString();
}

bool COlvoCntrItem::GetPackageFile(CString& strName, std::vector<BYTE>& bytes) const
{
    if (m_storage.clsid != kClsidPackage)
        return false;
    const std::vector<BYTE>* pNative = FindStream(m_storage, kNativeStream);
    if (pNative == nullptr)
        return false;
    CByteReader outer(pNative->data(), pNative->size());
    const DWORD nSize = outer.Dword();
    if (!outer.Ok() || nSize > outer.Left())
        return false;
    CByteReader r(outer.Here(), nSize);
    if (r.Word() != kPackageMark)
        return false;
    const CString strLabel = r.Sz();
    const CString strSource = r.Sz();
    if (r.Dword() != kPackageEmbeddedFile)
        return false;
    const CString strTemp = r.LengthSz();
    const DWORD nData = r.Dword();
    if (!r.Ok() || nData > r.Left())
        return false;
    // The name where the file came from, else the others: each is only a
    // name to us, whatever folders it names.
    strName.Empty();
    for (const CString& strCandidate : {strSource, strTemp, strLabel})
    {
        if (!SafeBaseName(strCandidate).IsEmpty())
        {
            strName = strCandidate;
            break;
        }
    }
    bytes.assign(r.Here(), r.Here() + nData);
    return true;
}

CString COlvoCntrItem::GetFileLabel() const
{
    switch (GetSource())
    {
    case Source::Package: {
        CString strName;
        std::vector<BYTE> bytes;
        return GetPackageFile(strName, bytes) ? SafeBaseName(strName) : CString();
    }
    case Source::Link:
        return SafeBaseName(GetLinkPath());
    case Source::Other:
        break;
    }
    return CString();
}

bool COlvoCntrItem::IsLauncherName(const CString& strName)
{
    constexpr char kLauncher[] = ".desktop";
    constexpr int nLength = sizeof kLauncher - 1;
    return strName.GetLength() >= nLength && strName.Right(nLength).CompareNoCase(kLauncher) == 0;
}

CString COlvoCntrItem::CreatePrivateCopyName(const CString& strFolder, const char* pszName)
{
    const CString strName = SafeBaseName(pszName);
    if (strFolder.IsEmpty() || strName.IsEmpty())
        return CString();
    // A name the program's own files use, or an earlier copy still open in
    // some program, is never written over: the copy takes a free number.
    const int nDot = strName.ReverseFind('.');
    const CString strTitle = nDot > 0 ? strName.Left(nDot) : strName;
    const CString strExt = nDot > 0 ? strName.Mid(nDot) : CString();
    for (int n = 1; n <= kMaxCopyNumber; ++n)
    {
        CString strPath = strFolder + strName;
        if (n > 1)
            strPath.Format("%s%s (%d)%s", strFolder.GetString(), strTitle.GetString(), n, strExt.GetString());
        const int nCreated = CreatePrivateFile(strPath);
        if (nCreated == 1)
            return strPath;
        if (nCreated < 0)
            return CString();
    }
    return CString();
}

COlvoCntrItem::OpenResult COlvoCntrItem::Open(CString* pstrOpened) const
{
    return Open(OpenWithDesktop, pstrOpened);
}

COlvoCntrItem::OpenResult COlvoCntrItem::Open(const Opener& opener, CString* pstrOpened) const
{
    CString strTarget;
    switch (GetSource())
    {
    case Source::Other:
        return OpenResult::NotOpenable;
    case Source::Link: {
        strTarget = GetLinkPath();
        struct stat st = {};
        // A path written on Windows names nothing here.
        const std::string strNative = Cp932ToUtf8(strTarget.GetString());
        if (strTarget[0] != '/' || ::stat(strNative.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            return OpenResult::Missing;
        // A document never starts a program: the opener would run one.
        if (IsLauncherName(strTarget) || ::access(strNative.c_str(), X_OK) == 0)
            return OpenResult::NotOpenable;
        break;
    }
    case Source::Package: {
        CString strName;
        std::vector<BYTE> bytes;
        if (!GetPackageFile(strName, bytes))
            return OpenResult::Failed;
        // The private copy is never executable; a launcher is run by its
        // text alone.
        if (IsLauncherName(SafeBaseName(strName)))
            return OpenResult::NotOpenable;
        strTarget = CreatePrivateCopyName(GetTempFolder(), strName);
        if (strTarget.IsEmpty())
            return OpenResult::Failed;
        if (!SaveFileBytes(strTarget, bytes.data(), bytes.size()))
        {
            DeleteFile(strTarget);
            return OpenResult::Failed;
        }
        break;
    }
    }
    if (pstrOpened != nullptr)
        *pstrOpened = strTarget;
    return opener && opener(strTarget) ? OpenResult::Opened : OpenResult::Failed;
}
