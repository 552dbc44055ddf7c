#include "core/serviceconfig.h"

#include "core/datafolders.h"
#include "core/inidocument.h"

namespace {

const QString kSection = QStringLiteral("Service");

void read(const IniDocument& doc, const char* key, QString& field)
{
    if (const auto text = doc.Value(kSection, QLatin1String(key)); text && !text->isEmpty())
        field = *text;
}

QString withSlash(QString address)
{
    if (!address.endsWith(QLatin1Char('/')))
        address += QLatin1Char('/');
    return address;
}

} // namespace

QString TServiceConfig::BaseRoot() const
{
    QString root = strServiceBase;
    if (root.endsWith(QLatin1Char('/')))
        root.chop(1);
    return root;
}

QString TServiceConfig::ServiceHost() const
{
    const qsizetype scheme = strServiceBase.indexOf(QLatin1String("://"));
    return scheme < 0 ? strServiceBase : strServiceBase.mid(scheme + 3);
}

void TServiceConfig::ReadFrom(const IniDocument& doc)
{
    read(doc, "strServiceBase", strServiceBase);
    strServiceBase = withSlash(strServiceBase);
    read(doc, "strSignInAddress", strSignInAddress);
    read(doc, "strLogoutHost", strLogoutHost);
    read(doc, "strHelpPage", strHelpPage);
    read(doc, "strWebSite", strWebSite);
    read(doc, "strSupportMail", strSupportMail);
    read(doc, "strProblemMail", strProblemMail);
    for (int i = 0; i < strUpdateServers.size(); ++i)
        read(doc, QStringLiteral("strUpdateServer%1").arg(i + 1).toLatin1().constData(),
             strUpdateServers[i]);
}

TServiceConfig TServiceConfig::Load()
{
    TServiceConfig config;
    if (const auto doc = IniDocument::Load(OptionsFilePath()))
        config.ReadFrom(*doc);
    return config;
}
