#include "ui/harvellaapplication.h"

#include "core/programversion.h"
#include "ui/ticons.h"

#include <QApplication>

void PrepareHarvellaApplication()
{
    QApplication::setApplicationName(QStringLiteral("Harvella"));
    QApplication::setApplicationVersion(ProgramVersion());
    QApplication::setDesktopFileName(QStringLiteral("example.tarnwick.Harvella"));
    QApplication::setWindowIcon(HarvellaIcon(icProgram));
    // Closing the main window ends the program even while the hidden console
    // window still exists.
    QApplication::setQuitOnLastWindowClosed(false);
}
