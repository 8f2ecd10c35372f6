// ".tvx" documents from bytes: the compound file is opened from memory and
// its "Contents" stream read into a fresh document as an open reads it
// (settings, style table, pages with their elements, embedded items, the
// repairs after the load). Input that starts with the stream's magic is
// taken as the stream itself, so that mutations reach the document's own
// reader without first breaking the container (which StorageFuzz covers).
// A document that loaded is written again, so a load that left it
// inconsistent shows up as well.
#include "FuzzDocument.h"
#include "document/OlvoDoc.h"
#include "document/ProgramElementServices.h"
#include "framework/core/Archive.h"
#include "framework/core/Exceptions.h"
#include "framework/core/File.h"
#include "framework/core/MessageBoxCore.h"

#include <QApplication>
#include <glib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

// libgsf leaks a little when it gives up on a damaged file (fuzz/lsan.supp
// names it); libgsf keeps no frame pointers, so only the full unwinder sees
// that the leak is its own and not ours.
extern "C" const char* __asan_default_options()
{
    return "fast_unwind_on_malloc=0";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // The repairs after a load report what they mended in a box.
    StartDocumentFuzzing(argc, argv, true);
    // libgsf tells of every damaged file it meets on stderr.
    g_log_set_default_handler([](const gchar*, GLogLevelFlags, const gchar*, gpointer) {}, nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    std::vector<BYTE> contents;
    if (!ReadTvxContents(data, size, contents))
        return 0;

    COlvoDoc doc;
    CMemFile file(contents.data(), static_cast<UINT>(contents.size()));
    {
        CArchive ar(&file, CArchive::load);
        try
        {
            doc.Serialize(ar);
        }
        catch (CException* e)
        {
            e->Delete();
            return 0;
        }
    }

    StoreDocumentInMemory(doc);
    return 0;
}
