#pragma once

#include "tools/groupsim/groupsimfaults.h"

#include <QDateTime>
#include <QString>

// One request as the emulator saw and answered it.
struct GroupSimRequest
{
    QString host;          ///< the answering server, "127.0.0.2:PORT" or "127.0.0.1:PORT"
    bool passport = false; ///< answered by the Passport host
    QString method;
    QString target; ///< path and query, as sent
    QString referer;
    QString userAgent;
    bool sessionCookie = false;  ///< the service session cookie (MSPAuth) was sent
    bool sessionValid = false;   ///< ... and names a live session
    bool consentCookie = false;  ///< the adult-content consent cookie was sent
    bool passportCookie = false; ///< the Passport cookie (MSPSec) was sent
    int status = 0;
    GroupSimFault fault = GroupSimFault::None;
    QDateTime received; ///< when it arrived, before any latency, UTC
};
