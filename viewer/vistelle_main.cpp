// Vistelle: the picture and media viewer Harvella hands its saved files to.

#include "core/handoffsocket.h"
#include "core/installedfiles.h"
#include "core/sessionbus.h"
#include "viewer/tdesktopdialogs.h"
#include "viewer/tfrmieepreview.h"
#include "viewer/thandoffreceiver.h"
#include "viewer/tsingleinstance.h"
#include "viewer/viewericons.h"
#include "viewer/vistelletrace.h"

#include <QApplication>
#include <QFileInfo>

#include <cstdio>
#include <cstring>

#ifndef HARVELLA_VERSION
#error "HARVELLA_VERSION comes from viewer/CMakeLists.txt"
#endif

namespace {

// How long a second start waits for the running viewer to listen.
constexpr int kHandOverWaitMs = 3000;

// Marks a file a second start hands over: the user opened it (a file
// manager, the command line), so the running viewer treats it as chosen and
// never renames it. Harvella hands over absolute paths, which never start so.
const QString kOpenedMark = QStringLiteral("opened:");

// Files named on the command line (the desktop's "open with"), as absolute paths.
QStringList FileArguments(const QStringList& arguments)
{
    QStringList files;
    for (const QString& argument : arguments.mid(1))
        if (!argument.startsWith(u'-'))
            files << QFileInfo(argument).absoluteFilePath();
    return files;
}

constexpr char kHelp[] =
    "Usage: vistelle [options] [FILE...]\n"
    "Shows pictures, animations, video and sound files, and runs a slide show.\n"
    "A second start hands its files to the viewer that runs and ends.\n"
    "\n"
    "Options:\n"
    "  -minimize   Start in the notification area, without showing the window\n"
    "              (minimised to the task bar where there is none).\n"
    "  -h, --help  Show this help.\n"
    "  --version   Show the version and end.\n";

// --help and --version answer without a screen and without starting anything.
bool Answered(int argc, char* argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("vistelle %s\n", HARVELLA_VERSION);
            return true;
        }
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kHelp, stdout);
            return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char* argv[])
{
    if (Answered(argc, argv))
        return 0;
    KeepToTheDesktopsSessionBus();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vistelle"));
    QApplication::setApplicationVersion(QStringLiteral(HARVELLA_VERSION));
    QApplication::setApplicationDisplayName(QStringLiteral("Vistelle"));
    QApplication::setDesktopFileName(QStringLiteral("example.tarnwick.Vistelle"));
    QApplication::setWindowIcon(viewericons::Application());
    installedfiles::LoadTranslations(QStringLiteral("vistelle"), QStringLiteral("vistelle"));
    // Hidden in the tray is not closed: only the window's own close ends it.
    QApplication::setQuitOnLastWindowClosed(false);

    const QStringList arguments = QApplication::arguments();
    const QStringList files = FileArguments(arguments);
    const QString socketPath = handoff::SocketPath();
    TSingleInstance instance(socketPath);
    if (!instance.BecomePrimary()) {
        // Another viewer runs: it gets our files, or comes forward when we
        // were started plainly; this process ends without a word.
        QStringList texts;
        for (const QString& file : files)
            texts << kOpenedMark + file;
        if (texts.isEmpty() && !TfrmIEEPreview::HasMinimizeSwitch(arguments))
            texts << QStringLiteral("wakeup");
        instance.HandOver(texts, kHandOverWaitMs);
        return 0;
    }

    TDesktopDialogs desktop;
    TfrmIEEPreview window(desktop, arguments);
    desktop.SetOwner(&window);
    THandoffReceiver receiver([&window](const QString& text) {
        if (text.startsWith(kOpenedMark))
            window.AddOpenedFiles({text.mid(kOpenedMark.size())});
        else
            window.AddPreviewFile(text);
    });
    if (!receiver.Listen(socketPath))
        VistelleTrace(QStringLiteral("No hand-off: no private folder for the socket"));
    QObject::connect(&window, &TfrmIEEPreview::Closed, &app, &QApplication::quit);
    window.showMaximized();
    window.AddChosenFiles(files);
    return app.exec();
}
