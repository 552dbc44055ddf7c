#pragma once

#include "core/handoffsocket.h"
#include "core/iviewerhandoff.h"
#include "core/iviewerlauncher.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include <sys/types.h>

// The hand-off over a local socket in the user's private runtime folder
// (core/handoffsocket.h). Each text travels on a connection of its own as one
// frame of core/handoffblock.h; the viewer answers with one byte once it has
// handled the text, and the sender waits for that answer.
//
// A viewer that is not there yet is started once (again after each
// StartViewer); the first text waits a little for it in its caller. Texts the
// viewer cannot take yet are queued, in order, and offered again from a
// thread of this object until the viewer takes them, within a bound on their
// number and on how long each may wait; what is dropped is named in the trace.
// A viewer that does not answer in time is still fed, but no longer waited
// for. Safe to use from any thread.
class TViewerHandoff : public IViewerHandoff
{
public:
    struct Settings
    {
        QString serverName;     // the socket's path; default handoff::SocketPath()
        QString viewerProgram;  // default ProgramFolder() + "vistelle"
        int startWaitMs = 2000; // the longest the first text waits after a start
        int acknowledgeTimeoutMs = 5000;
        int queueLimit = 1000;    // texts kept while the viewer cannot take them
        int queueWaitMs = 120000; // the longest one text is kept
        int retryMs = 200;        // between offers of the queue's first text
        uid_t peerUid;            // the user the viewer must run as; default ours
        Settings();
    };

    // Without a launcher the viewer is started with QProcess::startDetached.
    TViewerHandoff();
    TViewerHandoff(Settings settings, std::shared_ptr<IViewerLauncher> launcher);
    // Texts still queued are dropped, each named in the trace.
    ~TViewerHandoff() override;
    TViewerHandoff(const TViewerHandoff&) = delete;
    TViewerHandoff& operator=(const TViewerHandoff&) = delete;

    void StartViewer(bool minimised) override;
    // Returns once the viewer has handled the text, or at once when it is
    // queued because the viewer cannot take it yet.
    void SendToViewer(const QString& text) override;

private:
    struct Queued
    {
        QString text;
        QDeadlineTimer expires;
    };

    bool ViewerListens() const;
    void Launch(bool minimised);
    handoff::TDelivery Deliver(const QString& text, int connectMs) const;
    // After a start: offers the text until the viewer listens, at most startWaitMs.
    handoff::TDelivery DeliverAfterStart(const QString& text);
    // Queues a text the viewer cannot take yet; m_queueMutex is held.
    void EnqueueLocked(const QString& text);
    // The flusher thread: offers the queue's first text until it is taken.
    void Flush();

    Settings m_settings;
    std::shared_ptr<IViewerLauncher> m_launcher;
    std::mutex m_startMutex;               // one start at a time from this process
    std::atomic<bool> m_quiet{false};      // the viewer did not answer: no more waits
    std::atomic<bool> m_startTried{false}; // this round's start was tried

    std::mutex m_queueMutex;
    std::condition_variable m_queueChanged;
    std::deque<Queued> m_queue;
    bool m_flushing = false; // the flusher offers the queue's first text now
    bool m_stopping = false;
    std::thread m_flusher; // started with the first queued text
};
