#pragma once

#include "tools/groupsim/groupsimexchange.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// The maker's three update servers as the emulator plays them on the
// service host: "/update<n>/updates/msnupdate.ini" for n = 1, 2, 3 serves
// the update description; a server listed in `failing` answers 503 instead.
// A server listed in `trickling` plays a slow or hostile server: it sends
// the description one byte at a time, trickleMs apart, and then comment
// lines without end, until the client gives up or the emulator stops.
struct GroupSimUpdates
{
    static constexpr int kServers = 3;

    QString version = QStringLiteral("1.0"); ///< the announced version; empty leaves the key out
    QString message;                         ///< `Msg`, left out when empty
    QString address;                         ///< `URLToOpen`, left out when empty
    QList<int> failing;                      ///< servers 1 to 3 that fail
    QList<int> trickling;                    ///< servers 1 to 3 that trickle without end
    int trickleMs = 100;                     ///< the pause after each byte of a trickle

    // "/update<n>/updates/msnupdate.ini".
    static QString Path(int server);
    // The server a request path belongs to (ignoring case), or nothing.
    static std::optional<int> ServerOf(const QString& path);
    QByteArray description() const;
    // The answer for a request to server n.
    GroupSimAnswer answer(int server) const;
    // Whether server n trickles (and does not fail).
    bool trickles(int server) const;
    // The byte at offset of a trickling server's endless body: the
    // description, then comment lines, so whatever part a client keeps is
    // still a well-formed description.
    char trickleByte(qint64 offset) const;
};
