/*
 * Wraps one prepared SQLite statement: the constructor prepares it, the Bind calls fill parameters
 * and return the statement for chaining, Step runs it, the column readers read the current row,
 * and Reset clears it for another round of binds.
 */
#include "session/sqlitestatement.h"

#include <sqlite3.h>

SqliteStatement::SqliteStatement(sqlite3* db, const char* sql)
{
    // The result code is kept so that Step can return it instead of stepping a statement that
    // failed to prepare.
    m_prepared = sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr);
}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(m_stmt);
}

SqliteStatement& SqliteStatement::Bind(int index, qint64 number)
{
    sqlite3_bind_int64(m_stmt, index, number);
    return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because utf8 is destroyed when
    // Bind returns.
    sqlite3_bind_text(m_stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    return *this;
}

SqliteStatement& SqliteStatement::BindBlob(int index, const QByteArray& bytes)
{
    // A zero-length blob must still be a blob, not NULL.
    sqlite3_bind_blob(m_stmt, index, bytes.constData() ? bytes.constData() : "", int(bytes.size()),
                      SQLITE_TRANSIENT);
    return *this;
}

int SqliteStatement::Step()
{
    // A failed prepare makes every Step return the prepare error code, so callers need only check
    // Step.
    if (m_prepared != SQLITE_OK)
        return m_prepared;
    return sqlite3_step(m_stmt);
}

void SqliteStatement::Reset()
{
    sqlite3_reset(m_stmt);
    // Resetting alone keeps the earlier values; clearing the bindings puts every parameter back to
    // NULL before the next round.
    sqlite3_clear_bindings(m_stmt);
}

qint64 SqliteStatement::Int(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}

QString SqliteStatement::Text(int column) const
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    // The byte count is read after the text pointer, so it is the length of the UTF-8 form just
    // returned.
    return QString::fromUtf8(text, sqlite3_column_bytes(m_stmt, column));
}

QByteArray SqliteStatement::Blob(int column) const
{
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(m_stmt, column));
    return QByteArray(bytes, sqlite3_column_bytes(m_stmt, column));
}
