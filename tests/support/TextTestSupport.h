// Fixtures of the text tests: the bundled fixed-metric face TivaneTest
// (1000 units to the em, ascent 800, descent 200; single-byte characters 500
// wide drawn as a box x 50..450, y 0..700; full-width characters 1000 wide,
// a box x 100..900, y 0..500; see tests/fixtures/fonts/make-test-font.py),
// and a structural reading of drawn text: the ink boxes of the separate
// characters, found as connected groups of ink pixels.
#pragma once

#include "framework/gdi/Dc.h"
#include "tests/support/GdiTestSupport.h"

#include <QImage>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

inline const char* TestFontFace()
{
    static bool added = AddFontResourceEx(TIVANE_FIXTURES "/fonts/TivaneTest.ttf", FR_PRIVATE, nullptr) > 0;
    return added ? "TivaneTest" : "";
}

inline LOGFONT TestLogFont(int height, const char* face = nullptr, BYTE quality = DRAFT_QUALITY)
{
    const char* testFace = TestFontFace(); // registers the face whatever is asked for
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = SHIFTJIS_CHARSET;
    lf.lfQuality = quality;
    std::strncpy(lf.lfFaceName, face != nullptr ? face : testFace, LF_FACESIZE - 1);
    return lf;
}

// A white colour bitmap in a memory device context, read as text.
struct TextCanvas : RasterFixture
{
    TextCanvas(int width, int height) : RasterFixture(width, height) {}

    bool Ink(int x, int y, COLORREF ink) const { return At(x, y) == ink; }

    // The bounding box of every 4-connected group of pixels of the colour,
    // ordered by left, then top.
    std::vector<CRect> Boxes(COLORREF ink = RGB(0, 0, 0)) const
    {
        std::vector<int> seen(static_cast<size_t>(w * h), 0);
        std::vector<CRect> out;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                if (seen[static_cast<size_t>(y * w + x)] || !Ink(x, y, ink))
                    continue;
                CRect r(x, y, x + 1, y + 1);
                std::vector<std::pair<int, int>> stack{{x, y}};
                seen[static_cast<size_t>(y * w + x)] = 1;
                while (!stack.empty())
                {
                    auto [px, py] = stack.back();
                    stack.pop_back();
                    r.left = std::min<LONG>(r.left, px);
                    r.top = std::min<LONG>(r.top, py);
                    r.right = std::max<LONG>(r.right, px + 1);
                    r.bottom = std::max<LONG>(r.bottom, py + 1);
                    const int d[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
                    for (const auto& dd : d)
                    {
                        int nx = px + dd[0], ny = py + dd[1];
                        if (nx < 0 || ny < 0 || nx >= w || ny >= h || seen[static_cast<size_t>(ny * w + nx)] ||
                            !Ink(nx, ny, ink))
                            continue;
                        seen[static_cast<size_t>(ny * w + nx)] = 1;
                        stack.emplace_back(nx, ny);
                    }
                }
                out.push_back(r);
            }
        std::sort(out.begin(), out.end(),
                  [](const CRect& a, const CRect& b) { return a.left != b.left ? a.left < b.left : a.top < b.top; });
        return out;
    }
    // The bounding box of all pixels of the colour (empty when none).
    CRect InkBox(COLORREF ink = RGB(0, 0, 0)) const
    {
        CRect r(w, h, 0, 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (Ink(x, y, ink))
                {
                    r.left = std::min<LONG>(r.left, x);
                    r.top = std::min<LONG>(r.top, y);
                    r.right = std::max<LONG>(r.right, x + 1);
                    r.bottom = std::max<LONG>(r.bottom, y + 1);
                }
        return r.left < r.right ? r : CRect();
    }
};

inline std::string BoxText(const CRect& r)
{
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}
inline std::string BoxesText(const std::vector<CRect>& boxes)
{
    std::string s;
    for (const CRect& r : boxes)
        s += BoxText(r) + " ";
    return s;
}
