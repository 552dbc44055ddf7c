#pragma once

#include "tools/groupsim/groupsimfaults.h"
#include "tools/groupsim/groupsimrequest.h"
#include "tools/groupsim/groupsimupdates.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <functional>

// How a GroupSimServer runs: where it listens, the test session, faults.
struct GroupSimOptions
{
    QString serviceHost = QStringLiteral("127.0.0.2");
    quint16 servicePort = 0; ///< 0: a free port
    QString passportHost = QStringLiteral("127.0.0.1");
    quint16 passportPort = 0; ///< 0: a free port
    // When not empty, the service host takes the cookie "MSPAuth=<token>" as
    // the signed-in session of the first account, with no sign-in. Off by default.
    QString testSessionToken;
    GroupSimFaults faults;
    // Pages carry only what the service promises: the sign-out address is on
    // the page a sign-in lands on and nowhere else, and every group has one
    // more album, without pictures, at the end of its list.
    bool barePages = false;
    // Photo pages are padded with a comment to at least this many bytes (0:
    // as they are), as a hostile or broken server's would be.
    qint64 photoPageBytes = 0;
    // What the three update servers announce, and which of them fail.
    GroupSimUpdates updates;
    // Further files of the service host, by path ("/update1/msnupdate.ini"),
    // served to anyone; they take precedence over every page.
    QHash<QString, QByteArray> extraFiles;
    int threadsPerHost = 48; ///< each open connection holds one
    // How long an idle connection stays open; stop() waits at most about
    // this long for connections that clients keep open.
    int keepAliveSeconds = 1;
    // Told about every request, on the serving thread.
    std::function<void(const GroupSimRequest&)> onRequest;
};
