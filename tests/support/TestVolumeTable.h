// A mount table of a test's own, in the kernel's format, read by the volume
// listing instead of the process's while it lives: volumes are added as
// lines, and folders of links named after labels stand for the system's.
#pragma once

#include "framework/os/MountedVolumes.h"

#include <filesystem>
#include <fstream>
#include <string>

class CTestVolumeTable
{
public:
    explicit CTestVolumeTable(const std::filesystem::path& folder)
        : m_table(folder / "mountinfo"), m_labels(folder / "by-label")
    {
        std::filesystem::create_directories(m_labels);
        Write();
        SetMountTableForTests(m_table.c_str(), m_labels.c_str());
    }
    ~CTestVolumeTable() { SetMountTableForTests(nullptr, nullptr); }
    CTestVolumeTable(const CTestVolumeTable&) = delete;
    CTestVolumeTable& operator=(const CTestVolumeTable&) = delete;

    // Mount points are written as the kernel escapes them (spaces).
    void Add(const std::string& point, const std::string& type, const std::string& source)
    {
        std::string escaped;
        for (char c : point)
            escaped += c == ' ' ? std::string("\\040") : std::string(1, c);
        m_text += std::to_string(++m_nId) + " 1 0:1 / " + escaped + " rw - " + type + " " + source + " rw\n";
        Write();
    }
    void Remove(const std::string& point)
    {
        std::string kept;
        size_t pos = 0;
        while (pos < m_text.size())
        {
            const size_t end = m_text.find('\n', pos);
            const std::string line = m_text.substr(pos, end - pos + 1);
            if (line.find(" / " + point + " ") == std::string::npos)
                kept += line;
            pos = end + 1;
        }
        m_text = kept;
        Write();
    }
    // The device (an existing file) carries the label.
    void Label(const std::string& label, const std::string& device)
    {
        std::filesystem::create_symlink(device, m_labels / label);
    }

private:
    void Write() { std::ofstream(m_table, std::ios::trunc) << m_text; }

    std::filesystem::path m_table;
    std::filesystem::path m_labels;
    std::string m_text;
    int m_nId = 0;
};
