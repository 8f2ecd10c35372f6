// "Parts.cfg" from bytes, as the parts palette reads it when it builds its
// categories: the categories with their patterns and listed names over a
// Parts folder of three parts (one unreadable), each category's list
// filled, the thumbnails drawn, every category chosen in turn. Every listed
// item is a file of the Parts folder itself, Other comes last, and no
// category lists one path twice.
#include "document/PartsFile.h"
#include "foundation/files/Paths.h"
#include "framework/core/File.h"
#include "framework/win/Wnd.h"
#include "model/element/OlvoObject.h"
#include "model/settings/StyleSettings.h"
#include "ui/parts/PartsList.h"
#include "ui/parts/PartsPalette.h"

#include "FuzzFiles.h"
#include "FuzzProgram.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <system_error>

namespace
{

CWnd* g_pHost = nullptr;
CPartsPalette* g_pPalette = nullptr;
std::string g_folder;

void WritePart(const char* pszFile, const char* pszName, int nKind)
{
    COlvoObject element(nKind, &GetAppStyleTable());
    element.SetRect(CRect(0, 0, 60, 40));
    COlvoObject* elements[] = {&element};
    CFile out;
    if (!out.Open((g_folder + "/" + pszFile).c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary))
        std::abort();
    WritePartsElements(out, MakePartsHeader(pszName, 1, 62, 42), std::vector<COlvoObject*>(elements, elements + 1));
    out.Close();
}

bool IsInPartsFolder(const CString& strPath)
{
    const std::filesystem::path path(strPath.GetString());
    return path.parent_path() == std::filesystem::path(g_folder) && path.filename() != "." && path.filename() != "..";
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartProgramFuzzing(argc, argv); // the palette's widgets need the toolkit
    g_folder = GetPartsFolderPath().GetString();
    std::error_code ec;
    std::filesystem::create_directories(g_folder, ec);
    if (g_folder.empty() || GetPartsConfigPath().IsEmpty())
        std::abort();
    WritePart("ar@01.iop", "arrow", ElementKind::Card);
    WritePart("USR@1A2B.iop", "mine", ElementKind::Card);
    WriteFuzzFile(g_folder + "/bad.iop", "not a part");
    g_pHost = new CWnd;
    if (!g_pHost->CreateEx(0, nullptr, "palette host", WS_POPUP | WS_VISIBLE, CRect(20, 100, 260, 500), nullptr, 0))
        std::abort();
    g_pPalette = new CPartsPalette;
    if (!g_pPalette->Create(WS_VISIBLE, CRect(0, 0, 240, 400), g_pHost, 1))
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    if (size > (1u << 16))
        return 0;
    WriteFuzzFile(GetPartsConfigPath().GetString(), std::string_view(reinterpret_cast<const char*>(data), size));
    CPartsPalette& palette = *g_pPalette;
    palette.LoadCategories();
    palette.WaitForThumbnails();
    const int nCategories = palette.GetCategoryCount();
    if (nCategories < 1 || palette.GetCategory(nCategories - 1) == nullptr)
        std::abort();
    for (int n = 0; n < nCategories; ++n)
    {
        CPartsList* pList = palette.GetCategory(n);
        if (pList == nullptr)
            std::abort();
        std::set<std::string> paths;
        for (int i = 0; i < pList->GetItemCount(); ++i)
        {
            const CString& strPath = pList->GetItemPath(i);
            if (!IsInPartsFolder(strPath) || !paths.insert(strPath.GetString()).second)
                std::abort();
        }
        if (n < 16)
            palette.SelectCategory(n);
    }
    return 0;
}
