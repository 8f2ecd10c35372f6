/*
 * Zips parts into a memory buffer and writes a finished package to disk, calling libzip through
 * function pointers bound at run time. EncodeZipPackage creates an empty buffer source, opens an
 * archive on it, adds the parts, closes the archive and only then reads the buffer back, because
 * the close is what writes the archive. Smart pointers release the source and the archive on the
 * early returns. The table of functions is shared by all calls and must have loaded before any
 * other helper here is used.
 */
#include "foundation/office/ZipPackage.h"

#include "framework/os/Library.h"
#include "framework/os/SafeSaveFile.h"

#include <zip.h>

#include <cerrno>
#include <memory>

namespace
{

// The zip library's functions, from the library opened at the first
// package written; bLoaded is false when it cannot be opened.
struct ZipFunctions
{
    decltype(zip_discard)* discard = nullptr;
    decltype(zip_source_free)* source_free = nullptr;
    decltype(zip_source_buffer)* source_buffer = nullptr;
    decltype(zip_file_add)* file_add = nullptr;
    decltype(zip_stat_init)* stat_init = nullptr;
    decltype(zip_source_stat)* source_stat = nullptr;
    decltype(zip_source_open)* source_open = nullptr;
    decltype(zip_source_read)* source_read = nullptr;
    decltype(zip_source_close)* source_close = nullptr;
    decltype(zip_error_init)* error_init = nullptr;
    decltype(zip_error_fini)* error_fini = nullptr;
    decltype(zip_source_buffer_create)* source_buffer_create = nullptr;
    decltype(zip_open_from_source)* open_from_source = nullptr;
    decltype(zip_source_keep)* source_keep = nullptr;
    decltype(zip_close)* close = nullptr;
    bool bLoaded = false;
};

// The static is initialised once, so a failed load is remembered too and not tried again during
// the run.
const ZipFunctions& Zip()
{
    static const ZipFunctions functions = [] {
        ZipFunctions f;
        // Kept open for the rest of the run: the functions stay valid.
        HMODULE h = AfxLoadLibrary(TIVANE_ZIP_LIBRARY);
        // One missing function is enough to leave bLoaded false, so callers test this flag alone
        // and not each pointer.
        f.bLoaded =
            h != nullptr && BindFunction(h, "zip_discard", f.discard) &&
            BindFunction(h, "zip_source_free", f.source_free) &&
            BindFunction(h, "zip_source_buffer", f.source_buffer) && BindFunction(h, "zip_file_add", f.file_add) &&
            BindFunction(h, "zip_stat_init", f.stat_init) && BindFunction(h, "zip_source_stat", f.source_stat) &&
            BindFunction(h, "zip_source_open", f.source_open) && BindFunction(h, "zip_source_read", f.source_read) &&
            BindFunction(h, "zip_source_close", f.source_close) && BindFunction(h, "zip_error_init", f.error_init) &&
            BindFunction(h, "zip_error_fini", f.error_fini) &&
            BindFunction(h, "zip_source_buffer_create", f.source_buffer_create) &&
            BindFunction(h, "zip_open_from_source", f.open_from_source) &&
            BindFunction(h, "zip_source_keep", f.source_keep) && BindFunction(h, "zip_close", f.close);
        return f;
    }();
    return functions;
}

// A unique_ptr calls its deleter only for a non-null pointer, and such a pointer exists only after
// the library has loaded.
struct ZipArchiveDeleter
{
    void operator()(zip_t* za) const { Zip().discard(za); }
};
struct ZipSourceDeleter
{
    void operator()(zip_source_t* src) const { Zip().source_free(src); }
};
using ZipArchive = std::unique_ptr<zip_t, ZipArchiveDeleter>;
using ZipSource = std::unique_ptr<zip_source_t, ZipSourceDeleter>;

// Adds a part whose bytes stay alive until the archive is closed.
bool AddPart(zip_t* za, const std::string& name, const void* data, size_t size)
{
    // The final 0 tells the library not to free the data, which stays the caller's.
    zip_source_t* src = Zip().source_buffer(za, data, size, 0);
    if (src == nullptr)
        return false;
    // On success the archive owns src; on failure it is still ours and must be freed here.
    if (Zip().file_add(za, name.c_str(), src, ZIP_FL_ENC_UTF_8) < 0)
    {
        Zip().source_free(src);
        return false;
    }
    return true;
}

// The bytes of a closed in-memory archive.
bool ReadSource(zip_source_t* src, std::vector<BYTE>& out)
{
    zip_stat_t st;
    Zip().stat_init(&st);
    // Opening comes last in the chain, so a return from here never leaves the source open.
    if (Zip().source_stat(src, &st) < 0 || (st.valid & ZIP_STAT_SIZE) == 0 || Zip().source_open(src) < 0)
        return false;
    out.resize(static_cast<size_t>(st.size));
    size_t done = 0;
    while (done < out.size())
    {
        // One read may deliver fewer bytes than asked for, hence the loop. An error or an early
        // end stops it, and the comparison at the end then reports failure.
        zip_int64_t n = Zip().source_read(src, out.data() + done, out.size() - done);
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    Zip().source_close(src);
    return done == out.size();
}

} // namespace

bool EncodeZipPackage(const std::vector<CZipPart>& parts, std::vector<BYTE>& out)
{
    out.clear();
    if (!Zip().bLoaded)
        return false;
    zip_error_t error;
    Zip().error_init(&error);
    // Declared before za so that it is destroyed after it: on an early return the archive is
    // discarded first, then our reference to the source is dropped.
    ZipSource buffer(Zip().source_buffer_create(nullptr, 0, 0, &error));
    Zip().error_fini(&error);
    if (!buffer)
        return false;
    Zip().error_init(&error);
    // ZIP_TRUNCATE starts an empty archive instead of reading the buffer's zero bytes as an
    // existing one.
    ZipArchive za(Zip().open_from_source(buffer.get(), ZIP_TRUNCATE, &error));
    Zip().error_fini(&error);
    if (!za)
        return false;
    // The archive took a reference; ours stays to read the result.
    Zip().source_keep(buffer.get());
    for (const CZipPart& part : parts)
        if (!AddPart(za.get(), part.name, part.data, part.size))
            return false;
    // A failed close does not free the archive, so za keeps it and discards it on return.
    if (Zip().close(za.get()) < 0)
        return false;
    za.release(); // closed, and freed by the close
    if (ReadSource(buffer.get(), out))
        return true;
    // ReadSource may have left a partly filled buffer.
    out.clear();
    return false;
}

bool SaveZipPackage(bool bEncoded, const std::vector<BYTE>& bytes, const CString& path, CFileException* pError)
{
    // No file is touched in this case; bytes is ignored and only the error is filled.
    if (!bEncoded)
    {
        if (pError != nullptr)
        {
            pError->m_cause = CFileException::generic;
            pError->m_lOsError = ENOMEM;
            pError->m_strFileName = path;
        }
        return false;
    }
    return SaveFileBytes(path, bytes.data(), bytes.size(), pError);
}
