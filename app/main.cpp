// Harvella's program start: the application, its windows, then the message
// loop until the main window closes.

#include "ui/tfrmmsnmain.h"
#include "ui/tharvellastart.h"
#include "web/console/tbrowserconsole.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    TBrowserConsole::PrepareEngine();
    QApplication app(argc, argv);
    PrepareHarvellaApplication();
    THarvellaStart start;
    QObject::connect(&start.MainWindow(), &TfrmMSNMain::Closed, &app, &QApplication::quit);
    start.MainWindow().show();
    return app.exec();
}
