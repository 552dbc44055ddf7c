// harvella-screenshots OUTPUT-FOLDER: draws Harvella's windows into PNG files
// for the README. It runs on the offscreen platform unless another is chosen,
// keeps every file it writes apart from the pictures in a temporary folder
// (the user's own store and options are never read), and never starts the
// browser engine or signs in anywhere: the windows are filled as a sign-in
// and a run fill them.

#include "core/installedfiles.h"
#include "tools/screenshots/screenshots.h"
#include "ui/harvellaapplication.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <cstdio>

bool SaveWindowPicture(QWidget& window, const QString& path)
{
    window.show();
    QApplication::processEvents();
    const bool saved = window.grab().save(path);
    std::fprintf(stderr, "%s %s\n", saved ? "wrote" : "could not write", qPrintable(path));
    return saved;
}

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: harvella-screenshots OUTPUT-FOLDER\n");
        return 2;
    }
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    for (const char* variable : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        qputenv(variable,
                QFile::encodeName(home.path() + QLatin1Char('/') + QString::fromLatin1(variable)));
    QApplication app(argc, argv);
    PrepareHarvellaApplication();
    // The windows in the language of LANG, as the program shows them.
    installedfiles::LoadTranslations(QStringLiteral("harvella"), QStringLiteral("harvella"));
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    const bool main = DrawMainWindows(folder, home.path());
    const bool download = DrawDownloadWindows(folder, home.path());
    const bool check = DrawCheckWindow(folder, home.path());
    return main && download && check ? 0 : 1;
}
