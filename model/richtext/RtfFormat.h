// What the RTF reader and writer agree on when they map the rich-edit
// control's RTF onto a QTextDocument: where the font's character set is kept
// and how twips become document units.
#pragma once

#include <QTextFormat>

namespace RtfFormat
{

// The \fcharsetN of a run's font (128 = Shift-JIS), kept on the character
// format because QFont has no character set of its own.
constexpr int CharsetProperty = QTextFormat::UserProperty + 0x5274;

// Indents and tab stops are twips in RTF and logical pixels at 96 dpi in the
// document: 1440 twips to the inch, 15 to the pixel.
constexpr double TwipsPerUnit = 15.0;

// Font sizes in half points: \plain's size, and the control's largest (1638
// points).
constexpr int DefaultHalfPoints = 24;
constexpr int MaxHalfPoints = 3276;

} // namespace RtfFormat
