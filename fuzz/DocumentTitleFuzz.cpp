// The titles the folder manager lists: every input is read as a text tree
// (".dvt", its first line) and as an older-product page (".dvp", its
// 256-byte header, as read when the older-product loader is not there). A
// title keeps within its limit, holds no control bytes and does not end in
// half a character (a text tree's); the display name is the title and the file title.
#include "foundation/files/DocumentInfo.h"
#include "framework/core/String.h"
#include "resources/Program/ProgramResources.h"

#include "FuzzFiles.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace
{

void Check(const std::string& path, const char* pszFileTitle, int nMaxTitle, bool bDetails, bool bWholeCharacters)
{
    DocumentFileInfo info;
    if (!GetDocumentFileInfo(path.c_str(), info, bDetails))
        return;
    const std::string title = info.m_strTitle.Str();
    if (static_cast<int>(title.size()) > nMaxTitle)
        std::abort();
    int last = -1;
    for (int i = 0; i < static_cast<int>(title.size());
         i = NextCharIndex(title.c_str(), static_cast<int>(title.size()), i))
    {
        if (static_cast<unsigned char>(title[static_cast<size_t>(i)]) < 0x20)
            std::abort();
        last = i;
    }
    if (bWholeCharacters && last >= 0 && last == static_cast<int>(title.size()) - 1 &&
        IsLeadByte932(static_cast<unsigned char>(title[static_cast<size_t>(last)])))
        std::abort();
    if (info.m_strDisplayName.Str() != title + " - " + pszFileTitle)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    RegisterProgramStringTables(); // the file kinds' extensions
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    static const std::string s_dvt = FuzzFolder() + "/tree.dvt";
    static const std::string s_dvp = FuzzFolder() + "/page.dvp";
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    WriteFuzzFile(s_dvt, bytes);
    WriteFuzzFile(s_dvp, bytes);
    Check(s_dvt, "tree", 255, false, true);
    Check(s_dvp, "page", 256, false, false);
    Check(s_dvp, "page", 256, true, false);
    return 0;
}
