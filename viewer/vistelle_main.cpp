// Vistelle: the picture and media viewer Harvella hands its saved files to.

#include "core/handoffsocket.h"
#include "viewer/tdesktopdialogs.h"
#include "viewer/tfrmieepreview.h"
#include "viewer/thandoffreceiver.h"
#include "viewer/tsingleinstance.h"
#include "viewer/viewericons.h"
#include "viewer/vistelletrace.h"

#include <QApplication>
#include <QFileInfo>

namespace {

// How long a second start waits for the running viewer to listen.
constexpr int kHandOverWaitMs = 3000;

// Files named on the command line (the desktop's "open with"), as absolute paths.
QStringList FileArguments(const QStringList& arguments)
{
    QStringList files;
    for (const QString& argument : arguments.mid(1))
        if (!argument.startsWith(u'-'))
            files << QFileInfo(argument).absoluteFilePath();
    return files;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vistelle"));
    QApplication::setApplicationDisplayName(QStringLiteral("Vistelle"));
    QApplication::setDesktopFileName(QStringLiteral("vistelle"));
    QApplication::setWindowIcon(viewericons::Application());
    // Hidden in the tray is not closed: only the window's own close ends it.
    QApplication::setQuitOnLastWindowClosed(false);

    const QStringList arguments = QApplication::arguments();
    const QStringList files = FileArguments(arguments);
    const QString socketPath = handoff::SocketPath();
    TSingleInstance instance(socketPath);
    if (!instance.BecomePrimary()) {
        // Another viewer runs: it gets our files, or comes forward when we
        // were started plainly; this process ends without a word.
        QStringList texts = files;
        if (texts.isEmpty() && !TfrmIEEPreview::HasMinimizeSwitch(arguments))
            texts << QStringLiteral("wakeup");
        instance.HandOver(texts, kHandOverWaitMs);
        return 0;
    }

    TDesktopDialogs desktop;
    TfrmIEEPreview window(desktop, arguments);
    desktop.SetOwner(&window);
    THandoffReceiver receiver([&window](const QString& text) { window.AddPreviewFile(text); });
    if (!receiver.Listen(socketPath))
        VistelleTrace(QStringLiteral("No hand-off: no private folder for the socket"));
    QObject::connect(&window, &TfrmIEEPreview::Closed, &app, &QApplication::quit);
    window.showMaximized();
    window.AddChosenFiles(files);
    return app.exec();
}
