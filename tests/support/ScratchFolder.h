// A scratch folder for tests that touch the file system, with the process's
// home, XDG and temporary-folder variables pointed into it, so that nothing
// outside it is read or written. Removed with everything in it at the end,
// after the variables and the current folder (which a file dialog or the
// start-up may have moved into it) are put back.
#pragma once

#include "framework/core/String.h"

#include <QSettings>
#include <QString>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>

class CScratchFolder
{
public:
    CScratchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tivane-test-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort();
        m_root = pattern;
        std::error_code ec;
        m_savedCurrent = std::filesystem::current_path(ec);
        for (const char* sub : {"home", "data", "config", "tmp"})
            std::filesystem::create_directory(m_root / sub);
        for (int i = 0; i < kVars; ++i)
        {
            const char* old = std::getenv(kVarNames[i]);
            m_saved[i] = old != nullptr ? std::optional<std::string>(old) : std::nullopt;
        }
        setenv("HOME", (m_root / "home").c_str(), 1);
        setenv("XDG_DATA_HOME", (m_root / "data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (m_root / "config").c_str(), 1);
        setenv("XDG_CACHE_HOME", (m_root / "cache").c_str(), 1);
        setenv("TMPDIR", (m_root / "tmp").c_str(), 1);
        PointToolkitSettingsAt(m_root / "config");
    }
    ~CScratchFolder()
    {
        for (int i = 0; i < kVars; ++i)
        {
            if (m_saved[i])
                setenv(kVarNames[i], m_saved[i]->c_str(), 1);
            else
                unsetenv(kVarNames[i]);
        }
        // The toolkit keeps the first settings folder it saw for the whole
        // process; left pointing here, a later file dialog would make this
        // folder again after it is removed.
        const char* config = std::getenv("XDG_CONFIG_HOME");
        const char* home = std::getenv("HOME");
        PointToolkitSettingsAt(config != nullptr && *config != '\0' ? std::filesystem::path(config)
                               : home != nullptr                    ? std::filesystem::path(home) / ".config"
                                                                    : std::filesystem::path());
        std::error_code ec;
        if (!m_savedCurrent.empty())
            std::filesystem::current_path(m_savedCurrent, ec);
        // Folders made read-only by a test must be writable again to go.
        for (auto it = std::filesystem::recursive_directory_iterator(m_root, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        {
            if (it->is_directory(ec) && !it->is_symlink(ec))
                std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::add, ec);
        }
        std::filesystem::remove_all(m_root, ec);
    }
    CScratchFolder(const CScratchFolder&) = delete;
    CScratchFolder& operator=(const CScratchFolder&) = delete;

    const std::filesystem::path& Root() const { return m_root; }
    // A path inside the folder, as the code-page-932 text the code under test
    // takes (the scratch paths are ASCII).
    CString Path(const std::string& relative = std::string()) const
    {
        return CString(relative.empty() ? m_root.string() : (m_root / relative).string());
    }

    // Writes the bytes (any contiguous container of bytes) to the file of
    // that name in the folder, made or overwritten; answers its path.
    template <class Bytes> std::filesystem::path WriteFile(const std::string& name, const Bytes& bytes) const
    {
        const std::filesystem::path path = m_root / name;
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }

private:
    static void PointToolkitSettingsAt(const std::filesystem::path& folder)
    {
        if (folder.empty())
            return;
        const QString path = QString::fromStdString(folder.string());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, path);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, path);
    }

    static constexpr int kVars = 5;
    static constexpr const char* kVarNames[kVars] = {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME",
                                                     "TMPDIR"};
    std::filesystem::path m_root;
    std::filesystem::path m_savedCurrent;
    std::optional<std::string> m_saved[kVars];
};

// A small file at the path, made or overwritten.
inline void Touch(const std::filesystem::path& path)
{
    std::ofstream(path) << "x";
}
