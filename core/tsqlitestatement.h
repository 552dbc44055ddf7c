#pragma once

#include <QByteArray>
#include <QString>

struct sqlite3;
struct sqlite3_stmt;

// One prepared SQLite statement, finalised when it goes out of scope: the
// one wrapper of the profile store and the catalogue. Used on the thread
// that owns its connection.
class TSqliteStatement
{
public:
    TSqliteStatement(sqlite3* db, const char* sql);
    ~TSqliteStatement();
    TSqliteStatement(const TSqliteStatement&) = delete;
    TSqliteStatement& operator=(const TSqliteStatement&) = delete;

    // The result of preparing: SQLITE_OK or an error code.
    int PrepareResult() const { return m_prepared; }

    TSqliteStatement& Bind(int index, qint64 number);
    TSqliteStatement& Bind(int index, const QString& text);
    TSqliteStatement& BindNull(int index);
    TSqliteStatement& BindBlob(int index, const QByteArray& bytes);

    // SQLITE_ROW, SQLITE_DONE or an error code.
    int Step();
    void Reset();

    qint64 Int(int column) const;
    QString Text(int column) const;
    QByteArray Blob(int column) const;

private:
    sqlite3_stmt* m_stmt = nullptr;
    int m_prepared = 0;
};
