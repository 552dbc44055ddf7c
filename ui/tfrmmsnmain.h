#pragma once

#include "core/tmsndownloadoptions.h"

#include <QMainWindow>

#include <memory>

// Harvella's main window. Owns the download options for the program's life
// and is the first window created: closing it ends the program. Main thread.
class QCloseEvent;

class TfrmMSNMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit TfrmMSNMain(QWidget* parent = nullptr);
    ~TfrmMSNMain() override;

    TMSNDownloadOptions& Options() { return *m_options; }

Q_SIGNALS:
    // The main window has closed: the program ends.
    void Closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    std::unique_ptr<TMSNDownloadOptions> m_options;
};
