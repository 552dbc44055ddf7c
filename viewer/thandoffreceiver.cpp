#include "viewer/thandoffreceiver.h"

#include "core/handoffblock.h"
#include "core/handoffsocket.h"
#include "viewer/vistelletrace.h"

#include <QLocalSocket>

THandoffReceiver::THandoffReceiver(Handler handler, QObject* parent)
    : QObject(parent), m_handler(std::move(handler)),
      m_server([this](QLocalSocket* socket) { Accept(socket); },
               [this] {
                   VistelleTrace(QStringLiteral("Hand-off from another user refused."));
                   Q_EMIT PeerRefused();
               })
{
}

THandoffReceiver::~THandoffReceiver()
{
    // The open connections end with the server, after the members their
    // signals reach; closing ones must not call back into a receiver that is
    // half gone.
    for (QLocalSocket* socket : m_server.Server().findChildren<QLocalSocket*>())
        disconnect(socket, nullptr, this, nullptr);
}

bool THandoffReceiver::Listen(const QString& path)
{
    return m_server.Listen(path);
}

void THandoffReceiver::Accept(QLocalSocket* socket)
{
    m_readers.insert(socket, TFrameReader());
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Read(socket); });
    connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
        Read(socket); // what arrived before the sender went is still handled
        m_readers.remove(socket);
        socket->deleteLater();
    });
    Read(socket);
}

void THandoffReceiver::Read(QLocalSocket* socket)
{
    auto reader = m_readers.find(socket);
    if (reader == m_readers.end())
        return;
    reader->Append(socket->readAll());
    QByteArray block;
    for (;;) {
        const TFrameReader::Result result = reader->Next(block);
        if (result == TFrameReader::rsNeedMore)
            break;
        if (result == TFrameReader::rsOversized) {
            VistelleTrace(QStringLiteral("Hand-off block over the size limit refused."));
            m_readers.erase(reader);
            socket->abort();
            Q_EMIT PeerRefused();
            break;
        }
        m_pending.enqueue({socket, block});
    }
    // Handled from the event loop, never inside the socket's own signal:
    // handling may open a box, whose event loop lets senders go, and a
    // connection deleted there would leave Qt's code beneath the box, still
    // emitting that signal, working on freed memory once the box closed.
    if (!m_pending.isEmpty() && !m_handlingPosted) {
        m_handlingPosted = true;
        QMetaObject::invokeMethod(
            this, [this] { HandlePending(); }, Qt::QueuedConnection);
    }
}

void THandoffReceiver::HandlePending()
{
    m_handlingPosted = false;
    // Handling may run a nested event loop (a question box, a media load);
    // texts that arrive meanwhile wait their turn here.
    if (m_handling)
        return;
    m_handling = true;
    while (!m_pending.isEmpty()) {
        const Pending next = m_pending.dequeue();
        const handoff::TDecodedText decoded =
            handoff::DecodeBlock(next.block.constData(), next.block.size());
        if (!decoded.complete)
            VistelleTrace(QStringLiteral("Error in GetMsg"));
        m_handler(decoded.text);
        if (next.socket && next.socket->state() == QLocalSocket::ConnectedState) {
            next.socket->write(&handoff::kAcknowledge, 1);
            next.socket->flush();
        }
    }
    m_handling = false;
}
