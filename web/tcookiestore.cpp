#include "web/tcookiestore.h"

#include "web/curlslist.h"

#include <QDateTime>

#include <vector>

namespace {

// Enough idle handles for the largest worker pool plus the crawl thread and
// the main window.
constexpr std::size_t kIdleHandles = 16;

struct CurlGlobal
{
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
    ~CurlGlobal() { curl_global_cleanup(); }
};

} // namespace

TCookieStore& TCookieStore::Instance()
{
    // libcurl's global state must outlive the store.
    static CurlGlobal global;
    static TCookieStore store;
    return store;
}

TCookieStore::TCookieStore() : m_share(curl_share_init())
{
    CURLSH* share = m_share.get();
    curl_share_setopt(share, CURLSHOPT_LOCKFUNC, &TCookieStore::Lock);
    curl_share_setopt(share, CURLSHOPT_UNLOCKFUNC, &TCookieStore::Unlock);
    curl_share_setopt(share, CURLSHOPT_USERDATA, this);
    curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
    curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_PSL);
    m_control.reset(curl_easy_init());
    curl_easy_setopt(m_control.get(), CURLOPT_SHARE, share);
    m_pool = std::make_unique<TCurlHandlePool>(share, kIdleHandles);
}

TCookieStore::~TCookieStore()
{
    // Every handle leaves the share before the share goes.
    m_pool.reset();
    m_control.reset();
}

void TCookieStore::Lock(CURL*, curl_lock_data data, curl_lock_access, void* store)
{
    static_cast<TCookieStore*>(store)->m_locks.at(data).lock();
}

void TCookieStore::Unlock(CURL*, curl_lock_data data, void* store)
{
    static_cast<TCookieStore*>(store)->m_locks.at(data).unlock();
}

TCurlHandlePool::Lease TCookieStore::AcquireHandle(long bufferSize)
{
    return m_pool->Acquire(bufferSize);
}

void TCookieStore::CloseIdleConnections()
{
    m_pool->Clear();
}

void TCookieStore::SetCookieList(const QByteArray& command)
{
    const std::lock_guard lock(m_controlMutex);
    curl_easy_setopt(m_control.get(), CURLOPT_COOKIELIST, command.constData());
}

void TCookieStore::AddCookie(const TCookie& cookie)
{
    if (cookie.name.isEmpty() || cookie.domain.isEmpty())
        return;
    SetCookieList(cookie.ToNetscapeLine());
}

void TCookieStore::RemoveCookie(const QString& domain, const QString& path, const QString& name,
                                const std::optional<QString>& value)
{
    // libcurl has no removal command: a cookie is replaced by an expired copy
    // of itself, which it then never sends and drops at its next clean-up.
    // Host names ignore letter case; a host-only cookie and a domain cookie
    // of one host are two cookies, and so are names in other letter case.
    for (TCookie cookie : Cookies()) {
        if (cookie.name != name || cookie.domain.compare(domain, Qt::CaseInsensitive) != 0 ||
            cookie.path != (path.isEmpty() ? QStringLiteral("/") : path) ||
            (value && cookie.value != *value))
            continue;
        cookie.expires = QDateTime::fromSecsSinceEpoch(1, Qt::UTC);
        SetCookieList(cookie.ToNetscapeLine());
    }
}

QList<TCookie> TCookieStore::Cookies() const
{
    curl_slist* raw = nullptr;
    {
        const std::lock_guard lock(m_controlMutex);
        curl_easy_getinfo(m_control.get(), CURLINFO_COOKIELIST, &raw);
    }
    const TCurlSlist lines(raw);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QList<TCookie> cookies;
    for (const curl_slist* line = lines.get(); line; line = line->next) {
        const auto cookie = TCookie::FromNetscapeLine(QByteArray(line->data));
        if (cookie && (cookie->IsSession() || cookie->expires > now))
            cookies.append(*cookie);
    }
    return cookies;
}

void TCookieStore::DropSessionCookies()
{
    SetCookieList(QByteArrayLiteral("SESS"));
}

void TCookieStore::Clear()
{
    SetCookieList(QByteArrayLiteral("ALL"));
}

int TCookieStore::AddCookieListener(CookieListener listener)
{
    const std::lock_guard lock(m_hookMutex);
    const int id = m_nextId++;
    m_listeners.emplace(id, std::move(listener));
    return id;
}

void TCookieStore::RemoveCookieListener(int id)
{
    const std::lock_guard lock(m_hookMutex);
    m_listeners.erase(id);
}

bool TCookieStore::HasCookieListeners() const
{
    const std::lock_guard lock(m_hookMutex);
    return !m_listeners.empty();
}

void TCookieStore::NotifyCookieSet(const QNetworkCookie& cookie, const QUrl& origin) const
{
    // Listeners run outside the lock so that they may add or remove listeners.
    std::vector<CookieListener> listeners;
    {
        const std::lock_guard lock(m_hookMutex);
        for (const auto& entry : m_listeners)
            listeners.push_back(entry.second);
    }
    for (const auto& listener : listeners)
        listener(cookie, origin);
}

int TCookieStore::AddSessionEndHook(SessionEndHook hook)
{
    const std::lock_guard lock(m_hookMutex);
    const int id = m_nextId++;
    m_sessionEndHooks.emplace(id, std::move(hook));
    return id;
}

void TCookieStore::RemoveSessionEndHook(int id)
{
    const std::lock_guard lock(m_hookMutex);
    m_sessionEndHooks.erase(id);
}

void TCookieStore::EndSession()
{
    DropSessionCookies();
    std::vector<SessionEndHook> hooks;
    {
        const std::lock_guard lock(m_hookMutex);
        for (const auto& entry : m_sessionEndHooks)
            hooks.push_back(entry.second);
    }
    for (const auto& hook : hooks)
        hook();
}
