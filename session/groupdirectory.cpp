#include "session/groupdirectory.h"

#include "core/serviceconfig.h"
#include "core/textutil.h"
#include "session/igrouppagesource.h"

namespace {

bool isServicePage(const QString& name)
{
    static const char* const pages[] = {"mygroups", "del_favorite", "home", "search", "contact"};
    for (const char* page : pages) {
        if (SameText(name, QLatin1String(page)))
            return true;
    }
    return false;
}

} // namespace

QString MyGroupsAddress(const TServiceConfig& service)
{
    return service.strServiceBase + QStringLiteral("mygroups");
}

QString GroupNameOfLink(const QString& link, const TServiceConfig& service)
{
    if (!ContainsText(link, service.ServiceHost()) || ContainsText(link, QStringLiteral(".msnw")) ||
        !StartsText(link, QStringLiteral("http://")) || link.endsWith(QLatin1Char('/')))
        return {};
    const qsizetype slash = link.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return {};
    // Link extraction prefixes addresses of other schemes as if they were
    // relative ("https://...", "mailto:..."); an embedded address or a colon in
    // the last word gives them away.
    if (link.indexOf(QLatin1String("://"), 7) >= 0)
        return {};
    const QString name = link.mid(slash + 1);
    if (isServicePage(name) || name.contains(QLatin1Char(';')) ||
        ContainsText(name, QStringLiteral("javascript:")) || name.contains(QLatin1Char(':')))
        return {};
    return name;
}

bool ReadMyGroups(IGroupPageSource& source, const TServiceConfig& service, const QString& referer,
                  QStringList& list)
{
    int status = 0;
    QString page;
    if (!source.FetchPage(MyGroupsAddress(service), referer, status, page))
        return false;
    source.SaveDebugText(QStringLiteral("myGroups.html"), page);
    list.clear();
    QStringList links;
    source.ExtractAbsoluteLinks(page, QString(), links);
    for (const QString& link : links) {
        if (const QString name = GroupNameOfLink(link, service); !name.isEmpty())
            list << name;
    }
    return true;
}
