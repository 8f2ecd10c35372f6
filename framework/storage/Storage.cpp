/*
 * Reads, edits and writes compound files through libgsf, behind MFC-style storage and stream
 * classes. An opened file becomes a tree of StorageNode objects whose children, class ids and
 * stream bytes are fetched from the old file on first use. Edits stay in the tree's memory and
 * take the place of what the file holds. A stream object shares its node's byte vector, so what it
 * writes is already in the tree. Saving walks the tree into a new compound file in memory, copying
 * untouched streams from the still open input, and Commit then puts that image on disk through
 * CSafeSaveFile.
 */
#include "framework/storage/Storage.h"

#include "framework/core/CodePage.h"
#include "framework/core/File.h"
#include "framework/os/MemoryPages.h"
#include "framework/os/SafeSaveFile.h"
#include "framework/storage/CompoundDirectory.h"

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-input.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-output.h>
#include <gsf/gsf-utils.h>

#include <QString>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

IMPLEMENT_DYNAMIC(CStorageStream, CFile)

const GUID GUID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
const FMTID FMTID_SummaryInformation = {0xF29F85E0, 0x4FF9, 0x1068, {0xAB, 0x91, 0x08, 0x00, 0x2B, 0x27, 0xB3, 0xD9}};
const FMTID FMTID_DocSummaryInformation = {
    0xD5CDD502, 0x2E9C, 0x101B, {0x93, 0x97, 0x08, 0x00, 0x2B, 0x2C, 0xF9, 0xAE}};
const char* const kSummaryInformationStream = "\005SummaryInformation";
// The octal escape ends after three digits, so the D stays a letter. A hexadecimal \x05 here would
// take the D in as a further digit.
const char* const kDocSummaryInformationStream = "\005DocumentSummaryInformation";

bool GUID::operator==(const GUID& other) const
{
    return Data1 == other.Data1 && Data2 == other.Data2 && Data3 == other.Data3 &&
           std::memcmp(Data4, other.Data4, sizeof Data4) == 0;
}

namespace
{

constexpr BYTE kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
// The format keeps stream sizes in 32 bits.
constexpr size_t kMaxStreamSize = 0x7FFFFFFF;
// The step for reading a stream into memory and for copying one during a save, where it is also
// the size of a buffer on the stack.
constexpr size_t kCopyChunk = 64 * 1024;
constexpr size_t kReadBuffer = 256 * 1024;

// libgsf tells its log what it finds wrong in a file; the caller learns of
// it through the result (a damaged file), and the terminal stays the
// program's own.
void QuietGsfLog(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}

// Must run before the first libgsf object is made, so StgIsStorageFile, Open, OpenMemory and
// Create each call it. The once_flag makes repeated and concurrent calls harmless.
void InitGsf()
{
    static std::once_flag s_once;
    std::call_once(s_once, [] {
        gsf_init();
        // Some of its notes carry no domain of their own.
        for (const char* domain : {"libgsf", "libgsf:msole", static_cast<const char*>(nullptr)})
            g_log_set_handler(domain,
                              static_cast<GLogLevelFlags>(G_LOG_LEVEL_MASK | G_LOG_FLAG_FATAL | G_LOG_FLAG_RECURSION),
                              QuietGsfLog, nullptr);
    });
}

// A plain file as a buffered stream for reading; null with errno set otherwise.
FILE* OpenPlainFile(const std::string& path)
{
    const int fd = OpenPlainFileForReading(path);
    if (fd < 0)
        return nullptr;
    FILE* file = fdopen(fd, "rb");
    if (file == nullptr)
    {
        // close may set errno itself, so the reason fdopen failed is kept across it for the
        // caller.
        const int err = errno;
        close(fd);
        errno = err;
        return nullptr;
    }
    // The file is read a sector at a time: a buffer of many sectors saves a
    // system call for each few.
    setvbuf(file, nullptr, _IOFBF, kReadBuffer);
    return file;
}

// libgsf's input over a plain file (taking the FILE over); null with errno
// set when the file cannot be opened or is none.
GsfInput* NewFileInput(const std::string& path)
{
    FILE* file = OpenPlainFile(path);
    if (file == nullptr)
        return nullptr;
    // FALSE means the stream is not kept open: the input closes the FILE when it goes. Only when
    // no input comes back is closing it still up to us.
    GsfInput* input = gsf_input_stdio_new_FILE(path.c_str(), file, FALSE);
    if (input == nullptr)
    {
        std::fclose(file);
        // libgsf hands back no error code on this path, so a general one is set to keep the
        // promise that errno tells the reason.
        errno = EIO;
    }
    return input;
}

// Owns one reference to a GObject.
template <class T> struct GRef
{
    T* p = nullptr;
    GRef() = default;
    // Takes over the caller's reference and adds none. A borrowed pointer must not be wrapped, or
    // the object would be released once too often.
    explicit GRef(T* q) : p(q) {}
    GRef(const GRef&) = delete;
    GRef& operator=(const GRef&) = delete;
    // The source is left null, so its destructor has nothing to release and the reference count
    // stays as it was.
    GRef(GRef&& other) noexcept : p(std::exchange(other.p, nullptr)) {}
    GRef& operator=(GRef&& other) noexcept
    {
        if (this != &other)
            Reset(std::exchange(other.p, nullptr));
        return *this;
    }
    ~GRef() { Reset(); }
    // Drops the reference held and takes over the one behind q without adding to the count.
    // Handing in the pointer already held, without a second reference to it, would leave p
    // pointing at a released object.
    void Reset(T* q = nullptr)
    {
        if (p != nullptr)
            g_object_unref(p);
        p = q;
    }
    T* get() const { return p; }
    explicit operator bool() const { return p != nullptr; }
};

// The first three fields go out low byte first and Data4 as it stands, whatever the machine's own
// byte order. Data1 0xF29F85E0 becomes E0 85 9F F2, and Data2 0x4FF9 becomes F9 4F. GuidFromBytes
// is the exact reverse, and the two must change together.
void GuidToBytes(const GUID& g, BYTE out[16])
{
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<BYTE>(g.Data1 >> (8 * i));
    out[4] = static_cast<BYTE>(g.Data2);
    out[5] = static_cast<BYTE>(g.Data2 >> 8);
    out[6] = static_cast<BYTE>(g.Data3);
    out[7] = static_cast<BYTE>(g.Data3 >> 8);
    std::memcpy(out + 8, g.Data4, 8);
}

GUID GuidFromBytes(const BYTE in[16])
{
    GUID g;
    // Each byte is widened to DWORD before its shift, since a top byte of 0x80 or more shifted by
    // 24 would not fit a signed int.
    g.Data1 = static_cast<DWORD>(in[0]) | static_cast<DWORD>(in[1]) << 8 | static_cast<DWORD>(in[2]) << 16 |
              static_cast<DWORD>(in[3]) << 24;
    g.Data2 = static_cast<WORD>(in[4] | in[5] << 8);
    g.Data3 = static_cast<WORD>(in[6] | in[7] << 8);
    std::memcpy(g.Data4, in + 8, 8);
    return g;
}

// Entry names as the caller gives them (code page 932) become the file's
// names (UTF-8 for libgsf). False for a name the format cannot hold.
bool ToEntryName(const char* lpszName, std::string& utf8)
{
    if (lpszName == nullptr || *lpszName == '\0')
        return false;
    // The replacement character 0xFFFD in the result marks bytes that had no meaning in the code
    // page. Such a name is refused, as two different bad names could otherwise turn into the same
    // entry. The length is counted in UTF-16 units, not in bytes of the caller's string.
    const QString name = Cp932ToQString(lpszName);
    if (name.size() > CStorage::kMaxNameLength || name.contains(QChar(0xFFFD)))
        return false;
    for (const QChar c : name)
        if (c == u'/' || c == u'\\' || c == u':' || c == u'!')
            return false;
    // Set only once every test has passed, so the caller's string is untouched when false is
    // returned.
    utf8 = name.toStdString();
    return true;
}

// Names differing only in case mean one entry, so "Data" finds "DATA". Find and DestroyElement
// both compare through here and so agree on which child a name means.
bool SameEntryName(const std::string& a, const std::string& b)
{
    return QString::compare(QString::fromStdString(a), QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

[[noreturn]] void ThrowAccessDenied(const CString& strFile)
{
    AfxThrowFileException(CFileException::accessDenied, -1, strFile);
}

// Callers may pass no exception object when they do not care about the reason, and then nothing is
// recorded.
void Fill(CFileException* pError, int nCause, LONG lOsError, const char* lpszFileName)
{
    if (pError == nullptr)
        return;
    pError->m_cause = nCause;
    pError->m_lOsError = lOsError;
    pError->m_strFileName = lpszFileName;
}

} // namespace

// One storage or stream of the tree. Entries from the file keep their libgsf
// input and are read only when asked for; what the caller writes is held
// here and replaces them.
struct StorageNode
{
    std::string strName; // UTF-8, as in the file
    // Stays false for a damaged entry, which is therefore listed and looked up as a stream.
    bool bStorage = false;
    // Matters only while pData is null. Once the caller has put new bytes in place of the entry,
    // reads and saves use those and no longer look at this flag.
    bool bDamaged = false; // listed in the old file but unreadable
    // The root is 0 and each child is one more than its parent. The limit kMaxDepth keeps the
    // recursion of a save bounded.
    int nDepth = 0;
    // Declared ahead of children, so it is released after them when the node is destroyed.
    GRef<GsfInput> source; // the entry in the old file, if any

    // Streams: the bytes, once read or written.
    std::shared_ptr<std::vector<BYTE>> pData;
    // Storages.
    bool bChildrenRead = false;
    // Set by ReadChildren when it leaves existing children out. A save checks it and fails, since
    // writing the node would lose them.
    bool bTooDeep = false; // the file nests deeper than we follow
    std::vector<std::unique_ptr<StorageNode>> children;
    bool bClassIdRead = false;
    CLSID clsid = GUID_NULL;
    // The CStorage given out for this node, made by the first OpenStorage and owned here. It stays
    // null for the root, whose handle is the CRootStorage itself and must not be deleted by the
    // tree.
    CStorage* pHandle = nullptr;

    StorageNode() = default;
    StorageNode(const StorageNode&) = delete;
    StorageNode& operator=(const StorageNode&) = delete;
    ~StorageNode() { delete pHandle; }

    // For storages only: a stream's source need not be a GsfInfile, and the cast assumes one.
    GsfInfile* SourceInfile() const { return source ? GSF_INFILE(source.get()) : nullptr; }

    // Fills children from the old file once. It has to run before a new child is added, or the
    // file's entries would be appended behind it and could repeat its name. The callers that add
    // children get this through Find, which calls it first.
    void ReadChildren()
    {
        if (bChildrenRead)
            return;
        bChildrenRead = true;
        GsfInfile* infile = SourceInfile();
        if (infile == nullptr)
            return;
        const int count = gsf_infile_num_children(infile);
        // A storage at depth kMaxDepth may exist but its children are not followed. With none in
        // it there is nothing to lose, and the flag stays clear.
        if (count > 0 && nDepth >= CStorage::kMaxDepth)
        {
            bTooDeep = true;
            return;
        }
        for (int i = 0; i < count; ++i)
        {
            const char* name = gsf_infile_name_by_index(infile, i);
            GsfInput* child = gsf_infile_child_by_index(infile, i);
            if (name == nullptr)
            {
                if (child != nullptr)
                    g_object_unref(child);
                continue; // no name, no entry anyone could ask for
            }
            auto node = std::make_unique<StorageNode>();
            node->strName = name;
            node->nDepth = nDepth + 1;
            // An entry the file lists but libgsf cannot open (its sectors
            // run past the end, say) is there and damaged, not missing.
            node->bDamaged = child == nullptr;
            // The child came with a reference of its own, which passes to the node here.
            node->source.Reset(child);
            // libgsf can present a stream as an infile too, so the type alone does not decide. A
            // stream reports -1 children, while an empty storage reports 0.
            node->bStorage =
                child != nullptr && GSF_IS_INFILE(child) && gsf_infile_num_children(GSF_INFILE(child)) >= 0;
            children.push_back(std::move(node));
        }
    }

    CLSID ClassId()
    {
        if (!bClassIdRead)
        {
            // Marked read even if no id can be had, in which case clsid stays GUID_NULL.
            // SetClassId sets the same flag so that a later read cannot overwrite the caller's id.
            bClassIdRead = true;
            if (source && GSF_IS_INFILE_MSOLE(source.get()))
            {
                guint8 bytes[16];
                if (gsf_infile_msole_get_class_id(GSF_INFILE_MSOLE(source.get()), bytes))
                    clsid = GuidFromBytes(bytes);
            }
        }
        return clsid;
    }

    // The pointer belongs to children and is good until that child is destroyed. Adding siblings
    // does not move the node, as the vector holds pointers to nodes and not the nodes themselves.
    StorageNode* Find(const std::string& name)
    {
        ReadChildren();
        for (auto& child : children)
            if (SameEntryName(child->strName, name))
                return child.get();
        return nullptr;
    }

    // The stream's bytes, read from the old file the first time; null when
    // they cannot be read whole or claim more than the file holds.
    std::shared_ptr<std::vector<BYTE>> Data(ULONGLONG nFileSize)
    {
        // Held bytes win over the old file and over the damage flag. The vector is handed out
        // shared, not copied, so a stream writing to it changes what later opens and the next save
        // see.
        if (pData)
            return pData;
        if (bDamaged)
            return nullptr;
        auto bytes = std::make_shared<std::vector<BYTE>>();
        if (source)
        {
            GsfInput* input = source.get();
            const gsf_off_t size = gsf_input_size(input);
            // The size comes from the file's own directory and may be nonsense. Checking it
            // against the whole file's size before reserving keeps a damaged entry from asking for
            // a huge buffer.
            if (size < 0 || static_cast<ULONGLONG>(size) > nFileSize || static_cast<ULONGLONG>(size) > kMaxStreamSize)
                return nullptr;
            // The input is shared by whoever reads this entry and may stand anywhere.
            // gsf_input_seek returns true on failure, not on success.
            if (gsf_input_seek(input, 0, G_SEEK_SET))
                return nullptr;
            // A large stream's buffer is fresh memory: brought in at once,
            // not a fault per memory page as it is cleared.
            bytes->reserve(static_cast<size_t>(size));
            PrefaultForWrite(bytes->data(), static_cast<size_t>(size));
            bytes->resize(static_cast<size_t>(size));
            for (size_t done = 0; done < bytes->size();)
            {
                // A stream of 150000 bytes is read as 65536, 65536 and 18928.
                const size_t n = std::min(kCopyChunk, bytes->size() - done);
                if (gsf_input_read(input, n, bytes->data() + done) == nullptr)
                    return nullptr;
                done += n;
            }
        }
        // Kept only after the whole stream was read, so a failed read leaves no half-filled vector
        // behind for the next call.
        pData = bytes;
        return pData;
    }
};

struct CRootStorage::Impl
{
    GRef<GsfInput> input;
    // The upper bound for the size an entry may claim. It stays 0 for a newly created storage,
    // whose streams hold their bytes in pData and are never measured against it.
    ULONGLONG nFileSize = 0;
};

// ---------------------------------------------------------------------------

bool StgIsStorageFile(const char* lpszFileName)
{
    if (lpszFileName == nullptr)
        return false;
    const std::string path = Cp932ToUtf8(lpszFileName);
    InitGsf();
    GRef<GsfInput> input(NewFileInput(path));
    BYTE head[8] = {};
    if (!input || gsf_input_read(input.get(), sizeof head, head) == nullptr ||
        std::memcmp(head, kSignature, sizeof head) != 0 || gsf_input_seek(input.get(), 0, G_SEEK_SET))
        return false;
    GRef<GsfInfile> infile(gsf_infile_msole_new(input.get(), nullptr));
    return static_cast<bool>(infile);
}

// --- CStorage --------------------------------------------------------------

std::vector<StorageEntry> CStorage::List()
{
    std::vector<StorageEntry> entries;
    if (m_pNode == nullptr)
        return entries;
    m_pNode->ReadChildren();
    for (auto& child : m_pNode->children)
    {
        StorageEntry entry;
        entry.strName = Utf8ToCp932(child->strName);
        entry.bStorage = child->bStorage;
        if (!child->bStorage)
        {
            // Held bytes give the current size. Otherwise the file's own figure is used without
            // reading the stream, and a negative one counts as 0.
            if (child->pData)
                entry.nSize = child->pData->size();
            else if (child->source)
                entry.nSize = static_cast<ULONGLONG>(std::max<gsf_off_t>(0, gsf_input_size(child->source.get())));
        }
        entries.push_back(entry);
    }
    return entries;
}

namespace
{

// The entry of that name in node, or null (also for a name no entry can have).
const StorageNode* FindEntry(StorageNode* node, const char* lpszName)
{
    std::string name;
    if (node == nullptr || !ToEntryName(lpszName, name))
        return nullptr;
    return node->Find(name);
}

} // namespace

bool CStorage::HasStream(const char* lpszName)
{
    const StorageNode* node = FindEntry(m_pNode, lpszName);
    // A damaged entry counts as a stream here, so true does not promise that ReadStream will
    // succeed.
    return node != nullptr && !node->bStorage;
}

bool CStorage::HasStorage(const char* lpszName)
{
    const StorageNode* node = FindEntry(m_pNode, lpszName);
    return node != nullptr && node->bStorage;
}

// Repeated calls for one name give the same object. The node owns it, so the caller must not
// delete it, and must not use it after DestroyElement removes the entry or a storage above it, or
// after the root is closed.
CStorage* CStorage::OpenStorage(const char* lpszName)
{
    if (m_pNode == nullptr)
        return nullptr;
    std::string name;
    if (!ToEntryName(lpszName, name))
        return nullptr;
    StorageNode* node = m_pNode->Find(name);
    if (node == nullptr || !node->bStorage || node->nDepth > kMaxDepth)
        return nullptr;
    if (node->pHandle == nullptr)
        node->pHandle = new CStorage(m_pRoot, node);
    return node->pHandle;
}

// Opens the storage of that name when there is one, keeping its contents, and adds an empty one
// otherwise. A stream of the same name is never replaced but reported as access denied.
CStorage* CStorage::CreateStorage(const char* lpszName)
{
    if (m_pNode == nullptr || m_pRoot->m_bReadOnly)
        ThrowAccessDenied(m_pRoot->m_strFileName);
    std::string name;
    // A parent at kMaxDepth is refused, so a new node's depth is at most kMaxDepth, which is the
    // deepest OpenStorage accepts.
    if (!ToEntryName(lpszName, name) || m_pNode->nDepth >= kMaxDepth)
        AfxThrowFileException(CFileException::badPath, -1, lpszName);
    if (StorageNode* node = m_pNode->Find(name))
    {
        if (!node->bStorage)
            AfxThrowFileException(CFileException::accessDenied, -1, lpszName);
        return OpenStorage(lpszName);
    }
    auto node = std::make_unique<StorageNode>();
    node->strName = name;
    node->bStorage = true;
    node->nDepth = m_pNode->nDepth + 1;
    // Nothing stands behind a new node in the old file, so its children and class id count as
    // already read.
    node->bChildrenRead = true;
    node->bClassIdRead = true;
    m_pNode->children.push_back(std::move(node));
    return OpenStorage(lpszName);
}

bool CStorage::DestroyElement(const char* lpszName)
{
    if (m_pNode == nullptr || m_pRoot->m_bReadOnly)
        ThrowAccessDenied(m_pRoot->m_strFileName);
    std::string name;
    if (!ToEntryName(lpszName, name) || m_pNode->Find(name) == nullptr)
        return false;
    auto& children = m_pNode->children;
    const auto it = std::find_if(children.begin(), children.end(),
                                 [&](const auto& child) { return SameEntryName(child->strName, name); });
    // The Find above used the same comparison on the same list, so the iterator is valid here.
    // Erasing destroys the node with its whole subtree and the handles given out for it. A stream
    // still open on it keeps its bytes through the shared pointer, but a save no longer sees them.
    children.erase(it);
    return true;
}

bool CStorage::ReadStream(const char* lpszName, std::vector<BYTE>& bytes)
{
    if (m_pNode == nullptr)
        return false;
    std::string name;
    if (!ToEntryName(lpszName, name))
        return false;
    StorageNode* node = m_pNode->Find(name);
    if (node == nullptr || node->bStorage)
        return false;
    const auto data = node->Data(m_pRoot->m_pImpl->nFileSize);
    if (!data)
        return false;
    // A copy, so the caller may change it without touching the tree. The stream's bytes also stay
    // cached in the node after this.
    bytes = *data;
    return true;
}

void CStorage::WriteStream(const char* lpszName, const void* pData, size_t nSize)
{
    CStorageStream stream;
    CFileException fe;
    // Create without modeNoTruncate empties an existing stream, so the data replaces the old
    // contents instead of covering only their start.
    if (!stream.OpenStream(*this, lpszName, CFile::modeWrite | CFile::modeCreate, &fe))
        AfxThrowFileException(fe.m_cause, fe.m_lOsError, fe.m_strFileName);
    // Tested before the cast to UINT below, which would cut a size of 0x100000005 down to 5.
    if (nSize > kMaxStreamSize)
        AfxThrowFileException(CFileException::diskFull, -1, lpszName);
    stream.Write(pData, static_cast<UINT>(nSize));
}

CLSID CStorage::GetClassId()
{
    if (m_pNode == nullptr)
        return GUID_NULL;
    return m_pNode->ClassId();
}

void CStorage::SetClassId(const CLSID& clsid)
{
    if (m_pNode == nullptr || m_pRoot->m_bReadOnly)
        ThrowAccessDenied(m_pRoot->m_strFileName);
    m_pNode->bClassIdRead = true;
    m_pNode->clsid = clsid;
}

CString CStorage::GetName() const
{
    if (m_pNode == nullptr)
        return CString();
    return Utf8ToCp932(m_pNode->strName);
}

// --- CRootStorage ----------------------------------------------------------

CRootStorage::CRootStorage() : CStorage(this, nullptr), m_pImpl(std::make_unique<Impl>()) {}

CRootStorage::~CRootStorage()
{
    Close();
}

bool CRootStorage::IsOpen() const
{
    return m_pTree != nullptr;
}

// Discards edits that were not committed and destroys every CStorage handed out below the root.
// Being read-only again afterwards, the closed object refuses changes. Calling it on a closed root
// does no harm.
void CRootStorage::Close()
{
    m_pTree.reset();
    m_pNode = nullptr;
    m_pImpl->input.Reset();
    m_pImpl->nFileSize = 0;
    m_strFileName.Empty();
    m_bReadOnly = true;
}

namespace
{

// A root node over the opened file; null when libgsf refuses it.
std::unique_ptr<StorageNode> RootOver(GsfInput* input)
{
    GsfInfile* infile = gsf_infile_msole_new(input, nullptr);
    if (infile == nullptr)
        return nullptr;
    auto root = std::make_unique<StorageNode>();
    root->bStorage = true;
    root->strName = "Root Entry";
    // The infile's own reference moves into the node, so it must not be released here as well.
    root->source.Reset(GSF_INPUT(infile));
    return root;
}

} // namespace

bool CRootStorage::Open(const char* lpszFileName, UINT nMode, CFileException* pError)
{
    // Whatever was open is dropped first, even if this call then fails. The members are set only
    // at the very end, so a failure leaves the object closed and not half open.
    Close();
    InitGsf();
    if (lpszFileName == nullptr || *lpszFileName == '\0')
    {
        Fill(pError, CFileException::badPath, -1, lpszFileName);
        return false;
    }
    const std::string path = Cp932ToUtf8(lpszFileName);
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
    {
        Fill(pError, CFileException::OsErrorToException(errno), errno, lpszFileName);
        return false;
    }
    if (!S_ISREG(st.st_mode))
    {
        Fill(pError, CFileException::accessDenied, EISDIR, lpszFileName);
        return false;
    }
    const bool bWrite = (nMode & (CFile::modeWrite | CFile::modeReadWrite)) != 0;
    // No write bit at all holds for root too, as in the safe save.
    if (bWrite && ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || access(path.c_str(), W_OK) != 0))
    {
        Fill(pError, CFileException::accessDenied, EACCES, lpszFileName);
        return false;
    }
    GRef<GsfInput> input(NewFileInput(path));
    if (!input)
    {
        // A reason of 0 would read as success, so it becomes EIO. EINVAL is reported with the same
        // cause as a path that is no regular file, tested above.
        const int err = errno != 0 ? errno : EIO;
        Fill(pError,
             err == EINVAL ? static_cast<int>(CFileException::accessDenied) : CFileException::OsErrorToException(err),
             err, lpszFileName);
        return false;
    }
    auto root = RootOver(input.get());
    if (!root)
    {
        // Begun as a compound file and then unreadable: damaged, not
        // someone else's file.
        BYTE head[sizeof kSignature] = {};
        // The seek reports failure with true, hence the negation. A file of five bytes fails the
        // read and counts as invalidFile, while one with the right signature and a broken
        // structure gives endOfFile.
        const bool bSignature = !gsf_input_seek(input.get(), 0, G_SEEK_SET) &&
                                gsf_input_read(input.get(), sizeof head, head) != nullptr &&
                                std::memcmp(head, kSignature, sizeof head) == 0;
        Fill(pError, bSignature ? CFileException::endOfFile : CFileException::invalidFile, -1, lpszFileName);
        return false;
    }
    m_pImpl->nFileSize = static_cast<ULONGLONG>(std::max<gsf_off_t>(0, gsf_input_size(input.get())));
    // The reference moves to m_pImpl. Clearing input.p next keeps the local GRef from releasing it
    // on return.
    m_pImpl->input.Reset(input.p);
    input.p = nullptr;
    m_pTree = std::move(root);
    m_pNode = m_pTree.get();
    m_strFileName = lpszFileName;
    m_bReadOnly = !bWrite;
    return true;
}

bool CRootStorage::OpenMemory(const void* pData, size_t nSize, CFileException* pError)
{
    Close();
    InitGsf();
    // The bytes are cloned, so the caller may free its buffer as soon as this returns.
    GRef<GsfInput> input(gsf_input_memory_new_clone(static_cast<const guint8*>(pData), static_cast<gsf_off_t>(nSize)));
    std::unique_ptr<StorageNode> root;
    if (input)
        root = RootOver(input.get());
    if (!root)
    {
        Fill(pError, CFileException::invalidFile, -1, nullptr);
        return false;
    }
    m_pImpl->nFileSize = nSize;
    m_pImpl->input.Reset(input.p);
    input.p = nullptr;
    m_pTree = std::move(root);
    m_pNode = m_pTree.get();
    // There is no file to write back to, so changes and Commit are refused. SaveToMemory still
    // works, as it needs only an open tree.
    m_bReadOnly = true;
    return true;
}

// Nothing touches the disk here. A folder that does not exist or cannot be written shows up only
// at Commit.
bool CRootStorage::Create(const char* lpszFileName, CFileException* pError)
{
    Close();
    InitGsf();
    if (lpszFileName == nullptr || *lpszFileName == '\0')
    {
        Fill(pError, CFileException::badPath, -1, lpszFileName);
        return false;
    }
    m_pTree = std::make_unique<StorageNode>();
    m_pTree->bStorage = true;
    m_pTree->strName = "Root Entry";
    m_pTree->bChildrenRead = true;
    m_pTree->bClassIdRead = true;
    m_pNode = m_pTree.get();
    m_strFileName = lpszFileName;
    m_bReadOnly = false;
    return true;
}

namespace
{

// Thrown without a file name, as the writing helpers do not know it. Commit fills it in on the way
// out.
[[noreturn]] void ThrowWriteFailure()
{
    AfxThrowFileException(CFileException::generic, -1);
}

void WriteStreamNode(GsfOutput* out, StorageNode& node, ULONGLONG nFileSize)
{
    if (node.pData)
    {
        // Bytes held in memory come first, so an entry whose old data was damaged can be saved
        // once it has been given new contents.
        const auto& bytes = *node.pData;
        if (!bytes.empty() && !gsf_output_write(out, bytes.size(), bytes.data()))
            ThrowWriteFailure();
        return;
    }
    // What cannot be read cannot be carried through: the save fails rather
    // than drop it.
    if (node.bDamaged)
        AfxThrowFileException(CFileException::endOfFile, -1);
    if (!node.source)
        return;
    // Untouched: copied from the old file without holding it whole.
    GsfInput* input = node.source.get();
    // Measured against the old file's size for the same reason as in StorageNode::Data. Here a bad
    // size stops the save instead of giving null.
    const gsf_off_t size = gsf_input_size(input);
    if (size < 0 || static_cast<ULONGLONG>(size) > nFileSize || gsf_input_seek(input, 0, G_SEEK_SET))
        AfxThrowFileException(CFileException::endOfFile, -1);
    BYTE buffer[kCopyChunk];
    for (gsf_off_t left = size; left > 0;)
    {
        const size_t n = static_cast<size_t>(std::min<gsf_off_t>(left, static_cast<gsf_off_t>(kCopyChunk)));
        if (gsf_input_read(input, n, buffer) == nullptr)
            AfxThrowFileException(CFileException::endOfFile, -1);
        if (!gsf_output_write(out, n, buffer))
            ThrowWriteFailure();
        left -= static_cast<gsf_off_t>(n);
    }
}

void WriteStorageNode(GsfOutfile* out, StorageNode& node, ULONGLONG nFileSize)
{
    // A save may be the first to look into this storage. Without this call, children nobody had
    // asked for would be missing from the new file.
    node.ReadChildren();
    if (node.bTooDeep)
        AfxThrowFileException(CFileException::invalidFile, -1);
    const CLSID clsid = node.ClassId();
    // A null id is not written.
    if (clsid != GUID_NULL)
    {
        guint8 bytes[16];
        GuidToBytes(clsid, bytes);
        gsf_outfile_msole_set_class_id(GSF_OUTFILE_MSOLE(out), bytes);
    }
    for (auto& child : node.children)
    {
        GRef<GsfOutput> childOut(gsf_outfile_new_child(out, child->strName.c_str(), child->bStorage));
        if (!childOut)
            ThrowWriteFailure();
        if (child->bStorage)
            WriteStorageNode(GSF_OUTFILE(childOut.get()), *child, nFileSize);
        else
            WriteStreamNode(childOut.get(), *child, nFileSize);
        // Each child is finished before the next one is begun, and its close can fail on its own
        // even when the writes went through.
        if (!gsf_output_close(childOut.get()))
            ThrowWriteFailure();
    }
}

} // namespace

namespace
{

// The whole compound file of the tree, in the sink's memory.
GRef<GsfOutput> WriteTree(StorageNode& tree, ULONGLONG nFileSize, const guint8*& pBytes, size_t& nSize)
{
    GRef<GsfOutput> sink(gsf_output_memory_new());
    GRef<GsfOutfile> outfile(gsf_outfile_msole_new(sink.get()));
    if (!sink || !outfile)
        AfxThrowMemoryException();
    WriteStorageNode(outfile.get(), tree, nFileSize);
    // The compound file is complete only after this close, so the bytes and the size must not be
    // taken from the sink earlier.
    if (!gsf_output_close(GSF_OUTPUT(outfile.get())))
        ThrowWriteFailure();
    pBytes = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(sink.get()));
    const gsf_off_t size = gsf_output_size(sink.get());
    if (pBytes == nullptr || size <= 0)
        ThrowWriteFailure();
    // pBytes points into the sink, so the caller has to hold the returned reference for as long as
    // it uses the bytes.
    nSize = static_cast<size_t>(size);
    // The sink's buffer is ours until the sink goes; libgsf leaves each
    // storage's entries an all-black list, which strict readers refuse.
    if (!BalanceCompoundDirectory(const_cast<guint8*>(pBytes), nSize))
        ThrowWriteFailure();
    return sink;
}

} // namespace

std::vector<BYTE> CRootStorage::SaveToMemory()
{
    if (!IsOpen())
        AfxThrowFileException(CFileException::generic, -1);
    const guint8* bytes = nullptr;
    size_t size = 0;
    // Kept in a named variable although it is not used again: it owns the memory from which the
    // vector is copied below.
    const GRef<GsfOutput> sink = WriteTree(*m_pTree, m_pImpl->nFileSize, bytes, size);
    return std::vector<BYTE>(bytes, bytes + size);
}

void CRootStorage::Commit()
{
    if (!IsOpen() || m_bReadOnly || m_strFileName.IsEmpty())
        ThrowAccessDenied(m_strFileName);
    // Written from the sink's own memory: a document's bytes are not copied
    // once more on their way to the file.
    const guint8* bytes = nullptr;
    size_t size = 0;
    GRef<GsfOutput> sink;
    try
    {
        // The whole image is built before the save file is begun, since untouched streams are read
        // from the old file. A damaged entry therefore ends the save before anything is written to
        // disk.
        sink = WriteTree(*m_pTree, m_pImpl->nFileSize, bytes, size);
    }
    catch (CFileException* e)
    {
        // The exception travels by pointer, so the name set here is what the outer handler sees
        // after the rethrow.
        e->m_strFileName = m_strFileName;
        throw;
    }
    CSafeSaveFile file;
    CFileException fe;
    if (!file.Begin(m_strFileName, &fe))
        AfxThrowFileException(fe.m_cause, fe.m_lOsError, m_strFileName);
    try
    {
        constexpr size_t kChunk = 1 << 20;
        for (size_t done = 0; done < size;)
        {
            // Write takes a UINT count, which chunks of at most 1 MiB always fit. An image of 2.5
            // MiB goes out as 1048576, 1048576 and 524288 bytes.
            const size_t n = std::min(kChunk, size - done);
            file.Write(bytes + done, static_cast<UINT>(n));
            done += n;
        }
        file.Commit();
    }
    catch (CException*)
    {
        // Any failure up to and including Commit gives up the save begun above before the
        // exception goes on.
        file.Abort();
        throw;
    }
    // The old file stays open under us (its contents are still what the
    // untouched entries are copied from), so the tree needs no reload.
}

// --- CStorageStream --------------------------------------------------------

CStorageStream::CStorageStream() = default;

CStorageStream::~CStorageStream()
{
    Close();
}

bool CStorageStream::OpenStream(CStorage& storage, const char* lpszName, UINT nOpenFlags, CFileException* pError)
{
    Close();
    CRootStorage* root = storage.m_pRoot;
    std::string name;
    if (storage.m_pNode == nullptr || !ToEntryName(lpszName, name))
    {
        Fill(pError, CFileException::badPath, -1, lpszName);
        return false;
    }
    // modeCreate alone counts as writing, since it may add an entry or empty one. On a read-only
    // root it is refused even if the stream exists.
    const bool bWrite = (nOpenFlags & (modeWrite | modeReadWrite)) != 0 || (nOpenFlags & modeCreate) != 0;
    if (bWrite && root->m_bReadOnly)
    {
        Fill(pError, CFileException::accessDenied, EACCES, lpszName);
        return false;
    }
    // The lookup also loads the storage's existing entries, which must happen before a new node is
    // pushed below.
    StorageNode* node = storage.m_pNode->Find(name);
    if (node != nullptr && node->bStorage)
    {
        Fill(pError, CFileException::accessDenied, EISDIR, lpszName);
        return false;
    }
    if (node == nullptr)
    {
        if ((nOpenFlags & modeCreate) == 0)
        {
            Fill(pError, CFileException::fileNotFound, ENOENT, lpszName);
            return false;
        }
        auto created = std::make_unique<StorageNode>();
        created->strName = name;
        created->nDepth = storage.m_pNode->nDepth + 1;
        // The empty vector makes Data return at once with valid bytes, so a new stream of length 0
        // is not taken for an unreadable one.
        created->pData = std::make_shared<std::vector<BYTE>>();
        node = created.get();
        storage.m_pNode->children.push_back(std::move(created));
    }
    else if ((nOpenFlags & modeCreate) != 0 && (nOpenFlags & modeNoTruncate) == 0)
    {
        // A new vector, not a cleared one: a stream opened earlier keeps its old bytes, but they
        // are no longer what gets saved. It also makes a damaged entry usable again, as Data then
        // never turns to the old file.
        node->pData = std::make_shared<std::vector<BYTE>>();
    }
    auto data = node->Data(root->m_pImpl->nFileSize);
    if (!data)
    {
        Fill(pError, CFileException::endOfFile, -1, lpszName);
        return false;
    }
    // Shared with the node. Two streams opened on one entry without truncation see each other's
    // writes, while each has its own position.
    m_pData = std::move(data);
    m_nPosition = 0;
    m_bWritable = bWrite;
    m_strFileName = lpszName;
    return true;
}

bool CStorageStream::CreateStream(CStorage& storage, const char* lpszName, CFileException* pError)
{
    return OpenStream(storage, lpszName, modeReadWrite | modeCreate, pError);
}

// A stream exists only inside a storage, so opening by path is always refused. OpenStream and
// CreateStream are the ways in.
bool CStorageStream::Open(const char*, UINT, CFileException* pError)
{
    Fill(pError, CFileException::generic, -1, nullptr);
    return false;
}

UINT CStorageStream::Read(void* lpBuf, UINT nCount)
{
    if (!m_pData)
        AfxThrowFileException(CFileException::generic, EBADF, m_strFileName);
    const auto& bytes = *m_pData;
    if (m_nPosition >= bytes.size() || nCount == 0)
        return 0;
    // At the end the read is short, not an error. With 10 bytes, position 8 and a count of 5, two
    // bytes are copied and the position becomes 10. The next call returns 0.
    const size_t n = std::min<size_t>(nCount, bytes.size() - m_nPosition);
    std::memcpy(lpBuf, bytes.data() + m_nPosition, n);
    m_nPosition += n;
    return static_cast<UINT>(n);
}

void CStorageStream::Write(const void* lpBuf, UINT nCount)
{
    if (!m_pData)
        AfxThrowFileException(CFileException::generic, EBADF, m_strFileName);
    if (!m_bWritable)
        AfxThrowFileException(CFileException::accessDenied, EACCES, m_strFileName);
    if (nCount == 0)
        return;
    // The position is tested first so that the subtraction cannot wrap. Adding position and count
    // instead could overflow where size_t has 32 bits.
    if (m_nPosition > kMaxStreamSize || nCount > kMaxStreamSize - m_nPosition)
        AfxThrowFileException(CFileException::diskFull, EFBIG, m_strFileName);
    auto& bytes = *m_pData;
    const auto* p = static_cast<const BYTE*>(lpBuf);
    // Past the end the bytes are appended, not zero-filled first and
    // overwritten.
    if (m_nPosition > bytes.size())
        bytes.resize(m_nPosition);
    // The part that covers existing bytes is copied over them and the rest is appended. With 10
    // bytes, position 8 and a count of 5, two are overwritten and three added, for a length and
    // position of 13. After a seek past the end the gap has been filled with zeros above, and
    // nOver is 0.
    const size_t nOver = std::min<size_t>(nCount, bytes.size() - m_nPosition);
    if (nOver > 0) // an empty stream has no data pointer to copy to
        std::memcpy(bytes.data() + m_nPosition, p, nOver);
    bytes.insert(bytes.end(), p + nOver, p + nCount);
    m_nPosition += nCount;
}

void CStorageStream::Reserve(size_t nBytes)
{
    // Sets aside capacity only: length and position stay as they are. On a closed or read-only
    // stream it does nothing.
    if (m_pData && m_bWritable)
        m_pData->reserve(std::min(nBytes, kMaxStreamSize));
}

// The position may go past the end but not before the start. With a length of 10, -10 from the end
// gives 0, while -11 is refused because -(-11 + 1) = 10 reaches the base. Adding 1 before negating
// keeps the lowest LONGLONG from overflowing.
ULONGLONG CStorageStream::Seek(LONGLONG lOff, UINT nFrom)
{
    if (!m_pData)
        AfxThrowFileException(CFileException::generic, EBADF, m_strFileName);
    LONGLONG base = 0;
    if (nFrom == current)
        base = static_cast<LONGLONG>(m_nPosition);
    else if (nFrom == end)
        base = static_cast<LONGLONG>(m_pData->size());
    else if (nFrom != begin)
        AfxThrowFileException(CFileException::badSeek, EINVAL, m_strFileName);
    // Overflow-safe: both are within the stream's 31-bit range or refused.
    if ((lOff < 0 && -(lOff + 1) >= base) || (lOff > 0 && lOff > static_cast<LONGLONG>(kMaxStreamSize) - base))
        AfxThrowFileException(CFileException::badSeek, EINVAL, m_strFileName);
    m_nPosition = static_cast<size_t>(base + lOff);
    return m_nPosition;
}

ULONGLONG CStorageStream::GetLength() const
{
    return m_pData ? m_pData->size() : 0;
}

void CStorageStream::SetLength(ULONGLONG dwNewLen)
{
    if (!m_pData)
        AfxThrowFileException(CFileException::generic, EBADF, m_strFileName);
    if (!m_bWritable)
        AfxThrowFileException(CFileException::accessDenied, EACCES, m_strFileName);
    if (dwNewLen > kMaxStreamSize)
        AfxThrowFileException(CFileException::diskFull, EFBIG, m_strFileName);
    // Growing fills with zeros. The position stays put even if it now lies past the end: Read then
    // returns 0, and Write fills the gap first.
    m_pData->resize(static_cast<size_t>(dwNewLen));
}

void CStorageStream::Close()
{
    // Gives up this stream's share only. There is nothing to flush: the node keeps the bytes, and
    // they reach the disk with the root's Commit.
    m_pData.reset();
    m_nPosition = 0;
    m_bWritable = false;
}
