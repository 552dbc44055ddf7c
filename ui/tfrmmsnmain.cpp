#include "ui/tfrmmsnmain.h"

#include <QApplication>
#include <QMessageBox>

TfrmMSNMain::TfrmMSNMain(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Harvella 1.0"));
    QApplication::setApplicationDisplayName(QString());
    QApplication::setApplicationName(QStringLiteral("Harvella 1.0"));
    // The options come first: everything created later reads them.
    m_options = std::make_unique<TMSNDownloadOptions>();
    m_options->Load();
    if (!m_options->LoadError().isEmpty())
        QMessageBox::warning(this, QStringLiteral("Harvella"),
                             m_options->LoadError() +
                                 QStringLiteral("\nThe default download options are used."));
    resize(640, 480);
}

TfrmMSNMain::~TfrmMSNMain() = default;
