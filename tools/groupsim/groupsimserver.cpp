/*
 * Runs two cpp-httplib servers, one for the service host and one for the passport host, each with
 * its own accept thread and thread pool, and sends every GET and POST into handle(). handle()
 * waits out any planned latency, parses the request into a GroupSimIncoming, and takes its answer
 * from the update servers or from GroupSimSite. The fault plan may then replace the status and
 * body or choose a streamed body, and a GroupSimRequest is logged last. m_mutex guards the ports,
 * the error text, the updates and m_stopping. stop() sets m_stopping and wakes m_stopped, so every
 * pause() in a handler or body provider returns false and the pool threads can finish.
 */
#include "tools/groupsim/groupsimserver.h"

#include "tools/groupsim/groupsimpages.h"
#include "tools/groupsim/groupsimsite.h"

#include <httplib.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <utility>

namespace {

// '+' becomes a space before percent-decoding, so "a+b%2B" gives "a b+"; decoding first would turn
// the %2B into '+' and then into a space. The decoded bytes are read as UTF-8.
QString formDecode(const std::string_view text)
{
    QByteArray bytes(text.data(), static_cast<qsizetype>(text.size()));
    bytes.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(bytes));
}

// Splits on '&' and each piece at its first '='; "a=1&&b&c=x=y" appends (a,"1"), (b, null string)
// and (c,"x=y"), and skips the empty piece. Fields are appended, so query fields come before body
// fields and duplicates are all kept.
void addFormFields(const std::string& text, QList<std::pair<QString, QString>>& fields)
{
    std::string_view rest(text);
    while (!rest.empty()) {
        // find() gives npos when there is no further '&'; clamping to the size makes the last
        // field take the rest.
        const size_t end = std::min(rest.find('&'), rest.size());
        const std::string_view field = rest.substr(0, end);
        const size_t equals = field.find('=');
        if (!field.empty()) {
            fields.append(
                {formDecode(field.substr(0, equals)), equals == std::string_view::npos
                                                          ? QString()
                                                          : formDecode(field.substr(equals + 1))});
        }
        // Steps past the '&'. For the last field end equals the size, so the clamp keeps
        // remove_prefix from going past the end and the loop stops.
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
}

// Reads every Cookie header. Names and values are trimmed but not decoded, and the first value
// seen for a name wins. A piece without '=' is taken whole as the name, with an empty value.
QHash<QString, QString> cookiesOf(const httplib::Request& request)
{
    QHash<QString, QString> cookies;
    const size_t count = request.get_header_value_count("Cookie");
    for (size_t i = 0; i < count; ++i) {
        const QString header = QString::fromStdString(request.get_header_value("Cookie", i));
        for (const QString& piece : header.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const qsizetype equals = piece.indexOf(QLatin1Char('='));
            const QString name = piece.left(equals).trimmed();
            if (!name.isEmpty() && !cookies.contains(name))
                cookies.insert(name, equals < 0 ? QString() : piece.mid(equals + 1).trimmed());
        }
    }
    return cookies;
}

// The path is the target up to '?', still percent-encoded. Body fields are parsed only when
// Content-Type starts with the form type, so "application/x-www-form-urlencoded; charset=UTF-8"
// matches too.
GroupSimIncoming incoming(const httplib::Request& request, bool passport)
{
    GroupSimIncoming in;
    in.passport = passport;
    in.method = QString::fromStdString(request.method);
    in.target = QString::fromStdString(request.target);
    const size_t question = request.target.find('?');
    in.path = QString::fromStdString(request.target.substr(0, question));
    if (question != std::string::npos)
        addFormFields(request.target.substr(question + 1), in.params);
    // rfind(..., 0) == 0 is a prefix test: it only looks for a match at position 0.
    if (request.get_header_value("Content-Type").rfind("application/x-www-form-urlencoded", 0) == 0)
        addFormFields(request.body, in.params);
    in.cookies = cookiesOf(request);
    return in;
}

} // namespace

// m_plan and m_sessions read m_options after it has been moved into. This works because the header
// declares m_options before them.
GroupSimServer::GroupSimServer(GroupSimCommunity community, GroupSimOptions options)
    : m_community(std::move(community)), m_options(std::move(options)), m_plan(m_options.faults),
      m_sessions(m_options.faults.seed, m_options.testSessionToken), m_updates(m_options.updates)
{
    // The extra "Empty" album is added before assignIds() so that it gets ids like the rest.
    if (m_options.barePages)
        for (GroupSimGroup& group : m_community.groups)
            group.albums.append(GroupSimAlbum{QStringLiteral("Empty"), 10, {}, 0});
    m_community.assignIds();
    m_log.setListener(m_options.onRequest);
}

GroupSimServer::~GroupSimServer()
{
    // Does nothing for a server that was never started, because stop() returns while the service
    // port is 0.
    stop();
}

void GroupSimServer::configure(httplib::Server& server, bool passport)
{
    // Each host gets at least 4 pool threads, whatever threadsPerHost says.
    const int threads = std::max(4, m_options.threadsPerHost);
    // httplib owns and deletes the pool it asks for.
    server.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    // httplib's default adds SO_REUSEPORT, which lets a second emulator share
    // the port silently; a busy port must fail instead.
    server.set_socket_options([](socket_t socket) {
        const int yes = 1;
        ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
        // Accepted sockets inherit it: headers and body go out as separate
        // writes, which Nagle would hold back for the client's delayed ACK.
        ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof(yes));
    });
    // One connection may carry up to 100000 requests before httplib closes it.
    server.set_keep_alive_max_count(100000);
    // The keep-alive timeout is at least one second.
    server.set_keep_alive_timeout(std::max(1, m_options.keepAliveSeconds));
    // 1 << 20 = 1048576 bytes: httplib refuses request bodies longer than this.
    server.set_payload_max_length(1 << 20);
    // Both hosts share handle(); the captured flag decides the routing, the faults and the host
    // name written to the log.
    const auto handler = [this, passport](const httplib::Request& request,
                                          httplib::Response& response) {
        handle(request, response, passport);
    };
    // Decoded paths may hold any character, line breaks included.
    server.Get(R"([\s\S]*)", handler);
    // Only GET and POST are registered, so no other method reaches handle().
    server.Post(R"([\s\S]*)", handler);
}

// Does nothing and returns true while the server is running. The passport host is bound only after
// the service host succeeds, so at most one error is reported.
bool GroupSimServer::start()
{
    if (isRunning())
        return true;
    auto service = std::make_unique<httplib::Server>();
    auto passport = std::make_unique<httplib::Server>();
    configure(*service, false);
    configure(*passport, true);
    // Port 0 lets httplib pick a free port and returns it, or a negative value on failure; a fixed
    // port returns itself or -1.
    auto bind = [](httplib::Server& server, const QString& host, quint16 port) -> int {
        const std::string address = host.toStdString();
        if (port == 0)
            return server.bind_to_any_port(address);
        return server.bind_to_port(address, port) ? port : -1;
    };
    const int servicePort = bind(*service, m_options.serviceHost, m_options.servicePort);
    const int passportPort =
        servicePort > 0 ? bind(*passport, m_options.passportHost, m_options.passportPort) : -1;
    // On failure the local servers go out of scope, the stored ports stay 0, and isRunning()
    // remains false.
    if (servicePort <= 0 || passportPort <= 0) {
        std::lock_guard lock(m_mutex);
        // The message names the port that was asked for, which is 0 when any port was requested.
        m_error = servicePort <= 0 ? QStringLiteral("cannot listen on %1:%2")
                                         .arg(m_options.serviceHost)
                                         .arg(m_options.servicePort)
                                   : QStringLiteral("cannot listen on %1:%2")
                                         .arg(m_options.passportHost)
                                         .arg(m_options.passportPort);
        return false;
    }
    {
        std::lock_guard lock(m_mutex);
        // Cleared so that pause() waits again after a stop followed by a restart.
        m_stopping = false;
        m_error.clear();
        m_servicePort = static_cast<quint16>(servicePort);
        m_passportPort = static_cast<quint16>(passportPort);
    }
    // The site is built only after the ports are stored, because serviceBase(), passportBase(),
    // signInAddress() and logoutHost() read them; earlier they would carry port 0.
    m_site = std::make_unique<GroupSimSite>(
        m_community, m_sessions,
        GroupSimSite::Addresses{serviceBase(), passportBase(), signInAddress(), logoutHost()},
        m_options.extraFiles, m_options.barePages, m_options.photoPageBytes);
    m_serviceServer = std::move(service);
    m_passportServer = std::move(passport);
    // m_ended lets the wait below give up when an accept loop returns at once, instead of spinning
    // forever.
    m_ended = 0;
    m_serviceThread = std::thread([this] {
        m_serviceServer->listen_after_bind();
        ++m_ended;
    });
    m_passportThread = std::thread([this] {
        m_passportServer->listen_after_bind();
        ++m_ended;
    });
    // stop() may only run once both accept loops are up: httplib ignores a
    // stop that comes before them.
    while ((!m_serviceServer->is_running() || !m_passportServer->is_running()) && m_ended == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

void GroupSimServer::stop()
{
    {
        std::lock_guard lock(m_mutex);
        // A port of 0 means the server was never started or is already stopped, so a second stop()
        // returns here.
        if (m_servicePort == 0)
            return;
        m_stopping = true;
    }
    // Wakes every pause() before the servers are stopped, so stalled, slow and trickling bodies
    // end and the pool threads can be joined.
    m_stopped.notify_all();
    m_serviceServer->stop();
    m_passportServer->stop();
    // Both threads are joined before the servers and the site are destroyed, because handlers
    // still running use m_site.
    m_serviceThread.join();
    m_passportThread.join();
    m_serviceServer.reset();
    m_passportServer.reset();
    m_site.reset();
    std::lock_guard lock(m_mutex);
    // The ports are cleared last, so isRunning() stays true until everything is torn down.
    // m_stopping stays true until the next start().
    m_servicePort = 0;
    m_passportPort = 0;
}

bool GroupSimServer::isRunning() const
{
    std::lock_guard lock(m_mutex);
    // Running is judged only by a nonzero service port.
    return m_servicePort != 0;
}

QString GroupSimServer::errorString() const
{
    std::lock_guard lock(m_mutex);
    return m_error;
}

quint16 GroupSimServer::servicePort() const
{
    std::lock_guard lock(m_mutex);
    return m_servicePort;
}

quint16 GroupSimServer::passportPort() const
{
    std::lock_guard lock(m_mutex);
    return m_passportPort;
}

QString GroupSimServer::serviceBase() const
{
    return QLatin1String("http://") + m_options.serviceHost + QLatin1Char(':') +
           QString::number(servicePort()) + QLatin1Char('/');
}

QString GroupSimServer::passportBase() const
{
    // Built on logoutHost(), so it carries the passport host and port.
    return QLatin1String("http://") + logoutHost() + QLatin1Char('/');
}

QString GroupSimServer::signInAddress() const
{
    return passportBase() + QLatin1String("login.srf");
}

QString GroupSimServer::logoutHost() const
{
    return m_options.passportHost + QLatin1Char(':') + QString::number(passportPort());
}

GroupSimUrls GroupSimServer::urls() const
{
    return GroupSimUrls(serviceBase());
}

QString GroupSimServer::sessionCookie() const
{
    // Empty when no test token is set; otherwise the site's session cookie name, '=' and the
    // token.
    if (m_options.testSessionToken.isEmpty())
        return {};
    return GroupSimSite::SessionCookie + QLatin1Char('=') + m_options.testSessionToken;
}

QString GroupSimServer::consentCookie()
{
    return GroupSimSite::ConsentCookie + QLatin1String("=1");
}

QList<GroupSimRequest> GroupSimServer::requests() const
{
    return m_log.entries();
}

void GroupSimServer::clearRequests()
{
    m_log.clear();
}

void GroupSimServer::setFaults(const GroupSimFaults& faults)
{
    // Applies to requests whose fault decision is made after this call.
    m_plan.setFaults(faults);
}

GroupSimFaults GroupSimServer::faults() const
{
    return m_plan.faults();
}

void GroupSimServer::setUpdates(const GroupSimUpdates& updates)
{
    // handle() copies the updates once per request, so a change made here never affects a request
    // already in progress.
    std::lock_guard lock(m_mutex);
    m_updates = updates;
}

GroupSimUpdates GroupSimServer::updates() const
{
    std::lock_guard lock(m_mutex);
    return m_updates;
}

QString GroupSimServer::updateServer(int server) const
{
    // For server 2 this gives serviceBase() + "update2/".
    return serviceBase() + QStringLiteral("update%1/").arg(server);
}

// wait_for with a predicate returns true when m_stopping is set, so the negation is true only when
// the full wait has passed. Negative waits are clamped to 0, and once stopping it returns false at
// once.
bool GroupSimServer::pause(int ms)
{
    std::unique_lock lock(m_mutex);
    return !m_stopped.wait_for(lock, std::chrono::milliseconds(std::max(0, ms)),
                               [this] { return m_stopping; });
}

void GroupSimServer::handle(const httplib::Request& request, httplib::Response& response,
                            bool passport)
{
    // Stamped before the latency, which matches the log field's meaning.
    const QDateTime received = QDateTime::currentDateTimeUtc();
    const int latency = m_plan.latencyMs(QString::fromStdString(request.target));
    // When stop() cuts the latency short, the answer is a bare 503 and the request is returned
    // before it is logged.
    if (latency > 0 && !pause(latency)) {
        response.status = 503;
        return;
    }
    const GroupSimIncoming in = incoming(request, passport);
    // Only service-host paths can name an update server.
    const std::optional<int> updateServer =
        passport ? std::nullopt : GroupSimUpdates::ServerOf(in.path);
    // One snapshot serves both the answer and the trickle decision below.
    const GroupSimUpdates updatesNow = updates();
    GroupSimAnswer answer = updateServer ? updatesNow.answer(*updateServer) : m_site->answer(in);
    // The passport host never gets faults: it uses empty faults and a default choice.
    const GroupSimFaults faults = passport ? GroupSimFaults{} : m_plan.faults();
    // The site's imagePath and imageName let the plan aim faults at picture addresses only.
    const GroupSimFaultChoice choice =
        passport ? GroupSimFaultChoice{}
                 : m_plan.decide(in.target, answer.imagePath, answer.imageName);
    const GroupSimFault fault = choice.kind;

    if (fault == GroupSimFault::ErrorStatus || fault == GroupSimFault::HtmlAsImage) {
        const bool error = fault == GroupSimFault::ErrorStatus;
        // Every header the site answer set is dropped along with its body.
        answer.headers.clear();
        // For HtmlAsImage the outage notice goes out with 200 on an image path and 503 anywhere
        // else.
        answer.status = error ? choice.status : answer.imagePath ? 200 : 503;
        answer.contentType = QByteArrayLiteral("text/html; charset=utf-8");
        answer.body = error ? GroupSimPages::Error(answer.status) : GroupSimPages::OutageNotice();
        // Retry-After is sent only with a 429 or 503 error, and only when the faults configure a
        // value.
        if (error && (answer.status == 429 || answer.status == 503) && !faults.retryAfter.isEmpty())
            answer.headers.append({QByteArrayLiteral("Retry-After"), faults.retryAfter.toUtf8()});
    } else if (fault == GroupSimFault::EmptyBody) {
        // The site's headers and content type are kept; only the body is emptied.
        answer.status = 200;
        answer.body.clear();
    }

    response.status = answer.status;
    for (const auto& [name, value] : std::as_const(answer.headers))
        response.headers.emplace(name.toStdString(), value.toStdString());
    const std::string type = answer.contentType.toStdString();
    // Trickling applies only to an update server with no fault. The chunked provider writes one
    // byte per call at the current offset, and ends when a write fails or stop() cuts the pause.
    if (updateServer && updatesNow.trickles(*updateServer) && fault == GroupSimFault::None) {
        // Without a length and without end: only the client or stop() ends it.
        response.set_chunked_content_provider(
            type, [this, updatesNow](size_t offset, httplib::DataSink& sink) {
                const char byte = updatesNow.trickleByte(qint64(offset));
                return sink.write(&byte, 1) && pause(updatesNow.trickleMs);
            });
    } else if (fault == GroupSimFault::SlowBody || fault == GroupSimFault::DropMidBody ||
               fault == GroupSimFault::Stall || fault == GroupSimFault::CloseEarly) {
        // The body is shared with the provider because httplib calls it after handle() has
        // returned and the local answer is gone.
        auto body = std::make_shared<const QByteArray>(answer.body);
        // CloseEarly sends nothing; the other faults send half, so a 1001-byte body sends 500
        // bytes.
        const size_t half =
            fault == GroupSimFault::CloseEarly ? 0 : static_cast<size_t>(body->size()) / 2;
        // The full length is declared, so the client sees a body that ends short.
        response.set_content_provider(
            static_cast<size_t>(body->size()), type,
            [this, body, half, fault, faults](size_t offset, size_t, httplib::DataSink& sink) {
                const char* data = body->constData();
                if (fault == GroupSimFault::SlowBody) {
                    // Each chunk is at least 1 byte and never more than what remains; a 10-byte
                    // body with slowChunkBytes 4 goes out as 4, 4 and 2 bytes.
                    const size_t piece =
                        std::min<size_t>(std::max(1, faults.slowChunkBytes), body->size() - offset);
                    sink.write(data + offset, piece);
                    return pause(faults.slowChunkDelayMs);
                }
                // The whole rest of the first half goes out in one write.
                if (offset < half) {
                    sink.write(data + offset, half - offset);
                    return true;
                }
                // Past the first half: a drop ends at once, a stall first
                // keeps the connection silent.
                if (fault == GroupSimFault::Stall)
                    pause(faults.stallMs);
                // Returning false makes httplib abandon the response with the body incomplete.
                return false;
            });
    } else {
        // An ordinary answer with its full body and declared length.
        response.set_content(answer.body.constData(), static_cast<size_t>(answer.body.size()),
                             type);
    }

    GroupSimRequest entry;
    entry.passport = passport;
    // The host is rebuilt from the current port, in the form "host:port".
    entry.host = passport
                     ? logoutHost()
                     : m_options.serviceHost + QLatin1Char(':') + QString::number(servicePort());
    entry.method = in.method;
    entry.target = in.target;
    entry.referer = QString::fromStdString(request.get_header_value("Referer"));
    entry.userAgent = QString::fromStdString(request.get_header_value("User-Agent"));
    // Counts as sent even when the value is empty; whether it names a live session comes from the
    // answer's sessionValid.
    entry.sessionCookie = in.cookies.contains(GroupSimSite::SessionCookie);
    entry.sessionValid = answer.sessionValid;
    entry.consentCookie = in.cookies.contains(GroupSimSite::ConsentCookie);
    entry.passportCookie = in.cookies.contains(GroupSimSite::PassportCookie);
    entry.status = answer.status;
    entry.fault = fault;
    entry.received = received;
    // The listener set in the constructor runs inside append(), on this serving thread.
    m_log.append(entry);
}
