#pragma once

#include "core/serviceconfig.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class IShell;
class IUpdateView;

// The update check: asks the update servers in turn for "msnupdate.ini",
// compares the version it announces with the installed one and tells the
// view. Version texts always use the dot, whatever the user's locale; a
// news address is opened only when it is an http or https address. Main
// thread; the fetch may wait for the network while events are handled.
class TMSNUpdateCheck
{
public:
    // The body of the address, or nothing when it could not be fetched whole
    // with a status from 200 to 299.
    using Fetch = std::function<std::optional<QString>(const QString& address)>;

    TMSNUpdateCheck(IUpdateView& view, IShell& shell, const TServiceConfig& config,
                    Fetch fetch = FetchOverHttp);

    static double InstalledVersion();
    // The installed version as the shortest text of the number, "1".
    static QString InstalledVersionText();
    // Where a server keeps its description: server + "updates/msnupdate.ini".
    static QString UpdateAddress(const QString& server);
    // A fresh HTTP client on a worker thread; the calling thread handles its
    // events meanwhile.
    static std::optional<QString> FetchOverHttp(const QString& address);

    void FetchUpdateInfo();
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
};
