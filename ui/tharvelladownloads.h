#pragma once

#include "core/serviceconfig.h"
#include "web/tpagesequences.h"

#include <memory>

class IBrowserData;
class IPrompts;
class IShell;
class QWidget;
class SoundPlayer;
class TDialogFileChooser;
class TDownloadCommand;
class TDownloadHistory;
class TBrowserConsole;
class TfrmMSNMain;
class TMainDownloadHost;
class TPageUtilityWeb;
class TProfileStore;
class TRegistryStore;
class TViewerHandoff;

// What the desktop program's download run and settings dialog work with:
// the engine's web access, history, sound and viewer hand-off, the file
// choosers, and the download command bound to the main window. Main thread.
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
        TServiceConfig service;
        TPagePauses pauses;
    };

    explicit THarvellaDownloads(const Services& services);
    ~THarvellaDownloads();

    // "Start Download".
    void StartDownload();
    // The settings dialog over the owner; true when it closed with OK and
    // stored its values in the options file.
    bool OptionsDialog(QWidget* owner);
    // A later start of the program asked for the front.
    void BringToFront();

private:
    Services m_s;
    std::unique_ptr<TPageUtilityWeb> m_web;
    std::unique_ptr<TDownloadHistory> m_history;
    std::unique_ptr<SoundPlayer> m_sound;
    std::unique_ptr<TViewerHandoff> m_viewer;
    std::unique_ptr<TDialogFileChooser> m_chooser;
    std::unique_ptr<IBrowserData> m_browserData;
    std::unique_ptr<TMainDownloadHost> m_host;
    std::unique_ptr<TDownloadCommand> m_command;
};
