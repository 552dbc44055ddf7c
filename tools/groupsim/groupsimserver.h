#pragma once

#include "tools/groupsim/groupsimcommunity.h"
#include "tools/groupsim/groupsimfaultplan.h"
#include "tools/groupsim/groupsimoptions.h"
#include "tools/groupsim/groupsimrequestlog.h"
#include "tools/groupsim/groupsimsessions.h"
#include "tools/groupsim/groupsimurls.h"

#include <QList>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

class GroupSimSite;

// The web community service emulator, run inside a test or by the groupsim
// program: Passport on one loopback host, the service on another, so their
// cookies stay apart as they did on the real hosts. start() binds both and
// serves each on a pool of threads of its own until stop() (or destruction).
// Every public member may be called from any thread while it serves.
class GroupSimServer
{
public:
    explicit GroupSimServer(GroupSimCommunity community, GroupSimOptions options = {});
    ~GroupSimServer();
    GroupSimServer(const GroupSimServer&) = delete;
    GroupSimServer& operator=(const GroupSimServer&) = delete;

    // Binds both hosts and starts serving; false (see errorString) when a
    // port cannot be bound. Returns once both accept connections.
    bool start();
    // Ends every stalled or slow answer, closes the hosts, waits for the threads.
    void stop();
    bool isRunning() const;
    QString errorString() const;

    QString serviceBase() const;   ///< "http://127.0.0.2:PORT/"
    QString signInAddress() const; ///< "http://127.0.0.1:PORT/login.srf"
    QString logoutHost() const;    ///< "127.0.0.1:PORT"
    QString passportBase() const;  ///< "http://127.0.0.1:PORT/"
    quint16 servicePort() const;
    quint16 passportPort() const;
    // Address builder for the pages of this server's service base.
    GroupSimUrls urls() const;
    const GroupSimCommunity& community() const { return m_community; }

    // "MSPAuth=<token>" when the options set a test session token, else empty.
    // It belongs on the service host (serviceBase's host, path "/").
    QString sessionCookie() const;
    // The adult-content consent, "AdultConsent=1", for the service host.
    static QString consentCookie();

    QList<GroupSimRequest> requests() const;
    void clearRequests();
    void setFaults(const GroupSimFaults& faults);
    GroupSimFaults faults() const;
    void setUpdates(const GroupSimUpdates& updates);
    GroupSimUpdates updates() const;
    // "http://127.0.0.2:PORT/update<n>/", the address of update server n.
    QString updateServer(int server) const;

private:
    void handle(const httplib::Request& request, httplib::Response& response, bool passport);
    void configure(httplib::Server& server, bool passport);
    // Waits up to `ms`; false when stop() cut the wait short.
    bool pause(int ms);

    GroupSimCommunity m_community;
    GroupSimOptions m_options;
    GroupSimRequestLog m_log;
    GroupSimFaultPlan m_plan;
    GroupSimSessions m_sessions;

    mutable std::mutex m_mutex; // guards the addresses, the error text, m_updates and m_stopping
    std::condition_variable m_stopped;
    bool m_stopping = false;
    QString m_error;
    GroupSimUpdates m_updates;
    quint16 m_servicePort = 0;
    quint16 m_passportPort = 0;

    std::unique_ptr<GroupSimSite> m_site;
    std::unique_ptr<httplib::Server> m_serviceServer;
    std::unique_ptr<httplib::Server> m_passportServer;
    std::thread m_serviceThread;
    std::thread m_passportThread;
    std::atomic<int> m_ended{0}; // accept loops that have returned
};
