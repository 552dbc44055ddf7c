/*
 * Issues tokens from a seeded counter and links them through four maps under one mutex: a passport
 * token to its login, a one-use ticket to its passport token, and each service session to both its
 * passport token and its login. The flow is signIn(), then redeem() on the service host, then
 * isValid() and loginOf(). endPassport() also ends every session redeemed from that passport
 * token.
 */
#include "tools/groupsim/groupsimsessions.h"

#include "tools/groupsim/groupsimmix.h"

#include <utility>

GroupSimSessions::GroupSimSessions(quint64 seed, QString testToken)
    : m_seed(seed), m_testToken(std::move(testToken))
{
}

// The counter rises on every call, so a given seed and call order always yield the same tokens. A
// token is the kind letter followed by 16 lowercase hex digits, zero-padded. Callers hold m_mutex.
QString GroupSimSessions::newToken(char kind)
{
    const quint64 value = groupSimMix(m_seed ^ groupSimMix(++m_counter));
    return QLatin1Char(kind) + QString::number(value, 16).rightJustified(16, QLatin1Char('0'));
}

GroupSimSessions::SignIn GroupSimSessions::signIn(const QString& login)
{
    std::lock_guard lock(m_mutex);
    SignIn result{newToken('P'), newToken('T')};
    m_passportLogins.insert(result.passportToken, login);
    m_tickets.insert(result.ticket, result.passportToken);
    return result;
}

std::optional<QString> GroupSimSessions::redeem(const QString& ticket)
{
    std::lock_guard lock(m_mutex);
    const auto found = m_tickets.constFind(ticket);
    if (found == m_tickets.constEnd())
        return std::nullopt;
    const QString passport = found.value();
    // The ticket is erased before its passport is checked, so it can be used at most once, even
    // after that passport session has ended.
    m_tickets.erase(found);
    if (!m_passportLogins.contains(passport))
        return std::nullopt;
    const QString token = newToken('S');
    m_sessionPassport.insert(token, passport);
    m_sessionLogins.insert(token, m_passportLogins.value(passport));
    return token;
}

QString GroupSimSessions::nonce()
{
    std::lock_guard lock(m_mutex);
    return newToken('N');
}

bool GroupSimSessions::isValid(const QString& sessionToken) const
{
    std::lock_guard lock(m_mutex);
    // An empty test token never matches this way.
    if (!m_testToken.isEmpty() && sessionToken == m_testToken)
        return true;
    return m_sessionLogins.contains(sessionToken);
}

QString GroupSimSessions::loginOf(const QString& sessionToken, const QString& fallbackLogin) const
{
    std::lock_guard lock(m_mutex);
    // An unknown token, including the test token, yields the fallback login.
    return m_sessionLogins.value(sessionToken, fallbackLogin);
}

void GroupSimSessions::endPassport(const QString& passportToken)
{
    std::lock_guard lock(m_mutex);
    m_passportLogins.remove(passportToken);
    for (auto it = m_sessionPassport.begin(); it != m_sessionPassport.end();) {
        if (it.value() == passportToken) {
            m_sessionLogins.remove(it.key());
            it = m_sessionPassport.erase(it);
        } else {
            ++it;
        }
    }
}

void GroupSimSessions::endSession(const QString& sessionToken)
{
    std::lock_guard lock(m_mutex);
    m_sessionLogins.remove(sessionToken);
    m_sessionPassport.remove(sessionToken);
}
