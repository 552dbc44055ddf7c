/*
 * Reads and writes the service addresses in the options file's "Service" section. Keys() binds
 * each address field, plus one numbered key per update server, so ReadIniKeys and WriteIniKeys can
 * move them. The base is given a trailing slash after reading, and BaseRoot and ServiceHost derive
 * it without that slash or without the scheme.
 */
#include "core/serviceconfig.h"

#include "core/datafolders.h"
#include "core/inidocument.h"
#include "core/inikey.h"
#include "core/textutil.h"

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

QList<IniKey> TServiceConfig::Keys()
{
    QList<IniKey> keys{
        IniKey::Address(QStringLiteral("strServiceBase"), strServiceBase),
        IniKey::Address(QStringLiteral("strSignInAddress"), strSignInAddress),
        IniKey::Address(QStringLiteral("strLogoutHost"), strLogoutHost),
        IniKey::Address(QStringLiteral("strHelpPage"), strHelpPage),
        IniKey::Address(QStringLiteral("strWebSite"), strWebSite),
        IniKey::Address(QStringLiteral("strSupportMail"), strSupportMail),
        IniKey::Address(QStringLiteral("strProblemMail"), strProblemMail),
    };
    // Numbering starts at 1: the first list entry is strUpdateServer1.
    for (qsizetype i = 0; i < strUpdateServers.size(); ++i)
        keys.append(
            IniKey::Address(QStringLiteral("strUpdateServer%1").arg(i + 1), strUpdateServers[i]));
    return keys;
}

void TServiceConfig::ReadFrom(const IniDocument& doc)
{
    ReadIniKeys(doc, kSection, Keys());
    strServiceBase = WithTrailingSlash(strServiceBase);
}

void TServiceConfig::WriteTo(IniDocument& doc) const
{
    // Keys() is not const, so a copy supplies the bindings in this const method.
    TServiceConfig copy(*this);
    WriteIniKeys(doc, kSection, copy.Keys());
}

TServiceConfig TServiceConfig::Load()
{
    TServiceConfig config;
    if (const auto doc = IniDocument::Load(OptionsFilePath()))
        config.ReadFrom(*doc);
    return config;
}
