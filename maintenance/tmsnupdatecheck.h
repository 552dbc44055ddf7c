#pragma once

#include "core/tserviceconfig.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <optional>

class IShell;
class IUpdateView;

// The bounds of one server's attempt. The description is a few lines, so a
// larger body or a longer wait is a broken or hostile server, and the check
// goes on with the next one instead of holding the program.
struct TUpdateFetchLimits
{
    qint64 maxBytes = 64 * 1024;
    // A healthy server answers a few lines in well under a second; 20 seconds
    // still leave room for a slow link and a TLS handshake, and three servers
    // that all time out keep the dialog busy for about a minute at most.
    int attemptSeconds = 20;
};

// The update check: asks the update servers in turn for "msnupdate.ini",
// compares the version it announces with the installed one and tells the
// view. Version texts always use the dot, whatever the user's locale; a
// news address is opened only when it is an http or https address. Each
// server's attempt is bounded in size and time (TUpdateFetchLimits), and
// Abort ends a running check at once. Main thread; the fetch may wait for
// the network while events are handled.
class TMSNUpdateCheck
{
public:
    // The body of the address, or nothing when it could not be fetched whole
    // with a status from 200 to 299. Once abort is set the fetch breaks off
    // and answers nothing.
    using Fetch = std::function<std::optional<QString>(const QString& address,
                                                       const std::atomic_bool& abort)>;

    // Without a fetch the check goes over HTTP (FetchOverHttp, default limits).
    TMSNUpdateCheck(IUpdateView& view, IShell& shell, const TServiceConfig& config,
                    Fetch fetch = {});

    static double InstalledVersion();
    // The installed version as the shortest text of the number, "1".
    static QString InstalledVersionText();
    // Where a server keeps its description: server + "updates/msnupdate.ini".
    static QString UpdateAddress(const QString& server);
    // A fresh HTTP client on a worker thread; the calling thread handles its
    // events meanwhile. A body larger than the limit, an attempt longer than
    // its bound and a set abort flag all end the fetch without a body.
    static std::optional<QString> FetchOverHttp(const QString& address,
                                                const std::atomic_bool& abort,
                                                TUpdateFetchLimits limits = {});

    // Asks the servers in turn; returns early, without further log lines,
    // once Abort was called.
    void FetchUpdateInfo();
    // Ends the running check: its fetch breaks off and no further server is
    // asked. Called from the view's event handling while the check waits.
    void Abort() { m_abort = true; }
    void EvaluateUpdateInfo(const QString& text);

    // The target of "Update Site": the maker's web site, or the news
    // address of the last description that announced a newer version.
    const QString& SiteAddress() const { return m_siteAddress; }

private:
    // Compares with the installed version; nothing when the text is no number.
    static std::optional<bool> IsNewer(const QString& version);
    static QString ShortestText(double number);
    void ApplyNews(const QString& message, const QString& address);

    IUpdateView& m_view;
    IShell& m_shell;
    QStringList m_servers;
    QString m_webSite;
    Fetch m_fetch;
    QString m_siteAddress;
    std::atomic_bool m_abort = false;
};
