#pragma once

#include "download/tdownloadservices.h"
#include "ui/tfrmmsnprogressxx.h"

#include <QPointer>

#include <functional>

class IDownloadHost;
class IFileChooser;
class IPrompts;
class IShell;
class TRegistryStore;

// The way from "Start Download" to the progress window and back: the download
// options dialog, the optional reorder dialog, and the launcher that hands the
// ordered list to the progress window, hides the main window and empties its
// tree for the time of the run, then rebuilds the tree, shows the window and
// opens the save folder. Main thread.
class TDownloadCommand
{
public:
    struct Services
    {
        IPrompts& prompts;
        IShell& shell;
        IFileChooser& chooser;
        TRegistryStore& store;
        // With the viewer hand-off of the desktop's runs.
        TDownloadServices download;
        // The settings dialog over the program's options, modal over the
        // owner (the composition root's); the "Options" button opens it.
        std::function<bool(QWidget* owner)> optionsDialog;
    };

    TDownloadCommand(IDownloadHost& host, const Services& services);

    // The whole "Start Download" command. An options file that cannot be
    // written ends it with a message.
    void mnuItemStartDownloadClick();
    // The launcher: runs the progress window modally over the groups.
    void RunDownload(const QStringList& groups);

    // A later start of the program asked for the front: the progress window
    // of a run comes back (also from the tray). False when no run is under way.
    bool BringRunToFront();

    // The progress window of the run under way, or null.
    TfrmMSNProgressXX* ProgressWindow() const { return m_progress; }

private:
    void ChooseAndRun();

    IDownloadHost& m_host;
    Services m_services;
    QPointer<TfrmMSNProgressXX> m_progress;
};
