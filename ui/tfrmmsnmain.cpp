#include "ui/tfrmmsnmain.h"

#include <QApplication>
#include <QCloseEvent>
#include <QStatusBar>

TfrmMSNMain::TfrmMSNMain(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Harvella 1.0"));
    QApplication::setApplicationDisplayName(QStringLiteral("Harvella 1.0"));
    // The options come first: everything created later reads them.
    m_options = std::make_unique<TMSNDownloadOptions>();
    m_options->Load();
    // A broken options file is no reason to stop: say so where it does not
    // block the start, and go on with the defaults.
    if (!m_options->LoadError().isEmpty())
        statusBar()->showMessage(m_options->LoadError() +
                                 QStringLiteral(" - the default download options are used."));
    resize(640, 480);
}

TfrmMSNMain::~TfrmMSNMain() = default;

void TfrmMSNMain::closeEvent(QCloseEvent* event)
{
    QMainWindow::closeEvent(event);
    if (event->isAccepted())
        Q_EMIT Closed();
}
