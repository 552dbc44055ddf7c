/*
 * Keeps the account's catalogue in one SQLite database. Open creates or adopts the file through
 * Prepare, moving a foreign or damaged file aside and trying once more; the record methods then
 * change rows through the small Statement wrapper, each batch inside one BEGIN IMMEDIATE
 * transaction that is rolled back when a step raises. Dates and hashes cross as text through
 * DateText, HashText and TextDate, so a null QString becomes SQL NULL and back. Open must succeed
 * before any other method, since each one uses m_db directly.
 */
#include "download/tcatalogue.h"

#include "core/renamenoreplace.h"
#include "core/tfileerror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

namespace {

// "Harv": tells our catalogue from any other SQLite database.
constexpr int kApplicationId = 0x48617276;
constexpr int kSchemaVersion = 1;
// Another program of ours recording at the same moment holds the lock briefly.
constexpr int kBusyTimeoutMs = 30000;

// Every Open runs this schema; IF NOT EXISTS makes it change nothing on a catalogue that already
// has the table and index. The index on group_name serves the per-group queries of MarkGone and
// Pictures.
const char* const kSchema = R"(
CREATE TABLE IF NOT EXISTS picture (
    path TEXT PRIMARY KEY NOT NULL,
    group_name TEXT NOT NULL,
    album_name TEXT NOT NULL,
    source TEXT NOT NULL,
    address TEXT NOT NULL,
    size INTEGER NOT NULL,
    sha256 TEXT NOT NULL,
    last_modified TEXT,
    first_saved TEXT NOT NULL,
    last_seen TEXT NOT NULL,
    gone TEXT
);
CREATE INDEX IF NOT EXISTS picture_group ON picture (group_name);
)";

// One prepared statement, finalised when it goes.
class Statement
{
public:
    Statement(sqlite3* db, const char* sql)
    {
        // Length -1 makes SQLite read the SQL up to its terminating zero. When this throws, the
        // destructor never runs, since the constructor did not finish.
        if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK)
            throw TFileError(QString::fromUtf8(sqlite3_errmsg(db)));
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    // Copying is refused so that two objects never finalise the same statement.
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& Bind(int index, const QString& text)
    {
        // A null QString binds SQL NULL, while an empty but non-null one binds empty text;
        // DateText and HashText rely on this difference.
        if (text.isNull()) {
            sqlite3_bind_null(m_stmt, index);
        } else {
            const QByteArray bytes = text.toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because bytes is
            // destroyed at the end of this block, before the statement steps.
            sqlite3_bind_text(m_stmt, index, bytes.constData(), int(bytes.size()),
                              SQLITE_TRANSIENT);
        }
        return *this;
    }
    Statement& Bind(int index, qint64 number)
    {
        sqlite3_bind_int64(m_stmt, index, number);
        return *this;
    }
    // SQLITE_ROW or SQLITE_DONE; anything else raises.
    int Step()
    {
        const int rc = sqlite3_step(m_stmt);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            throw TFileError(QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(m_stmt))));
        return rc;
    }
    void Reset()
    {
        // Clearing the bindings as well means a parameter left unbound on the next pass is NULL
        // rather than the previous row's value.
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }
    QString Text(int column) const
    {
        // sqlite3_column_text gives a null pointer for SQL NULL, which becomes a null QString, so
        // a NULL gone or last_modified reads back as an invalid date through TextDate.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
        return text ? QString::fromUtf8(text) : QString();
    }
    qint64 Int(int column) const { return sqlite3_column_int64(m_stmt, column); }

private:
    sqlite3_stmt* m_stmt = nullptr;
};

// Dates are kept as ISO 8601 in UTC, so that they sort as text and read
// plainly in the sqlite3 tool.
QString DateText(const QDateTime& date)
{
    // An invalid date yields a null QString and so SQL NULL. That is allowed for last_modified,
    // but an invalid now given to Record or MarkSeen meets a NOT NULL column and the step raises.
    return date.isValid() ? date.toUTC().toString(Qt::ISODateWithMs) : QString();
}

// A picture whose hash no one told keeps an empty text, never NULL.
QString HashText(const QByteArray& sha256)
{
    // The sha256 column is NOT NULL and Bind turns a null QString into NULL, so the empty case
    // uses a non-null empty literal. A 32-byte hash becomes 64 lower-case hex digits, which
    // Pictures turns back with fromHex.
    return sha256.isEmpty() ? QStringLiteral("") : QString::fromLatin1(sha256.toHex());
}

QDateTime TextDate(const QString& text)
{
    // The reverse of DateText: empty or NULL text gives an invalid date.
    return text.isEmpty() ? QDateTime() : QDateTime::fromString(text, Qt::ISODateWithMs);
}

} // namespace

void TCatalogue::Closer::operator()(sqlite3* db) const
{
    // sqlite3_close_v2 lets the handle close even while statements are still unfinalised,
    // deferring the release until they are.
    sqlite3_close_v2(db);
}

QString TCatalogue::PathFor(const QString& accountFolder)
{
    // cleanPath drops a trailing slash, so "/saves/acct/" gives "/saves/acct.catalogue.sqlite", a
    // file beside the folder rather than inside it.
    QString folder = QDir::cleanPath(accountFolder);
    return folder + QStringLiteral(".catalogue.sqlite");
}

TCatalogue::TCatalogue(QString path) : m_path(std::move(path)) {}

TCatalogue::~TCatalogue() = default;

void TCatalogue::Fail(const QString& what) const
{
    // m_db is null only when sqlite3_open_v2 could not allocate a handle at all, the one case with
    // no message to read.
    throw TFileError(QStringLiteral("%1 %2: %3")
                         .arg(what, m_path,
                              m_db ? QString::fromUtf8(sqlite3_errmsg(m_db.get()))
                                   : QStringLiteral("out of memory")));
}

void TCatalogue::Exec(const char* sql)
{
    if (sqlite3_exec(m_db.get(), sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        Fail(QStringLiteral("Cannot write the catalogue"));
}

bool TCatalogue::Prepare()
{
    sqlite3* db = m_db.get();
    sqlite3_stmt* raw = nullptr;
    // A file that is no database at all fails here (SQLITE_NOTADB), a
    // damaged one here or at the first step (SQLITE_CORRUPT). Anything else
    // (a lock held past the wait, a full disk) says nothing about the file,
    // which then must not be moved aside.
    const auto notADatabase = [db](int rc) {
        // The low byte is the primary result code, so extended codes such as SQLITE_CORRUPT_VTAB
        // count as corruption too.
        const int primary = rc & 0xff;
        if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT)
            return true;
        throw TFileError(QStringLiteral("Cannot read the catalogue: %1")
                             .arg(QString::fromUtf8(sqlite3_errmsg(db))));
    };
    // notADatabase either returns true or raises, so these early returns always give false and
    // send Open to move the file aside.
    if (const int rc = sqlite3_prepare_v2(db, "PRAGMA application_id", -1, &raw, nullptr);
        rc != SQLITE_OK)
        return !notADatabase(rc);
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> id(raw, sqlite3_finalize);
    if (const int rc = sqlite3_step(id.get()); rc != SQLITE_ROW)
        return !notADatabase(rc);
    const int application = sqlite3_column_int(id.get(), 0);
    id.reset();
    if (application != kApplicationId) {
        // Only an empty database becomes ours; one with tables is someone else's.
        Statement tables(db, "SELECT count(*) FROM sqlite_master");
        // Example: a fresh file reads id 0 with no rows in sqlite_master and becomes a catalogue.
        // A database with id 0 and any table, or with any other id, returns false and is moved
        // aside.
        if (application != 0 || tables.Step() != SQLITE_ROW || tables.Int(0) != 0)
            return false;
    }
    // WAL mode is stored in the file, so later connections open in it as well.
    Exec("PRAGMA journal_mode=WAL");
    // The pictures were flushed before they were recorded; their entries are too.
    Exec("PRAGMA synchronous=FULL");
    Exec("BEGIN IMMEDIATE");
    Exec(kSchema);
    Exec(QStringLiteral("PRAGMA application_id=%1; PRAGMA user_version=%2")
             .arg(kApplicationId)
             .arg(kSchemaVersion)
             .toLatin1()
             .constData());
    Exec("COMMIT");
    return true;
}

void TCatalogue::Open()
{
    // Cleared first, so MovedAside reports only this Open's move.
    m_movedAside.clear();
    // At most two rounds: the first may move a bad file aside, and the second must then make a
    // fresh catalogue at m_path; failing twice ends at the final throw.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // SQLite does not create missing folders, so the parent folder is made first.
        QDir().mkpath(QFileInfo(m_path).absolutePath());
        sqlite3* db = nullptr;
        const int rc = sqlite3_open_v2(
            QFile::encodeName(m_path).constData(), &db,
            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
        // The handle is kept even when rc reports an error, so that Fail can read its message and
        // the Closer releases it.
        m_db.reset(db);
        if (rc != SQLITE_OK)
            Fail(QStringLiteral("Cannot open the catalogue"));
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
        if (Prepare())
            return;
        // The connection is closed before the file is renamed.
        m_db.reset();
        if (attempt > 0)
            break;
        // Someone else's file, or ours damaged past reading: it stays for
        // whoever wants it, under a name that says why.
        for (int n = 1; n < 1000 && m_movedAside.isEmpty(); ++n) {
            const QString aside = m_path + QStringLiteral(".not-a-catalogue") +
                                  (n == 1 ? QString() : QStringLiteral(".%1").arg(n));
            const int error = RenameNoReplace(m_path, aside);
            if (error == 0) {
                // The WAL and shared-memory files move with it, so the new database at m_path does
                // not find another file's journal beside it.
                for (const char* companion : {"-wal", "-shm"})
                    RenameNoReplace(m_path + QLatin1String(companion),
                                    aside + QLatin1String(companion));
                m_movedAside = aside;
            } else if (error != EEXIST) {
                errno = error;
                break;
            }
        }
        if (m_movedAside.isEmpty())
            throw TFileError(
                QStringLiteral("%1 is not a catalogue and cannot be moved aside").arg(m_path));
    }
    throw TFileError(QStringLiteral("Cannot create the catalogue %1").arg(m_path));
}

void TCatalogue::Record(const QList<TCataloguePicture>& pictures, const QDateTime& now)
{
    // An empty list starts no transaction.
    if (pictures.isEmpty())
        return;
    // BEGIN IMMEDIATE takes the write lock at once, so the batch waits on the busy timeout before
    // its first row rather than partway through.
    Exec("BEGIN IMMEDIATE");
    try {
        // ?9 fills both first_saved and last_seen of a new row. On conflict first_saved is left
        // out of the SET, so a path recorded at 09:00 and again at 10:00 keeps first_saved 09:00
        // and shows last_seen 10:00.
        Statement upsert(m_db.get(), R"(
INSERT INTO picture (path, group_name, album_name, source, address, size, sha256,
                     last_modified, first_saved, last_seen, gone)
VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?9, NULL)
ON CONFLICT (path) DO UPDATE SET
    group_name = excluded.group_name, album_name = excluded.album_name,
    source = excluded.source, address = excluded.address, size = excluded.size,
    sha256 = excluded.sha256, last_modified = excluded.last_modified,
    last_seen = excluded.last_seen, gone = NULL)");
        for (const TCataloguePicture& picture : pictures) {
            upsert.Bind(1, picture.path)
                .Bind(2, picture.group)
                .Bind(3, picture.album)
                .Bind(4, picture.source)
                .Bind(5, picture.address)
                .Bind(6, picture.size)
                .Bind(7, HashText(picture.sha256))
                .Bind(8, DateText(picture.lastModified))
                .Bind(9, DateText(now));
            upsert.Step();
            upsert.Reset();
        }
    } catch (...) {
        // An error from preparing, binding or stepping rolls the open transaction back before
        // raising, so the connection is not left inside it and no part of the batch is kept.
        sqlite3_exec(m_db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    Exec("COMMIT");
}

void TCatalogue::MarkSeen(const QString& group, const QStringList& paths, const QDateTime& now)
{
    if (paths.isEmpty())
        return;
    Exec("BEGIN IMMEDIATE");
    try {
        // Both path and group must match, so a path recorded under another group is left alone.
        Statement seen(m_db.get(), "UPDATE picture SET last_seen = ?1, gone = NULL "
                                   "WHERE path = ?2 AND group_name = ?3");
        for (const QString& path : paths) {
            seen.Bind(1, DateText(now)).Bind(2, path).Bind(3, group);
            seen.Step();
            seen.Reset();
        }
    } catch (...) {
        sqlite3_exec(m_db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    Exec("COMMIT");
}

int TCatalogue::MarkGone(const QString& group, const QDateTime& walkStart, const QDateTime& now)
{
    // ISO 8601 UTC text with milliseconds compares as time, so last_seen < walkStart selects rows
    // the walk did not touch: one seen at 09:58 before a walk begun at 10:00 is marked, one seen
    // at 10:03 is not. gone IS NULL keeps an earlier gone date.
    Statement gone(m_db.get(), "UPDATE picture SET gone = ?1 "
                               "WHERE group_name = ?2 AND last_seen < ?3 AND gone IS NULL");
    gone.Bind(1, DateText(now)).Bind(2, group).Bind(3, DateText(walkStart));
    gone.Step();
    // sqlite3_changes counts the rows that this UPDATE, the connection's last statement, changed.
    return sqlite3_changes(m_db.get());
}

QList<TCataloguePicture> TCatalogue::Pictures(const QString& group) const
{
    // A null group binds NULL, making ?1 IS NULL true for every row. An empty but non-null group
    // binds empty text and matches only rows whose group_name is empty.
    Statement select(m_db.get(), R"(
SELECT path, group_name, album_name, source, address, size, sha256, last_modified,
       first_saved, last_seen, gone
FROM picture WHERE ?1 IS NULL OR group_name = ?1 ORDER BY path)");
    select.Bind(1, group);
    QList<TCataloguePicture> pictures;
    while (select.Step() == SQLITE_ROW) {
        TCataloguePicture picture;
        picture.path = select.Text(0);
        picture.group = select.Text(1);
        picture.album = select.Text(2);
        picture.source = select.Text(3);
        picture.address = select.Text(4);
        picture.size = select.Int(5);
        // An empty sha256 text gives an empty QByteArray, the reverse of HashText.
        picture.sha256 = QByteArray::fromHex(select.Text(6).toLatin1());
        picture.lastModified = TextDate(select.Text(7));
        picture.firstSaved = TextDate(select.Text(8));
        picture.lastSeen = TextDate(select.Text(9));
        picture.gone = TextDate(select.Text(10));
        pictures << picture;
    }
    return pictures;
}

void TCatalogue::Forget(const QStringList& paths)
{
    Exec("BEGIN IMMEDIATE");
    try {
        Statement forget(m_db.get(), "DELETE FROM picture WHERE path = ?1");
        for (const QString& path : paths) {
            forget.Bind(1, path);
            forget.Step();
            forget.Reset();
        }
    } catch (...) {
        sqlite3_exec(m_db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    Exec("COMMIT");
}
