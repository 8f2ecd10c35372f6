/*
 * Judges a file by going from compound file to stream, magic and settings record, giving up with
 * false at the first step that fails. The caller's caption is written only after these checks, so
 * a failed one leaves it untouched.
 */
#include "document/DocumentProbe.h"

#include "framework/core/Archive.h"
#include "framework/core/Exceptions.h"
#include "framework/storage/Storage.h"
#include "model/settings/DocumentSettings.h"

#include <cstring>
#include <memory>
#include <new>

namespace
{
constexpr char kDocumentMagic[4] = {'O', 'l', 'v', 'o'};
} // namespace

bool ReadDocumentCaption(const char* pszPath, CString* pCaption)
{
    if (pszPath == nullptr || *pszPath == '\0')
        return false;
    try
    {
        // Read-only: a copy is evidence of lost work and is never changed
        // by looking at it, nor is a stream added to it.
        CRootStorage root;
        if (!root.Open(pszPath, CRootStorage::modeRead))
            return false;
        CStorageStream stream;
        if (!stream.OpenStream(root, "Contents", CFile::modeRead))
            return false;
        CArchive ar(&stream, CArchive::load | CArchive::bNoFlushOnDelete);
        char magic[sizeof kDocumentMagic] = {};
        // A stream shorter than the magic fails on the count, before the bytes are compared.
        if (ar.Read(magic, sizeof magic) != sizeof magic || std::memcmp(magic, kDocumentMagic, sizeof magic) != 0)
            return false;
        short nFileVersion = 0;
        ar >> nFileVersion;
        auto settings = std::make_unique<DocumentSettings>();
        settings->Serialize(ar, nFileVersion != 0);
        // The version is known only once the record is read, so a newer one is refused here.
        if (settings->Version > DocumentSettings::CurrentVersion)
            return false;
        // The extra zero byte ends the text even when the caption fills its whole field.
        char caption[sizeof settings->Caption + 1] = {};
        std::memcpy(caption, settings->Caption, sizeof settings->Caption);
        if (pCaption != nullptr)
            *pCaption = caption;
        return true;
    }
    catch (CException* e)
    {
        e->Delete();
    }
    catch (const std::bad_alloc&)
    {
    }
    return false;
}
