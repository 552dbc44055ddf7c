/*
 * Keeps a tree of keys and typed values in an SQLite file. Names are compared case-folded. When
 * the file cannot be used normally, it falls back to read-only use, to a fresh file after moving a
 * damaged one aside, or to an in-memory database. The constructor runs OpenStore, which chooses
 * among OpenFile, OpenReadOnly, RecoverFromDamage and UseMemory; a writable open ends in
 * InitSchema. Each public operation goes through Run, which holds one IMMEDIATE transaction, lets
 * nested calls join it through m_depth, and keeps the first failing SQLite code in m_error via
 * Check. KeyId turns a backslash path into a row id, walking down from root row 0.
 */
#include "session/tregistrystore.h"

#include "core/databasefiles.h"
#include "core/translate.h"
#include "core/tsqlitestatement.h"
#include "session/storefiles.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sqlite3.h>

namespace {

// Matches the user_version that kSchema sets; InitSchema accepts an existing file only at this
// version, or at version 0 with no tables at all.
constexpr int kSchemaVersion = 1;

// Row 0 of keys is the root; KeyId starts every walk there. Uniqueness is on the folded name, so
// two spellings that differ only in case are the same key or value.
const char* const kSchema = R"sql(
CREATE TABLE keys(
  id INTEGER PRIMARY KEY,
  parent INTEGER,
  name TEXT NOT NULL,
  folded TEXT NOT NULL,
  UNIQUE(parent, folded));
INSERT INTO keys(id, parent, name, folded) VALUES (0, NULL, '', '');
CREATE TABLE vals(
  id INTEGER PRIMARY KEY,
  key INTEGER NOT NULL,
  name TEXT NOT NULL,
  folded TEXT NOT NULL,
  type INTEGER NOT NULL,
  data BLOB NOT NULL,
  UNIQUE(key, folded));
PRAGMA user_version = 1;
)sql";

// Yields ?1 and the ids of all its descendants; DeleteKey embeds it in IN (...) so that one
// statement covers the whole subtree.
const char* const kSubtree =
    "WITH RECURSIVE sub(id) AS (SELECT ?1 UNION ALL "
    "SELECT keys.id FROM keys JOIN sub ON keys.parent = sub.id) SELECT id FROM sub";

// The registry compares names without regard to case, in every script.
QString Folded(const QString& name)
{
    // The folded column and every lookup both pass through here, so "Profile" and "PROFILE" reach
    // the same row.
    return name.toCaseFolded();
}

bool IsBusy(int rc)
{
    // Masking drops the extended part of a result code, so SQLITE_BUSY_SNAPSHOT (517, and 517 &
    // 0xff is 5) still counts as busy.
    return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
}

// Failures that mean the file's content cannot serve as the store. Missing
// rights, a read-only file and read errors say nothing about the content: a
// healthy store must never be moved aside for them.
bool IsDamage(int rc)
{
    switch (rc & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_FORMAT:
        return true;
    default:
        return false;
    }
}

QString Describe(int rc)
{
    return QString::fromUtf8(sqlite3_errstr(rc));
}

} // namespace

void TRegistryStore::DbCloser::operator()(sqlite3* db) const
{
    // close_v2 defers the close while statements are unfinalized, so resetting m_db while a
    // statement still lives does not fail.
    sqlite3_close_v2(db);
}

TRegistryStore::TRegistryStore(const QString& path, Reporter reporter, int busyTimeoutMs)
    : m_path(path), m_reporter(std::move(reporter)), m_busyTimeoutMs(busyTimeoutMs)
{
    // The constructor has no failure path: OpenStore reports problems through Report and falls
    // back to another database instead.
    OpenStore();
}

TRegistryStore::~TRegistryStore() = default;

QString TRegistryStore::DefaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Tarnwick/profiles.sqlite");
}

void TRegistryStore::Report(const QString& message)
{
    // Set before the reporter runs, so LastError is already current inside it; the outermost Run
    // clears it again.
    m_lastError = message;
    if (m_reporter)
        m_reporter(message);
    else
        qWarning().noquote() << message;
}

void TRegistryStore::OpenStore()
{
    QString error;
    if (!storefiles::EnsurePrivateFolder(QFileInfo(m_path).absolutePath(), error)) {
        Report(Tr("The profile store %1 cannot be created (%2). An empty store is used until "
                  "the program ends.")
                   .arg(m_path, error));
        UseMemory();
        return;
    }
    // A failed EnsurePrivateFile is treated as SQLITE_CANTOPEN; its text in error is then
    // preferred over SQLite's description below.
    const int rc = storefiles::EnsurePrivateFile(m_path, error) ? OpenFile() : SQLITE_CANTOPEN;
    if (rc == SQLITE_OK)
        return;
    // Drops a half-opened handle before any fallback opens another one.
    m_db.reset();
    // A lock says nothing about the content, so the file is neither moved aside nor opened
    // read-only.
    if (IsBusy(rc)) {
        Report(Tr("The profile store %1 is locked by another program. An empty store is used "
                  "until the program ends; the file was left as it was.")
                   .arg(m_path));
        UseMemory();
        return;
    }
    const QString reason = error.isEmpty() ? Describe(rc) : error;
    // A folder in the file's place is no store either.
    if (IsDamage(rc) || QFileInfo(m_path).isDir()) {
        RecoverFromDamage(reason);
        return;
    }
    // Other failures, such as missing rights, get a read-only try. OpenReadOnly also returns true
    // when it has already handed off to RecoverFromDamage.
    if (OpenReadOnly(reason))
        return;
    Report(Tr("The profile store %1 cannot be read (%2). An empty store is used until the "
              "program ends; the file was left as it was.")
               .arg(m_path, reason));
    UseMemory();
}

bool TRegistryStore::OpenReadOnly(const QString& reason)
{
    const int rc = OpenFile(true);
    if (rc != SQLITE_OK) {
        m_db.reset();
        if (IsDamage(rc))
            RecoverFromDamage(Describe(rc));
        // True both on success and when damage was found and handled, so OpenStore falls back to
        // memory only on other failures.
        return IsDamage(rc);
    }
    // Run reads this flag to word the message when a later write fails.
    m_readOnly = true;
    Report(Tr("The profile store %1 cannot be written (%2). It is used read-only; changes are "
              "not kept.")
               .arg(m_path, reason));
    return true;
}

// Moves the unusable file aside and starts again with a fresh one; when even
// that fails the program still goes on, with a store in memory.
void TRegistryStore::RecoverFromDamage(const QString& reason)
{
    m_db.reset();
    QString error;
    // An empty result means the move failed, and the damaged file stays at m_path.
    const QString aside = databasefiles::MoveAside(m_path, error);
    if (aside.isEmpty()) {
        Report(Tr("The profile store %1 cannot be used (%2) and could not be moved aside (%3). "
                  "An empty store is used until the program ends; the file was left as it was.")
                   .arg(m_path, reason, error));
        UseMemory();
        return;
    }
    Report(Tr("The profile store %1 cannot be used (%2). It was moved to %3 and an empty store "
              "is used.")
               .arg(m_path, reason, aside));
    // Recreates and initialises the file at the old path; a failure here falls to memory without a
    // second report.
    if (!storefiles::EnsurePrivateFile(m_path, error) || OpenFile() != SQLITE_OK) {
        m_db.reset();
        UseMemory();
    }
}

void TRegistryStore::UseMemory()
{
    // Set before InitSchema, so Run never tries RecoverFromDamage on a database that has no file
    // to move.
    m_inMemory = true;
    sqlite3* raw = nullptr;
    sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    m_db.reset(raw);
    InitSchema();
}

int TRegistryStore::OpenFile(bool readOnly)
{
    sqlite3* raw = nullptr;
    // NOFOLLOW refuses a symbolic link at the path. Without CREATE the file must already exist, so
    // OpenStore and RecoverFromDamage call EnsurePrivateFile before each writable open.
    int rc = sqlite3_open_v2(
        QFile::encodeName(m_path).constData(), &raw,
        (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOFOLLOW, nullptr);
    // The handle is kept even when the open fails; the callers reset m_db after any failure.
    m_db.reset(raw);
    if (rc != SQLITE_OK)
        return rc;
    // A lock wait then retries for up to m_busyTimeoutMs before a busy code comes back.
    sqlite3_busy_timeout(raw, m_busyTimeoutMs);
    if (readOnly) {
        // A read-only file gets no schema setup, so only the integrity check decides; any answer
        // other than "ok" counts as corruption.
        TSqliteStatement check(raw, "PRAGMA quick_check");
        if (const int step = check.Step(); step != SQLITE_ROW)
            return step;
        return check.Text(0) == QLatin1String("ok") ? SQLITE_OK : SQLITE_CORRUPT;
    }
    // WAL with NORMAL syncing keeps every commit safe from a crash of the
    // program while saving a tree of many groups stays quick.
    rc = sqlite3_exec(raw, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(raw, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
    return rc == SQLITE_OK ? InitSchema() : rc;
}

// Creates the tables in an empty database and checks an existing one; a
// database of another kind counts as damaged.
int TRegistryStore::InitSchema()
{
    sqlite3* db = m_db.get();
    // IMMEDIATE takes the write lock at once, so two processes starting on the same empty file
    // cannot both create the schema.
    int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        return rc;
    auto finish = [db](int result) {
        sqlite3_exec(db, result == SQLITE_OK ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr);
        return result;
    };
    // Statements end before the transaction does.
    const int state = [db] {
        TSqliteStatement check(db, "PRAGMA quick_check");
        if (const int rc = check.Step(); rc != SQLITE_ROW)
            return rc;
        if (check.Text(0) != QLatin1String("ok"))
            return SQLITE_CORRUPT;
        TSqliteStatement version(db, "PRAGMA user_version");
        TSqliteStatement tables(db, "SELECT count(*) FROM sqlite_master");
        if (version.Step() != SQLITE_ROW || tables.Step() != SQLITE_ROW)
            return SQLITE_NOTADB;
        // At the current version, the root row must exist and vals must prepare with every column;
        // a missing column makes the prepare fail and the file count as another kind of database.
        if (version.Int(0) == kSchemaVersion) {
            TSqliteStatement root(db, "SELECT id, parent, name, folded FROM keys WHERE id = 0");
            TSqliteStatement values(db, "SELECT key, name, folded, type, data FROM vals LIMIT 1");
            const bool sound = root.Step() == SQLITE_ROW && values.PrepareResult() == SQLITE_OK;
            return sound ? SQLITE_OK : SQLITE_NOTADB;
        }
        // For example, version 0 with one table, or version 2 with none, gives SQLITE_NOTADB; only
        // version 0 with no tables is empty.
        if (version.Int(0) != 0 || tables.Int(0) != 0)
            return SQLITE_NOTADB;
        return SQLITE_EMPTY;
    }();
    if (state != SQLITE_EMPTY)
        return finish(state);
    // kSchema runs as several statements inside the open transaction; on failure finish rolls
    // back, so no partial schema stays.
    return finish(sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr));
}

bool TRegistryStore::Exec(const char* sql)
{
    return Check(sqlite3_exec(m_db.get(), sql, nullptr, nullptr, nullptr), SQLITE_OK);
}

bool TRegistryStore::Check(int rc, int expected)
{
    if (rc == expected)
        return true;
    // Only the first failure of a transaction is kept. A ROW or DONE where the other was expected
    // is recorded as SQLITE_MISUSE, so m_error never holds a success code.
    if (m_error == SQLITE_OK)
        m_error = rc == SQLITE_ROW || rc == SQLITE_DONE ? SQLITE_MISUSE : rc;
    return false;
}

bool TRegistryStore::Transaction(const std::function<bool()>& body)
{
    return Run(body);
}

bool TRegistryStore::Run(const std::function<bool()>& body)
{
    // Nested call: runs body alone. A database failure in it spoils the outer transaction even if
    // the outer body ignores the result; a plain false, such as KeyExists finding nothing, does
    // not.
    if (m_depth > 0) {
        const bool ok = body();
        if (!ok && m_error != SQLITE_OK)
            m_innerFailed = true;
        return ok;
    }
    // Only the outermost call resets the error state and opens the transaction.
    m_error = SQLITE_OK;
    m_innerFailed = false;
    m_lastError.clear();
    bool ok = Exec("BEGIN IMMEDIATE");
    if (ok) {
        ++m_depth;
        // m_innerFailed catches nested database failures that the outer body swallowed.
        ok = body() && !m_innerFailed;
        --m_depth;
        if (ok)
            ok = Exec("COMMIT");
        if (!ok)
            sqlite3_exec(m_db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
    // Cleared before reporting, since RecoverFromDamage may reopen the database.
    const int error = m_error;
    m_error = SQLITE_OK;
    // Without a database error, false only means body declined, for example a missing key; nothing
    // is reported.
    if (error == SQLITE_OK)
        return ok;
    if (IsBusy(error)) {
        Report(Tr("The profile store %1 stayed locked by another program; the last step was not "
                  "carried out.")
                   .arg(m_path));
    } else if (m_readOnly) {
        Report(Tr("The profile store %1 is read-only; the last step was not carried out.")
                   .arg(m_path));
    } else if (IsDamage(error) && !m_inMemory) {
        RecoverFromDamage(Describe(error));
    } else {
        Report(Tr("The profile store %1 failed: %2.").arg(m_path, Describe(error)));
    }
    return false;
}

std::optional<qint64> TRegistryStore::KeyId(const QString& path, bool create)
{
    // Starts at the root, so a path with no segments returns 0.
    qint64 id = 0;
    TSqliteStatement find(m_db.get(), "SELECT id FROM keys WHERE parent = ?1 AND folded = ?2");
    TSqliteStatement insert(m_db.get(),
                            "INSERT INTO keys(parent, name, folded) VALUES (?1, ?2, ?3)");
    // Empty segments are skipped, so leading, trailing or doubled backslashes find the same key as
    // the plain path.
    for (const QString& segment : path.split(QLatin1Char('\\'), Qt::SkipEmptyParts)) {
        find.Reset();
        find.Bind(1, id).Bind(2, Folded(segment));
        const int rc = find.Step();
        if (rc == SQLITE_ROW) {
            id = find.Int(0);
            continue;
        }
        // DONE means the segment is missing: without create this returns nullopt with no error
        // recorded; any other code is recorded by Check.
        if (!Check(rc, SQLITE_DONE) || !create)
            return std::nullopt;
        insert.Reset();
        // The name keeps its spelling for listing; the folded form is used for lookup.
        insert.Bind(1, id).Bind(2, segment).Bind(3, Folded(segment));
        if (!Check(insert.Step(), SQLITE_DONE))
            return std::nullopt;
        // The new row becomes the parent for the next segment.
        id = sqlite3_last_insert_rowid(m_db.get());
    }
    return id;
}

bool TRegistryStore::CreateKey(const QString& key)
{
    return Run([&] { return KeyId(key, true).has_value(); });
}

bool TRegistryStore::KeyExists(const QString& key)
{
    return Run([&] { return KeyId(key, false).has_value(); });
}

QStringList TRegistryStore::SubKeys(const QString& key)
{
    QStringList names;
    // A missing key or a failure leaves the list empty, with no way to tell which.
    Run([&] {
        const auto id = KeyId(key, false);
        if (!id)
            return false;
        TSqliteStatement list(m_db.get(),
                              "SELECT name FROM keys WHERE parent = ?1 ORDER BY folded");
        list.Bind(1, *id);
        int rc;
        while ((rc = list.Step()) == SQLITE_ROW)
            names << list.Text(0);
        return Check(rc, SQLITE_DONE);
    });
    return names;
}

QList<TRegEntry> TRegistryStore::Values(const QString& key)
{
    QList<TRegEntry> entries;
    Run([&] {
        const auto id = KeyId(key, false);
        if (!id)
            return false;
        TSqliteStatement list(m_db.get(),
                              "SELECT name, type, data FROM vals WHERE key = ?1 ORDER BY id");
        list.Bind(1, *id);
        int rc;
        while ((rc = list.Step()) == SQLITE_ROW)
            entries.append({list.Text(0), {quint32(list.Int(1)), list.Blob(2)}});
        return Check(rc, SQLITE_DONE);
    });
    return entries;
}

QStringList TRegistryStore::ValueNames(const QString& key)
{
    QStringList names;
    for (const TRegEntry& entry : Values(key))
        names << entry.name;
    return names;
}

std::optional<TRegValue> TRegistryStore::ReadValue(const QString& key, const QString& name)
{
    std::optional<TRegValue> value;
    Run([&] {
        const auto id = KeyId(key, false);
        if (!id)
            return false;
        TSqliteStatement read(m_db.get(),
                              "SELECT type, data FROM vals WHERE key = ?1 AND folded = ?2");
        read.Bind(1, *id).Bind(2, Folded(name));
        const int rc = read.Step();
        if (rc == SQLITE_ROW)
            value = TRegValue{quint32(read.Int(0)), read.Blob(1)};
        // A missing value succeeds with an empty optional; only a failed step fails the call.
        return rc == SQLITE_ROW || Check(rc, SQLITE_DONE);
    });
    return value;
}

bool TRegistryStore::WriteValue(const QString& key, const QString& name, const TRegValue& value)
{
    return Run([&] {
        const auto id = KeyId(key, true);
        if (!id)
            return false;
        TSqliteStatement write(m_db.get(),
                               "INSERT INTO vals(key, name, folded, type, data) "
                               "VALUES (?1, ?2, ?3, ?4, ?5) ON CONFLICT(key, folded) "
                               "DO UPDATE SET type = excluded.type, data = excluded.data");
        write.Bind(1, *id).Bind(2, name).Bind(3, Folded(name)).Bind(4, qint64(value.type));
        write.BindBlob(5, value.data);
        return Check(write.Step(), SQLITE_DONE);
    });
}

bool TRegistryStore::DeleteValue(const QString& key, const QString& name)
{
    return Run([&] {
        const auto id = KeyId(key, false);
        if (!id)
            return false;
        TSqliteStatement remove(m_db.get(), "DELETE FROM vals WHERE key = ?1 AND folded = ?2");
        remove.Bind(1, *id).Bind(2, Folded(name));
        // Deleting a value that was not there changes no rows and returns false.
        return Check(remove.Step(), SQLITE_DONE) && sqlite3_changes(m_db.get()) > 0;
    });
}

bool TRegistryStore::DeleteValues(const QString& key)
{
    return Run([&] {
        const auto id = KeyId(key, false);
        if (!id)
            return false;
        TSqliteStatement remove(m_db.get(), "DELETE FROM vals WHERE key = ?1");
        remove.Bind(1, *id);
        return Check(remove.Step(), SQLITE_DONE);
    });
}

bool TRegistryStore::DeleteKey(const QString& key)
{
    return Run([&] {
        const auto id = KeyId(key, false);
        // Id 0 is the root; refusing it keeps an empty path from wiping the tree.
        if (!id || *id == 0)
            return false;
        // Values go first, while the keys their subquery walks still exist.
        const QByteArray values = QByteArray("DELETE FROM vals WHERE key IN (") + kSubtree + ")";
        const QByteArray keys = QByteArray("DELETE FROM keys WHERE id IN (") + kSubtree + ")";
        TSqliteStatement removeValues(m_db.get(), values.constData());
        TSqliteStatement removeKeys(m_db.get(), keys.constData());
        removeValues.Bind(1, *id);
        removeKeys.Bind(1, *id);
        return Check(removeValues.Step(), SQLITE_DONE) && Check(removeKeys.Step(), SQLITE_DONE);
    });
}
