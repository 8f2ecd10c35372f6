// CArchive: the framework's binary archive over a CFile, in the framework's
// byte format: little-endian primitives, its count and string length
// encodings, and its persistent-object format (class tags with schema numbers
// and class names, back references to objects already in the archive).
// Reading treats the bytes as hostile: every length is checked against what
// can actually be read, and bad tags raise CArchiveException instead of being
// trusted.
// Kept: reading a primitive past the end throws endOfFile; Read returns fewer
// bytes at the end; GetObjectSchema answers once; closing a loading archive
// leaves the file positioned just after the last byte used. Differs: when
// reading an object fails, it and every object read inside it are deleted
// and dropped from the archive's map (the framework leaks them); objects
// nested more than 256 deep raise badIndex; lengths and counts above 32 bits
// are refused.
// The destructor of an archive that was not closed flushes like the
// framework's but cannot report a failure: call Close() when writing.
#pragma once

#include "framework/core/Exceptions.h"
#include "framework/core/File.h"
#include "framework/core/ModuleApi.h"
#include "framework/core/Object.h"
#include "framework/core/String.h"
#include "framework/core/Types.h"

#include <type_traits>
#include <unordered_map>
#include <vector>

class CDocument;

class TIVANE_MODULE_API CArchive
{
public:
    enum Mode
    {
        store = 0,
        load = 1,
        bNoFlushOnDelete = 2
    };

    // nBufSize is the size of the archive's own buffer; lpBuf is accepted for
    // the framework's signature and not used.
    CArchive(CFile* pFile, UINT nMode, int nBufSize = 4096, void* lpBuf = nullptr);
    ~CArchive();
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    bool IsLoading() const { return (m_nMode & load) != 0; }
    bool IsStoring() const { return (m_nMode & load) == 0; }
    // Call Flush first when mixing direct file access with the archive.
    CFile* GetFile() const { return m_pFile; }

    // Loading: the bytes still to be read from where the archive stands,
    // read-ahead included. Throws as the file's GetLength does.
    ULONGLONG GetRemainingLength() const;

    // Raw bytes. Read returns fewer than asked only at the end of the file.
    UINT Read(void* lpBuf, UINT nMax);
    void Write(const void* lpBuf, UINT nMax);

    // Storing: writes the buffer to the file. Loading: gives back the bytes
    // read ahead, so the file stands where the archive does.
    void Flush();
    void Close();
    // Detaches from the file without writing the buffer and without throwing.
    void Abort();

    // Text lines: ReadString returns one line without its "\n", "\r\n" or
    // "\r", and false only when nothing is left. WriteString writes the
    // bytes as they are (no line end is added).
    bool ReadString(CString& rString);
    void WriteString(const char* lpsz);

    // Counts: a WORD below 0xFFFF, else 0xFFFF and a DWORD.
    void WriteCount(DWORD_PTR dwCount);
    DWORD_PTR ReadCount();

    // Persistent objects.
    void WriteObject(const CObject* pOb);
    // The object read (null for a null tag). Its class must be derived from
    // pClassRefRequested when that is given, else badClass. When it throws,
    // the objects it created are deleted, whether or not they own one
    // another; objects read by earlier calls are left alone.
    CObject* ReadObject(const CRuntimeClass* pClassRefRequested);
    void WriteClass(const CRuntimeClass* pClassRef);
    // Reads a class tag. With pObTag, an object tag is accepted: the result is
    // null and *pObTag holds the object's index. Without pSchema the schema
    // read becomes the object schema (GetObjectSchema).
    const CRuntimeClass* ReadClass(const CRuntimeClass* pClassRefRequested = nullptr, UINT* pSchema = nullptr,
                                   DWORD* pObTag = nullptr);
    void SerializeClass(const CRuntimeClass* pClassRef);
    // The schema stored with the object being read; answers once, then
    // (UINT)-1 until the next object.
    UINT GetObjectSchema();
    void SetObjectSchema(UINT nSchema) { m_nObjectSchema = nSchema; }

    // Primitives, little-endian; int and unsigned are 4 bytes, bool 1 byte.
    CArchive& operator<<(BYTE by) { return WriteValue(by); }
    CArchive& operator<<(WORD w) { return WriteValue(w); }
    CArchive& operator<<(DWORD dw) { return WriteValue(dw); } // also UINT, unsigned
    CArchive& operator<<(LONG l) { return WriteValue(l); }    // also int
    CArchive& operator<<(short s) { return WriteValue(s); }
    CArchive& operator<<(char ch) { return WriteValue(ch); }
    CArchive& operator<<(bool b) { return WriteValue(static_cast<BYTE>(b ? 1 : 0)); }
    CArchive& operator<<(LONGLONG ll) { return WriteValue(ll); }
    CArchive& operator<<(ULONGLONG ull) { return WriteValue(ull); }
    CArchive& operator<<(float f);
    CArchive& operator<<(double d);
    // A literal would otherwise be written as a bool: write a CString.
    CArchive& operator<<(const char*) = delete;

    CArchive& operator>>(BYTE& by) { return ReadValue(by); }
    CArchive& operator>>(WORD& w) { return ReadValue(w); }
    CArchive& operator>>(DWORD& dw) { return ReadValue(dw); }
    CArchive& operator>>(LONG& l) { return ReadValue(l); }
    CArchive& operator>>(short& s) { return ReadValue(s); }
    CArchive& operator>>(char& ch) { return ReadValue(ch); }
    CArchive& operator>>(bool& b);
    CArchive& operator>>(LONGLONG& ll) { return ReadValue(ll); }
    CArchive& operator>>(ULONGLONG& ull) { return ReadValue(ull); }
    CArchive& operator>>(float& f);
    CArchive& operator>>(double& d);

    // The document being stored or loaded; set by the document.
    CDocument* m_pDocument = nullptr;
    CString m_strFileName;

private:
    template <class T> CArchive& WriteValue(T v)
    {
        BYTE b[sizeof(T)];
        auto u = static_cast<std::make_unsigned_t<T>>(v);
        for (size_t i = 0; i < sizeof(T); ++i)
            b[i] = static_cast<BYTE>(u >> (8 * i));
        Write(b, sizeof(T));
        return *this;
    }
    template <class T> CArchive& ReadValue(T& v)
    {
        BYTE b[sizeof(T)];
        ReadExact(b, sizeof(T));
        std::make_unsigned_t<T> u = 0;
        for (size_t i = 0; i < sizeof(T); ++i)
            u |= static_cast<std::make_unsigned_t<T>>(static_cast<std::make_unsigned_t<T>>(b[i]) << (8 * i));
        v = static_cast<T>(u);
        return *this;
    }

    void ReadExact(void* lpBuf, UINT nCount); // throws endOfFile when short
    bool FillBuffer();                        // false at the end of the file
    void CheckOpen() const;
    void CheckCount() const;
    [[noreturn]] void Throw(int cause) const;
    // Frees pOb and every object entered in the map from index nFirst on, and
    // drops those entries.
    void FreeLoadedFrom(size_t nFirst, CObject* pOb);

    struct LoadEntry
    {
        const CRuntimeClass* pClass = nullptr; // a class entry ...
        CObject* pObject = nullptr;            // ... or an object entry
        UINT nSchema = 0;                      // schema read for a class entry
    };

    CFile* m_pFile;
    UINT m_nMode;
    std::vector<BYTE> m_buffer;
    size_t m_nCur = 0; // next byte to read, or bytes held when storing
    size_t m_nMax = 0; // bytes valid when loading
    UINT m_nObjectSchema = static_cast<UINT>(-1);
    UINT m_nLoadDepth = 0; // objects being read, one inside another
    DWORD m_nMapCount = 1; // index 0 stands for null
    std::unordered_map<const void*, DWORD> m_storeMap;
    std::vector<LoadEntry> m_loadArray;
};

// Strings in the framework's length-prefixed form: a BYTE below 255, else 0xFF
// and a WORD below 0xFFFE, else 0xFF, 0xFFFF and a DWORD; then the bytes.
// On reading, the marker 0xFF 0xFFFE introduces a UTF-16 string (its length
// in characters follows in the same form), which is converted to code page
// 932; such strings are never written.
CArchive& operator<<(CArchive& ar, const CString& s);
CArchive& operator>>(CArchive& ar, CString& s);

CArchive& operator<<(CArchive& ar, const CObject* pOb);
CArchive& operator>>(CArchive& ar, CObject*& pOb);
CArchive& operator>>(CArchive& ar, const CObject*& pOb);
