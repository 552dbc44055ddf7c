/*
 * Builds every path to the program's own files from one base: the system's writable generic data
 * location, without its trailing slash. The named folders append fixed segments to that base.
 * Options use the exact form, so they get no real base when the system reports none, while history
 * and debug fall back to the program folder.
 */
#include "core/datafolders.h"

#include "core/installedfiles.h"
#include "core/textutil.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString AppDataFolder(TAppDataForm form)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    if (folder.isEmpty() && form == afFallbackToProgram) {
        folder = ProgramFolder();
        // ProgramFolder ends with a slash, and chopping it keeps the no-trailing-separator rule.
        folder.chop(1);
    }
    return folder;
}

QString ProgramFolder()
{
    // Without an application object, the executable's own link gives the folder.
    return WithTrailingSlash(QCoreApplication::instance()
                                 ? QCoreApplication::applicationDirPath()
                                 : QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath());
}

QString ProgramDataFolder()
{
    return installedfiles::DataFolder(QStringLiteral("harvella"));
}

QString DataRootFolder(TAppDataForm form)
{
    return AppDataFolder(form) + QStringLiteral("/Tarnwick");
}

QString OptionsFilePath()
{
    return DataRootFolder(afExact) + QStringLiteral("/Data/Options.ini");
}

QString HistoryRootFolder()
{
    return DataRootFolder(afFallbackToProgram) + QStringLiteral("/Photos");
}

QString DebugFolder()
{
    return AppDataFolder(afFallbackToProgram) + QStringLiteral("/Tarnwick Debug");
}

QString DefaultSaveFolder()
{
    return QDir::homePath() + QStringLiteral("/MSN Groups Pictures/");
}
