/*
 * Finds Qt's own translation file for a language, loads it and installs it on the running
 * application, using the translator's object name to recognise a language already installed.
 */
#include "framework/win/ToolkitTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <cstring>

BOOL AfxLoadToolkitTranslations(const char* pszLanguage)
{
    QCoreApplication* pApp = QCoreApplication::instance();
    if (pApp == nullptr || pszLanguage == nullptr)
        return FALSE;
    // A language code only: the name must not lead out of the folder.
    const size_t length = std::strlen(pszLanguage);
    if (length == 0 || length > 16 ||
        std::strspn(pszLanguage, "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_") != length)
        return FALSE;
    const QString name = QStringLiteral("qtbase_") + QString::fromLatin1(pszLanguage);
    if (pApp->findChild<QTranslator*>(name, Qt::FindDirectChildrenOnly) != nullptr)
        return TRUE;
    // The application owns the translator, and the name set here is what findChild looks for on
    // the next call.
    auto* pTranslator = new QTranslator(pApp);
    pTranslator->setObjectName(name);
    if (!pTranslator->load(name, QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(pTranslator))
    {
        // Deleting it also takes it off the application, so a later call tries again.
        delete pTranslator;
        return FALSE;
    }
    return TRUE;
}
