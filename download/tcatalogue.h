#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>

struct sqlite3;

// What the archive knows of one saved picture besides its bytes.
struct TCataloguePicture
{
    QString group;
    QString album;
    QString path;    // where the bytes lie, as the history names it
    QString source;  // the photo page's address
    QString address; // the picture's own address
    qint64 size = 0;
    QByteArray sha256;      // of the bytes written, raw
    QDateTime lastModified; // the answer's, invalid when it gave none
    QDateTime firstSaved;
    QDateTime lastSeen;
    QDateTime gone; // the walk that no longer found it, invalid while it is there
};

// The account's catalogue: one SQLite database beside its history folder
// (WAL mode, so a kill at any moment loses no committed entry), one row per
// saved picture, keyed by its saved path. The history stays the record that
// decides what a run skips; the catalogue is what an archive check trusts.
// A file in its place that is not a catalogue (damaged, or someone else's
// database) is never written over: it is moved aside and a new catalogue
// starts. Used by one thread at a time (the crawl job's, or a check's).
class TCatalogue
{
public:
    // <account folder>.catalogue.sqlite, beside <account folder>/.
    static QString PathFor(const QString& accountFolder);

    explicit TCatalogue(QString path);
    ~TCatalogue();
    TCatalogue(const TCatalogue&) = delete;
    TCatalogue& operator=(const TCatalogue&) = delete;

    // Opens the catalogue, creating it when there is none. Raises TFileError
    // when it can be neither opened nor created.
    void Open();
    // Where a file found in the catalogue's place was moved by Open, or empty.
    const QString& MovedAside() const { return m_movedAside; }
    const QString& Path() const { return m_path; }

    // Adds or refreshes the pictures in one transaction: a known path keeps
    // its first saved date, takes the new facts, is seen at now and loses a
    // gone mark. Raises TFileError.
    void Record(const QList<TCataloguePicture>& pictures, const QDateTime& now);
    // The pictures of group at paths were seen by a walk at now.
    void MarkSeen(const QString& group, const QStringList& paths, const QDateTime& now);
    // A walk of group that began at walkStart saw everything there is: what
    // it did not see is gone from the service since now. Returns how many
    // entries were newly marked.
    int MarkGone(const QString& group, const QDateTime& walkStart, const QDateTime& now);
    // Every entry, or the group's, in path order.
    QList<TCataloguePicture> Pictures(const QString& group = {}) const;
    // Forgets the entries at paths (the check's refetch).
    void Forget(const QStringList& paths);

private:
    struct Closer
    {
        void operator()(sqlite3* db) const;
    };
    // True when the open database is a catalogue, or empty and made one.
    bool Prepare();
    void Exec(const char* sql);
    void Fail(const QString& what) const;

    QString m_path;
    QString m_movedAside;
    std::unique_ptr<sqlite3, Closer> m_db;
};
