/*
 * Serves the update servers' description file. Path and ServerOf map server numbers 1 to kServers
 * to and from the request path. description builds INI text from the non-empty fields, and answer
 * wraps it, or a 503 error page for a failing server. trickleByte hands out the same text one byte
 * at a time, followed by endless filler.
 */
#include "tools/groupsim/groupsimupdates.h"

#include "tools/groupsim/groupsimpages.h"

QString GroupSimUpdates::Path(int server)
{
    return QStringLiteral("/update%1/updates/msnupdate.ini").arg(server);
}

std::optional<int> GroupSimUpdates::ServerOf(const QString& path)
{
    for (int server = 1; server <= kServers; ++server) {
        if (path.compare(Path(server), Qt::CaseInsensitive) == 0)
            return server;
    }
    return std::nullopt;
}

QByteArray GroupSimUpdates::description() const
{
    QByteArray text = "[Update]\r\n";
    if (!version.isEmpty())
        text += "version=" + version.toUtf8() + "\r\n";
    if (!message.isEmpty())
        text += "Msg=" + message.toUtf8() + "\r\n";
    if (!address.isEmpty())
        text += "URLToOpen=" + address.toUtf8() + "\r\n";
    return text;
}

GroupSimAnswer GroupSimUpdates::answer(int server) const
{
    GroupSimAnswer answer;
    if (failing.contains(server)) {
        answer.status = 503;
        answer.body = GroupSimPages::Error(answer.status);
        return answer;
    }
    answer.contentType = QByteArrayLiteral("text/plain");
    answer.body = description();
    return answer;
}

bool GroupSimUpdates::trickles(int server) const
{
    return trickling.contains(server) && !failing.contains(server);
}

char GroupSimUpdates::trickleByte(qint64 offset) const
{
    const QByteArray start = description();
    if (offset < start.size())
        return start.at(offset);
    static constexpr char kFiller[] = "; still sending\r\n";
    // The filler has 17 characters (sizeof counts the terminating NUL, hence the minus 1), so
    // offset start.size() + 17 wraps back to ';' and the filler repeats as whole comment lines.
    return kFiller[(offset - start.size()) % (sizeof kFiller - 1)];
}
