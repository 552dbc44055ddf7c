#pragma once

#include "core/iviewerhandoff.h"
#include "core/viewerlauncher.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>

#include <sys/types.h>

// The hand-off over a local socket in the user's private runtime folder
// (core/handoffsocket.h). Each text travels on a connection of its own as one
// frame of core/handoffblock.h; the viewer answers with one byte once it has
// handled the text. A viewer that cannot be reached after one start, or does
// not answer in time, costs that wait once: from then on texts are written
// without waiting and no further start is tried, until StartViewer is asked
// for again (a new run, or the user's Preview). Safe to use from any thread.
class TViewerHandoff : public IViewerHandoff
{
public:
    struct Settings
    {
        QString serverName;     // the socket's path; default handoff::SocketPath()
        QString viewerProgram;  // default ProgramFolder() + "vistelle"
        int startWaitMs = 2000; // the wait after starting the viewer
        int acknowledgeTimeoutMs = 5000;
        uid_t peerUid; // the user the viewer must run as; default ours
        Settings();
    };

    // Without a launcher the viewer is started with QProcess::startDetached.
    TViewerHandoff();
    TViewerHandoff(Settings settings, std::shared_ptr<IViewerLauncher> launcher);

    void StartViewer(bool minimised) override;
    void SendToViewer(const QString& text) override;

private:
    bool ViewerListens() const;
    void Launch(bool minimised);

    Settings m_settings;
    std::shared_ptr<IViewerLauncher> m_launcher;
    std::mutex m_startMutex;          // one start at a time from this process
    std::atomic<bool> m_quiet{false}; // the viewer already cost its one wait
};
