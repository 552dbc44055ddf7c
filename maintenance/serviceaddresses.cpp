/*
 * Turns a configuration's service addresses into labelled entries in a fixed order, so that two
 * configurations can be compared entry by entry. It also writes a configuration's addresses into
 * an options file on disk.
 */
#include "maintenance/serviceaddresses.h"

#include "core/tinidocument.h"
#include "core/translate.h"

namespace serviceaddresses {
namespace {

// The addresses in the order of the section, as the person reads them.
struct Address
{
    QString label;
    QString value;
};

QList<Address> AddressesOf(const TServiceConfig& config)
{
    QList<Address> out{
        {Tr("Service"), config.strServiceBase},      {Tr("Sign-in page"), config.strSignInAddress},
        {Tr("Sign-out host"), config.strLogoutHost}, {Tr("Help page"), config.strHelpPage},
        {Tr("Maker's web site"), config.strWebSite}, {Tr("Support mail"), config.strSupportMail},
        {Tr("Problem mail"), config.strProblemMail},
    };
    // Update servers follow the seven fixed entries and are numbered from 1, so the second one is
    // labelled "Update server 2".
    for (qsizetype i = 0; i < config.strUpdateServers.size(); ++i)
        out.append({Tr("Update server %1").arg(i + 1), config.strUpdateServers.at(i)});
    return out;
}

} // namespace

QStringList Changes(const TServiceConfig& current, const TServiceConfig& imported)
{
    const QList<Address> now = AddressesOf(current);
    const QList<Address> then = AddressesOf(imported);
    QStringList lines;
    // Entries are compared by position; when one side lists more update servers, its extra entries
    // are not reported.
    for (qsizetype i = 0; i < then.size() && i < now.size(); ++i) {
        if (then.at(i).value != now.at(i).value)
            lines << then.at(i).label + QStringLiteral(": ") + then.at(i).value;
    }
    return lines;
}

bool Write(const QString& path, const TServiceConfig& config, QString& error)
{
    // The existing file is loaded first so that its other sections survive; a file that cannot be
    // loaded is left unwritten.
    std::optional<TIniDocument> doc = TIniDocument::Load(path, &error);
    if (!doc)
        return false;
    config.WriteTo(*doc);
    return doc->Save(path, &error);
}

} // namespace serviceaddresses
