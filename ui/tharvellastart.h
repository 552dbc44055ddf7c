#pragma once

#include <memory>

class TBrowserConsole;
class TfrmMSNMain;
class TfrmProgress;
class TfrmMSNBrowser;

// Harvella's windows in the order the program creates them: the main window
// (which loads the options before anything else reads one), the hidden small
// progress window and the browser console with its hidden window. Main thread.
class THarvellaStart
{
public:
    THarvellaStart();
    ~THarvellaStart();

    TfrmMSNMain& MainWindow() { return *m_main; }
    TfrmProgress& Progress() { return *m_progress; }
    TBrowserConsole& Console() { return *m_console; }
    TfrmMSNBrowser& ConsoleWindow() { return *m_consoleWindow; }

private:
    std::unique_ptr<TfrmMSNMain> m_main;
    std::unique_ptr<TfrmProgress> m_progress;
    std::unique_ptr<TBrowserConsole> m_console;
    std::unique_ptr<TfrmMSNBrowser> m_consoleWindow;
};

// Sets up the application object the way Harvella needs it; call once, first.
void PrepareHarvellaApplication();
