// Cards made straight from a record, in the style the page benchmarks share
// (small rounded frame, the program's usual Japanese face at 9 points), captions
// of kana and kanji for them, and islands of them linked by hand
// (tests/support/HandLinkedIsland.h): a heading card whose children are
// placed relative to it.
#pragma once

#include "framework/core/CodePage.h"
#include "model/element/OlvoObject.h"
#include "tests/support/HandLinkedIsland.h"

#include <QString>

#include <cstring>
#include <memory>
#include <vector>

namespace CardScene
{

inline StyleData CardStyle(COLORREF fill, int shadow)
{
    StyleData s{};
    s.Shape = StyleData::ShapeRoundSmall;
    s.Width = 1;
    s.Foreground = RGB(0, 0, 128);
    s.Background = fill;
    s.TextColor = RGB(0, 0, 0);
    s.BackColor = CLR_NONE;
    s.Shadow = shadow;
    s.Depth = shadow ? 3 : 0;
    s.FontSize = 90;
    const CString face = Utf8ToCp932("ＭＳ Ｐゴシック");
    std::strncpy(s.Japan.Name, face, sizeof s.Japan.Name - 1);
    std::strncpy(s.AlNum.Name, face, sizeof s.AlNum.Name - 1);
    s.Japan.CharSet = s.AlNum.CharSet = SHIFTJIS_CHARSET;
    return s;
}

// A card over rc with a grid of chars half-width characters by lines;
// pszText is in code page 932.
inline std::unique_ptr<COlvoObject> MakeCard(RECT rc, const StyleData& style, int chars, int lines, const char* pszText)
{
    ObjectData d;
    std::memset(&d, 0, sizeof d);
    d.Type = ElementKind::Card;
    d.Rect = rc;
    d.DiagramStyle = style;
    d.Property.Card.CharCount = chars;
    d.Property.Card.LineCount = lines;
    d.Property.Card.TitleStyle = CardStyle(RGB(255, 255, 220), 0);
    auto e = std::make_unique<COlvoObject>(&d, nullptr);
    e->SetText(pszText);
    return e;
}

// Characters a diagram's captions are made of: kana and common kanji.
inline const char* const kCaptionPool =
    "工程管理表作成計画設計開発試験運用保守会議資料確認承認報告書予定実績担当者部門品質"
    "あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらりるれろわを"
    "アイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモ";

// The i-th card's caption of nChars characters drawn from the pool.
inline QString CaptionOf(int i, int nChars)
{
    static const QString pool = QString::fromUtf8(kCaptionPool);
    QString s;
    for (int k = 0; k < nChars; ++k)
        s += pool.at((i * 7 + k * 13) % pool.size());
    return s;
}

} // namespace CardScene
