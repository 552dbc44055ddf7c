/*
 * Holds the service addresses, reads them over the defaults from section "Service", and writes
 * them back through the shared INI key helpers.
 */
#include "core/tserviceconfig.h"

#include "core/datafolders.h"
#include "core/textutil.h"
#include "core/tinidocument.h"
#include "core/tinikey.h"

namespace {

const QString kSection = QStringLiteral("Service");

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

QList<TIniKey> TServiceConfig::Keys()
{
    QList<TIniKey> keys{
        TIniKey::Address(QStringLiteral("strServiceBase"), strServiceBase),
        TIniKey::Address(QStringLiteral("strSignInAddress"), strSignInAddress),
        TIniKey::Address(QStringLiteral("strLogoutHost"), strLogoutHost),
        TIniKey::Address(QStringLiteral("strHelpPage"), strHelpPage),
        TIniKey::Address(QStringLiteral("strWebSite"), strWebSite),
        TIniKey::Address(QStringLiteral("strSupportMail"), strSupportMail),
        TIniKey::Address(QStringLiteral("strProblemMail"), strProblemMail),
    };
    // Update servers become strUpdateServer1, strUpdateServer2 and so on, one key for each entry
    // the list already has.
    for (qsizetype i = 0; i < strUpdateServers.size(); ++i)
        keys.append(
            TIniKey::Address(QStringLiteral("strUpdateServer%1").arg(i + 1), strUpdateServers[i]));
    return keys;
}

void TServiceConfig::ReadFrom(const TIniDocument& doc)
{
    ReadIniKeys(doc, kSection, Keys());
    // The base always ends in "/" after reading, which BaseRoot and ServiceHost expect.
    strServiceBase = WithTrailingSlash(strServiceBase);
}

void TServiceConfig::WriteTo(TIniDocument& doc) const
{
    // Keys binds to fields and is not const, so a const WriteTo works on a copy.
    TServiceConfig copy(*this);
    WriteIniKeys(doc, kSection, copy.Keys());
}

TServiceConfig TServiceConfig::Load()
{
    TServiceConfig config;
    // When no document can be loaded, the defaults stand and no error is reported.
    if (const auto doc = TIniDocument::Load(OptionsFilePath()))
        config.ReadFrom(*doc);
    return config;
}
