#pragma once

#include "session/igroupstatestore.h"

#include <QList>
#include <QString>
#include <QStringList>

class TRegistryStore;

struct TCredentials
{
    QString userName;
    QString password;
};

struct TProfile
{
    QString userName;
    QString password;
    friend bool operator==(const TProfile&, const TProfile&) = default;
};

// What the program remembers about accounts and their groups, under the key
// "Software\Tarnwick" of the registry stand-in: the last credentials, the
// sign-in profiles, each profile's group cache with the groups' state texts,
// and the login box's "use cached groups" choice. Every operation is one
// transaction of the store. Operations on a profile do nothing for an empty
// profile name, whose key would be "Profiles" itself. Main thread.
class TProfileStore : public IGroupStateStore
{
public:
    explicit TProfileStore(TRegistryStore& registry);

    // The store below, for what the windows keep of their own (form states).
    TRegistryStore& Registry() { return m_registry; }

    static QString RootKey();     // Software\Tarnwick
    static QString ProfilesKey(); // Software\Tarnwick\Profiles

    void StoreUserName(const QString& userName);
    // Stores the password without leading and trailing blanks.
    void StorePassword(const QString& password);
    TCredentials ReadCredentials();

    // The profile's cached group names, sorted ignoring case.
    QStringList ReadCachedGroupNames(const QString& profile);
    // Replaces the profile's cache by the groups, each with "C:N".
    void ReplaceCachedGroups(const QString& profile, const QStringList& groups);

    std::optional<QString> ReadGroupState(const QString& profile, const QString& group) override;
    void SetGroupFlag(const QString& profile, const QString& group, TGroupFlag flag,
                      bool on) override;
    void DeleteGroupState(const QString& profile, const QString& group) override;

    // The profiles in the order they were first written.
    QList<TProfile> ReadProfiles();
    // Replaces every profile; the group caches below "Profiles" stay. A user
    // name given twice keeps one value, with the later password.
    void WriteProfiles(const QList<TProfile>& profiles);

    // True when nothing is stored yet.
    bool ReadUseCache();
    void WriteUseCache(bool useCache);

    // The state text after setting one flag: words holding the opposite flag
    // go, every word is preceded by ":", and the flag is added when missing.
    static QString MergeFlag(const QString& state, TGroupFlag flag, bool on);

private:
    QString ProfileKey(const QString& profile) const;

    TRegistryStore& m_registry;
};
