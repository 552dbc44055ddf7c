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

// The folder of the program's own files, with a trailing separator.
inline QString DataFolder(const QString& program)
{
    const QString bin = QCoreApplication::applicationDirPath();
    const QDir installed(bin + QStringLiteral("/../share/") + program);
    if (installed.exists())
        return installed.canonicalPath() + QLatin1Char('/');
    return bin + QLatin1Char('/');
}

// Loads the catalogue "<catalogue>_<language>.qm" of the user's locale from
// the program's "translations" folder, and Qt's own catalogue of standard
// texts (buttons of message boxes, file dialogs), so both speak the same
// language. Without a catalogue for the locale the texts stay English.
inline void LoadTranslations(const QString& program, const QString& catalogue)
{
    QCoreApplication* app = QCoreApplication::instance();
    const QLocale locale;
    auto ours = new QTranslator(app); // owned by the application
    if (ours->load(locale, catalogue, QStringLiteral("_"),
                   DataFolder(program) + QStringLiteral("translations")))
        QCoreApplication::installTranslator(ours);
    auto qt = new QTranslator(app);
    if (qt->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
}

} // namespace installedfiles
