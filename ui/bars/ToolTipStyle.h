// The program's look of a bar's tooltip: pale yellow, in a font of normal
// weight one unit smaller than the tooltip's own.
#pragma once

#include "framework/core/Types.h"

#include <memory>

class CFont;
class CToolTipCtrl;

constexpr COLORREF kToolTipColor = 0xC0FFFF;

// Gives the tooltip that look unless it has the colour already. Returns the
// font it set, which the caller keeps while the tooltip lives; null when
// nothing was set.
std::unique_ptr<CFont> RestyleToolTipOnce(CToolTipCtrl* pTip);
