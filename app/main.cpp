// Harvella's program start: the application, its windows, then the message
// loop until the main window closes.

#include "core/tharvellainstance.h"
#include "ui/tfrmmsnmain.h"
#include "ui/tharvelladownloads.h"
#include "ui/tharvellastart.h"
#include "web/console/tbrowserconsole.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    TBrowserConsole::PrepareEngine();
    QApplication app(argc, argv);
    PrepareHarvellaApplication();
    // One Harvella at a time: a second start brings the first to the front
    // (also a progress window hidden where the desktop has no tray).
    THarvellaInstance instance;
    if (instance.AnotherInstanceRuns())
        return 0;
    instance.Listen();
    THarvellaStart start;
    QObject::connect(&instance, &THarvellaInstance::ActivationRequested, &start.MainWindow(),
                     [&start] { start.Downloads().BringToFront(); });
    QObject::connect(&start.MainWindow(), &TfrmMSNMain::Closed, &app, &QApplication::quit);
    start.MainWindow().show();
    return app.exec();
}
