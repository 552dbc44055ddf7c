#include "session/groupdirectory.h"

#include "core/textutil.h"
#include "core/tserviceconfig.h"
#include "web/iwebaccess.h"
#include "web/servicepages.h"
#include "web/tlinkresolver.h"

namespace {

bool IsServicePage(const QString& name)
{
    static const char* const pages[] = {"mygroups", "del_favorite", "home", "search", "contact"};
    for (const char* page : pages) {
        if (SameText(name, QLatin1String(page)))
            return true;
    }
    return false;
}

// "http://" or "https://": a group's page is on the service's own scheme.
QString ServiceScheme(const TServiceConfig& service)
{
    const qsizetype mark = service.strServiceBase.indexOf(QLatin1String("://"));
    return mark < 0 ? QStringLiteral("http://") : service.strServiceBase.left(mark + 3);
}

} // namespace

QString MyGroupsAddress(const TServiceConfig& service)
{
    return service.strServiceBase + QStringLiteral("mygroups");
}

QString GroupNameOfLink(const QString& link, const TServiceConfig& service)
{
    // The service promises one absolute link per group on the my-groups page:
    // its scheme, the service host, the group name. The rest drops the page's
    // other links to the service host.
    if (!ContainsText(link, service.ServiceHost()) || ContainsText(link, QStringLiteral(".msnw")) ||
        !StartsText(link, ServiceScheme(service)) || link.endsWith(QLatin1Char('/')))
        return {};
    const qsizetype slash = link.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return {};
    // Link extraction prefixes addresses of other schemes as if they were
    // relative ("mailto:...", "ftp://..."); an embedded address or a colon in
    // the last word gives them away.
    if (link.indexOf(QLatin1String("://"), link.indexOf(QLatin1String("://")) + 3) >= 0)
        return {};
    const QString name = link.mid(slash + 1);
    if (IsServicePage(name) || name.contains(QLatin1Char(';')) ||
        ContainsText(name, QStringLiteral("javascript:")) || name.contains(QLatin1Char(':')))
        return {};
    return name;
}

bool ReadMyGroups(IWebAccess& web, const TServiceConfig& service, const QString& referer,
                  QStringList& list)
{
    const TLinkResolver resolver(service.BaseRoot(), service.BaseRoot());
    // The my-groups page holds one absolute link per group; one without any
    // is an account without groups, unless the page is recognisably something
    // else (a failed transfer, an empty answer, the sign-in form), which is
    // asked for once more and then reported.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const TFetchResult page = web.FetchPage(MyGroupsAddress(service), referer);
        if (page.ok)
            web.SaveDebugText(QStringLiteral("myGroups.html"), page.text);
        if (RecognisePageFault(page) != pfNone)
            continue;
        QStringList names;
        for (const QString& href : web.ExtractLinks(page.text)) {
            if (const QString name = GroupNameOfLink(resolver.Resolve(href), service);
                !name.isEmpty())
                names << name;
        }
        list = names;
        return true;
    }
    return false;
}
