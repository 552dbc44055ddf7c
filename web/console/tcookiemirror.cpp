#include "web/console/tcookiemirror.h"

#include "web/tcookie.h"
#include "web/tcookiestore.h"

#include <QCoreApplication>
#include <QNetworkCookie>
#include <QPointer>
#include <QUrl>
#include <QWebEngineCookieStore>

namespace {

QString EchoKey(const TCookie& cookie)
{
    return cookie.domain.toLower() + QLatin1Char('\t') + cookie.path + QLatin1Char('\t') +
           cookie.name + QLatin1Char('\t') + cookie.value;
}

} // namespace

TCookieMirror::TCookieMirror(QWebEngineCookieStore* browser, TCookieStore& shared, QObject* parent)
    : QObject(parent), m_browser(browser), m_shared(shared)
{
    connect(m_browser, &QWebEngineCookieStore::cookieAdded, this, &TCookieMirror::BrowserAdded);
    connect(m_browser, &QWebEngineCookieStore::cookieRemoved, this, &TCookieMirror::BrowserRemoved);

    // Listeners and hooks may run on any thread. They post to the
    // application object, which outlives the mirror, and the mirror is looked
    // for only there, on the main thread.
    QPointer<TCookieMirror> self(this);
    m_listener =
        m_shared.AddCookieListener([self](const QNetworkCookie& cookie, const QUrl& origin) {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, cookie, origin] {
                    if (self)
                        self->FetchSet(cookie, origin);
                },
                Qt::QueuedConnection);
        });
    m_sessionHook = m_shared.AddSessionEndHook([self] {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self] {
                if (self)
                    self->SessionEnded();
            },
            Qt::AutoConnection);
    });

    for (const TCookie& cookie : m_shared.Cookies())
        m_browser->setCookie(cookie.ToNetworkCookie(), cookie.Origin());
    m_browser->loadAllCookies();
}

TCookieMirror::~TCookieMirror()
{
    m_shared.RemoveCookieListener(m_listener);
    m_shared.RemoveSessionEndHook(m_sessionHook);
}

void TCookieMirror::BrowserAdded(const QNetworkCookie& cookie)
{
    const TCookie added = TCookie::FromNetworkCookie(cookie);
    const auto echo = m_pendingEchoes.find(EchoKey(added));
    if (echo != m_pendingEchoes.end()) {
        // The shared store had this value first and may hold a newer one now.
        if (--*echo == 0)
            m_pendingEchoes.erase(echo);
        return;
    }
    m_shared.AddCookie(added);
}

void TCookieMirror::BrowserRemoved(const QNetworkCookie& cookie)
{
    const TCookie gone = TCookie::FromNetworkCookie(cookie);
    m_shared.RemoveCookie(gone.domain, gone.path, gone.name, gone.value);
}

void TCookieMirror::FetchSet(const QNetworkCookie& cookie, const QUrl& origin)
{
    TCookie echo = TCookie::FromNetworkCookie(cookie, origin.host());
    if (cookie.path().isEmpty()) {
        // The browser gives a cookie without a path the folder of its origin.
        const QString path = origin.path();
        const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
        echo.path = slash > 0 ? path.left(slash) : QStringLiteral("/");
    }
    ++m_pendingEchoes[EchoKey(echo)];
    m_browser->setCookie(cookie, origin);
}

void TCookieMirror::SessionEnded()
{
    m_browser->deleteSessionCookies();
}
