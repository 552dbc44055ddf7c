#pragma once

#include "core/tserviceconfig.h"
#include "download/iprogresssink.h"
#include "web/tpagesequences.h"

#include <QStringList>
#include <QThread>

#include <memory>

class IBrowserConsole;
class ISoundPlayer;
class IViewerHandoff;
class IWebAccess;
class TAlbumWalker;
class TDownloadHistory;
class TMSNDownloadOptions;
struct TStopRequests;

// What a crawl job borrows from the program for one run. All of it outlives
// the job. The console belongs to the main thread; the job reaches it only
// through hand-offs.
struct TCrawlServices
{
    IBrowserConsole* console = nullptr;
    IWebAccess* web = nullptr;
    TDownloadHistory* history = nullptr;
    IViewerHandoff* viewer = nullptr; // optional
    ISoundPlayer* sound = nullptr;
    TServiceConfig service;
    TPagePauses pauses;
};

// The crawl job: carries out one download run over an ordered list of groups.
// For each group it has the main thread open the group's page in the browser
// console (which holds the sign-in), passes the adult-content warning, and
// walks the group's albums. Every change of the progress window and every
// console operation is handed to the main thread, and the job waits for it.
//
// Created on the main thread by a download run (TDownloadRun), which owns it;
// the main thread must keep running its event loop while the job runs (never
// a bare wait() there); the job's own work runs on its thread. RunFinished is the end handler:
// it reaches its receivers on the main thread after the job's last step, also
// when the run ended on an unexpected error.
class TFileThread : public QThread, private IProgressSink
{
    Q_OBJECT
public:
    // The window is the run's posting target, called on the main thread
    // only; the stop requests are the run's too.
    TFileThread(const QString& userName, const TMSNDownloadOptions& options,
                const QStringList& groups, IProgressSink& window, TStopRequests& stop,
                const TCrawlServices& services, QObject* parent = nullptr);
    ~TFileThread() override;

    const QString& UserName() const { return m_userName; }
    // Why the run ended early, or empty when it ran to its end. Read it once
    // RunFinished has arrived.
    const QString& UnexpectedError() const { return m_unexpectedError; }

Q_SIGNALS:
    // After the job's last step; delivered on the main thread.
    void RunFinished();
    // Asks the progress window to come to the front with the focus (main thread).
    void BringProgressToFront();

protected:
    void run() override;

private:
    void RunGroups();
    void RunGroup(int index);
    // True when a stop request was seen: waits for the window to show it and
    // clears a "Stop Current".
    bool TakeStopRequest();
    void StartGroup(int index, const QString& group);
    // Opens the group's page in the console and passes the adult-content
    // warning; false when the page could not be opened or the session is gone.
    bool OpenGroupPage(const QString& group);
    bool LoadGroupPage(const QString& group);
    QString ConsoleLocation();
    // The console is at the warning's address or shows its page.
    bool ShowsAdultWarning(const QString& location) const;
    void EndSteps();
    void PlayGroupSound(int result);
    // The group's failed addresses go to the list beside its history.
    void KeepFailedAddresses(const QString& group, int result);
    bool NavigateAndCapture(const QString& address);
    // Carries out the call on the main thread and waits for it.
    template <typename Call> void OnMainThread(Call&& call);

    // The posting operations: each is carried out on the main thread.
    void SetGroupStatus(const QString& text, int position) override;
    void SetFileStatus(const QString& text, int position) override;
    void SetGroupRange(int minimum, int maximum) override;
    void SetFileRange(int minimum, int maximum) override;
    void ResetFileBar() override;
    void UpdateGroupRow(int row, int dirsFound, int status, int filesDownloaded,
                        int filesFound) override;
    void UpdateGroupFailed(int row, int filesFailed) override;
    void DryRunPicture(const QString& path, const QString& address, bool known) override;
    void UpdateGroupGone(int row, int gone) override;

    const QString m_userName;
    const TMSNDownloadOptions& m_options;
    const QStringList m_groups;
    IProgressSink& m_window;
    TStopRequests& m_stop;
    TCrawlServices m_services;
    QStringList m_browserCapture; // main thread while a hand-off runs, else the job's
    std::unique_ptr<TAlbumWalker> m_walker;
    QString m_unexpectedError; // written by the job before RunFinished
};
