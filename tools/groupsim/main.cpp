// groupsim: runs the web community service emulator until SIGINT or SIGTERM.

#include "tools/groupsim/groupsimserver.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <pthread.h>

namespace {

// One value-taking switch: its name without dashes, the placeholder shown for its value, and its
// help text.
struct Switch
{
    const char* name;
    const char* value;
    const char* help;
};

// Each value-taking switch appears once here. The readers below take their defaults from
// GroupSimSizes, GroupSimFaults and GroupSimUpdates, or from literal fallbacks, so the defaults
// named in these help texts must be kept in step with those.
const Switch kSwitches[] = {
    {"community", "file", "Community description (JSON); replaces the size switches."},
    {"groups", "n", "Groups (default 2)."},
    {"adult-groups", "n", "How many of the last groups are behind the adult warning (default 0)."},
    {"albums", "n", "Albums per group (default 2)."},
    {"list-pages", "n", "Picture-list pages per group (default 1)."},
    {"album-pages", "n", "Pages per album (default 2)."},
    {"photos", "n", "Photos per album page (default 3)."},
    {"image-bytes", "n", "Size of every picture file (default 4096)."},
    {"photo-page-bytes", "n", "Pad every photo page to at least this size (default: no padding)."},
    {"account", "login:password",
     "The account of a generated community (default user@example.com:password)."},
    {"service-host", "ip", "Service host (default 127.0.0.2)."},
    {"service-port", "port", "Service port, 0 for a free one (default 8380)."},
    {"passport-host", "ip", "Passport host (default 127.0.0.1)."},
    {"passport-port", "port", "Passport port, 0 for a free one (default 8380)."},
    {"test-session", "token", "Accept the cookie MSPAuth=<token> as signed in (off by default)."},
    {"seed", "n", "Seed of the fault decisions (default 1)."},
    {"latency", "ms", "Delay before every answer."},
    {"jitter", "ms", "Each answer's delay varies by up to this much either side of --latency."},
    {"slow-answer-rate", "r", "Share of answers that wait --slow-answer-ms instead."},
    {"slow-answer-ms", "ms", "Delay of a slow answer (default 300)."},
    {"fault-scope", "images|all", "Which requests may fail (default images)."},
    {"error-rate", "r", "Share of requests answered with --error-status."},
    {"error-status", "code", "Status of injected errors (default 500)."},
    {"retry-after", "value",
     "Retry-After header of injected 429 and 503 answers: seconds or an HTTP date."},
    {"slow-rate", "r", "Share of answers sent slowly."},
    {"slow-chunk", "bytes", "Piece size of slow answers (default 1024)."},
    {"slow-delay", "ms", "Pause between pieces of slow answers (default 50)."},
    {"drop-rate", "r", "Share of answers whose connection drops after half the body."},
    {"stall-rate", "r", "Share of answers that stall after half the body."},
    {"stall-ms", "ms", "Length of a stall before the connection drops (default 130000)."},
    {"html-image-rate", "r",
     "Share of answers replaced by an HTML error page: status 200 for a picture, 503 for a page."},
    {"close-rate", "r", "Share of answers whose connection closes right after the headers."},
    {"empty-rate", "r", "Share of answers sent with status 200 and an empty body."},
    {"fail-image", "name:times[:status]",
     "Fail this picture file the given number of times (negative: always), with the status "
     "(repeatable)."},
    {"fail-path", "target:times[:status]",
     "Fail this path and query of the service host (decoded) the given number of times "
     "(negative: always), with the status (repeatable)."},
    {"keep-alive", "seconds", "How long an idle connection stays open (default 5)."},
    {"update-version", "version", "Version the update servers announce (default 1.0)."},
    {"update-msg", "text", "News line (Msg) of the update description."},
    {"update-url", "address", "Address (URLToOpen) of the update description."},
    {"update-fail", "n", "Make update server n (1 to 3) answer 503 (repeatable)."},
    {"update-trickle", "n",
     "Make update server n (1 to 3) send its file byte by byte without end (repeatable)."},
    {"update-trickle-ms", "ms",
     "Pause after each byte of a trickling update server (default 100)."},
};

void addSwitches(QCommandLineParser& parser)
{
    for (const Switch& entry : kSwitches)
        parser.addOption({QString::fromLatin1(entry.name), QString::fromLatin1(entry.help),
                          QString::fromLatin1(entry.value)});
    // These three take no value and are only ever tested with isSet.
    parser.addOption({QStringLiteral("mixed-kinds"),
                      QStringLiteral("Make every third generated picture a PNG.")});
    parser.addOption(
        {QStringLiteral("log"), QStringLiteral("Print every request on standard error.")});
    parser.addOption({QStringLiteral("bare-pages"),
                      QStringLiteral("Only the page a sign-in lands on carries the sign-out "
                                     "address, and every group has one more album, empty.")});
}

// Exit status 2 marks a bad switch or a failed start. std::exit does not unwind the stack, so
// locals of main are not destroyed.
[[noreturn]] void fail(const QString& text)
{
    std::fprintf(stderr, "groupsim: %s\n", qPrintable(text));
    std::exit(2);
}

// Returns fallback when the switch is absent. Otherwise the value must parse as a whole number of
// at least 0, so "--albums -1" and "--albums two" both exit with status 2.
qint64 number(const QCommandLineParser& parser, const char* name, qint64 fallback)
{
    const QString key = QString::fromLatin1(name);
    if (!parser.isSet(key))
        return fallback;
    bool ok = false;
    const qint64 value = parser.value(key).toLongLong(&ok);
    if (!ok || value < 0)
        fail(QStringLiteral("--%1 wants a number").arg(key));
    return value;
}

quint16 port(const QCommandLineParser& parser, const char* name)
{
    // Both port switches fall back to 8380. 0 passes through and, per the help text, asks for a
    // free port.
    const qint64 value = number(parser, name, 8380);
    if (value > 65535)
        fail(QStringLiteral("--%1 wants a port number").arg(QString::fromLatin1(name)));
    return static_cast<quint16>(value);
}

// Unset rates are 0, so a fault stays off unless asked for. A given rate must lie in [0, 1]:
// "0.25" passes, while "25" or "1.5" exits.
double rate(const QCommandLineParser& parser, const char* name)
{
    const QString key = QString::fromLatin1(name);
    if (!parser.isSet(key))
        return 0;
    bool ok = false;
    const double value = parser.value(key).toDouble(&ok);
    if (!ok || value < 0 || value > 1)
        fail(QStringLiteral("--%1 wants a rate from 0 to 1").arg(key));
    return value;
}

GroupSimCommunity communityFrom(const QCommandLineParser& parser)
{
    // A community file wins, and the size switches and --account are then not read at all.
    if (parser.isSet(QStringLiteral("community"))) {
        QString error;
        GroupSimCommunity community =
            GroupSimCommunity::FromFile(parser.value(QStringLiteral("community")), &error);
        // Success is judged by error staying empty, not by the returned community.
        if (!error.isEmpty())
            fail(QStringLiteral("%1: %2").arg(parser.value(QStringLiteral("community")), error));
        return community;
    }
    GroupSimSizes sizes;
    // Each size starts from GroupSimSizes' own default, so an absent switch keeps it.
    sizes.groups = static_cast<int>(number(parser, "groups", sizes.groups));
    sizes.adultGroups = static_cast<int>(number(parser, "adult-groups", sizes.adultGroups));
    sizes.albums = static_cast<int>(number(parser, "albums", sizes.albums));
    sizes.listPages = static_cast<int>(number(parser, "list-pages", sizes.listPages));
    sizes.albumPages = static_cast<int>(number(parser, "album-pages", sizes.albumPages));
    sizes.photosPerPage = static_cast<int>(number(parser, "photos", sizes.photosPerPage));
    sizes.imageBytes = number(parser, "image-bytes", sizes.imageBytes);
    sizes.mixedKinds = parser.isSet(QStringLiteral("mixed-kinds"));
    if (parser.isSet(QStringLiteral("account"))) {
        const QString account = parser.value(QStringLiteral("account"));
        const qsizetype colon = account.indexOf(QLatin1Char(':'));
        // colon <= 0 rejects both a missing colon (-1) and an empty login (":secret", colon at 0).
        // The password is everything after the first colon, so "a:b:c" gives login "a" and
        // password "b:c", and an empty password is accepted.
        if (colon <= 0)
            fail(QStringLiteral("--account wants login:password"));
        sizes.login = account.left(colon);
        sizes.password = account.mid(colon + 1);
    }
    return GroupSimCommunity::Generate(sizes);
}

GroupSimFaults faultsFrom(const QCommandLineParser& parser)
{
    GroupSimFaults faults;
    faults.seed = static_cast<quint64>(number(parser, "seed", 1));
    faults.latencyMs = static_cast<int>(number(parser, "latency", 0));
    faults.jitterMs = static_cast<int>(number(parser, "jitter", 0));
    faults.slowAnswerRate = rate(parser, "slow-answer-rate");
    faults.slowAnswerMs = static_cast<int>(number(parser, "slow-answer-ms", faults.slowAnswerMs));
    // An absent --fault-scope reads as empty and means images, the same as "--fault-scope images".
    const QString scope = parser.value(QStringLiteral("fault-scope"));
    if (!scope.isEmpty() && scope != QLatin1String("images") && scope != QLatin1String("all"))
        fail(QStringLiteral("--fault-scope is images or all"));
    faults.scope =
        scope == QLatin1String("all") ? GroupSimFaultScope::AllPaths : GroupSimFaultScope::Images;
    faults.errorRate = rate(parser, "error-rate");
    faults.errorStatus = static_cast<int>(number(parser, "error-status", faults.errorStatus));
    // Left empty when the switch is absent.
    faults.retryAfter = parser.value(QStringLiteral("retry-after"));
    faults.slowRate = rate(parser, "slow-rate");
    faults.slowChunkBytes = static_cast<int>(number(parser, "slow-chunk", faults.slowChunkBytes));
    faults.slowChunkDelayMs =
        static_cast<int>(number(parser, "slow-delay", faults.slowChunkDelayMs));
    faults.dropRate = rate(parser, "drop-rate");
    faults.stallRate = rate(parser, "stall-rate");
    faults.stallMs = static_cast<int>(number(parser, "stall-ms", faults.stallMs));
    faults.htmlImageRate = rate(parser, "html-image-rate");
    faults.closeRate = rate(parser, "close-rate");
    faults.emptyRate = rate(parser, "empty-rate");
    // "what:times" or "what:times:status"; a negative count fails every time.
    const auto failRule = [](const QString& rule, const char* option, QString& what, int& times,
                             int& status) {
        // With three or more parts the last part is always taken as the status and the count comes
        // just before it. So "a:b:2:404" gives name "a:b", 2 times and status 404, while "a:b:2"
        // reads 2 as the status and then fails on "b" as the count. A name with colons therefore
        // needs an explicit status. Without a status, status stays 0.
        QStringList parts = rule.split(QLatin1Char(':'));
        bool ok = parts.size() >= 2;
        status = 0;
        if (ok && parts.size() >= 3) {
            const int given = parts.last().toInt(&ok);
            status = given;
            parts.removeLast();
        }
        // A status that fails to parse leaves ok false, which skips the count and ends in the
        // error below.
        if (ok)
            times = parts.takeLast().toInt(&ok);
        what = parts.join(QLatin1Char(':'));
        if (!ok || what.isEmpty())
            fail(QStringLiteral("--%1 wants what:times or what:times:status")
                     .arg(QLatin1String(option)));
    };
    // Each repetition of the switch appends one rule in command-line order. Both loops record
    // ErrorStatus as the fault kind, along with the parsed count and status.
    for (const QString& rule : parser.values(QStringLiteral("fail-image"))) {
        QString name;
        int times = 0;
        int status = 0;
        failRule(rule, "fail-image", name, times, status);
        faults.failImages.append({name, times, GroupSimFault::ErrorStatus, status});
    }
    for (const QString& rule : parser.values(QStringLiteral("fail-path"))) {
        QString target;
        int times = 0;
        int status = 0;
        failRule(rule, "fail-path", target, times, status);
        faults.failPaths.append({target, times, GroupSimFault::ErrorStatus, status});
    }
    return faults;
}

GroupSimUpdates updatesFrom(const QCommandLineParser& parser)
{
    GroupSimUpdates updates;
    // Only a given version replaces the default "1.0". An explicitly empty value leaves the
    // version key out of the description.
    if (parser.isSet(QStringLiteral("update-version")))
        updates.version = parser.value(QStringLiteral("update-version"));
    updates.message = parser.value(QStringLiteral("update-msg"));
    updates.address = parser.value(QStringLiteral("update-url"));
    // Repeats are appended as given. Any number outside 1 to kServers exits with status 2.
    for (const QString& server : parser.values(QStringLiteral("update-fail"))) {
        bool ok = false;
        const int number = server.toInt(&ok);
        if (!ok || number < 1 || number > GroupSimUpdates::kServers)
            fail(QStringLiteral("--update-fail wants a server number from 1 to 3"));
        updates.failing.append(number);
    }
    for (const QString& server : parser.values(QStringLiteral("update-trickle"))) {
        bool ok = false;
        const int number = server.toInt(&ok);
        if (!ok || number < 1 || number > GroupSimUpdates::kServers)
            fail(QStringLiteral("--update-trickle wants a server number from 1 to 3"));
        updates.trickling.append(number);
    }
    // Like every number, the pause may not be negative; it falls back to the struct's 100 ms.
    updates.trickleMs = static_cast<int>(number(parser, "update-trickle-ms", updates.trickleMs));
    return updates;
}

// The leading blank lets the log line append the tag straight after the other fields. No fault
// adds nothing.
const char* faultName(GroupSimFault fault)
{
    switch (fault) {
    case GroupSimFault::None:
        return "";
    case GroupSimFault::ErrorStatus:
        return " [error]";
    case GroupSimFault::SlowBody:
        return " [slow]";
    case GroupSimFault::DropMidBody:
        return " [drop]";
    case GroupSimFault::Stall:
        return " [stall]";
    case GroupSimFault::HtmlAsImage:
        return " [html]";
    case GroupSimFault::CloseEarly:
        return " [close]";
    case GroupSimFault::EmptyBody:
        return " [empty]";
    }
    // Reached only for a value outside the listed enumerators.
    return "";
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("groupsim"));
    QCoreApplication::setApplicationVersion(QStringLiteral(HARVELLA_VERSION));
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Emulates the web community service and its Passport sign-in on loopback.\n"
                       "Prints its addresses and accounts, then serves until SIGINT or SIGTERM."));
    parser.addHelpOption();
    parser.addVersionOption();
    addSwitches(parser);
    // process prints help or version and exits when asked, and exits with an error on an unknown
    // switch. Everything after it sees only known switches.
    parser.process(app);

    GroupSimOptions options;
    if (parser.isSet(QStringLiteral("service-host")))
        options.serviceHost = parser.value(QStringLiteral("service-host"));
    if (parser.isSet(QStringLiteral("passport-host")))
        options.passportHost = parser.value(QStringLiteral("passport-host"));
    options.servicePort = port(parser, "service-port");
    options.passportPort = port(parser, "passport-port");
    // Falls back to 5 seconds. As with every number, a negative value exits.
    options.keepAliveSeconds = static_cast<int>(number(parser, "keep-alive", 5));
    // Empty when the switch is absent, which the help text calls off.
    options.testSessionToken = parser.value(QStringLiteral("test-session"));
    options.faults = faultsFrom(parser);
    options.barePages = parser.isSet(QStringLiteral("bare-pages"));
    options.photoPageBytes = number(parser, "photo-page-bytes", 0);
    options.updates = updatesFrom(parser);
    if (parser.isSet(QStringLiteral("log"))) {
        // Prints one line per request: status, host, method and target, then " (signed in)" for a
        // valid session and a fault tag such as " [slow]".
        options.onRequest = [](const GroupSimRequest& request) {
            std::fprintf(stderr, "%d %s %s %s%s%s\n", request.status, qPrintable(request.host),
                         qPrintable(request.method), qPrintable(request.target),
                         request.sessionValid ? " (signed in)" : "", faultName(request.fault));
        };
    }

    // The servers' threads inherit this mask, so the signals reach sigwait below.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    // communityFrom runs only here, after the signal mask is in place, and can still exit on a bad
    // community file or switch.
    GroupSimServer server(communityFrom(parser), options);
    if (!server.start())
        fail(server.errorString());
    // Standard output gets one "key value" line per fact, ending with "ready". The flush pushes
    // the whole block out at once, since stdout is fully buffered when it is a pipe.
    std::printf("service %s\nsignin %s\nlogout-host %s\n", qPrintable(server.serviceBase()),
                qPrintable(server.signInAddress()), qPrintable(server.logoutHost()));
    for (int n = 1; n <= GroupSimUpdates::kServers; ++n)
        std::printf("update-server %s\n", qPrintable(server.updateServer(n)));
    // One line per account, login then password.
    for (const GroupSimAccount& account : server.community().accounts)
        std::printf("account %s %s\n", qPrintable(account.login), qPrintable(account.password));
    if (!server.sessionCookie().isEmpty())
        std::printf("test-session %s\n", qPrintable(server.sessionCookie()));
    std::printf("photos %d\nready\n", server.community().photoCount());
    std::fflush(stdout);

    int received = 0;
    // Both signals are blocked in every thread, so no handler runs. sigwait returns once one is
    // pending, and received holds its number.
    sigwait(&signals, &received);
    // The servers stop before the closing message and the normal return of 0.
    server.stop();
    std::fprintf(stderr, "groupsim: stopped on signal %d\n", received);
    return 0;
}
