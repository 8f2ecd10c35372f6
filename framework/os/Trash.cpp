/*
 * Moves paths to the desktop's trash through Qt, and classifies a folder as a trash from its path
 * and name before looking for an entry in its files folder.
 */
#include "framework/os/Trash.h"

#include "framework/core/CodePage.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

bool MoveToTrash(LPCSTR lpszPath)
{
    if (lpszPath == nullptr || *lpszPath == '\0')
        return false;
    QFile file(Cp932ToQString(lpszPath));
    return file.moveToTrash();
}

namespace
{

bool HoldsEntry(const QString& folder)
{
    // Hidden and System make dot files and broken links count, so a trash holding only those is
    // still Full.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    return it.hasNext();
}

} // namespace

TrashFolderState GetTrashFolderState(LPCSTR lpszPath)
{
    if (lpszPath == nullptr || *lpszPath == '\0')
        return TrashFolderState::NotTrash;
    const QFileInfo info(Cp932ToQString(lpszPath));
    const QString name = info.fileName();
    const QString path = info.absoluteFilePath();
    const QString home =
        QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)).absoluteFilePath("Trash");
    QString files;
    // For uid 1000, /mnt/.Trash-1000 is checked at /mnt/.Trash-1000/files, and the shared
    // /mnt/.Trash at /mnt/.Trash/1000/files.
    if (path == home || name == QString(".Trash-%1").arg(::getuid()))
        files = path + "/files";
    else if (name == ".Trash")
        files = path + QString("/%1/files").arg(::getuid());
    else
        return TrashFolderState::NotTrash;
    return HoldsEntry(files) ? TrashFolderState::Full : TrashFolderState::Empty;
}
