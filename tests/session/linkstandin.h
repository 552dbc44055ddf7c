#pragma once

#include <QString>
#include <QStringList>

// Stand-in for the page utility's link absolutising in these tests: "/" and
// "http://" links stay, every other link gets the prefix (base root + base
// path), with a "/" between when the link has none.
inline QStringList MakeLinksAbsolute(const QStringList& hrefs, const QString& prefix)
{
    QStringList links;
    for (const QString& link : hrefs) {
        if (link == QLatin1String("/") ||
            link.startsWith(QLatin1String("http://"), Qt::CaseInsensitive))
            links << link;
        else if (link.startsWith(QLatin1Char('/')))
            links << prefix + link;
        else
            links << prefix + QLatin1Char('/') + link;
    }
    return links;
}
