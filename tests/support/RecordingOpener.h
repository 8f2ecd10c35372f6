// An opener on the PATH ("xdg-open") that writes down what it was asked to
// open, one line a file; or, not installed, a PATH with no opener at all.
// The PATH comes back when it goes.
#pragma once

#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

class CRecordingOpener
{
public:
    explicit CRecordingOpener(const std::filesystem::path& folder, bool bInstalled = true)
        : m_record(folder / "opened.txt")
    {
        const std::filesystem::path bin = folder / "bin";
        std::filesystem::create_directories(bin);
        if (bInstalled)
        {
            std::ofstream(bin / "xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << m_record.string() << "'\n";
            std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
        }
        const char* old = std::getenv("PATH");
        m_strOldPath = old != nullptr ? old : "/usr/bin:/bin";
        setenv("PATH", bInstalled ? (bin.string() + ":" + m_strOldPath).c_str() : bin.c_str(), 1);
    }
    ~CRecordingOpener() { setenv("PATH", m_strOldPath.c_str(), 1); }
    CRecordingOpener(const CRecordingOpener&) = delete;
    CRecordingOpener& operator=(const CRecordingOpener&) = delete;

    // The lines written so far, waiting a little for the first n.
    std::vector<std::string> Opened(size_t n) const
    {
        std::vector<std::string> lines;
        for (int i = 0; i < 300; ++i)
        {
            lines.clear();
            std::ifstream in(m_record);
            for (std::string line; std::getline(in, line);)
                lines.push_back(line);
            if (lines.size() >= n)
                break;
            QTest::qWait(10);
        }
        return lines;
    }

private:
    std::filesystem::path m_record;
    std::string m_strOldPath;
};
