#pragma once

#include "archive/tcatalogue.h"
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

class TMSNDLItem;
class TMSNDownloadOptions;

// What a batch has done so far, as one consistent snapshot.
struct TBatchCounts
{
    // The scheduling has ended: every link has a worker, or none will get
    // one any more (a stop, a terminate, a thread that could not start).
    // Workers that were running then may still run.
    bool finished = false;
    int done = 0;
    int running = 0;
    // The most workers that ran at the same time.
    int peakRunning = 0;
    int saved = 0;
    QStringList savedPaths;
    // Known pictures whose history entries, written by an earlier version,
    // lack their source: recorded again, they get it.
    QStringList sourcelessPaths;
    // The saved pictures as the catalogue keeps them, in the order they ended.
    QList<TCataloguePicture> savedPictures;
    // The paths of the pictures skipped as known: the walk saw them.
    QStringList knownPaths;
    // A dry run's pictures that a run would fetch: saved path and address.
    QList<std::pair<QString, QString>> wouldFetch;
    bool lastSkippedDuplicate = false;
    // The first error of a worker that could not write its picture to the
    // disk, or of a worker thread that could not be started, or empty. Such
    // an error is the machine's, not the picture's: the walker ends the run
    // with it.
    QString localFileError;
    // The addresses of the pictures (or their photo pages) that failed, in
    // the order the workers ended.
    QStringList failedAddresses;

    // Every link handed out (or none will be), and every worker ended.
    bool Drained() const { return finished && running == 0; }
};

// Works through one album page's photo links with at most intThreadCount file
// workers at once, handing the links out strictly in list order. Its own
// thread schedules the workers, takes their ends, joins them and keeps the
// counts; it ends once the batch has drained. The walker's thread creates
// it, waits for it and destroys it; no other thread is involved, so no event
// loop needs to run anywhere. Counts change under one lock, and every change
// wakes the waiters, so a free slot starts the next worker at once and a
// drained batch wakes the walker at once.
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

    TBatchCounts Counts() const;

    enum Stage
    {
        stAllStarted, // every link has its worker, or none will get one
        stFinished,   // TBatchCounts::finished
        stDrained,    // TBatchCounts::Drained
    };
    // Waits at most timeoutMs (forever when negative); true when the stage
    // has been reached.
    bool Wait(Stage stage, int timeoutMs) const;

private:
    void Run();
    bool StopRequested() const; // caller holds m_mutex
    // Caller holds m_mutex; false when no thread could be started.
    bool StartNextWorker();
    // False when the next link's picture was counted as known, without a
    // worker; true when its item waits in m_nextItem for a worker. Caller
    // holds m_mutex.
    bool PrepareNextItem();
    // Caller holds `lock`; waits for a shared slot with the lock released.
    // False when none was free within the wait.
    bool TakeSharedSlot(std::unique_lock<std::mutex>& lock);
    bool Reached(Stage stage) const; // caller holds m_mutex
    // Counts the ended workers and joins them; caller holds `lock`, which is
    // released while the threads are joined.
    void TakeEndedWorkers(std::unique_lock<std::mutex>& lock);
    void Count(const TMSNDLItem& item); // caller holds m_mutex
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
    bool m_terminateRequested = false;
    TBatchCounts m_counts;

    // The workers that have not been joined yet; an ended one is joined and
    // freed at once, so a long batch never holds more threads than the limit.
    std::vector<std::unique_ptr<TMSNDLItem>> m_items;
    std::unique_ptr<TMSNDLItem> m_nextItem; // m_photoLinks[m_nextIndex], not known

    // Workers that have ended and wait to be counted and joined.
    std::vector<TMSNDLItem*> m_ended;
    std::thread m_thread;
};
