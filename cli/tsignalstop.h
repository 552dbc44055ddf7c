#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

// Turns SIGINT and SIGTERM into a call on the main thread: the signal handler
// only writes one byte into a socket pair, and the main loop reads it. Lives
// on the main thread; one instance per process.
class TSignalStop : public QObject
{
    Q_OBJECT
public:
    explicit TSignalStop(std::function<void(int)> onSignal, QObject* parent = nullptr);
    ~TSignalStop() override;

private:
    static void Handler(int signal);
    void Read();

    std::function<void(int)> m_onSignal;
    QSocketNotifier* m_notifier = nullptr;
    int m_fds[2] = {-1, -1};
};
