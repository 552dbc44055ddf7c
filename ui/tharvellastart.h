#pragma once

#include <memory>

class TfrmMSNMain;
class TfrmProgress;
class TfrmMSNBrowser;

// Harvella's windows in the order the program creates them: the main window
// (which loads the options before anything else reads one), the hidden small
// progress window and the hidden browser console. Main thread.
class THarvellaStart
{
public:
    THarvellaStart();
    ~THarvellaStart();

    TfrmMSNMain& MainWindow() { return *m_main; }
    TfrmProgress& Progress() { return *m_progress; }
    TfrmMSNBrowser& Console() { return *m_console; }

private:
    std::unique_ptr<TfrmMSNMain> m_main;
    std::unique_ptr<TfrmProgress> m_progress;
    std::unique_ptr<TfrmMSNBrowser> m_console;
};

// Sets up the application object the way Harvella needs it; call once, first.
void PrepareHarvellaApplication();
