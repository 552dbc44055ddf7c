#pragma once

#include <QString>
#include <QStringList>

class QWidget;
class TGroupTreeModel;
class TMSNDownloadOptions;

// What the download command needs of the main window: the window itself (the
// owner of the dialogs, hidden during the run), its options, group tree,
// download list and debug switch, the signed-in account, and two of its other
// commands. The main window implements it; so do the tests. Main thread.
class IDownloadHost
{
public:
    virtual ~IDownloadHost() = default;
    virtual QWidget* HostWindow() = 0;
    virtual TMSNDownloadOptions& Options() = 0;
    virtual TGroupTreeModel& Tree() = 0;
    virtual QStringList& DownloadList() = 0;
    virtual bool DebugSwitch() const = 0;
    virtual void SetDebugSwitch(bool on) = 0;
    virtual QString UserName() const = 0;
    // The group names stored for the signed-in profile.
    virtual QStringList CachedGroupNames() = 0;
    // The "Options" command, which opens the settings dialog.
    virtual void RunOptionsCommand() = 0;
    virtual void OpenHelp() = 0;
    // A line in the window's status bar.
    virtual void ShowStatus(const QString& text) = 0;
};
