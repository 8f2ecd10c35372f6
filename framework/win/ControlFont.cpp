/*
 * Turns a platform font handle into a Qt font and puts it on a widget, as a font-setting message
 * asks. AfxSetWidgetFont picks the parent's font as the base, and AfxQFontOf lays the LOGFONT's
 * values over it.
 */
#include "framework/win/ControlFont.h"

#include "framework/gdi/FontMap.h"
#include "framework/gdi/GdiObject.h"

#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <cstring>

QFont AfxQFontOf(HFONT hFont, const QFont& base)
{
    CFont* pFont = hFont != nullptr ? CFont::FromHandle(hFont) : nullptr;
    LOGFONT lf{};
    if (pFont == nullptr || pFont->GetLogFont(&lf) == 0)
        return base;
    // The extra zeroed byte ends the name even if lfFaceName fills all its characters.
    char face[LF_FACESIZE + 1] = {};
    std::memcpy(face, lf.lfFaceName, LF_FACESIZE);
    QFont font = base;
    if (face[0] != '\0')
        font.setFamily(QString::fromStdString(MapFaceName(face, lf.lfCharSet, lf.lfPitchAndFamily).family));
    // A negative height is the characters' own, a positive one the cell's,
    // which for these faces is about the same; bounded, as it is data.
    const int height = std::clamp(std::abs(static_cast<int>(lf.lfHeight)), 0, 1000);
    // A zero height or weight keeps the base font's value; the three flags below always replace
    // it.
    if (height > 0)
        font.setPixelSize(height);
    if (lf.lfWeight > 0)
        font.setWeight(static_cast<QFont::Weight>(std::clamp(static_cast<int>(lf.lfWeight), 100, 900)));
    font.setItalic(lf.lfItalic != 0);
    font.setUnderline(lf.lfUnderline != 0);
    font.setStrikeOut(lf.lfStrikeOut != 0);
    return font;
}

void AfxSetWidgetFont(QWidget* pWidget, WPARAM wParam, LPARAM lParam)
{
    if (pWidget == nullptr)
        return;
    const auto hFont = reinterpret_cast<HFONT>(wParam);
    if (hFont == nullptr)
    {
        // Back to what the parent has.
        pWidget->setFont(QFont());
        // Clearing the attribute marks the widget as having no font of its own.
        pWidget->setAttribute(Qt::WA_SetFont, false);
    }
    else
    {
        const QFont parentFont = pWidget->parentWidget() != nullptr ? pWidget->parentWidget()->font() : QFont();
        pWidget->setFont(AfxQFontOf(hFont, parentFont));
    }
    // A nonzero lParam asks for a repaint.
    if (lParam != 0)
        pWidget->update();
}
