/*
 * One call copies the text into a fixed buffer; the count is clamped to fit it.
 */
#include "foundation/files/ResString.h"

#include "resources/Tamble/Tamble.h"

#include <algorithm>

CString LoadResString(UINT nID)
{
    char buffer[256];
    const int copied = OlvoLoadString(nID, buffer, static_cast<int>(sizeof buffer));
    return CString(buffer, std::clamp(copied, 0, static_cast<int>(sizeof buffer) - 1));
}
