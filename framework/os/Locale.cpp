/*
 * Asks Qt for a locale's short date pattern and strips invisible format characters before
 * converting it to a code-page-932 string.
 */
#include "framework/os/Locale.h"

#include "framework/core/CodePage.h"

#include <QLocale>

CString GetLocaleShortDateFormat(const char* pszLocale)
{
    const QLocale locale = pszLocale != nullptr ? QLocale(QString::fromLatin1(pszLocale)) : QLocale();
    QString pattern = locale.dateFormat(QLocale::ShortFormat);
    pattern.removeIf([](QChar c) { return c.category() == QChar::Other_Format; });
    return FromQString(pattern);
}
