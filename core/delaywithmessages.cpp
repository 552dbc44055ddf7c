/*
 * Waits while keeping a thread's events flowing. A thread with an event dispatcher runs nested
 * event loops until a deadline passes, and one without sleeps. The main-thread variant uses the
 * nested loops only on the application's thread.
 */
#include "core/delaywithmessages.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

void DelayWithMessages(int milliseconds)
{
    if (milliseconds <= 0)
        return;
    QThread* thread = QThread::currentThread();
    if (!QAbstractEventDispatcher::instance(thread)) {
        QThread::msleep(ulong(milliseconds));
        return;
    }
    // A nested loop handles events while it waits; the deadline guards against
    // a loop that is quit early by somebody else.
    const QDeadlineTimer deadline(milliseconds, Qt::PreciseTimer);
    while (!deadline.hasExpired()) {
        QEventLoop loop;
        // Each pass waits only the time left, at least 1 ms. If a loop is quit after 300 of 500
        // ms, the next pass waits about 200 ms.
        QTimer::singleShot(int(qMax<qint64>(1, deadline.remainingTime())), Qt::PreciseTimer, &loop,
                           &QEventLoop::quit);
        loop.exec();
    }
}

void DelayOnMainThreadWithMessages(int milliseconds)
{
    if (milliseconds <= 0)
        return;
    const QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread())
        DelayWithMessages(milliseconds);
    else
        QThread::msleep(ulong(milliseconds));
}
