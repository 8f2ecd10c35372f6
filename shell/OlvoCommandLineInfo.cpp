/*
 * Turns the argument list into the public fields that say how the program is to start.
 * ParseCommandLine walks the arguments once, in order, and ParseParam either takes them as export
 * parameters, once "e" has been seen, or passes them to ParseFrameworkParam. Fields carry over
 * from one argument to the next and are not reset, so order matters.
 */
#include "shell/OlvoCommandLineInfo.h"

#include <strings.h>

namespace
{
// The switches ParseParam acts on; "/" followed by anything else is a path.
constexpr const char* kKnownSwitches[] = {"e", "p", "pt", "dde", "Embedding", "Automation", "Unregister", "nologo"};
} // namespace

bool COlvoCommandLineInfo::IsSwitch(const char* pszArg)
{
    // A lone "/" or "-" is no switch and goes on as a plain parameter.
    if (pszArg == nullptr || pszArg[0] == '\0' || pszArg[1] == '\0')
        return false;
    if (pszArg[0] == '-')
        return true;
    if (pszArg[0] != '/')
        return false;
    for (const char* pszSwitch : kKnownSwitches)
    {
        // The whole word must match: "/E" is a switch, while "/export" stays a path.
        if (strcasecmp(pszArg + 1, pszSwitch) == 0)
            return true;
    }
    return false;
}

void COlvoCommandLineInfo::ParseCommandLine(int argc, const char* const* argv)
{
    for (int i = 1; i < argc; ++i)
    {
        const char* pszArg = argv[i];
        const bool bFlag = IsSwitch(pszArg);
        ParseParam(bFlag ? pszArg + 1 : pszArg, bFlag, i == argc - 1);
    }
}

void COlvoCommandLineInfo::ParseParam(const char* pszParam, bool bFlag, bool bLast)
{
    (void)bLast;
    if (pszParam == nullptr)
        return;
    // Tested before m_bExport, so a repeated "e" uses up no place: in "/e a.tvx /e b.png" the
    // output name is still b.png.
    if (bFlag && strcasecmp(pszParam, "e") == 0)
    {
        m_bShowSplash = false;
        m_nShellCommand = FileOpen;
        m_bExport = true;
        return;
    }
    if (m_bExport)
    {
        // Parameters after the third are counted and otherwise ignored.
        const int nCount = m_nExportParams++;
        if (nCount == 0)
        {
            ParseFrameworkParam(pszParam, bFlag);
        }
        else if (nCount == 1)
        {
            m_strOutputName = pszParam;
        }
        else if (nCount == 2)
        {
            // A leading "-" made the parameter a switch and was taken off.
            m_strPageIndex = bFlag ? CString("-") + pszParam : CString(pszParam);
            long long nValue = 0;
            bool bValid = !bFlag && *pszParam != '\0';
            for (const char* p = pszParam; bValid && *p != '\0'; ++p)
            {
                bValid = *p >= '0' && *p <= '9';
                nValue = nValue * 10 + (*p - '0');
                // Checked after each digit, so nValue stops growing long before a long long could
                // overflow: "2147483647" passes, "2147483648" fails on its last digit.
                bValid = bValid && nValue <= 0x7FFFFFFF;
            }
            m_bPageIndexValid = bValid;
            m_nPageIndex = bValid ? static_cast<int>(nValue) : 0;
        }
        return;
    }
    ParseFrameworkParam(pszParam, bFlag);
}

void COlvoCommandLineInfo::ParseFrameworkParam(const char* pszParam, bool bFlag)
{
    if (bFlag)
    {
        if (strcasecmp(pszParam, "pt") == 0)
        {
            m_nShellCommand = FilePrintTo;
            // 1 means the printer name is still awaited. In "/pt plan.tvx laser" the first plain
            // parameter becomes the document and the second the printer.
            m_nPrintToParams = 1;
        }
        else if (strcasecmp(pszParam, "p") == 0)
            m_nShellCommand = FilePrint;
        else if (strcasecmp(pszParam, "dde") == 0)
            m_nShellCommand = FileDDE;
        else if (strcasecmp(pszParam, "Embedding") == 0)
        {
            m_bRunEmbedded = true;
            m_bShowSplash = false;
        }
        else if (strcasecmp(pszParam, "Automation") == 0)
        {
            m_bRunAutomated = true;
            m_bShowSplash = false;
        }
        else if (strcasecmp(pszParam, "Unregister") == 0)
            m_nShellCommand = AppUnregister;
        else if (strcasecmp(pszParam, "nologo") == 0)
            m_bShowSplash = false;
        return;
    }
    if (m_strFileName.IsEmpty())
    {
        m_strFileName = pszParam;
        // Only the default command is replaced, so "/p plan.tvx" still prints.
        if (m_nShellCommand == FileNew)
            m_nShellCommand = FileOpen;
    }
    else if (m_nShellCommand == FilePrintTo && m_nPrintToParams == 1)
    {
        m_strPrinterName = pszParam;
        m_nPrintToParams = 2;
    }
}
