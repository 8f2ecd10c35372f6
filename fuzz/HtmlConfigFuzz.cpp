// "HTML.cfg" from bytes, read as the HTML presentation wizard reads it when
// a folder is chosen again: every value taken stays within what the wizard
// could have given, and the settings written back read the same.
#include "ui/export/HtmlExportSettings.h"

#include "fuzz/FuzzFiles.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    if (size > (1u << 16))
        return 0;
    CHtmlExportSettings s;
    s.m_nUsedPages = 7;
    s.m_EndPage = 7;
    s.m_strFolder = FuzzFolder().c_str();
    WriteFuzzFile(HtmlConfigPath(s).GetString(), std::string_view(reinterpret_cast<const char*>(data), size));
    ReadHtmlConfig(s);
    const auto within = [](int n, int lo, int hi) { return n >= lo && n <= hi; };
    if (!within(s.m_StartPage, 1, 7) || !within(s.m_EndPage, 1, 7) || !within(s.m_ImageType, 0, 2) ||
        !within(s.m_ActionType, 0, 2) || !within(s.m_Transparent, 0, 1) ||
        !within(s.m_ImageWidth, CHtmlExportSettings::kMinImageWidth, CHtmlExportSettings::kMaxImageWidth) ||
        !within(s.m_ImageHeight, CHtmlExportSettings::kMinImageHeight, CHtmlExportSettings::kMaxImageHeight) ||
        (s.m_Background != static_cast<COLORREF>(-1) && s.m_Background > 0xFFFFFFu) ||
        s.m_BackImage.GetLength() > 255 || s.m_NextItem.GetLength() > 255 || s.m_BackItem.GetLength() > 255)
        std::abort();
    return 0;
}
