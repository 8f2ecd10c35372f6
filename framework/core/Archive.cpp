/*
 * Reads or writes a document's binary stream through one buffer, in one direction per archive.
 * Numbers, counts and strings stand directly in the stream, while classes and objects share one
 * numbering, so that a second mention is stored as an index alone. Loading repeats that numbering
 * in m_loadArray, which works only if both directions enter classes and objects at the same
 * points. Errors travel as exceptions, and a caller that stores must call Close() to learn whether
 * the last bytes were written.
 */
#include "framework/core/Archive.h"

#include "framework/core/CodePage.h"

#include <QString>
#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

namespace
{
constexpr WORD wNullTag = 0;
// Cannot be mistaken for a short class tag: that would be index 0x7FFF, which is written in the
// long form.
constexpr WORD wNewClassTag = 0xFFFF;
constexpr WORD wClassTag = 0x8000;
constexpr DWORD dwBigClassTag = 0x80000000u;
// Announces a 32-bit tag, so the short form holds indexes up to 0x7FFE.
constexpr WORD wBigObjectTag = 0x7FFF;
// Keeps every index clear of the class bit in a 32-bit tag.
constexpr DWORD nMaxMapCount = 0x3FFFFFFE;
// Objects read inside one another at most. Documents keep their elements
// side by side and link them by ID, so real nesting is a few levels; the
// bound keeps a hostile stream of arrays inside arrays off the stack's end.
constexpr UINT nMaxLoadDepth = 256;
// A stored class name is at most this many bytes.
constexpr WORD nMaxClassName = 63;
// Strings are read in pieces of this size so that a corrupt length only
// costs what the file really holds.
constexpr DWORD nStringChunk = 64 * 1024;
} // namespace

CArchive::CArchive(CFile* pFile, UINT nMode, int nBufSize, void*) : m_pFile(pFile), m_nMode(nMode)
{
    // At least 128 bytes whatever the caller asks, since ReadString takes every byte from the
    // buffer.
    m_buffer.resize(static_cast<size_t>(std::max(nBufSize, 128)));
    m_loadArray.resize(1); // index 0: null
    if (m_pFile != nullptr)
        m_strFileName = m_pFile->GetFilePath();
}

CArchive::~CArchive()
{
    // After Close or Abort there is no file, and with bNoFlushOnDelete the bytes still in the
    // buffer are dropped.
    if (m_pFile == nullptr || (m_nMode & bNoFlushOnDelete))
        return;
    try
    {
        Close();
    }
    catch (CException* e)
    {
        // A destructor cannot report; callers that care call Close().
        e->Delete();
    }
    m_pFile = nullptr;
}

void CArchive::CheckOpen() const
{
    if (m_pFile == nullptr)
        Throw(CArchiveException::generic);
}

void CArchive::Throw(int cause) const
{
    AfxThrowArchiveException(cause, m_strFileName);
}

// Overwrites the buffer, so it may be called only when everything in it has been used. False means
// the end of the file.
bool CArchive::FillBuffer()
{
    m_nCur = 0;
    m_nMax = m_pFile->Read(m_buffer.data(), static_cast<UINT>(m_buffer.size()));
    return m_nMax > 0;
}

// Returns fewer bytes than asked at the end of the file; ReadExact turns that into an exception.
// With a 4096-byte buffer holding 100 unread bytes, a request for 10000 copies the 100 and reads
// the other 9900 directly.
UINT CArchive::Read(void* lpBuf, UINT nMax)
{
    CheckOpen();
    if (!IsLoading())
        Throw(CArchiveException::writeOnly);
    auto* p = static_cast<BYTE*>(lpBuf);
    UINT nRead = 0;
    while (nRead < nMax)
    {
        if (m_nCur < m_nMax)
        {
            const size_t n = std::min<size_t>(nMax - nRead, m_nMax - m_nCur);
            std::memcpy(p + nRead, m_buffer.data() + m_nCur, n);
            m_nCur += n;
            nRead += static_cast<UINT>(n);
            continue;
        }
        // Large requests go straight to the file.
        if (nMax - nRead >= m_buffer.size())
        {
            const UINT n = m_pFile->Read(p + nRead, nMax - nRead);
            nRead += n;
            break;
        }
        if (!FillBuffer())
            break;
    }
    return nRead;
}

void CArchive::ReadExact(void* lpBuf, UINT nCount)
{
    if (Read(lpBuf, nCount) != nCount)
        Throw(CArchiveException::endOfFile);
}

void CArchive::Write(const void* lpBuf, UINT nMax)
{
    CheckOpen();
    if (IsLoading())
        Throw(CArchiveException::readOnly);
    const auto* p = static_cast<const BYTE*>(lpBuf);
    while (nMax > 0)
    {
        // A large block may bypass the buffer only when that is empty; otherwise it would reach
        // the file before the bytes waiting there.
        if (m_nCur == 0 && nMax >= m_buffer.size())
        {
            m_pFile->Write(p, nMax);
            return;
        }
        const size_t n = std::min<size_t>(nMax, m_buffer.size() - m_nCur);
        std::memcpy(m_buffer.data() + m_nCur, p, n);
        m_nCur += n;
        p += n;
        nMax -= static_cast<UINT>(n);
        if (m_nCur == m_buffer.size())
            Flush();
    }
}

ULONGLONG CArchive::GetRemainingLength() const
{
    const ULONGLONG nLength = m_pFile->GetLength();
    const ULONGLONG nPos = m_pFile->GetPosition();
    // The file stands ahead of the reader by the bytes still in the buffer. In a 1000-byte file
    // with 400 read into the buffer and 150 of them used, 600 + 250 = 850 remain.
    const ULONGLONG nAhead = IsLoading() && m_nCur < m_nMax ? static_cast<ULONGLONG>(m_nMax - m_nCur) : 0;
    return (nLength > nPos ? nLength - nPos : 0) + nAhead;
}

void CArchive::Flush()
{
    CheckOpen();
    if (IsLoading())
    {
        // Moves the file back over what was read ahead, so its next user starts where the archive
        // stopped.
        if (m_nCur < m_nMax)
            m_pFile->Seek(-static_cast<LONGLONG>(m_nMax - m_nCur), CFile::current);
        m_nCur = m_nMax = 0;
    }
    else if (m_nCur > 0)
    {
        const auto n = static_cast<UINT>(m_nCur);
        // Emptied before the write, so that a write that throws is not repeated by a later Flush.
        m_nCur = 0;
        m_pFile->Write(m_buffer.data(), n);
    }
}

void CArchive::Close()
{
    CheckOpen();
    try
    {
        Flush();
    }
    catch (CException*)
    {
        // Let go even after a failure, so the destructor does not try to write again.
        m_pFile = nullptr;
        throw;
    }
    m_pFile = nullptr;
}

void CArchive::Abort()
{
    // Buffered bytes are discarded, not written, and later reads and writes fail in CheckOpen.
    m_nCur = m_nMax = 0;
    m_pFile = nullptr;
}

// ---------------------------------------------------------------------------

CArchive& CArchive::operator<<(float f)
{
    DWORD u;
    static_assert(sizeof u == sizeof f);
    // The bit pattern is stored as an integer, so the value comes back exactly.
    std::memcpy(&u, &f, sizeof u);
    return WriteValue(u);
}

CArchive& CArchive::operator<<(double d)
{
    ULONGLONG u;
    static_assert(sizeof u == sizeof d);
    std::memcpy(&u, &d, sizeof u);
    return WriteValue(u);
}

CArchive& CArchive::operator>>(bool& b)
{
    BYTE by;
    ReadValue(by);
    b = by != 0;
    return *this;
}

CArchive& CArchive::operator>>(float& f)
{
    DWORD u;
    ReadValue(u);
    std::memcpy(&f, &u, sizeof f);
    return *this;
}

CArchive& CArchive::operator>>(double& d)
{
    ULONGLONG u;
    ReadValue(u);
    std::memcpy(&d, &u, sizeof d);
    return *this;
}

// ---------------------------------------------------------------------------

bool CArchive::ReadString(CString& rString)
{
    CheckOpen();
    if (!IsLoading())
        Throw(CArchiveException::writeOnly);
    std::string line;
    bool any = false;
    for (;;)
    {
        if (m_nCur >= m_nMax && !FillBuffer())
            break;
        // An empty line still answers true; false means that the end came before any byte.
        any = true;
        const BYTE ch = m_buffer[m_nCur++];
        if (ch == '\n')
            break;
        if (ch == '\r')
        {
            // The CR may be the buffer's last byte, so the next part is fetched to look for its
            // LF; left there, the LF would be read as another, empty line.
            if (m_nCur < m_nMax || FillBuffer())
            {
                if (m_buffer[m_nCur] == '\n')
                    ++m_nCur;
            }
            break;
        }
        line.push_back(static_cast<char>(ch));
    }
    rString = CString(std::string_view(line));
    return any;
}

void CArchive::WriteString(const char* lpsz)
{
    // Neither a length nor a line end is written; a caller that reads lines back must write the
    // line end itself.
    if (lpsz != nullptr)
        Write(lpsz, static_cast<UINT>(std::strlen(lpsz)));
}

void CArchive::WriteCount(DWORD_PTR dwCount)
{
    // 0xFFFF is the mark of the long form, so 65534 takes two bytes and 65535 takes six: the mark
    // and a DWORD. ReadCount undoes this.
    if (dwCount < 0xFFFF)
    {
        *this << static_cast<WORD>(dwCount);
        return;
    }
    if (dwCount > 0xFFFFFFFFu)
        Throw(CArchiveException::generic);
    *this << static_cast<WORD>(0xFFFF) << static_cast<DWORD>(dwCount);
}

DWORD_PTR CArchive::ReadCount()
{
    WORD w;
    *this >> w;
    if (w != 0xFFFF)
        return w;
    DWORD dw;
    *this >> dw;
    return dw;
}

// ---------------------------------------------------------------------------

namespace
{
// Reads a length in the string form; sets *pUnicode when the UTF-16 marker
// precedes it.
DWORD ReadStringLength(CArchive& ar, bool* pUnicode)
{
    *pUnicode = false;
    BYTE b;
    ar >> b;
    if (b < 0xFF)
        return b;
    WORD w;
    ar >> w;
    // This value is the UTF-16 marker and no length. The length starts over after it, from the
    // single byte on: 0xFF, 0xFFFE, 5 means five UTF-16 units.
    if (w == 0xFFFE)
    {
        *pUnicode = true;
        ar >> b;
        if (b < 0xFF)
            return b;
        ar >> w;
    }
    if (w < 0xFFFF)
        return w;
    DWORD dw;
    ar >> dw;
    return dw;
}

// Reads nBytes into out, piece by piece; throws endOfFile when they are not
// all there.
void ReadBytes(CArchive& ar, std::string& out, ULONGLONG nBytes)
{
    out.clear();
    while (nBytes > 0)
    {
        const auto n = static_cast<UINT>(std::min<ULONGLONG>(nBytes, nStringChunk));
        const size_t old = out.size();
        out.resize(old + n);
        if (ar.Read(out.data() + old, n) != n)
            AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
        nBytes -= n;
    }
}
} // namespace

CArchive& operator<<(CArchive& ar, const CString& s)
{
    const auto n = static_cast<DWORD>(s.GetLength());
    // Up to 254 the length takes one byte, from 255 to 65533 three, and from 65534 on seven. 65534
    // itself needs the long form because 0xFFFE is the UTF-16 marker.
    if (n < 0xFF)
        ar << static_cast<BYTE>(n);
    else if (n < 0xFFFE)
        ar << static_cast<BYTE>(0xFF) << static_cast<WORD>(n);
    else
        ar << static_cast<BYTE>(0xFF) << static_cast<WORD>(0xFFFF) << n;
    ar.Write(s.GetString(), n);
    return ar;
}

CArchive& operator>>(CArchive& ar, CString& s)
{
    bool bUnicode;
    const DWORD n = ReadStringLength(ar, &bUnicode);
    std::string bytes;
    if (!bUnicode)
    {
        if (n > static_cast<DWORD>(INT_MAX))
            AfxThrowArchiveException(CArchiveException::generic, ar.m_strFileName);
        ReadBytes(ar, bytes, n);
        s = CString(std::string_view(bytes));
        return ar;
    }
    // Half the limit of the other form, because each unit takes two bytes.
    if (n > static_cast<DWORD>(INT_MAX / 2))
        AfxThrowArchiveException(CArchiveException::generic, ar.m_strFileName);
    ReadBytes(ar, bytes, static_cast<ULONGLONG>(n) * 2);
    std::u16string text(n, u'\0');
    // Built with the low byte first, whatever the machine's own byte order. The casts to BYTE keep
    // a byte of 0x80 or more from spreading its sign.
    for (DWORD i = 0; i < n; ++i)
        text[i] = static_cast<char16_t>(static_cast<BYTE>(bytes[2 * i]) | (static_cast<BYTE>(bytes[2 * i + 1]) << 8));
    s = FromQString(QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())));
    return ar;
}

// ---------------------------------------------------------------------------

void CArchive::CheckCount() const
{
    if (m_nMapCount >= nMaxMapCount)
        Throw(CArchiveException::badIndex);
}

void CArchive::WriteClass(const CRuntimeClass* pClassRef)
{
    if (pClassRef == nullptr || pClassRef->m_wSchema == 0xFFFF || pClassRef->m_lpszClassName == nullptr)
        Throw(CArchiveException::badClass);
    auto it = m_storeMap.find(pClassRef);
    if (it != m_storeMap.end())
    {
        const DWORD nClassIndex = it->second;
        // Index 1 is written as 0x8001; index 40000 (0x9C40) as 0x7FFF followed by 0x80009C40.
        if (nClassIndex < wBigObjectTag)
            *this << static_cast<WORD>(wClassTag | nClassIndex);
        else
            *this << wBigObjectTag << (dwBigClassTag | nClassIndex);
        return;
    }
    const size_t nLen = std::strlen(pClassRef->m_lpszClassName);
    if (nLen > nMaxClassName)
        Throw(CArchiveException::badClass);
    CheckCount();
    *this << wNewClassTag << static_cast<WORD>(pClassRef->m_wSchema) << static_cast<WORD>(nLen);
    Write(pClassRef->m_lpszClassName, static_cast<UINT>(nLen));
    m_storeMap[pClassRef] = m_nMapCount++;
}

void CArchive::WriteObject(const CObject* pOb)
{
    if (pOb == nullptr)
    {
        *this << wNullTag;
        return;
    }
    // Objects are known by address, so each must live until storing ends: a new one at a freed
    // address would be stored as a reference to the old.
    auto it = m_storeMap.find(pOb);
    if (it != m_storeMap.end())
    {
        const DWORD nObIndex = it->second;
        if (nObIndex < wBigObjectTag)
            *this << static_cast<WORD>(nObIndex);
        else
            *this << wBigObjectTag << nObIndex;
        return;
    }
    WriteClass(pOb->GetRuntimeClass());
    CheckCount();
    // Entered before Serialize, so an object that leads back to itself is stored as a reference
    // and not without end. The class has taken its index just before.
    m_storeMap[pOb] = m_nMapCount++;
    // The framework's Serialize is not const; storing does not change the object.
    const_cast<CObject*>(pOb)->Serialize(*this);
}

// Reads one tag. A class tag gives the class, either new by name or known by index; an object tag
// or null gives a null result with the tag in *pObTag for ReadObject to resolve.
const CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* pClassRefRequested, UINT* pSchema, DWORD* pObTag)
{
    CheckOpen();
    if (!IsLoading())
        Throw(CArchiveException::writeOnly);
    WORD wTag;
    *this >> wTag;
    DWORD obTag;
    // Both forms become one 32-bit tag, with the class bit moved from bit 15 to bit 31: 0x8001
    // becomes 0x80000001, and 0x0005 stays 5.
    if (wTag == wBigObjectTag)
        *this >> obTag;
    else
        obTag = (static_cast<DWORD>(wTag & wClassTag) << 16) | (wTag & ~wClassTag);

    if (!(obTag & dwBigClassTag))
    {
        // An object tag (or null) where only a class may stand.
        if (pObTag == nullptr)
            Throw(CArchiveException::badIndex);
        *pObTag = obTag;
        return nullptr;
    }

    const CRuntimeClass* pClassRef;
    UINT nSchema;
    if (wTag == wNewClassTag)
    {
        WORD wSchema, nLen;
        *this >> wSchema >> nLen;
        char szClassName[nMaxClassName + 1];
        // The length is tested first, because the name goes into a fixed array that keeps one byte
        // for the closing zero.
        if (nLen > nMaxClassName || Read(szClassName, nLen) != nLen)
            Throw(CArchiveException::badClass);
        szClassName[nLen] = '\0';
        pClassRef = CRuntimeClass::FromName(szClassName);
        // A name with a zero byte inside is no class name.
        if (pClassRef == nullptr || std::strlen(szClassName) != nLen)
            Throw(CArchiveException::badClass);
        nSchema = wSchema;
        // A versionable class takes any stored schema and must handle it in Serialize; for the
        // others it has to match exactly.
        if ((pClassRef->m_wSchema & ~VERSIONABLE_SCHEMA) != nSchema && !(pClassRef->m_wSchema & VERSIONABLE_SCHEMA))
            Throw(CArchiveException::badSchema);
        CheckCount();
        m_loadArray.push_back(LoadEntry{pClassRef, nullptr, nSchema});
        ++m_nMapCount;
    }
    else
    {
        const DWORD nClassIndex = obTag & ~dwBigClassTag;
        // An index that belongs to an object, or 0, has no class and is refused.
        if (nClassIndex >= m_loadArray.size() || m_loadArray[nClassIndex].pClass == nullptr)
            Throw(CArchiveException::badIndex);
        pClassRef = m_loadArray[nClassIndex].pClass;
        nSchema = m_loadArray[nClassIndex].nSchema;
    }

    if (pClassRefRequested != nullptr && !pClassRef->IsDerivedFrom(pClassRefRequested))
        Throw(CArchiveException::badClass);
    if (pSchema != nullptr)
        *pSchema = nSchema;
    else
        m_nObjectSchema = nSchema;
    if (pObTag != nullptr)
        *pObTag = obTag;
    return pClassRef;
}

// The first object of a stream gives its class index 1 and itself index 2. If it holds no others,
// a second of the same class starts with 0x8001 and gets index 3.
CObject* CArchive::ReadObject(const CRuntimeClass* pClassRefRequested)
{
    UINT nSchema;
    DWORD obTag;
    const CRuntimeClass* pClassRef = ReadClass(pClassRefRequested, &nSchema, &obTag);
    if (pClassRef == nullptr)
    {
        if (obTag == wNullTag)
            return nullptr;
        // A reference to an object read before; a class entry is no object.
        if (obTag >= m_loadArray.size() || m_loadArray[obTag].pClass != nullptr)
            Throw(CArchiveException::badIndex);
        CObject* pOb = m_loadArray[obTag].pObject;
        if (pOb != nullptr && pClassRefRequested != nullptr && !pOb->IsKindOf(pClassRefRequested))
            Throw(CArchiveException::badClass);
        return pOb;
    }

    // Each nested object is another round of ReadObject and Serialize on the stack.
    if (m_nLoadDepth >= nMaxLoadDepth)
        Throw(CArchiveException::badIndex);
    CObject* pOb = pClassRef->CreateObject();
    if (pOb == nullptr)
        Throw(CArchiveException::badClass);
    // Entries from here on belong to this object and those read inside it; its class lies before
    // and survives a failure.
    const size_t nFirst = m_loadArray.size();
    try
    {
        CheckCount();
        // Entered before Serialize, as in WriteObject, so that references back to an unfinished
        // object find it.
        m_loadArray.push_back(LoadEntry{nullptr, pOb, 0});
        ++m_nMapCount;
        // Runs on an exception too, so the enclosing object gets its own schema back after each
        // object read inside it.
        struct Restore
        {
            CArchive& ar;
            UINT nSchema;
            ~Restore()
            {
                ar.m_nObjectSchema = nSchema;
                --ar.m_nLoadDepth;
            }
        } restore{*this, m_nObjectSchema};
        ++m_nLoadDepth;
        m_nObjectSchema = nSchema;
        pOb->Serialize(*this);
    }
    catch (...)
    {
        // A failed inner ReadObject has already removed its own part; this removes the rest and
        // passes the error outwards.
        FreeLoadedFrom(nFirst, pOb);
        throw;
    }
    return pOb;
}

void CArchive::FreeLoadedFrom(size_t nFirst, CObject* pOb)
{
    // Nobody outside has these objects yet; the map forgets them so that no
    // later reference reaches them.
    std::vector<CObject*> objects;
    if (nFirst >= m_loadArray.size())
        objects.push_back(pOb); // failed before it was entered
    for (size_t i = nFirst; i < m_loadArray.size(); ++i)
    {
        if (m_loadArray[i].pObject != nullptr)
            objects.push_back(m_loadArray[i].pObject);
    }
    m_loadArray.resize(nFirst);
    m_nMapCount = static_cast<DWORD>(nFirst);
    // In the order read, so that an owner goes before what it owns.
    DeleteObjectsOnce(objects);
}

void CArchive::SerializeClass(const CRuntimeClass* pClassRef)
{
    if (IsStoring())
        WriteClass(pClassRef);
    else
        ReadClass(pClassRef);
}

UINT CArchive::GetObjectSchema()
{
    // Answers once per object: the value is then reset, so Serialize must keep it if it needs it
    // again.
    const UINT nResult = m_nObjectSchema;
    m_nObjectSchema = static_cast<UINT>(-1);
    return nResult;
}

CArchive& operator<<(CArchive& ar, const CObject* pOb)
{
    ar.WriteObject(pOb);
    return ar;
}

CArchive& operator>>(CArchive& ar, CObject*& pOb)
{
    // No class is asked for, so an object of any known class may arrive; the caller checks its
    // type before casting.
    pOb = ar.ReadObject(nullptr);
    return ar;
}

CArchive& operator>>(CArchive& ar, const CObject*& pOb)
{
    pOb = ar.ReadObject(nullptr);
    return ar;
}
