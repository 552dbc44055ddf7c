#include "maintenance/serviceaddresses.h"

#include "core/inidocument.h"
#include "core/translate.h"

namespace serviceaddresses {
namespace {

const QString kSection = QStringLiteral("Service");

struct Address
{
    QString key;
    QString label;
    QString value;
};

QList<Address> addressesOf(const TServiceConfig& config)
{
    QList<Address> out{
        {QStringLiteral("strServiceBase"), Tr("Service"), config.strServiceBase},
        {QStringLiteral("strSignInAddress"), Tr("Sign-in page"), config.strSignInAddress},
        {QStringLiteral("strLogoutHost"), Tr("Sign-out host"), config.strLogoutHost},
        {QStringLiteral("strHelpPage"), Tr("Help page"), config.strHelpPage},
        {QStringLiteral("strWebSite"), Tr("Maker's web site"), config.strWebSite},
        {QStringLiteral("strSupportMail"), Tr("Support mail"), config.strSupportMail},
        {QStringLiteral("strProblemMail"), Tr("Problem mail"), config.strProblemMail},
    };
    for (qsizetype i = 0; i < config.strUpdateServers.size(); ++i)
        out.append({QStringLiteral("strUpdateServer%1").arg(i + 1),
                    Tr("Update server %1").arg(i + 1), config.strUpdateServers.at(i)});
    return out;
}

} // namespace

QStringList Changes(const TServiceConfig& current, const TServiceConfig& imported)
{
    const QList<Address> now = addressesOf(current);
    const QList<Address> then = addressesOf(imported);
    QStringList lines;
    for (qsizetype i = 0; i < then.size() && i < now.size(); ++i) {
        if (then.at(i).value != now.at(i).value)
            lines << then.at(i).label + QStringLiteral(": ") + then.at(i).value;
    }
    return lines;
}

bool Write(const QString& path, const TServiceConfig& config, QString& error)
{
    std::optional<IniDocument> doc = IniDocument::Load(path, &error);
    if (!doc)
        return false;
    for (const Address& address : addressesOf(config))
        doc->SetValue(kSection, address.key, address.value);
    return doc->Save(path, &error);
}

} // namespace serviceaddresses
