/*
 * Turns a link from a service page into an absolute address: web addresses and "/" stay unchanged,
 * "/"-led links join the root, and all others join the folder.
 */
#include "web/tlinkresolver.h"

#include "core/textutil.h"

TLinkResolver::TLinkResolver(QString root, QString folder)
    : m_root(std::move(root)), m_folder(std::move(folder))
{
}

bool TLinkResolver::IsWebAddress(const QString& href)
{
    return StartsText(href, QStringLiteral("http://")) ||
           StartsText(href, QStringLiteral("https://"));
}

QString TLinkResolver::Resolve(const QString& href) const
{
    // Checked before the "/" prefix rule below, so "/" alone is never joined to the root.
    if (href == QLatin1String("/") || IsWebAddress(href))
        return href;
    if (href.startsWith(QLatin1Char('/')))
        return m_root + href;
    return m_folder + QLatin1Char('/') + href;
}
