/*
 * Finds the toolkit font whose tables match a given face and remembers the answer. ToolkitFontOf
 * looks in a cache shared under one lock; on a miss it registers the face's file, then FindFace
 * tries each style of the families that file brought. ClearCache runs as the application object
 * ends, and a later lookup starts afresh.
 */
#include "framework/gdi/ToolkitFont.h"

#include "framework/gdi/FontFace.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QThread>
#include <map>
#include <mutex>
#include <string>

namespace
{

constexpr unsigned long Tag(char a, char b, char c, char d)
{
    // The first letter lands in the highest byte: 'head' gives 0x68656164.
    return static_cast<unsigned long>(a) << 24 | static_cast<unsigned long>(b) << 16 |
           static_cast<unsigned long>(c) << 8 | static_cast<unsigned long>(d);
}

QRawFont FindFace(const CFontFace& face, const QStringList& families)
{
    // 'head' carries the file's checksum and dates, 'name' tells the faces of
    // a collection apart.
    QByteArray head = QByteArray::fromStdString(face.SfntTable(Tag('h', 'e', 'a', 'd')));
    QByteArray name = QByteArray::fromStdString(face.SfntTable(Tag('n', 'a', 'm', 'e')));
    // Without this, a face lacking the table would equal any candidate lacking it too.
    if (head.isEmpty())
        return {};
    for (const QString& family : families)
        for (const QString& style : QFontDatabase::styles(family))
        {
            QFont f(family);
            f.setStyleName(style);
            f.setPixelSize(face.UnitsPerEm());
            f.setStyleStrategy(QFont::NoFontMerging);
            f.setHintingPreference(QFont::PreferNoHinting);
            QRawFont raw = QRawFont::fromFont(f);
            if (raw.isValid() && raw.fontTable("head") == head && raw.fontTable("name") == name)
                return raw;
        }
    return {};
}

} // namespace

namespace
{

// Fonts hold the toolkit's font engines, which must go before the toolkit
// does: the cache is emptied when the application object ends and is never
// destroyed at exit.
struct Cache
{
    std::mutex lock;
    std::map<const CFontFace*, QRawFont> fonts;
    std::map<std::string, QStringList> files;
};

Cache& TheCache()
{
    static Cache* cache = new Cache;
    return *cache;
}

void ClearCache()
{
    Cache& c = TheCache();
    std::lock_guard<std::mutex> guard(c.lock);
    c.fonts.clear();
    c.files.clear();
}

} // namespace

QRawFont ToolkitFontOf(const CFontFace& face)
{
    if (qGuiApp == nullptr || QThread::currentThread() != qGuiApp->thread())
        return {};
    Cache& c = TheCache();
    std::lock_guard<std::mutex> guard(c.lock);
    auto it = c.fonts.find(&face);
    if (it != c.fonts.end())
        return it->second;
    // Both maps are empty only before the first lookup or after a clearing, since each miss below
    // adds to them, so the routine is registered once per filling.
    if (c.fonts.empty() && c.files.empty())
        qAddPostRoutine(ClearCache);
    auto file = c.files.find(face.Path());
    if (file == c.files.end())
    {
        int id = QFontDatabase::addApplicationFont(QString::fromStdString(face.Path()));
        // A file that fails to load keeps an empty list, which leaves FindFace nothing to try.
        file = c.files.emplace(face.Path(), id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList()).first;
    }
    QRawFont raw = FindFace(face, file->second);
    // Invalid results are kept as well, so an unmatched face is not searched for again.
    c.fonts.emplace(&face, raw);
    return raw;
}
