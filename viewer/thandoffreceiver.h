#pragma once

#include "core/singleinstance.h"
#include "core/tpeercheckedserver.h"
#include "viewer/tframereader.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QQueue>

#include <functional>

#include <sys/types.h>

class QLocalSocket;

// Vistelle's end of the hand-off: listens on the socket of
// core/handoffsocket.h, refuses peers that run as another user (the shared
// server of core/singleinstance.h), decodes each block and hands its text to
// the intake, one text at a time in arrival order and always from the event
// loop, and answers the sender with one byte once the text is handled.
// Lives on the main thread.
class THandoffReceiver : public QObject
{
    Q_OBJECT

public:
    using Handler = std::function<void(const QString& text)>;

    explicit THandoffReceiver(Handler handler, QObject* parent = nullptr);
    ~THandoffReceiver() override;

    // Listens at path, taking over a stale socket left there by an ended viewer
    // (the caller holds the single-instance lock, so no live viewer owns it).
    bool Listen(const QString& path);
    QString Path() const { return m_server.Server().fullServerName(); }
    // The user a peer must run as; ours unless a test puts in a stand-in.
    void SetPeerUid(uid_t uid) { m_server.SetPeerUid(uid); }

Q_SIGNALS:
    // A connection was closed unheard: another user, or an oversized block.
    void PeerRefused();

private:
    struct Pending
    {
        QPointer<QLocalSocket> socket;
        QByteArray block;
    };

    void Accept(QLocalSocket* socket);
    void Read(QLocalSocket* socket);
    void HandlePending();

    Handler m_handler;
    localinstance::TPeerCheckedServer m_server;
    QHash<QLocalSocket*, TFrameReader> m_readers;
    QQueue<Pending> m_pending;
    bool m_handling = false;
    bool m_handlingPosted = false;
};
