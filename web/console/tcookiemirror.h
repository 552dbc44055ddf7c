#pragma once

#include <QHash>
#include <QObject>

class QNetworkCookie;
class QUrl;
class QWebEngineCookieStore;
class TCookieStore;

// Keeps the browser console's cookies and the shared cookie store of the HTTP
// client equal, so that a direct fetch carries the sign-in and consent the
// console's pages set, and the console sees cookies set on direct fetches.
// Cookies the console adds or removes go to the shared store at once; cookies
// set on direct fetches (on any thread) reach the console through its event
// loop. The end of the browser session drops the console's session cookies
// too. Lives on the main thread, beside the console.
//
// The browser reports back every cookie the mirror gives it, late, after
// further direct fetches may have changed it again: such echoes are
// recognised and dropped, and a removal goes through only while the shared
// store still holds the removed value, so an older value is never restored.
class TCookieMirror : public QObject
{
    Q_OBJECT
public:
    TCookieMirror(QWebEngineCookieStore* browser, TCookieStore& shared, QObject* parent = nullptr);
    ~TCookieMirror() override;

private:
    void BrowserAdded(const QNetworkCookie& cookie);
    void BrowserRemoved(const QNetworkCookie& cookie);
    void FetchSet(const QNetworkCookie& cookie, const QUrl& origin);
    void SessionEnded();

    QWebEngineCookieStore* m_browser;
    TCookieStore& m_shared;
    int m_listener = 0;
    int m_sessionHook = 0;
    // Cookies handed to the browser whose report has not come back yet,
    // keyed by domain, path, name and value.
    QHash<QString, int> m_pendingEchoes;
};
