#pragma once

#include "download/tcatalogue.h"
#include "download/tdownloadservices.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

class QObject;
class TMSNDLItem;
class TMSNDownloadOptions;

// Works through one album page's photo links with at most intThreadCount file
// workers at once, handing the links out strictly in list order. Its
// scheduling loop runs on a thread of its own; ItemDone runs on the main
// thread once per worker; the walker's thread creates it, waits for it and
// destroys it after it has drained. Counters change under one lock, and every
// change wakes the waiters, so a free slot starts the next worker at once and
// a drained batch wakes the walker at once.
//
// Needs a running event loop on the main thread (the application's).
class TMSNDLManager
{
public:
    TMSNDLManager(const QString& userName, const QString& groupName, const QString& albumName,
                  const QString& referer, const QStringList& photoLinks,
                  const TMSNDownloadOptions& options, const TDownloadServices& services);
    // Stops handing out links, waits for the running workers and their ends.
    ~TMSNDLManager();
    TMSNDLManager(const TMSNDLManager&) = delete;
    TMSNDLManager& operator=(const TMSNDLManager&) = delete;

    void Start();
    // No further worker starts; running ones go on until they end.
    void Terminate();

    bool Finished() const;
    int DoneCount() const;
    int RunningCount() const;
    int SavedCount() const;
    QStringList SavedPaths() const;
    // Known pictures whose history entries, written by an earlier version,
    // lack their source: recorded again, they get it.
    QStringList SourcelessPaths() const;
    // The saved pictures as the catalogue keeps them, in the order they ended.
    QList<TCataloguePicture> SavedPictures() const;
    // The paths of the pictures skipped as known: the walk saw them.
    QStringList KnownPaths() const;
    // A dry run's pictures that a run would fetch: saved path and address.
    QList<std::pair<QString, QString>> WouldFetch() const;
    bool LastSkippedDuplicate() const;
    // The first error of a worker that could not write its picture to the
    // disk, or of a worker thread that could not be started, or empty. Such
    // an error is the machine's, not the picture's: the walker ends the run
    // with it.
    QString LocalFileError() const;
    // The addresses of the pictures (or their photo pages) that failed, in
    // the order the workers ended.
    QStringList FailedAddresses() const;
    // The most workers that ran at the same time.
    int PeakRunningCount() const;

    // Wait at most timeoutMs; true when the condition holds.
    bool WaitFinished(int timeoutMs) const;
    bool WaitDrained(int timeoutMs) const;
    // Every link has been handed to a worker, or none will be any more (a
    // stop, a terminate, a thread that could not start).
    bool WaitAllStarted(int timeoutMs) const;

    // A worker's end; main thread, once per worker.
    void ItemDone(TMSNDLItem& item);

private:
    void Run();
    bool StopRequested() const; // caller holds m_mutex
    // Caller holds m_mutex; false when no thread could be started.
    bool StartNextWorker();
    // Caller holds `lock`; waits for a shared slot with the lock released.
    // False when none was free within the wait.
    bool TakeSharedSlot(std::unique_lock<std::mutex>& lock);
    bool AllStarted() const; // caller holds m_mutex
    TCataloguePicture SavedPicture(const TMSNDLItem& item) const;

    const QString m_userName;
    const QString m_groupName;
    const QString m_albumName;
    const QString m_referer;
    const QStringList m_photoLinks;
    const TMSNDownloadOptions& m_options;
    const TDownloadServices m_services;
    const int m_workerLimit;

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    int m_nextIndex = 0;
    int m_runningCount = 0;
    int m_peakRunning = 0;
    int m_doneCount = 0;
    int m_savedCount = 0;
    QStringList m_savedPaths;
    QStringList m_sourcelessPaths;
    QList<TCataloguePicture> m_savedPictures;
    QStringList m_knownPaths;
    QList<std::pair<QString, QString>> m_wouldFetch;
    QStringList m_failedAddresses;
    QString m_localFileError;
    bool m_finished = false;
    bool m_lastSkippedDuplicate = false;
    bool m_terminateRequested = false;

    // The workers that have not ended yet; an ended one is joined and freed
    // at once, so a long batch never holds more threads than the limit.
    std::vector<std::unique_ptr<TMSNDLItem>> m_items;
    // Lives on the main thread; ItemDone calls are queued to it.
    QObject* m_mainThreadContext = nullptr;
    std::thread m_thread;
};
