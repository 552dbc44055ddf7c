/*
 * Keeps credentials, sign-in profiles, each profile's group cache with state texts, and the
 * use-cache choice in the registry store. Each read or multi-step write runs in one store
 * transaction whose lambda returns false at the first failing step. Texts naming or unlocking
 * accounts are scrambled into binary values with the keys of scramble.h, and a group's state text
 * changes one flag at a time through MergeFlag.
 */
#include "session/tprofilestore.h"

#include "core/textutil.h"
#include "session/scramble.h"
#include "session/tregistrystore.h"

#include <algorithm>

namespace {

const QString kUMask = QStringLiteral("UMask");
const QString kPersistence = QStringLiteral("Persistence");
const QString kUseCache = QStringLiteral("UseCache");
// Ticked for download and not a favourite: the state every group gets from ReplaceCachedGroups.
const QString kFreshState = QStringLiteral("C:N");

// A scrambled byte may be 0, which a string value cannot hold: scrambled texts
// are stored as binary values.
TRegValue Scrambled(const QString& text, quint16 key)
{
    return TRegValue::Binary(scramble::Scramble(text.toUtf8(), key));
}

QString Unscrambled(const std::optional<TRegValue>& value, quint16 key)
{
    // A missing or empty value gives an empty text without unscrambling anything.
    if (!value || value->data.isEmpty())
        return {};
    return QString::fromUtf8(scramble::Unscramble(value->data, key));
}

} // namespace

TProfileStore::TProfileStore(TRegistryStore& registry) : m_registry(registry) {}

QString TProfileStore::RootKey()
{
    return QStringLiteral("Software\\Tarnwick");
}

QString TProfileStore::ProfilesKey()
{
    return RootKey() + QStringLiteral("\\Profiles");
}

QString TProfileStore::ProfileKey(const QString& profile) const
{
    return ProfilesKey() + QLatin1Char('\\') + profile;
}

void TProfileStore::StoreUserName(const QString& userName)
{
    m_registry.WriteValue(RootKey(), kUMask, Scrambled(userName, scramble::kUserKey));
}

void TProfileStore::StorePassword(const QString& password)
{
    // Trimmed before scrambling, so blanks around the password are never stored.
    m_registry.WriteValue(RootKey(), kPersistence,
                          Scrambled(TrimControl(password), scramble::kPasswordKey));
}

TCredentials TProfileStore::ReadCredentials()
{
    TCredentials credentials;
    // The key is created before reading, and both values are read in the same transaction.
    m_registry.Transaction([&] {
        if (!m_registry.CreateKey(RootKey()))
            return false;
        credentials.userName =
            Unscrambled(m_registry.ReadValue(RootKey(), kUMask), scramble::kUserKey);
        credentials.password =
            Unscrambled(m_registry.ReadValue(RootKey(), kPersistence), scramble::kPasswordKey);
        return true;
    });
    return credentials;
}

QStringList TProfileStore::ReadCachedGroupNames(const QString& profile)
{
    if (profile.isEmpty())
        return {};
    QStringList names;
    m_registry.Transaction([&] {
        if (!m_registry.CreateKey(ProfileKey(profile)))
            return false;
        // The group names are the value names under the profile key.
        names = m_registry.ValueNames(ProfileKey(profile));
        return true;
    });
    // Being stable, the sort keeps names that differ only in case in the order the store gave
    // them.
    std::stable_sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return names;
}

void TProfileStore::ReplaceCachedGroups(const QString& profile, const QStringList& groups)
{
    if (profile.isEmpty())
        return;
    const QString key = ProfileKey(profile);
    m_registry.Transaction([&] {
        // All values go first, so the cache holds exactly the given groups and a group left out
        // loses its state.
        if (!m_registry.CreateKey(key) || !m_registry.DeleteValues(key))
            return false;
        for (const QString& group : groups) {
            if (!m_registry.WriteValue(key, group, TRegValue::String(kFreshState)))
                return false;
        }
        return true;
    });
}

std::optional<QString> TProfileStore::ReadGroupState(const QString& profile, const QString& group)
{
    if (profile.isEmpty())
        return std::nullopt;
    std::optional<TRegValue> value;
    m_registry.Transaction([&] {
        if (!m_registry.CreateKey(ProfileKey(profile)))
            return false;
        value = m_registry.ReadValue(ProfileKey(profile), group);
        return true;
    });
    // A group without a stored value gives nullopt, which differs from an empty state text.
    if (!value)
        return std::nullopt;
    return value->AsString();
}

void TProfileStore::SetGroupFlag(const QString& profile, const QString& group, TGroupFlag flag,
                                 bool on)
{
    if (profile.isEmpty())
        return;
    const QString key = ProfileKey(profile);
    m_registry.Transaction([&] {
        // Reading and writing share one transaction, so the merge starts from the state just read;
        // for example "C:N" with the favourite flag set on becomes ":C:F".
        const auto value = m_registry.ReadValue(key, group);
        const QString state = value ? value->AsString() : QString();
        return m_registry.WriteValue(key, group, TRegValue::String(MergeFlag(state, flag, on)));
    });
}

void TProfileStore::DeleteGroupState(const QString& profile, const QString& group)
{
    if (profile.isEmpty())
        return;
    m_registry.DeleteValue(ProfileKey(profile), group);
}

QList<TProfile> TProfileStore::ReadProfiles()
{
    QList<TRegEntry> entries;
    m_registry.Transaction([&] {
        if (!m_registry.CreateKey(ProfilesKey()))
            return false;
        entries = m_registry.Values(ProfilesKey());
        return true;
    });
    QList<TProfile> profiles;
    for (const TRegEntry& entry : entries)
        profiles.append({entry.name, Unscrambled(entry.value, scramble::kUserKey)});
    return profiles;
}

void TProfileStore::WriteProfiles(const QList<TProfile>& profiles)
{
    m_registry.Transaction([&] {
        if (!m_registry.CreateKey(ProfilesKey()) || !m_registry.DeleteValues(ProfilesKey()))
            return false;
        for (const TProfile& profile : profiles) {
            // The user name is the value name, so a repeated name overwrites its earlier value.
            if (!m_registry.WriteValue(ProfilesKey(), profile.userName,
                                       Scrambled(profile.password, scramble::kUserKey)))
                return false;
        }
        return true;
    });
}

bool TProfileStore::ReadUseCache()
{
    std::optional<TRegValue> value;
    m_registry.Transaction([&] {
        if (!m_registry.CreateKey(RootKey()))
            return false;
        value = m_registry.ReadValue(RootKey(), kUseCache);
        return true;
    });
    // A missing value counts as true, and so does any nonzero DWord.
    return !value || value->AsDWord() != 0;
}

void TProfileStore::WriteUseCache(bool useCache)
{
    m_registry.WriteValue(RootKey(), kUseCache, TRegValue::DWord(useCache ? 1 : 0));
}

QString TProfileStore::MergeFlag(const QString& state, TGroupFlag flag, bool on)
{
    const bool check = flag == gfCheck;
    const QString set = check ? (on ? QStringLiteral("C") : QStringLiteral("U"))
                              : (on ? QStringLiteral("F") : QStringLiteral("N"));
    const QString drop = check ? (on ? QStringLiteral("U") : QStringLiteral("C"))
                               : (on ? QStringLiteral("N") : QStringLiteral("F"));
    // An empty state yields the bare flag without a leading ":", so "" with check on gives "C".
    if (state.isEmpty())
        return set;
    const QStringList words = state.split(QLatin1Char(':'));
    // Whether the flag is already present is decided on the original words, before any word is
    // dropped.
    const bool present = std::any_of(words.begin(), words.end(),
                                     [&](const QString& w) { return ContainsText(w, set); });
    QString merged;
    for (const QString& word : words) {
        // Empty words from a leading or doubled ":" are skipped, so ":C:F" with check on splits
        // into "", "C", "F" and merges back to ":C:F".
        if (!word.isEmpty() && !ContainsText(word, drop))
            merged += QLatin1Char(':') + word;
    }
    if (!present)
        merged += QLatin1Char(':') + set;
    return merged;
}
