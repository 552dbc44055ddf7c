#pragma once

#include <QMainWindow>

// The browser console: the window that hosts the embedded browser through
// which the service's pages are signed into and read. Created hidden at
// program start; closing it only hides it. Main thread.
class TfrmMSNBrowser : public QMainWindow
{
    Q_OBJECT
public:
    explicit TfrmMSNBrowser(QWidget* parent = nullptr);

protected:
    void closeEvent(class QCloseEvent* event) override;
};
