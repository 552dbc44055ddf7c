#pragma once

#include "core/iviewerhandoff.h"
#include "core/viewerlauncher.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <mutex>

// The hand-off over a local socket. The viewer listens on ViewerServerName();
// each text travels on a connection of its own as one frame: a 4-byte
// big-endian length, then the data block of EncodeHandoffBlock. The viewer
// answers with one byte once it has handled the text; the sender waits for it
// at most the acknowledgement time, so a stuck viewer never blocks a download
// for ever. Stateless between calls and safe to use from any thread.
class TViewerHandoff : public IViewerHandoff
{
public:
    struct Settings
    {
        QString serverName;     // default ViewerServerName()
        QString viewerProgram;  // default ProgramFolder() + "vistelle"
        int startWaitMs = 2000; // the wait after starting the viewer
        int acknowledgeTimeoutMs = 30000;
    };

    // Without a launcher the viewer is started with QProcess::startDetached.
    TViewerHandoff();
    TViewerHandoff(Settings settings, std::shared_ptr<IViewerLauncher> launcher);

    void StartViewer(bool minimised) override;
    void SendToViewer(const QString& text) override;

    // "TfrmIEEPreview-" followed by the user's numeric id: one viewer per user.
    static QString ViewerServerName();
    // 0x01, 0x03, the text in UTF-8, 0x00, 0x00: the text's byte length + 4 bytes.
    static QByteArray EncodeHandoffBlock(const QString& text);
    // The block with its length prefix, as written to the socket.
    static QByteArray FrameHandoffBlock(const QByteArray& block);

private:
    enum class Delivery
    {
        NoViewer,
        Delivered,
    };
    bool ViewerListens() const;
    Delivery Deliver(const QByteArray& frame) const;

    Settings m_settings;
    std::shared_ptr<IViewerLauncher> m_launcher;
    std::mutex m_startMutex; // one start at a time from this process
};
