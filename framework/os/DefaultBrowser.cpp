/*
 * Finds the command of the desktop's default browser and starts it. The path runs from the entry
 * name given by xdg-settings, through the entry file located among the installed applications, to
 * its Exec line, which is split into words. A step that fails yields an empty result, which the
 * next one passes on, so StartDefaultBrowser has a single test to make. The query blocks the
 * caller, within a time limit.
 */
#include "framework/os/DefaultBrowser.h"

#include "framework/os/ProcessStart.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace
{

// The desktop's answer and a desktop entry are short; anything longer is
// no answer.
constexpr qint64 kMaxAnswer = 256;
// Checked against the file's size and used again as the limit of the read.
constexpr qint64 kMaxEntry = 64 * 1024;
constexpr int kQueryTimeoutMs = 3000;

std::string DefaultBrowserEntryName()
{
    const std::string settings = FindProgramOnPath("xdg-settings");
    if (settings.empty())
        return {};
    QProcess process;
    process.start(QString::fromStdString(settings), {"get", "default-web-browser"}, QIODevice::ReadOnly);
    // A tool that fails to start also ends up here, as the wait then returns false.
    if (!process.waitForFinished(kQueryTimeoutMs) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
    {
        process.kill();
        process.waitForFinished(kQueryTimeoutMs);
        return {};
    }
    const QString name = QString::fromUtf8(process.read(kMaxAnswer)).trimmed();
    // A bare entry name only: never a path to some other file.
    if (!name.endsWith(".desktop") || name.startsWith('.') || name.contains('/') || name.contains('\\'))
        return {};
    return name.toStdString();
}

// Only the main group counts, because the action groups of an entry can hold Exec lines of their
// own.
std::string ExecOfEntry(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxEntry)
        return {};
    bool bMainGroup = false;
    for (const QByteArray& raw : file.read(kMaxEntry).split('\n'))
    {
        const QByteArray line = raw.trimmed();
        if (line.startsWith('['))
            bMainGroup = line == "[Desktop Entry]";
        else if (bMainGroup && line.startsWith("Exec="))
            return line.mid(5).toStdString();
    }
    return {};
}

} // namespace

// A word holding a field code is dropped whole, so "--url=%u" disappears entirely, while "%%"
// stands for one percent sign. For example, "/opt/my app/run" in quotes followed by --new %u gives
// two words: /opt/my app/run and --new.
std::vector<std::string> SplitDesktopExec(const std::string& exec)
{
    std::vector<std::string> words;
    std::string word;
    // Kept apart from the text so that an empty pair of quotes still counts as a word.
    bool bWord = false;
    bool bQuoted = false;
    bool bFieldCode = false;
    for (size_t i = 0; i < exec.size(); ++i)
    {
        const char c = exec[i];
        if (bQuoted)
        {
            if (c == '"')
                bQuoted = false;
            else if (c == '\\' && i + 1 < exec.size())
                word += exec[++i];
            else
                word += c;
            continue;
        }
        if (c == ' ' || c == '\t')
        {
            if (bWord && !bFieldCode)
                words.push_back(word);
            word.clear();
            bWord = bFieldCode = false;
            continue;
        }
        bWord = true;
        if (c == '"')
            bQuoted = true;
        else if (c == '%' && i + 1 < exec.size())
        {
            const char code = exec[++i];
            if (code == '%')
                word += '%';
            else
                bFieldCode = true; // a file, address, icon or name the desktop would put here
        }
        else
            word += c;
    }
    // An unclosed quote makes the whole value malformed, and the words already found are
    // discarded.
    if (bQuoted)
        return {};
    if (bWord && !bFieldCode)
        words.push_back(word);
    return words;
}

std::vector<std::string> DefaultBrowserCommand()
{
    const std::string name = DefaultBrowserEntryName();
    if (name.empty())
        return {};
    const QString path = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, QString::fromStdString(name));
    if (path.isEmpty())
        return {};
    std::vector<std::string> words = SplitDesktopExec(ExecOfEntry(path));
    if (words.empty())
        return {};
    // A bare program name is looked up on PATH. A relative name with a slash is not, and the next
    // test refuses it.
    if (words[0].find('/') == std::string::npos)
        words[0] = FindProgramOnPath(words[0].c_str());
    if (words[0].empty() || words[0][0] != '/')
        return {};
    return words;
}

bool StartDefaultBrowser()
{
    std::vector<std::string> words = DefaultBrowserCommand();
    if (words.empty())
        return false;
    // The first word is the program and is passed separately, so it must not stay among the
    // arguments.
    const std::string program = words.front();
    words.erase(words.begin());
    CStartedProcess process;
    if (!process.Start(program, words))
        return false;
    process.Release();
    return true;
}
