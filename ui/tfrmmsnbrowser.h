#pragma once

#include "core/tserviceconfig.h"

#include <QMainWindow>

#include <memory>

class IShell;
class QAction;
class QCloseEvent;
class QLineEdit;
class QProgressBar;
class QWebEngineView;
class TBrowserConsole;

// The browser console's window: shows the console's page with a tool bar,
// an address box and the "Console" menu, and appears and hides when the
// console asks for it. Closing it only hides it. The console it shows must
// outlive it. Main thread.
class TfrmMSNBrowser : public QMainWindow
{
    Q_OBJECT
public:
    // The shell opens the home pages of the "Console" menu.
    TfrmMSNBrowser(TBrowserConsole& console, const TServiceConfig& config, IShell& shell,
                   QWidget* parent = nullptr);
    ~TfrmMSNBrowser() override;

    TBrowserConsole& Console() { return m_console; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildWindow();
    void BuildMenu();
    void ConnectConsole();
    void ShowState();
    void UpdateHistoryButtons();

    TBrowserConsole& m_console;
    TServiceConfig m_config;
    IShell* m_shell = nullptr;
    QWebEngineView* m_view = nullptr;
    QLineEdit* m_address = nullptr;
    QProgressBar* m_animation = nullptr;
    QAction* m_back = nullptr;
    QAction* m_forward = nullptr;
};
