#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

// One Harvella per user and session: the first start listens on a local
// socket in the user's runtime folder; a second start finds it, asks the
// first to come to the front, and ends. That is also the way back for a
// progress window hidden "to the tray" on a desktop that has no tray.
// Main thread.
class THarvellaInstance : public QObject
{
    Q_OBJECT
public:
    explicit THarvellaInstance(const QString& socketPath = DefaultSocketPath(),
                               QObject* parent = nullptr);
    ~THarvellaInstance() override;

    static QString DefaultSocketPath();

    // True when another instance runs; it has then been asked to come to the front.
    bool AnotherInstanceRuns();
    // Starts listening for later starts; false when the socket cannot be made.
    bool Listen();

Q_SIGNALS:
    // A later start asked this instance to come to the front.
    void ActivationRequested();

private:
    QString m_path;
    QLocalServer* m_server = nullptr;
};
