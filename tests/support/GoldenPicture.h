// Golden pictures: a picture compared pixel for pixel with a PNG under
// tests/fixtures. TIVANE_UPDATE_GOLDEN=1 writes the files instead (look at
// them before committing them).
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

// Compares a picture with a stored PNG and, on a mismatch, leaves two pictures to look at: the
// actual one and a diff. Both sides are brought to RGB32 before their pixels are compared, and
// only the colour bits count. The environment variable is read at each call: unset, empty or
// exactly 0 means compare, while another value such as 1 makes the picture overwrite its golden
// file, and the check succeeds once it is saved.
inline bool UpdatingGolden()
{
    const char* v = std::getenv("TIVANE_UPDATE_GOLDEN");
    return v != nullptr && *v != '\0' && std::string(v) != "0";
}

// Differing pixels in red over a faded copy of the expected picture.
inline QImage GoldenDiffImage(const QImage& expected, const QImage& actual)
{
    // The larger extent on each axis, so that pictures of different sizes still fit: 10 x 4
    // against 6 x 8 gives a 10 x 8 diff.
    const int w = std::max(expected.width(), actual.width());
    const int h = std::max(expected.height(), actual.height());
    QImage diff(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const bool inE = x < expected.width() && y < expected.height();
            const bool inA = x < actual.width() && y < actual.height();
            const QRgb e = inE ? expected.pixel(x, y) & 0xFFFFFF : 0;
            const QRgb a = inA ? actual.pixel(x, y) & 0xFFFFFF : 0;
            // A place that only one picture covers, or neither, is red even though the 0 used
            // outside a picture could equal a black pixel.
            if (!inE || !inA || e != a)
                diff.setPixel(x, y, qRgb(255, 0, 0));
            else
            {
                // Squeezes grey 0..255 into 192..255, so black fades to 192, white stays 255, and
                // matching pixels are never red.
                const int g = 192 + qGray(e) / 4;
                diff.setPixel(x, y, qRgb(g, g, g));
            }
        }
    return diff;
}

// Compares the picture with the golden file at path (or, when updating,
// writes it); on a difference the actual and diff pictures go to
// <build>/<failureName>-actual.png and -diff.png.
inline ::testing::AssertionResult MatchesGoldenPicture(const QImage& picture, const std::filesystem::path& path,
                                                       const std::string& failureName)
{
    const std::string name = path.string();
    if (picture.isNull())
        return ::testing::AssertionFailure() << "no pixels for " << name;
    const QImage actual = picture.convertToFormat(QImage::Format_RGB32);
    if (UpdatingGolden())
    {
        std::error_code ec;
        std::filesystem::create_directories(path.parent_path(), ec);
        if (!actual.save(QString::fromStdString(path.string()), "PNG"))
            return ::testing::AssertionFailure() << "cannot write " << path;
        return ::testing::AssertionSuccess();
    }
    QImage expected(QString::fromStdString(path.string()));
    if (expected.isNull())
        return ::testing::AssertionFailure() << "missing golden " << path << " (TIVANE_UPDATE_GOLDEN=1 writes it)";
    expected = expected.convertToFormat(QImage::Format_RGB32);
    int diff = 0, firstX = -1, firstY = -1;
    // With different sizes no pixels are compared and diff stays 0, which the message below takes
    // as the sign of a size mismatch.
    if (expected.size() == actual.size())
    {
        for (int y = 0; y < actual.height(); ++y)
            for (int x = 0; x < actual.width(); ++x)
                if ((actual.pixel(x, y) & 0xFFFFFF) != (expected.pixel(x, y) & 0xFFFFFF) && diff++ == 0)
                {
                    firstX = x;
                    firstY = y;
                }
        if (diff == 0)
            return ::testing::AssertionSuccess();
    }
    // failureName may hold subfolders: a/b gives a/b-actual.png, with the folder a created first.
    const std::filesystem::path out = std::filesystem::path(TIVANE_BINARY_DIR) / failureName;
    std::error_code ec;
    std::filesystem::create_directories(out.parent_path(), ec);
    actual.save(QString::fromStdString(out.string() + "-actual.png"), "PNG");
    GoldenDiffImage(expected, actual).save(QString::fromStdString(out.string() + "-diff.png"), "PNG");
    auto failure = ::testing::AssertionFailure();
    if (diff == 0)
        failure << "size " << actual.width() << "x" << actual.height() << " differs from " << expected.width() << "x"
                << expected.height() << " of " << path;
    else
        failure << diff << " pixels differ from " << path << ", first at (" << firstX << ", " << firstY << ")";
    return failure << "; actual and diff in " << out.parent_path();
}
