/*
 * Converts the process's arguments on the way in and terminal lines on the way out, between UTF-8
 * and code page 932.
 */
#include "framework/os/ProcessArguments.h"

#include "framework/core/CodePage.h"

#include <string>

CProcessArguments::CProcessArguments(int argc, const char* const* argv)
{
    for (int i = 0; i < argc && argv != nullptr && argv[i] != nullptr; ++i)
    {
        bool bLossless = true;
        m_args.push_back(NameFromUtf8(argv[i], &bLossless));
        if (!bLossless && m_nFirstLossy < 0)
            m_nFirstLossy = i;
    }
    // Runs after m_args is complete, since a growing vector could move its strings and invalidate
    // pointers taken earlier.
    for (const CString& s : m_args)
        m_argv.push_back(s.GetString());
    m_argv.push_back(nullptr);
}

void WriteConsoleLine(std::FILE* pStream, const char* pszText)
{
    std::string line = Cp932ToUtf8(pszText != nullptr ? pszText : "");
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), pStream);
    std::fflush(pStream);
}
