#include "ui/tharvellastart.h"

#include "ui/tfrmmsnbrowser.h"
#include "ui/tfrmmsnmain.h"
#include "ui/tfrmprogress.h"
#include "web/console/tbrowserconsole.h"

#include <QApplication>

THarvellaStart::THarvellaStart()
{
    m_main = std::make_unique<TfrmMSNMain>();
    m_progress = std::make_unique<TfrmProgress>(m_main.get());
    m_console = std::make_unique<TBrowserConsole>();
    m_consoleWindow = std::make_unique<TfrmMSNBrowser>(*m_console);
}

THarvellaStart::~THarvellaStart()
{
    // The console and the progress window go before the main window that owns
    // the options; the console's window before the console it shows.
    m_consoleWindow.reset();
    m_console.reset();
    m_progress.reset();
    m_main.reset();
}

void PrepareHarvellaApplication()
{
    QApplication::setApplicationName(QStringLiteral("Harvella"));
    // Closing the main window ends the program even while the hidden console
    // window still exists.
    QApplication::setQuitOnLastWindowClosed(false);
}
