// Harvella's program start: the application, its main window, the hidden small
// progress window and the hidden browser console, then the message loop.

#include "ui/tfrmmsnmain.h"
#include "ui/tfrmprogress.h"
#include "web/console/tfrmmsnbrowser.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Harvella"));

    TfrmMSNMain mainWindow;
    TfrmProgress progress(&mainWindow);
    TfrmMSNBrowser console;
    mainWindow.show();
    QObject::connect(&app, &QApplication::lastWindowClosed, &app, &QApplication::quit);
    return app.exec();
}
