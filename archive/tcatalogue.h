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

// How a catalogue is opened: a run writes it (creates, upgrades, moves a
// damaged one aside), a check only reads it.
enum TCatalogueAccess
{
    caWrite,
    caReadOnly,
};

// The account's catalogue: one SQLite database beside its history folder
// (WAL mode, so a kill at any moment loses no committed entry), one row per
// saved picture, keyed by its saved path, which is absolute and clean
// (AbsolutePath). The history stays the record that decides what a run
// skips; the catalogue is what an archive check trusts. A file in its place
// that is not a catalogue, or one damaged anywhere, is never written over:
// it is moved aside with its companions and a new catalogue starts. A
// catalogue of a newer schema than this program knows is refused untouched.
// Used by one thread at a time (the crawl job's, or a check's).
class TCatalogue
{
public:
    // The schema this program writes; an older one is upgraded at open.
    static constexpr int kSchemaVersion = 2;

    // <account folder>.catalogue.sqlite, beside <account folder>/.
    static QString PathFor(const QString& accountFolder);

    explicit TCatalogue(QString path);
    ~TCatalogue();
    TCatalogue(const TCatalogue&) = delete;
    TCatalogue& operator=(const TCatalogue&) = delete;

    // Opens the catalogue. For writing it is created when there is none and
    // upgraded from an older schema in one transaction; read-only it must
    // exist, and nothing is written. A damaged file is moved aside (and, for
    // writing, a new one created). Raises TFileError when it can be neither
    // opened nor created, when a damaged file cannot be moved aside, and for
    // a newer schema.
    void Open(TCatalogueAccess access = caWrite);
    bool IsOpen() const { return bool(m_db); }
    // Where a file found in the catalogue's place was moved by Open, or empty.
    const QString& MovedAside() const { return m_movedAside; }
    const QString& Path() const { return m_path; }

    // A walk of group begins: its number is above every walk's before it,
    // whatever the clock says, so that what a walk saw is told apart from
    // what it did not by numbers rather than dates. Raises TFileError.
    qint64 BeginWalk(const QString& group, const QDateTime& now);
    // Adds or refreshes the pictures in one transaction: a known path keeps
    // its first saved date, takes the new facts, is seen at now by walk and
    // loses a gone mark. Raises TFileError.
    void Record(const QList<TCataloguePicture>& pictures, const QDateTime& now, qint64 walk = 0);
    // The pictures of group at paths were seen by walk at now.
    void MarkSeen(const QString& group, const QStringList& paths, const QDateTime& now,
                  qint64 walk = 0);
    // The walk saw everything the group has: its pictures inside
    // groupFolder that an earlier walk saw and this one did not are gone
    // from the service since now. Pictures of the group in another save
    // folder are not this walk's to judge. Returns how many entries were
    // newly marked.
    int MarkGone(const QString& group, const QString& groupFolder, qint64 walk,
                 const QDateTime& now);
    // How many entries the group has inside groupFolder.
    int CountInside(const QString& group, const QString& groupFolder) const;
    // Every entry, or the group's, in path order.
    QList<TCataloguePicture> Pictures(const QString& group = {}) const;
    // Forgets the entries at paths (the check's refetch).
    void Forget(const QStringList& paths);

private:
    struct Closer
    {
        void operator()(sqlite3* db) const;
    };
    enum Found
    {
        fdCatalogue,
        fdNotOurs, // damaged, or another program's database
    };
    Found Prepare(TCatalogueAccess access);
    void Upgrade(int fromVersion);
    void Exec(const char* sql);
    void Fail(const QString& what) const;
    void MoveAside();

    QString m_path;
    QString m_movedAside;
    std::unique_ptr<sqlite3, Closer> m_db;
};
