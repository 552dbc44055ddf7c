#pragma once

#include <QHash>
#include <QString>

#include <mutex>
#include <optional>

// The sign-in state of the emulated Passport and service: Passport sessions,
// one-use tickets that carry a sign-in over to the service host, and service
// sessions. Shared by all server threads; every member locks.
class GroupSimSessions
{
public:
    explicit GroupSimSessions(quint64 seed, QString testToken = {});

    struct SignIn
    {
        QString passportToken;
        QString ticket;
    };
    // A Passport session for the account and a ticket for the service host.
    SignIn signIn(const QString& login);
    // Turns a ticket into a service session token, once.
    std::optional<QString> redeem(const QString& ticket);
    // A nonce for a sign-in form.
    QString nonce();

    bool isValid(const QString& sessionToken) const;
    // The account of a live session; the test token belongs to `fallbackLogin`.
    QString loginOf(const QString& sessionToken, const QString& fallbackLogin) const;
    // Ends a Passport session and every service session it started.
    void endPassport(const QString& passportToken);
    void endSession(const QString& sessionToken);

private:
    QString newToken(char kind);

    mutable std::mutex m_mutex;
    quint64 m_seed;
    quint64 m_counter = 0;
    QString m_testToken;
    QHash<QString, QString> m_passportLogins;  // passport token -> login
    QHash<QString, QString> m_tickets;         // ticket -> passport token
    QHash<QString, QString> m_sessionPassport; // session token -> passport token
    QHash<QString, QString> m_sessionLogins;   // session token -> login
};
