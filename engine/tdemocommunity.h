#pragma once

#include "core/tserviceconfig.h"

#include <QProcess>
#include <QString>

#include <memory>

// The sample community for trying the programs at once: the emulator of the
// package harvella-groupsim (groupsim, installed beside the programs) with
// its sample community, started on free loopback ports for as long as this
// object lives, and by the system's hand no longer than the program. The
// saved addresses are left as they are: the emulator's addresses reach the
// program's services only through Service(). Main thread.
class TDemoCommunity
{
public:
    // The package that brings the emulator and its sample community.
    static constexpr const char* kPackage = "harvella-groupsim";

    // Where the emulator and its sample community are; empty, where the
    // package installs them.
    struct Location
    {
        QString emulator;
        QString community;
    };

    explicit TDemoCommunity(const Location& location = Location());
    ~TDemoCommunity();
    TDemoCommunity(const TDemoCommunity&) = delete;
    TDemoCommunity& operator=(const TDemoCommunity&) = delete;

    // Starts the emulator and waits until it has said where it serves.
    // False with Error() when it is not installed or does not start.
    bool Start();
    bool Running() const;
    QString Error() const { return m_error; }

    // The addresses given with the emulator's own.
    TServiceConfig Service(TServiceConfig addresses) const;
    // The sample community's account.
    QString UserName() const { return m_userName; }
    QString Password() const { return m_password; }

    // Where the programs look for the emulator and the sample community.
    static QString EmulatorPath();
    static QString CommunityPath();

private:
    bool ReadAnnouncement(const QByteArray& text);

    QString m_emulator;
    QString m_community;
    std::unique_ptr<QProcess> m_process;
    QString m_error;
    QString m_serviceBase;
    QString m_signIn;
    QString m_logoutHost;
    QStringList m_updateServers;
    QString m_userName;
    QString m_password;
};
