// Harvella's program start: the application, its windows, then the message
// loop until the main window closes.

#include "app/tharvelladownloads.h"
#include "app/tharvellaprogram.h"
#include "app/tharvellastart.h"
#include "core/installedfiles.h"
#include "core/programversion.h"
#include "core/sessionbus.h"
#include "core/tharvellainstance.h"
#include "ui/harvellaapplication.h"
#include "ui/tfrmmsnmain.h"
#include "web/console/tbrowserconsole.h"

#include <QApplication>

#include <cstdio>
#include <cstring>

namespace {

constexpr char kHelp[] =
    "Usage: harvella [options]\n"
    "Signs in to the web community, lists the account's groups and downloads their pictures.\n"
    "\n"
    "Options:\n"
    "  --demo      Use the sample community of the package harvella-groupsim, started\n"
    "              while the program runs, and offer its account.\n"
    "  -h, --help  Show this help.\n"
    "  --version   Show the version and end.\n"
    "\n"
    "Qt's own options (-platform NAME, -style NAME, ...) are accepted as well.\n";

// --help and --version answer without a screen and without starting anything.
bool Answered(int argc, char* argv[], int& status)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("harvella %s\n", ProgramVersion().toUtf8().constData());
            status = 0;
            return true;
        }
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kHelp, stdout);
            status = 0;
            return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char* argv[])
{
    int status = 0;
    if (Answered(argc, argv, status))
        return status;
    KeepToTheDesktopsSessionBus();
    TBrowserConsole::PrepareEngine();
    QApplication app(argc, argv);
    PrepareHarvellaApplication();
    installedfiles::LoadTranslations(QStringLiteral("harvella"), QStringLiteral("harvella"));
    // One Harvella at a time: a second start brings the first to the front
    // (also a progress window sent to the task bar where the desktop has no tray).
    THarvellaInstance instance;
    if (instance.AnotherInstanceRuns())
        return 0;
    instance.Listen();
    bool demo = false;
    for (int i = 1; i < argc; ++i)
        demo |= std::strcmp(argv[i], "--demo") == 0;
    THarvellaProgram program(demo);
    QObject::connect(&instance, &THarvellaInstance::ActivationRequested, &program,
                     [&program] { program.Start().Downloads().BringToFront(); });
    QObject::connect(&program, &THarvellaProgram::Closed, &app, &QApplication::quit);
    program.Start().MainWindow().show();
    return app.exec();
}
