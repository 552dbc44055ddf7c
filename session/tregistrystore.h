#pragma once

#include "session/tregvalue.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

struct sqlite3;

// The per-user registry stand-in: keys with sub-keys and typed values in one
// SQLite database (by default <XDG config>/Tarnwick/profiles.sqlite, private
// to the user). Key paths use "\" between segments; key and value names
// compare ignoring letter case and keep the spelling they were created with.
// Values list in the order they were first written; overwriting a value keeps
// its place, as the registry does. Each call is one transaction, so several
// processes may share the file. A file that cannot be used is reported through
// the reporter. Only a damaged file (corrupt, not a database) is moved aside
// and replaced by an empty store; a healthy file that cannot be written (read
// only, no rights) is used read-only, one that cannot be read or is locked is
// left alone while a store in memory stands in.
// Lives on the thread that created it; other threads open their own instance.
class TRegistryStore
{
public:
    using Reporter = std::function<void(const QString& message)>;
    static constexpr int kDefaultBusyTimeoutMs = 5000;

    explicit TRegistryStore(const QString& path = DefaultPath(), Reporter reporter = {},
                            int busyTimeoutMs = kDefaultBusyTimeoutMs);
    ~TRegistryStore();
    TRegistryStore(const TRegistryStore&) = delete;
    TRegistryStore& operator=(const TRegistryStore&) = delete;

    static QString DefaultPath();

    QString Path() const { return m_path; }
    // True when the file could not be used and an empty store in memory
    // stands in for it until this instance ends.
    bool IsInMemory() const { return m_inMemory; }
    // True when the file is used for reading only; writes fail and are reported.
    bool IsReadOnly() const { return m_readOnly; }
    // The last failure, for the caller to show; empty after a success.
    QString LastError() const { return m_lastError; }

    // Runs body as one transaction: every call made inside joins it, and
    // nothing is kept unless body returns true and every call succeeded.
    bool Transaction(const std::function<bool()>& body);

    bool CreateKey(const QString& key);
    bool KeyExists(const QString& key);
    // Sub-key names, sorted ignoring case.
    QStringList SubKeys(const QString& key);
    QList<TRegEntry> Values(const QString& key);
    QStringList ValueNames(const QString& key);
    std::optional<TRegValue> ReadValue(const QString& key, const QString& name);
    // Creates the key when it is missing.
    bool WriteValue(const QString& key, const QString& name, const TRegValue& value);
    // False when the value did not exist.
    bool DeleteValue(const QString& key, const QString& name);
    // Deletes every value of the key; its sub-keys stay.
    bool DeleteValues(const QString& key);
    // Deletes the key with all its sub-keys and values.
    bool DeleteKey(const QString& key);

private:
    struct DbCloser
    {
        void operator()(sqlite3* db) const;
    };

    void OpenStore();
    int OpenFile(bool readOnly = false);
    int InitSchema();
    // Opens a healthy file that cannot be written for reading; false when
    // even that fails.
    bool OpenReadOnly(const QString& reason);
    void UseMemory();
    void RecoverFromDamage(const QString& reason);
    void Report(const QString& message);

    bool Run(const std::function<bool()>& body);
    bool Exec(const char* sql);
    bool Check(int rc, int expected);
    std::optional<qint64> KeyId(const QString& path, bool create);

    QString m_path;
    Reporter m_reporter;
    int m_busyTimeoutMs;
    std::unique_ptr<sqlite3, DbCloser> m_db;
    bool m_inMemory = false;
    bool m_readOnly = false;
    int m_depth = 0;
    bool m_innerFailed = false;
    int m_error = 0;
    QString m_lastError;
};
