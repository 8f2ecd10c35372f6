// A crash report file as the report process reads it back: any bytes as
// the report a crashed run left, the first byte the length of the user's
// description that follows it (UTF-8, as typed), the rest the report. The
// description is put in and the file saved again, as when the user sends
// it. What must hold: the report comes back whole with only the
// description's lines put in at one place, a line each, and no stray CR.
#include "FuzzFiles.h"
#include "framework/core/CodePage.h"
#include "framework/core/String.h"
#include "resources/Program/ProgramDialogs.h"
#include "shell/app/CrashReport.h"

#include <QApplication>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    new QApplication(*argc, *argv); // the progress dialog; lives as long as the run
    RegisterProgramDialogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t nDescription = std::min<size_t>(data[0], size - 1);
    // The description as the dialog's edit gives it: code page 932 text.
    const CString strDescription = Utf8ToCp932(std::string_view(reinterpret_cast<const char*>(data + 1), nDescription));
    const std::string report(reinterpret_cast<const char*>(data + 1 + nDescription), size - 1 - nDescription);

    const std::string path = FuzzFolder() + "/Tivanex.dmp";
    WriteFuzzFile(path, report);
    if (!WriteDescribedReport(CString(path.c_str()), strDescription))
        std::abort(); // a readable, writable report is always taken
    const std::string written = ReadFuzzFile(path);

    // The report's bytes on both sides of what was put in.
    size_t nPrefix = 0;
    while (nPrefix < report.size() && nPrefix < written.size() && report[nPrefix] == written[nPrefix])
        ++nPrefix;
    size_t nSuffix = 0;
    while (nSuffix < report.size() - std::min(nPrefix, report.size()) && nSuffix < written.size() - nPrefix &&
           report[report.size() - 1 - nSuffix] == written[written.size() - 1 - nSuffix])
        ++nSuffix;
    if (written.size() < report.size() || nPrefix + nSuffix < report.size())
        std::abort();
    // What was put in, up to where it starts among like bytes: each of the
    // description's lines once (CR LF, CR and LF each end one, a final one
    // ends the last), or nothing when the report has no dash line.
    const std::string_view added(written.data() + nPrefix, written.size() - report.size());
    const std::string text(strDescription.Str());
    size_t nLines = 0;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        if (text[i] == '\r' || text[i] == '\n')
            ++nLines;
    }
    if (!text.empty() && text.back() != '\r' && text.back() != '\n')
        ++nLines;
    const size_t nBreaks = static_cast<size_t>(std::count(added.begin(), added.end(), '\n'));
    if (added.find('\r') != std::string_view::npos || (!added.empty() && nBreaks != nLines))
        std::abort();
    return 0;
}
