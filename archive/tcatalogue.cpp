#include "archive/tcatalogue.h"

#include "core/absolutepath.h"
#include "core/databasefiles.h"
#include "core/tfileerror.h"
#include "core/tsqlitestatement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <optional>

#include <sqlite3.h>

namespace {

// "Harv": tells our catalogue from any other SQLite database.
constexpr int kApplicationId = 0x48617276;
// Another program of ours recording at the same moment holds the lock briefly.
constexpr int kBusyTimeoutMs = 30000;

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
    gone TEXT,
    seen_walk INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS picture_group ON picture (group_name);
CREATE TABLE IF NOT EXISTS walk (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    group_name TEXT NOT NULL,
    started TEXT NOT NULL
);
)";

// From the first schema: walks get numbers, and paths written relative to
// the working folder of their run become the facts they stand for.
const char* const kUpgradeFrom1 = R"(
ALTER TABLE picture ADD COLUMN seen_walk INTEGER NOT NULL DEFAULT 0;
CREATE TABLE walk (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    group_name TEXT NOT NULL,
    started TEXT NOT NULL
);
)";

// A step of one of the catalogue's statements; anything but a row or the
// end raises.
int Step(TSqliteStatement& statement, sqlite3* db)
{
    const int rc = statement.Step();
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        throw TFileError(QString::fromUtf8(sqlite3_errmsg(db)));
    return rc;
}

// A null text is NULL in the catalogue: no date, or no group asked for.
TSqliteStatement& BindText(TSqliteStatement& statement, int index, const QString& text)
{
    return text.isNull() ? statement.BindNull(index) : statement.Bind(index, text);
}

// The damage SQLite reports for the file itself, as against a lock held past
// the wait or a full disk, which say nothing about the file.
bool IsDamage(int rc)
{
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// One transaction: committed by Commit, rolled back when left otherwise.
class Transaction
{
public:
    explicit Transaction(sqlite3* db) : m_db(db)
    {
        if (sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
            throw TFileError(QString::fromUtf8(sqlite3_errmsg(m_db)));
    }
    ~Transaction()
    {
        if (!m_done)
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void Commit()
    {
        if (sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            throw TFileError(QString::fromUtf8(sqlite3_errmsg(m_db)));
        m_done = true;
    }

private:
    sqlite3* m_db;
    bool m_done = false;
};

// Dates are kept as ISO 8601 in UTC, so that they sort as text and read
// plainly in the sqlite3 tool.
QString DateText(const QDateTime& date)
{
    return date.isValid() ? date.toUTC().toString(Qt::ISODateWithMs) : QString();
}

// A picture whose hash no one told keeps an empty text, never NULL.
QString HashText(const QByteArray& sha256)
{
    return sha256.isEmpty() ? QStringLiteral("") : QString::fromLatin1(sha256.toHex());
}

QDateTime TextDate(const QString& text)
{
    return text.isEmpty() ? QDateTime() : QDateTime::fromString(text, Qt::ISODateWithMs);
}

} // namespace

void TCatalogue::Closer::operator()(sqlite3* db) const
{
    sqlite3_close_v2(db);
}

QString TCatalogue::PathFor(const QString& accountFolder)
{
    QString folder = QDir::cleanPath(accountFolder);
    return folder + QStringLiteral(".catalogue.sqlite");
}

TCatalogue::TCatalogue(QString path) : m_path(std::move(path)) {}

TCatalogue::~TCatalogue() = default;

void TCatalogue::Fail(const QString& what) const
{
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

TCatalogue::Found TCatalogue::Prepare(TCatalogueAccess access)
{
    sqlite3* db = m_db.get();
    // A file that is no database at all fails at the first read
    // (SQLITE_NOTADB), a damaged one there or at the integrity check. Any
    // other failure says nothing about the file, which then stays where it is.
    const auto read = [this, db](const char* sql) -> std::optional<QString> {
        TSqliteStatement statement(db, sql);
        int rc = statement.PrepareResult();
        if (rc == SQLITE_OK)
            rc = statement.Step();
        if (rc == SQLITE_ROW)
            return statement.Text(0);
        if (IsDamage(rc) || IsDamage(sqlite3_errcode(db)))
            return std::nullopt;
        Fail(QStringLiteral("Cannot read the catalogue"));
        return std::nullopt;
    };
    const std::optional<QString> application = read("PRAGMA application_id");
    if (!application)
        return fdNotOurs;
    const std::optional<QString> tables = read("SELECT count(*) FROM sqlite_master");
    if (!tables)
        return fdNotOurs;
    const bool empty = tables->toInt() == 0;
    if (application->toInt() != kApplicationId && !(application->toInt() == 0 && empty))
        return fdNotOurs; // someone else's database
    const std::optional<QString> version = read("PRAGMA user_version");
    if (!version)
        return fdNotOurs;
    const int schema = version->toInt();
    if (schema > kSchemaVersion)
        throw TFileError(QStringLiteral("The catalogue %1 was written by a newer Harvella (schema "
                                        "%2; this one knows %3). It was left unchanged; use the "
                                        "newer Harvella with this account.")
                             .arg(m_path)
                             .arg(schema)
                             .arg(kSchemaVersion));
    // Damage past the first page is found now, before a run fetches
    // anything it could not record.
    const std::optional<QString> check = read("PRAGMA quick_check");
    if (!check || *check != QLatin1String("ok"))
        return fdNotOurs;
    if (access == caReadOnly) {
        if (empty)
            m_db.reset(); // an empty file describes nothing
        return fdCatalogue;
    }
    Exec("PRAGMA journal_mode=WAL");
    // The pictures were flushed before they were recorded; their entries are too.
    Exec("PRAGMA synchronous=FULL");
    if (empty) {
        Transaction transaction(db);
        Exec(kSchema);
        Exec(QStringLiteral("PRAGMA application_id=%1; PRAGMA user_version=%2")
                 .arg(kApplicationId)
                 .arg(kSchemaVersion)
                 .toLatin1()
                 .constData());
        transaction.Commit();
    } else if (schema < kSchemaVersion) {
        Upgrade(schema);
    }
    return fdCatalogue;
}

void TCatalogue::Upgrade(int fromVersion)
{
    sqlite3* db = m_db.get();
    Transaction transaction(db);
    if (fromVersion < 2) {
        Exec(kUpgradeFrom1);
        // Two spellings of one file become one entry, the one a run of this
        // version would write.
        QStringList paths;
        {
            TSqliteStatement select(db, "SELECT path FROM picture");
            while (Step(select, db) == SQLITE_ROW)
                paths << select.Text(0);
        }
        TSqliteStatement exists(db, "SELECT 1 FROM picture WHERE path = ?1");
        TSqliteStatement rename(db, "UPDATE picture SET path = ?2 WHERE path = ?1");
        TSqliteStatement drop(db, "DELETE FROM picture WHERE path = ?1");
        for (const QString& path : std::as_const(paths)) {
            const QString fact = AbsolutePath(path);
            if (fact == path)
                continue;
            exists.Bind(1, fact);
            const bool taken = Step(exists, db) == SQLITE_ROW;
            exists.Reset();
            TSqliteStatement& change = taken ? drop : rename;
            change.Bind(1, path);
            if (!taken)
                change.Bind(2, fact);
            Step(change, db);
            change.Reset();
        }
    }
    Exec(QStringLiteral("PRAGMA user_version=%1").arg(kSchemaVersion).toLatin1().constData());
    transaction.Commit();
}

void TCatalogue::MoveAside()
{
    m_db.reset();
    QString error;
    const QString aside = databasefiles::MoveAside(m_path, error);
    if (aside.isEmpty())
        throw TFileError(
            QStringLiteral("The catalogue %1 is damaged and could not be moved aside (%2); it was "
                           "left as it was.")
                .arg(m_path, error));
    m_movedAside = aside;
}

void TCatalogue::Open(TCatalogueAccess access)
{
    m_movedAside.clear();
    m_db.reset();
    if (access == caReadOnly && !QFileInfo::exists(m_path))
        throw TFileError(QStringLiteral("There is no catalogue %1").arg(m_path));
    for (int attempt = 0; attempt < 2; ++attempt) {
        int flags = SQLITE_OPEN_FULLMUTEX;
        if (access == caWrite) {
            QDir().mkpath(QFileInfo(m_path).absolutePath());
            flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
        } else {
            flags |= SQLITE_OPEN_READONLY;
        }
        QByteArray name = QFile::encodeName(m_path);
        if (access == caReadOnly) {
            // Without a "-wal" no one writes the catalogue now and every
            // entry is in the file: it is read as it is, so that not even
            // SQLite's "-wal" and "-shm" are left beside it. With one, a
            // run may be recording, and SQLite's own reading sees its entries.
            const bool settled = !QFileInfo::exists(m_path + QStringLiteral("-wal"));
            name = "file:" + QUrl::toPercentEncoding(QString::fromLocal8Bit(name), "/") +
                   (settled ? "?immutable=1" : "?mode=ro");
            flags |= SQLITE_OPEN_URI;
        }
        sqlite3* db = nullptr;
        const int rc = sqlite3_open_v2(name.constData(), &db, flags, nullptr);
        m_db.reset(db);
        if (rc != SQLITE_OK)
            Fail(QStringLiteral("Cannot open the catalogue"));
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
        if (Prepare(access) == fdCatalogue)
            return;
        if (attempt > 0)
            break;
        // Someone else's file, or ours damaged: it stays for whoever wants
        // it, under a name that says why; a check goes on without it.
        MoveAside();
        if (access == caReadOnly)
            return;
    }
    m_db.reset();
    throw TFileError(QStringLiteral("Cannot create the catalogue %1").arg(m_path));
}

qint64 TCatalogue::BeginWalk(const QString& group, const QDateTime& now)
{
    sqlite3* db = m_db.get();
    TSqliteStatement walk(db, "INSERT INTO walk (group_name, started) VALUES (?1, ?2)");
    walk.Bind(1, group).Bind(2, DateText(now));
    Step(walk, db);
    return sqlite3_last_insert_rowid(db);
}

void TCatalogue::Record(const QList<TCataloguePicture>& pictures, const QDateTime& now, qint64 walk)
{
    if (pictures.isEmpty())
        return;
    sqlite3* db = m_db.get();
    Transaction transaction(db);
    TSqliteStatement upsert(db, R"(
INSERT INTO picture (path, group_name, album_name, source, address, size, sha256,
                     last_modified, first_saved, last_seen, gone, seen_walk)
VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?9, NULL, ?10)
ON CONFLICT (path) DO UPDATE SET
    group_name = excluded.group_name, album_name = excluded.album_name,
    source = excluded.source, address = excluded.address, size = excluded.size,
    sha256 = excluded.sha256, last_modified = excluded.last_modified,
    last_seen = excluded.last_seen, gone = NULL, seen_walk = excluded.seen_walk)");
    for (const TCataloguePicture& picture : pictures) {
        upsert.Bind(1, AbsolutePath(picture.path))
            .Bind(2, picture.group)
            .Bind(3, picture.album)
            .Bind(4, picture.source)
            .Bind(5, picture.address)
            .Bind(6, picture.size)
            .Bind(7, HashText(picture.sha256));
        BindText(upsert, 8, DateText(picture.lastModified));
        upsert.Bind(9, DateText(now)).Bind(10, walk);
        Step(upsert, db);
        upsert.Reset();
    }
    transaction.Commit();
}

void TCatalogue::MarkSeen(const QString& group, const QStringList& paths, const QDateTime& now,
                          qint64 walk)
{
    if (paths.isEmpty())
        return;
    sqlite3* db = m_db.get();
    Transaction transaction(db);
    TSqliteStatement seen(db, "UPDATE picture SET last_seen = ?1, gone = NULL, "
                              "seen_walk = max(seen_walk, ?4) WHERE path = ?2 AND group_name = ?3");
    for (const QString& path : paths) {
        seen.Bind(1, DateText(now)).Bind(2, AbsolutePath(path)).Bind(3, group).Bind(4, walk);
        Step(seen, db);
        seen.Reset();
    }
    transaction.Commit();
}

int TCatalogue::MarkGone(const QString& group, const QString& groupFolder, qint64 walk,
                         const QDateTime& now)
{
    sqlite3* db = m_db.get();
    const QString inside = AbsolutePath(groupFolder) + QLatin1Char('/');
    TSqliteStatement gone(db, "UPDATE picture SET gone = ?1 WHERE group_name = ?2 AND "
                              "seen_walk < ?3 AND gone IS NULL AND "
                              "substr(path, 1, length(?4)) = ?4");
    gone.Bind(1, DateText(now)).Bind(2, group).Bind(3, walk).Bind(4, inside);
    Step(gone, db);
    return sqlite3_changes(db);
}

int TCatalogue::CountInside(const QString& group, const QString& groupFolder) const
{
    sqlite3* db = m_db.get();
    if (!db)
        return 0;
    TSqliteStatement count(db, "SELECT count(*) FROM picture WHERE group_name = ?1 AND "
                               "substr(path, 1, length(?2)) = ?2");
    count.Bind(1, group).Bind(2, AbsolutePath(groupFolder) + QLatin1Char('/'));
    return Step(count, db) == SQLITE_ROW ? int(count.Int(0)) : 0;
}

QList<TCataloguePicture> TCatalogue::Pictures(const QString& group) const
{
    QList<TCataloguePicture> pictures;
    sqlite3* db = m_db.get();
    if (!db)
        return pictures; // a check's catalogue that was moved aside
    TSqliteStatement select(db, R"(
SELECT path, group_name, album_name, source, address, size, sha256, last_modified,
       first_saved, last_seen, gone
FROM picture WHERE ?1 IS NULL OR group_name = ?1 ORDER BY path)");
    BindText(select, 1, group);
    while (Step(select, db) == SQLITE_ROW) {
        TCataloguePicture picture;
        picture.path = select.Text(0);
        picture.group = select.Text(1);
        picture.album = select.Text(2);
        picture.source = select.Text(3);
        picture.address = select.Text(4);
        picture.size = select.Int(5);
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
    sqlite3* db = m_db.get();
    Transaction transaction(db);
    TSqliteStatement forget(db, "DELETE FROM picture WHERE path = ?1");
    for (const QString& path : paths) {
        forget.Bind(1, AbsolutePath(path));
        Step(forget, db);
        forget.Reset();
    }
    transaction.Commit();
}
