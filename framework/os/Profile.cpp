#include "framework/os/Profile.h"

#include "framework/core/CodePage.h"
#include "framework/os/SpecialFolders.h"

#include <QFile>
#include <QLockFile>
#include <QSettings>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <dirent.h>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace
{

struct ProfileState
{
    std::recursive_mutex mutex;
    std::string strCompany; // code page 932
    std::string strAppName;
    bool bNamed = false;
    bool bOpened = false;
    std::string strPath; // native bytes; empty when there is no file
    std::unique_ptr<QSettings> settings;
    // The writes not yet stored, so that a failed store can be tried again
    // from a fresh QSettings (whose error state does not clear by itself).
    std::vector<std::pair<QString, std::optional<QString>>> pending;
    int nBatchDepth = 0;
};

ProfileState& Profiles()
{
    static ProfileState state;
    return state;
}

std::string SafeName(const std::string& name)
{
    std::string result = Cp932ToUtf8(name);
    for (char& ch : result)
    {
        if (ch == '/')
            ch = '_';
    }
    if (result.empty() || result == "." || result == "..")
        result = "_" + result;
    return result;
}

void OpenSettings(ProfileState& st)
{
    st.settings.reset();
    if (st.strPath.empty())
        return;
    st.settings =
        std::make_unique<QSettings>(QFile::decodeName(QByteArray::fromStdString(st.strPath)), QSettings::IniFormat);
    for (const auto& [key, value] : st.pending)
    {
        if (value)
            st.settings->setValue(key, *value);
        else
            st.settings->remove(key);
    }
}

// The open profile, opening it on first use; null when there is no file.
QSettings* Settings(ProfileState& st)
{
    if (!st.bOpened && st.bNamed)
    {
        st.bOpened = true;
        const std::string config = GetXdgBaseFolderNative("XDG_CONFIG_HOME", ".config");
        st.strPath.clear();
        if (!config.empty())
            st.strPath = config + "/" + SafeName(st.strCompany) + "/" + SafeName(st.strAppName) + ".ini";
        OpenSettings(st);
    }
    return st.settings.get();
}

// QSettings guards each store with "<file>.lock", which names its owner so
// that a lock left by a dead process is taken over at once. A writer killed
// between creating that file and writing its owner leaves it empty, and
// QSettings would then wait 30 seconds for it. Its owner writes right after
// creating it, so one that stays empty and unchanged for a second is
// abandoned.
void RemoveAbandonedLock(const std::string& strPath)
{
    const std::string lock = strPath + ".lock";
    struct stat first = {};
    if (stat(lock.c_str(), &first) != 0 || first.st_size != 0)
        return;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
        struct stat now = {};
        if (stat(lock.c_str(), &now) != 0 || now.st_size != 0 || now.st_ino != first.st_ino ||
            now.st_dev != first.st_dev)
            return;
    }
    unlink(lock.c_str());
}

bool Store(ProfileState& st)
{
    QSettings* settings = Settings(st);
    if (settings == nullptr)
        return false;
    if (st.pending.empty())
        return true;
    RemoveAbandonedLock(st.strPath);
    settings->sync();
    const QSettings::Status status = settings->status();
    const bool bStored = status != QSettings::AccessError;
    if (bStored)
        st.pending.clear();
    // QSettings keeps reporting an error once met (a damaged file read at
    // open, a failed store): start from a fresh object so the next store
    // tells its own outcome.
    if (status != QSettings::NoError)
        OpenSettings(st);
    return bStored;
}

QString SectionKey(LPCSTR lpszSection)
{
    return Cp932ToQString(lpszSection != nullptr ? lpszSection : "");
}

// The QSettings key of an entry; empty when the entry has no name (QSettings
// would take it for the section itself).
QString EntryKey(LPCSTR lpszSection, LPCSTR lpszEntry)
{
    if (lpszEntry == nullptr || *lpszEntry == '\0')
        return QString();
    const QString entry = Cp932ToQString(lpszEntry);
    const QString section = SectionKey(lpszSection);
    return section.isEmpty() ? entry : section + QLatin1Char('/') + entry;
}

std::optional<QString> ReadText(LPCSTR lpszSection, LPCSTR lpszEntry)
{
    const QString key = EntryKey(lpszSection, lpszEntry);
    if (key.isEmpty())
        return std::nullopt;
    ProfileState& st = Profiles();
    std::lock_guard lock(st.mutex);
    QSettings* settings = Settings(st);
    if (settings == nullptr || !settings->contains(key))
        return std::nullopt;
    const QVariant value = settings->value(key);
    // An unquoted value with commas reads as a list; a hand-edited file may
    // hold one.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QStringLiteral(", "));
    return value.toString();
}

BOOL WriteProfileEntry(const QString& key, std::optional<QString> value)
{
    ProfileState& st = Profiles();
    std::lock_guard lock(st.mutex);
    QSettings* settings = Settings(st);
    if (settings == nullptr)
        return FALSE;
    // A value the profile holds already changes nothing; storing it would
    // write the whole file again.
    if (value && settings->contains(key) && settings->value(key) == QVariant(*value))
        return st.nBatchDepth > 0 || st.pending.empty() || Store(st) ? TRUE : FALSE;
    if (value)
        settings->setValue(key, *value);
    else
        settings->remove(key);
    st.pending.emplace_back(key, std::move(value));
    if (st.nBatchDepth > 0)
        return TRUE;
    return Store(st) ? TRUE : FALSE;
}

} // namespace

void SetProfileName(LPCSTR lpszCompany, LPCSTR lpszAppName)
{
    ProfileState& st = Profiles();
    std::lock_guard lock(st.mutex);
    if (st.bOpened)
        Store(st);
    st.settings.reset();
    st.pending.clear();
    st.strCompany = lpszCompany != nullptr ? lpszCompany : "";
    st.strAppName = lpszAppName != nullptr ? lpszAppName : "";
    st.bNamed = true;
    st.bOpened = false;
}

void CloseProfile()
{
    ProfileState& st = Profiles();
    std::lock_guard lock(st.mutex);
    if (st.bOpened)
        Store(st);
    st.settings.reset();
    st.pending.clear();
    st.bOpened = false;
}

CString GetProfileFilePath()
{
    ProfileState& st = Profiles();
    std::lock_guard lock(st.mutex);
    Settings(st);
    return st.settings != nullptr ? NameFromUtf8(st.strPath) : CString();
}

int ParseProfileInt(const char* psz)
{
    if (psz == nullptr)
        return 0;
    while (*psz == ' ' || *psz == '\t')
        psz++;
    bool bNegative = false;
    if (*psz == '-' || *psz == '+')
        bNegative = *psz++ == '-';
    DWORD value = 0;
    if (psz[0] == '0' && (psz[1] == 'x' || psz[1] == 'X'))
    {
        for (psz += 2;; psz++)
        {
            const char ch = *psz;
            int digit;
            if (ch >= '0' && ch <= '9')
                digit = ch - '0';
            else if (ch >= 'a' && ch <= 'f')
                digit = ch - 'a' + 10;
            else if (ch >= 'A' && ch <= 'F')
                digit = ch - 'A' + 10;
            else
                break;
            value = value * 16 + static_cast<DWORD>(digit);
        }
    }
    else
    {
        for (; *psz >= '0' && *psz <= '9'; psz++)
            value = value * 10 + static_cast<DWORD>(*psz - '0');
    }
    if (bNegative)
        value = 0u - value;
    return static_cast<int>(value);
}

UINT GetProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nDefault)
{
    const std::optional<QString> text = ReadText(lpszSection, lpszEntry);
    if (!text)
        return static_cast<UINT>(nDefault);
    return static_cast<UINT>(ParseProfileInt(FromQString(*text)));
}

CString GetProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszDefault)
{
    const std::optional<QString> text = ReadText(lpszSection, lpszEntry);
    if (!text)
        return CString(lpszDefault);
    // Values here are mostly names (recent files, folders) that the program
    // wrote through the name table.
    return NameFromQString(*text);
}

bool ProfileKeyExists(LPCSTR lpszSection, LPCSTR lpszEntry)
{
    return ReadText(lpszSection, lpszEntry).has_value();
}

BOOL WriteProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nValue)
{
    const QString key = EntryKey(lpszSection, lpszEntry);
    if (key.isEmpty())
        return FALSE;
    return WriteProfileEntry(key, QString::number(nValue));
}

BOOL WriteProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszValue)
{
    if (lpszEntry == nullptr)
    {
        // Deleting the application's own key would take every section.
        const QString section = SectionKey(lpszSection);
        if (section.isEmpty())
            return FALSE;
        return WriteProfileEntry(section, std::nullopt);
    }
    const QString key = EntryKey(lpszSection, lpszEntry);
    if (key.isEmpty())
        return lpszValue == nullptr ? TRUE : FALSE;
    if (lpszValue == nullptr)
        return WriteProfileEntry(key, std::nullopt);
    return WriteProfileEntry(key, Cp932ToQString(lpszValue));
}

BOOL DeleteProfileTree(LPCSTR lpszSection)
{
    const QString section = SectionKey(lpszSection);
    if (section.isEmpty())
        return FALSE;
    // The sections below it, whichever way the file spells the backslash.
    QStringList below;
    {
        ProfileState& st = Profiles();
        std::lock_guard lock(st.mutex);
        QSettings* settings = Settings(st);
        if (settings == nullptr)
            return FALSE;
        for (const QString& group : settings->childGroups())
        {
            if (group.startsWith(section + QLatin1Char('\\')))
                below.append(group);
        }
    }
    CProfileWriteBatch batch;
    BOOL bDone = TRUE;
    for (const QString& group : below)
        bDone = WriteProfileEntry(group, std::nullopt) && bDone;
    return WriteProfileEntry(section, std::nullopt) && bDone;
}

void SweepAbandonedProfileWrites()
{
    ProfileState& st = Profiles();
    std::lock_guard lock(st.mutex);
    if (Settings(st) == nullptr)
        return;
    const size_t slash = st.strPath.rfind('/');
    if (slash == std::string::npos || slash == 0)
        return;
    const std::string folder = st.strPath.substr(0, slash);
    const std::string base = st.strPath.substr(slash + 1);
    RemoveAbandonedLock(st.strPath);
    // The store's own lock, the one QSettings takes: a lock left by a dead
    // process is taken over, a live one is waited for no longer than this.
    QLockFile storeLock(QFile::decodeName(QByteArray::fromStdString(st.strPath + ".lock")));
    if (!storeLock.tryLock(0))
        return;
    // The temporary file's name: the file's name, "." and six random letters
    // and digits. Six letters of one case read as a word ("backup"), which
    // is more likely a copy the user made than a store's leftover.
    constexpr size_t kRandom = 6;
    const auto isRandom = [](const std::string& tail) {
        const auto all = [&](int (*test)(int)) {
            return std::all_of(tail.begin(), tail.end(),
                               [test](char c) { return test(static_cast<unsigned char>(c)) != 0; });
        };
        return all(std::isalnum) && !all(std::islower) && !all(std::isupper);
    };
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str()))
    {
        while (const dirent* e = readdir(dir))
        {
            const std::string name = e->d_name;
            if (name.size() == base.size() + 1 + kRandom && name.compare(0, base.size(), base) == 0 &&
                name[base.size()] == '.' && isRandom(name.substr(base.size() + 1)))
                names.push_back(name);
        }
        closedir(dir);
    }
    for (const std::string& name : names)
    {
        const std::string path = folder + "/" + name;
        struct stat info = {};
        if (lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid())
            unlink(path.c_str());
    }
    storeLock.unlock();
}

BOOL FlushProfile()
{
    ProfileState& st = Profiles();
    std::lock_guard lock(st.mutex);
    return Store(st) ? TRUE : FALSE;
}

CProfileWriteBatch::CProfileWriteBatch()
{
    ProfileState& st = Profiles();
    std::lock_guard lock(st.mutex);
    st.nBatchDepth++;
}

CProfileWriteBatch::~CProfileWriteBatch()
{
    ProfileState& st = Profiles();
    std::lock_guard lock(st.mutex);
    if (--st.nBatchDepth == 0)
        Store(st);
}
