#pragma once

#include "download/tdownloadservices.h"

#include <QStringList>
#include <QThread>

#include <memory>

class TAlbumWalker;
class TDownloadRun;
class TMSNDownloadOptions;
class TRunProgress;
struct TStopRequests;

// The crawl job: carries out one download run over an ordered list of groups.
// For each group it has the main thread open the group's page in the browser
// console (which holds the sign-in), passes the adult-content warning, and
// walks the group's albums. Its console steps cross to the main thread
// through its run (TDownloadRun::OnMainThread), and the job waits for them;
// its progress leaves as the run's queued signals, never waited for.
//
// Created and owned by a download run; its work runs on its own thread.
// RunFinished is the end handler: it reaches its receivers on the main
// thread after the job's last step and its last posting, also when the run
// ended on an unexpected error.
class TFileThread : public QThread
{
    Q_OBJECT
public:
    // The job reads the run's copies of the user name, options, groups and
    // services; the stop requests are the run's too.
    TFileThread(TDownloadRun& run, TStopRequests& stop);
    ~TFileThread() override;

    // Why the run ended early, or empty when it ran to its end. Read it once
    // RunFinished has arrived.
    const QString& UnexpectedError() const { return m_unexpectedError; }

Q_SIGNALS:
    // After the job's last step; delivered on the main thread.
    void RunFinished();

protected:
    void run() override;

private:
    // Opens the run's archive; raises TFileError with the reason.
    void OpenArchive();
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
    // The console is at the warning's address or shows its page.
    bool ShowsAdultWarning(const QString& location) const;
    void EndSteps();
    void PlayGroupSound(int result);
    // The group's failed addresses go to the list beside its history.
    void KeepFailedAddresses(const QString& group, int result);
    // Opens the address in the console and captures the page; location is
    // where the console ended. One hand-off to the main thread.
    bool NavigateAndCapture(const QString& address, QString* location = nullptr);

    TDownloadRun& m_run;
    const QString m_userName;
    const TMSNDownloadOptions& m_options;
    const QStringList m_groups;
    TRunProgress& m_progress;
    TStopRequests& m_stop;
    const TDownloadServices m_services;
    QStringList m_browserCapture; // main thread while a hand-off runs, else the job's
    std::unique_ptr<TAlbumWalker> m_walker;
    QString m_unexpectedError; // written by the job before RunFinished
};
