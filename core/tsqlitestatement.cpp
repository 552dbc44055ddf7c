/*
 * Wraps one prepared statement: binding returns the statement for chaining, Step runs it, Reset
 * readies it for another run, and the column readers read the current row.
 */
#include "core/tsqlitestatement.h"

#include <sqlite3.h>

TSqliteStatement::TSqliteStatement(sqlite3* db, const char* sql)
{
    // The prepare result is kept so that Step can report it instead of stepping a statement that
    // never prepared.
    m_prepared = sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr);
}

TSqliteStatement::~TSqliteStatement()
{
    sqlite3_finalize(m_stmt);
}

TSqliteStatement& TSqliteStatement::Bind(int index, qint64 number)
{
    sqlite3_bind_int64(m_stmt, index, number);
    return *this;
}

TSqliteStatement& TSqliteStatement::Bind(int index, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the text, because the UTF-8 buffer is freed when this
    // method returns.
    sqlite3_bind_text(m_stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    return *this;
}

TSqliteStatement& TSqliteStatement::BindNull(int index)
{
    sqlite3_bind_null(m_stmt, index);
    return *this;
}

TSqliteStatement& TSqliteStatement::BindBlob(int index, const QByteArray& bytes)
{
    // A zero-length blob must still be a blob, not NULL.
    sqlite3_bind_blob(m_stmt, index, bytes.constData() ? bytes.constData() : "", int(bytes.size()),
                      SQLITE_TRANSIENT);
    return *this;
}

int TSqliteStatement::Step()
{
    if (m_prepared != SQLITE_OK)
        return m_prepared;
    return sqlite3_step(m_stmt);
}

void TSqliteStatement::Reset()
{
    sqlite3_reset(m_stmt);
    // Bindings are cleared as well, so parameters that the next run does not bind are NULL instead
    // of the old values.
    sqlite3_clear_bindings(m_stmt);
}

qint64 TSqliteStatement::Int(int column) const
{
    // Columns count from 0, while the Bind methods' parameter indices count from 1.
    return sqlite3_column_int64(m_stmt, column);
}

QString TSqliteStatement::Text(int column) const
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    // The byte count is taken after the text, so it is the length of the UTF-8 form.
    return QString::fromUtf8(text, sqlite3_column_bytes(m_stmt, column));
}

QByteArray TSqliteStatement::Blob(int column) const
{
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(m_stmt, column));
    // An empty or NULL blob gives an empty array.
    return QByteArray(bytes, sqlite3_column_bytes(m_stmt, column));
}
