#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class TIniDocument;
struct TIniKey;

// The addresses of the web community service and of the maker that the
// program needs. They default to the bundled service emulator on loopback and
// can be changed in section "Service" of Options.ini (keys as in Keys below)
// or on the command line of harvella-cli.
struct TServiceConfig
{
    QString strServiceBase = QStringLiteral("http://127.0.0.2:8380/");
    QString strSignInAddress = QStringLiteral("http://127.0.0.1:8380/login.srf");
    QString strLogoutHost = QStringLiteral("127.0.0.1:8380");
    QString strHelpPage = QStringLiteral("http://127.0.0.2:8380/help/signin.html");
    QString strWebSite = QStringLiteral("http://127.0.0.2:8380/tarnwick/");
    QString strSupportMail = QStringLiteral("support@tarnwick.example");
    QString strProblemMail = QStringLiteral("problems@tarnwick.example");
    QStringList strUpdateServers = {QStringLiteral("http://127.0.0.2:8380/update1/"),
                                    QStringLiteral("http://127.0.0.2:8380/update2/"),
                                    QStringLiteral("http://127.0.0.2:8380/update3/")};

    bool operator==(const TServiceConfig&) const = default;

    // The service base address without its final "/".
    QString BaseRoot() const;
    // The base address without its scheme: host, port and "/".
    QString ServiceHost() const;

    void ReadFrom(const TIniDocument& doc);
    // Writes every address into section "Service", keeping the other lines.
    void WriteTo(TIniDocument& doc) const;
    // Reads section "Service" of the options file over the defaults.
    static TServiceConfig Load();

private:
    // The keys of section "Service"; every one is an address.
    QList<TIniKey> Keys();
};
