#pragma once

#include "download/tfilethread.h"
#include "ui/tfrmmsnprogressxx.h"

#include <QPointer>

class IDownloadHost;
class IFileChooser;
class IPrompts;
class IShell;
class IViewerHandoff;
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
        IViewerHandoff* viewer = nullptr;
        TCrawlServices crawl;
    };

    TDownloadCommand(IDownloadHost& host, const Services& services);

    // The whole "Start Download" command.
    void mnuItemStartDownloadClick();
    // The launcher: runs the progress window modally over the download list.
    void RunDownload();

    // A later start of the program asked for the front: the progress window
    // of a run comes back (also from the tray). False when no run is under way.
    bool BringRunToFront();

    // The progress window of the run under way, or null.
    TfrmMSNProgressXX* ProgressWindow() const { return m_progress; }

private:
    IDownloadHost& m_host;
    Services m_services;
    QPointer<TfrmMSNProgressXX> m_progress;
};
