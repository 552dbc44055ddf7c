#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QString>
#include <QTranslator>

// Where a program finds the files it reads at run time (help manual, sounds,
// translations), shared by Harvella, harvella-cli and Vistelle; header-only
// because Vistelle links none of Harvella's libraries.
//
// An installed program lies in <prefix>/bin and its files in
// <prefix>/share/<program>, so any install prefix works without a path built
// into the program. In a build folder there is no such folder, and the files
// lie beside the program, as the build copies them.
namespace installedfiles {

// The folder of the program's own files, with a trailing separator; binDir
// is the folder the program runs from.
inline QString DataFolder(const QString& program, const QString& binDir)
{
    const QDir installed(binDir + QStringLiteral("/../share/") + program);
    if (installed.exists())
        return installed.canonicalPath() + QLatin1Char('/');
    return binDir + QLatin1Char('/');
}

inline QString DataFolder(const QString& program)
{
    return DataFolder(program, QCoreApplication::applicationDirPath());
}

// Loads the catalogue "<catalogue>_<language>.qm" of the locale from the
// program's "translations" folder, and Qt's own catalogue of standard texts
// (buttons of message boxes, file dialogs), so both speak the same language.
// Without a catalogue for the locale the texts stay English. True when the
// program's own catalogue was loaded.
inline bool LoadTranslations(const QString& program, const QString& catalogue,
                             const QLocale& locale, const QString& binDir)
{
    QCoreApplication* app = QCoreApplication::instance();
    auto ours = new QTranslator(app); // owned by the application
    const bool loaded = ours->load(locale, catalogue, QStringLiteral("_"),
                                   DataFolder(program, binDir) + QStringLiteral("translations"));
    if (loaded)
        QCoreApplication::installTranslator(ours);
    auto qt = new QTranslator(app);
    if (qt->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
    return loaded;
}

// The same for the user's locale (LANG, LC_MESSAGES, LC_ALL) and the running program.
inline bool LoadTranslations(const QString& program, const QString& catalogue)
{
    return LoadTranslations(program, catalogue, QLocale(), QCoreApplication::applicationDirPath());
}

} // namespace installedfiles
