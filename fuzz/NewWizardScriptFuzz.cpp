// The new-document wizard's script: any bytes as "NewWizrd.dat", read with a
// templates folder that holds one picture. Whatever is read must keep the
// reader's bounds: pages no deeper and no fuller than it allows, pictures
// within their caps.
#include "shell/app/NewWizardScript.h"

#include "FuzzFiles.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace
{

size_t g_nPictureBytes = 0;

void Check(const WizardPage& page, int nDepth)
{
    if (nDepth > kMaxWizardDepth || page.entries.size() > static_cast<size_t>(kMaxWizardEntries) ||
        page.picture.size() > kMaxWizardPictureBytes)
        std::abort();
    g_nPictureBytes += page.picture.size();
    for (const auto& pEntry : page.entries)
    {
        if (pEntry == nullptr)
            std::abort();
        if (pEntry->pSubPage != nullptr)
            Check(*pEntry->pSubPage, nDepth + 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    const std::string& folder = FuzzFolder();
    static const bool bPicture = [&] {
        WriteFuzzFile(folder + "/p.bmp", std::string_view("BM\x3a\0\0\0\0\0\0\0\x36\0\0\0", 14));
        return true;
    }();
    (void)bPicture;
    const std::string path = folder + "/NewWizrd.dat";
    WriteFuzzFile(path, std::string_view(reinterpret_cast<const char*>(data), size));
    const std::unique_ptr<WizardPage> pRoot = ReadWizardScriptFile(path.c_str(), (folder + "/").c_str());
    if (pRoot != nullptr)
    {
        g_nPictureBytes = 0;
        Check(*pRoot, 1);
        if (g_nPictureBytes > kMaxWizardPictureTotal)
            std::abort();
    }
    return 0;
}
