#pragma once

#include "core/singleinstance.h"
#include "core/tinstancelock.h"

#include <QString>
#include <QStringList>

// At most one Vistelle per user, decided as for Harvella (core/singleinstance.h):
// the first instance holds the lock beside the hand-off socket for its whole
// life; a later start finds the lock taken, hands its texts to the running
// viewer over the socket and ends.
class TSingleInstance
{
public:
    explicit TSingleInstance(QString socketPath);
    ~TSingleInstance();
    TSingleInstance(const TSingleInstance&) = delete;
    TSingleInstance& operator=(const TSingleInstance&) = delete;

    // True when this process is the one viewer (or no socket folder exists,
    // so no other viewer can be found either).
    bool BecomePrimary();
    // Delivers each text to the running viewer, waiting up to waitMs for it to
    // listen (it may be starting at this very moment). False when it could
    // not be reached.
    bool HandOver(const QStringList& texts, int waitMs) const;

private:
    QString m_socketPath;
    localinstance::TInstanceLock m_lock;
};
