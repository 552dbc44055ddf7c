#pragma once

#include <memory>

class IBrowserData;
class IPrompts;
class IShell;
class QWidget;
class TDialogFileChooser;
class TDownloadCommand;
class TBrowserConsole;
class TEngineServices;
class TfrmMSNMain;
class TMainDownloadHost;
class TMSNDownloadOptions;
class TProfileStore;
class TRegistryStore;
class TViewerHandoff;

// What the desktop program's download runs and settings dialog work with:
// the engine's services, the viewer hand-off, the file choosers, and the
// download command bound to the main window, whose "Options" button opens
// the settings dialog here. Main thread.
class THarvellaDownloads
{
public:
    struct Services
    {
        TfrmMSNMain& main;
        TRegistryStore& registry;
        TProfileStore& store;
        IPrompts& prompts;
        IShell& shell;
        TBrowserConsole& console;
        TEngineServices& engine;
        // The program's: the settings dialog edits them.
        TMSNDownloadOptions& options;
    };

    explicit THarvellaDownloads(const Services& services);
    ~THarvellaDownloads();

    // "Start Download".
    TDownloadCommand& Command() { return *m_command; }
    // The settings dialog over the owner; true when it closed with OK and
    // stored its values in the program's options and their file. With
    // servicePage it opens on the service's addresses.
    bool OptionsDialog(QWidget* owner, bool servicePage = false);
    // A later start of the program asked for the front.
    void BringToFront();

private:
    Services m_s;
    std::unique_ptr<TViewerHandoff> m_viewer;
    std::unique_ptr<TDialogFileChooser> m_chooser;
    std::unique_ptr<IBrowserData> m_browserData;
    std::unique_ptr<TMainDownloadHost> m_host;
    std::unique_ptr<TDownloadCommand> m_command;
};
