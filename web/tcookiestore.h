#pragma once

#include "web/tcookie.h"
#include "web/tcurlhandlepool.h"

#include <QList>
#include <QNetworkCookie>
#include <QUrl>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

// The process-wide cookie store that the HTTP client shares with the browser
// console: one libcurl share holding cookies, resolved names and TLS
// sessions, and the pool of transfer handles (and with them the open
// connections) that every client draws from. The console mirrors its cookies
// in through AddCookie/RemoveCookie and learns of cookies set on direct
// fetches through a cookie listener. Safe for use from any thread; cookie
// listeners run on the thread of the fetch that received the cookie, session
// end hooks on the thread that ends the session.
class TCookieStore
{
public:
    // A cookie exactly as a server set it on a direct fetch (an empty domain
    // means host-only) and the address of the response that set it.
    using CookieListener = std::function<void(const QNetworkCookie& cookie, const QUrl& origin)>;
    using SessionEndHook = std::function<void()>;

    static TCookieStore& Instance();

    TCookieStore(const TCookieStore&) = delete;
    TCookieStore& operator=(const TCookieStore&) = delete;

    // A transfer handle attached to the share, with the given receive buffer
    // size; empty when libcurl has none.
    TCurlHandlePool::Lease AcquireHandle(long bufferSize);
    // Closes the connections kept open for the next transfer.
    void CloseIdleConnections();

    // Adds or replaces the cookie of the same domain, path and name. An
    // expiry in the past removes it.
    void AddCookie(const TCookie& cookie);
    // Removes the cookie with exactly this domain (a leading "." for a domain
    // cookie, none for a host-only one), path and name; with a value, only
    // while it still holds that value, so the removal of an older value never
    // takes a newer one with it.
    void RemoveCookie(const QString& domain, const QString& path, const QString& name,
                      const std::optional<QString>& value = std::nullopt);
    // Every live cookie, expired ones left out.
    QList<TCookie> Cookies() const;
    // Drops the cookies without an expiry, keeps the others.
    void DropSessionCookies();
    // Drops every cookie.
    void Clear();

    int AddCookieListener(CookieListener listener);
    void RemoveCookieListener(int id);
    bool HasCookieListeners() const;
    // Called by the clients for every Set-Cookie header of a direct fetch.
    void NotifyCookieSet(const QNetworkCookie& cookie, const QUrl& origin) const;

    int AddSessionEndHook(SessionEndHook hook);
    void RemoveSessionEndHook(int id);
    // Ends the browser session: drops the session cookies, then runs the hooks.
    void EndSession();

private:
    TCookieStore();
    ~TCookieStore();

    void SetCookieList(const QByteArray& command);
    static void Lock(CURL*, curl_lock_data data, curl_lock_access, void* store);
    static void Unlock(CURL*, curl_lock_data data, void* store);

    struct ShareCleanup
    {
        void operator()(CURLSH* share) const { curl_share_cleanup(share); }
    };
    struct HandleCleanup
    {
        void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
    };

    std::array<std::mutex, CURL_LOCK_DATA_LAST> m_locks;
    std::unique_ptr<CURLSH, ShareCleanup> m_share;
    // Serves the cookie list commands; one caller at a time.
    std::unique_ptr<CURL, HandleCleanup> m_control;
    mutable std::mutex m_controlMutex;
    std::unique_ptr<TCurlHandlePool> m_pool;

    mutable std::mutex m_hookMutex;
    int m_nextId = 1;
    std::map<int, CookieListener> m_listeners;
    std::map<int, SessionEndHook> m_sessionEndHooks;
};
