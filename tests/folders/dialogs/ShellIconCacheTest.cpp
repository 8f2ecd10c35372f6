// The folder manager's icon cache: the fixed kinds at their indices, the
// shortcut twins, the names, and files' icons remembered once.
#include "folders/dialogs/ShellIconCache.h"

#include "foundation/image/ExtractIcon.h"
#include "foundation/image/IconFile.h"

#include "framework/core/CodePage.h"
#include "tests/support/Japanese.h"
#include "tests/support/QtApp.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace shell_icon_cache_test
{

namespace fs = std::filesystem;

namespace
{

// Pixels where two icons differ: in what shows, or, where both show, in
// colour by more than rounding.
int Differences(HICON a, HICON b)
{
    const QImage x = GetIconImage(a).convertToFormat(QImage::Format_ARGB32);
    const QImage y = GetIconImage(b).convertToFormat(QImage::Format_ARGB32);
    if (x.size() != y.size())
        return -1;
    int n = 0;
    for (int j = 0; j < x.height(); ++j)
        for (int i = 0; i < x.width(); ++i)
        {
            const QRgb p = x.pixel(i, j), q = y.pixel(i, j);
            const bool ps = qAlpha(p) >= 128, qs = qAlpha(q) >= 128;
            if (ps != qs || (ps && (std::abs(qRed(p) - qRed(q)) > 3 || std::abs(qGreen(p) - qGreen(q)) > 3 ||
                                    std::abs(qBlue(p) - qBlue(q)) > 3)))
                ++n;
        }
    return n;
}

HICON SystemIcon(int nIndex)
{
    HICON h = nullptr;
    ExtractIconEx(CShellIconCache::SystemIconFile(), nIndex, &h, nullptr, 1);
    return h;
}

} // namespace

TEST(ShellIconCache, FixedKindsSitAtTheirIndices)
{
    EnsureQtApp();
    CShellIconCache cache;
    EXPECT_EQ(cache.GetLargeImageList().GetImageCount(), 38);
    EXPECT_EQ(cache.GetSmallImageList().GetImageCount(), 38);
    // Kind -> the system-style icon it shows.
    const struct
    {
        int kind, icon;
    } kinds[] = {{0, 34}, {1, 15},  {3, 17},  {5, 6},   {7, 8},   {9, 11},  {11, 12}, {13, 7},  {15, 9}, {17, 3},
                 {19, 4}, {20, 20}, {22, 31}, {23, 32}, {24, 13}, {25, 14}, {26, 18}, {27, 15}, {28, 28}};
    for (const auto& k : kinds)
    {
        SCOPED_TRACE(k.kind);
        HICON hKind = cache.ExtractIcon(k.kind);
        HICON hIcon = SystemIcon(k.icon);
        EXPECT_EQ(Differences(hKind, hIcon), 0);
        DestroyIcon(hKind);
        DestroyIcon(hIcon);
    }
    EXPECT_EQ(U(cache.GetDisplayName(CShellIconCache::Desktop)), "デスクトップ");
    EXPECT_EQ(U(cache.GetDisplayName(CShellIconCache::MyComputer)), "マイ コンピュータ");
    EXPECT_EQ(U(cache.GetDisplayName(CShellIconCache::Network)), "ネットワーク コンピュータ");
    EXPECT_EQ(U(cache.GetDisplayName(CShellIconCache::MyDocuments)), "マイ ドキュメント");
    EXPECT_EQ(U(cache.GetDisplayName(CShellIconCache::RecycleBin)), "ごみ箱");
    EXPECT_EQ(U(cache.GetDisplayName(CShellIconCache::EntireNetwork)), "ネットワーク全体");
    EXPECT_EQ(U(cache.GetDisplayName(CShellIconCache::Briefcase)), "ブリーフケース");
}

// A pair's first image is the plain icon, the next the same with the arrow
// over its lower left corner.
TEST(ShellIconCache, PairsAreThePlainIconThenItsShortcutForm)
{
    EnsureQtApp();
    CShellIconCache cache;
    HICON hPlain = cache.ExtractIcon(17);
    HICON hTwin = cache.ExtractIcon(18);
    HICON hFolder = SystemIcon(3);
    EXPECT_EQ(Differences(hPlain, hFolder), 0);
    const QImage plain = GetIconImage(hPlain), twin = GetIconImage(hTwin);
    int corner = 0, elsewhere = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if (plain.pixel(x, y) != twin.pixel(x, y))
                ++(x < 14 && y >= 18 ? corner : elsewhere);
    EXPECT_GT(corner, 20);
    EXPECT_EQ(elsewhere, 0);
    DestroyIcon(hPlain);
    DestroyIcon(hTwin);
    DestroyIcon(hFolder);
}

TEST(ShellIconCache, AFilesIconIsExtractedOnceAndMissesAreNotKept)
{
    EnsureQtApp();
    std::string pattern = (fs::temp_directory_path() / "tivane-cache-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::string path = pattern + "/two.dll";
    auto write = [&](const std::vector<BYTE>& bytes) {
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    };
    QImage a(32, 32, QImage::Format_ARGB32);
    a.fill(qRgba(10, 200, 10, 255));
    write(WriteIconLibrary({WriteIconFile({a}), WriteIconFile({a})}));

    CShellIconCache cache;
    const int count = cache.GetLargeImageList().GetImageCount();
    const int first = cache.GetIcon(path.c_str(), 1, TRUE);
    EXPECT_EQ(first, count);
    EXPECT_EQ(cache.GetLargeImageList().GetImageCount(), count + 2); // with its twin
    // Asked again, even with the file gone: the same place, nothing read.
    fs::remove(path);
    EXPECT_EQ(cache.GetIcon(path.c_str(), 1, TRUE), first);
    EXPECT_EQ(cache.GetLargeImageList().GetImageCount(), count + 2);
    // A miss is not remembered: once the file is there, the icon comes.
    EXPECT_EQ(cache.GetIcon(path.c_str(), 0, FALSE), -1);
    write(WriteIconLibrary({WriteIconFile({a})}));
    EXPECT_EQ(cache.GetIcon(path.c_str(), 0, FALSE), count + 2);
    EXPECT_EQ(cache.GetSmallImageList().GetImageCount(), count + 3);
    HICON h = cache.ExtractIcon(count + 2);
    EXPECT_EQ(GetIconImage(h).pixel(4, 4), qRgba(10, 200, 10, 255));
    DestroyIcon(h);
    fs::remove_all(pattern);
}

} // namespace shell_icon_cache_test
