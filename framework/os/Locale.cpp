#include "framework/os/Locale.h"

#include "framework/core/CodePage.h"

#include <QLocale>

CString GetLocaleShortDateFormat()
{
    return FromQString(QLocale().dateFormat(QLocale::ShortFormat));
}
