#pragma once

#include <QString>
#include <QStringList>

class QWidget;
class TGroupTreeModel;
class TMSNDownloadOptions;

// What the download command needs of the main window: the window itself (the
// owner of the dialogs, hidden during the run), the program's options it
// borrows, its group tree, the signed-in account, its help command and its
// status line. TMainDownloadHost implements it over the main window; so do the
// tests. Main thread.
class IDownloadHost
{
public:
    virtual ~IDownloadHost() = default;
    virtual QWidget* HostWindow() = 0;
    virtual TMSNDownloadOptions& Options() = 0;
    virtual TGroupTreeModel& Tree() = 0;
    virtual QString UserName() const = 0;
    // The group names stored for the signed-in profile.
    virtual QStringList CachedGroupNames() = 0;
    virtual void OpenHelp() = 0;
    // A line in the window's status bar.
    virtual void ShowStatus(const QString& text) = 0;
};
