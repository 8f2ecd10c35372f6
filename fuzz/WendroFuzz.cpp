// The older-product loader over hostile ".dvp" documents and parts files:
// the file information, a whole document load (with its embedded file) and
// a parts load, each with its release.
#include "framework/core/Archive.h"
#include "framework/core/Exceptions.h"
#include "framework/core/File.h"
#include "loader/wendro/WendroLoader.h"
#include "model/settings/DocumentSettings.h"
#include "model/settings/PageRecord.h"
#include "model/style/StyleTable.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

// One private folder for the embedded files of a run.
const std::string& EmbeddedPath()
{
    // Made on the first call and kept for the whole process, so the runs share one folder. mkdtemp
    // writes the final name over the X's, which is why the pattern is a local array and not a
    // literal; if it fails, the file goes straight into /tmp.
    static const std::string path = [] {
        char pattern[] = "/tmp/wendro-fuzz-XXXXXX";
        const char* dir = mkdtemp(pattern);
        return std::string(dir != nullptr ? dir : "/tmp") + "/embedded.bin";
    }();
    return path;
}

// Framework exceptions are thrown as pointers, so the catcher has to delete them. Each pass has
// its own guard: input that stops one pass still reaches the next, while other exception types get
// out.
template <class F> void Guarded(F&& f)
{
    try
    {
        f();
    }
    catch (CException* e)
    {
        e->Delete();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // 1 << 20 is 1,048,576 bytes; longer input is dropped, which also keeps the size within the
    // UINT casts below.
    if (size > (1u << 20))
        return 0;
    std::vector<BYTE> bytes(data, data + size);
    Guarded([&] {
        CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
        CArchive ar(&file, CArchive::load);
        char title[256];
        char owner[256];
        Wendro::GetFileInfo(&ar, title, owner);
    });
    Guarded([&] {
        // A new file and archive over the same bytes, so this pass reads from the start wherever
        // the first one stopped.
        CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
        CArchive ar(&file, CArchive::load);
        DocumentSettings settings;
        PageRecord page{};
        CStyleTable styles;
        styles.AddStyle(FALSE, "\x83\x4A\x81\x5B\x83\x68", "a", "b", 100, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                        FALSE);
        DorvLoadedFile* pFile = Wendro::LoadFile(&ar, &settings, &styles, &page, EmbeddedPath().c_str());
        if (pFile != nullptr)
        {
            ObjectData** ppObjects = nullptr;
            void** ppBlocks = nullptr;
            Wendro::LoadObject(pFile, &ppObjects, &ppBlocks);
            Wendro::FreeFile(pFile);
        }
    });
    Guarded([&] {
        CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
        ObjectData** ppObjects = nullptr;
        void** ppBlocks = nullptr;
        const int nCount = Wendro::LoadParts(&file, &ppObjects, &ppBlocks);
        Wendro::FreeParts(nCount, ppObjects, ppBlocks);
    });
    return 0;
}
