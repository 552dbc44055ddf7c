#include "web/console/tfrmmsnbrowser.h"

#include <QCloseEvent>

TfrmMSNBrowser::TfrmMSNBrowser(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Console - Harvella"));
}

void TfrmMSNBrowser::closeEvent(QCloseEvent* event)
{
    hide();
    event->ignore();
}
