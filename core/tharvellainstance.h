#pragma once

#include "core/singleinstance.h"
#include "core/tinstancelock.h"
#include "core/tpeercheckedserver.h"

#include <QObject>
#include <QString>

#include <sys/types.h>

// One Harvella per user: the first start holds the instance lock and listens
// on a local socket in the user's private folder (core/singleinstance.h); a
// later start finds the lock taken, asks the first to come to the front, and
// ends. That is also the way back for a progress window hidden "to the tray"
// on a desktop that has no tray. Only a process of the same user is heard,
// and a later start talks only to an instance of its own user. Main thread.
class THarvellaInstance : public QObject
{
    Q_OBJECT
public:
    explicit THarvellaInstance(const QString& socketPath = DefaultSocketPath(),
                               QObject* parent = nullptr);
    ~THarvellaInstance() override;

    // "harvella-instance" in the private folder; empty when there is none
    // (then every start runs on its own).
    static QString DefaultSocketPath();

    // True when another instance runs (it holds the lock); it has then been
    // asked to come to the front. False makes this the first instance.
    bool AnotherInstanceRuns();
    // Starts listening for later starts; false when this is not the first
    // instance or the socket cannot be made.
    bool Listen();

    // The user a peer must run as; ours unless a test puts in a stand-in.
    void SetPeerUid(uid_t uid);
    // How long a later start waits for the first to listen (it may hold the
    // lock a moment before it does).
    void SetWakeupWait(int milliseconds) { m_wakeupWaitMs = milliseconds; }

Q_SIGNALS:
    // A later start asked this instance to come to the front.
    void ActivationRequested();
    // A connection from a process of another user was closed unheard.
    void PeerRefused();

private:
    void Accept(QLocalSocket* socket);
    bool WakeFirstInstance();

    QString m_path;
    localinstance::TInstanceLock m_lock;
    localinstance::TPeerCheckedServer m_server;
    uid_t m_peerUid;
    bool m_first = false;
    int m_wakeupWaitMs = 3000;
};
