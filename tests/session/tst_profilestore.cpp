/*
 * Tests TRegistryStore, a registry-like store of keys and typed values kept in a database file,
 * and TProfileStore, which keeps credentials, profiles, cached group states and settings in it.
 * init gives each test a fresh path, and reporter() hands every store a callback that collects its
 * messages in m_reports so tests can count them. The tests cover case-insensitive keys and names,
 * transactions, the file's rights from its creation, the group-state text, scrambling, and files
 * that are damaged, unreadable or locked. They also run two concurrent writers, either as threads
 * or as two profilestore_writer processes started beside the test binary.
 */
#include "session/scramble.h"
#include "session/tprofilestore.h"
#include "session/tregistrystore.h"
#include "tests/session/rightswatch.h"
#include "tests/session/storewriter.h"
#include "tests/support/sandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include <thread>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

const QString kUser = QStringLiteral("user@example.test");

// Keeps the setuid, setgid and sticky bits along with the permission bits, and returns -1 when
// stat fails.
int ModeOf(const QString& path)
{
    struct stat st
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 07777);
}

QStringList DamagedCopies(const QString& path)
{
    const QFileInfo info(path);
    return QDir(info.absolutePath())
        .entryList({info.fileName() + QStringLiteral(".damaged-*")}, QDir::AllEntries, QDir::Name);
}

// The first argument serves both as the program path and as argv[0]. posix_spawn does not search
// PATH, so it must be a full path. The bytes list keeps the encoded strings alive while argv
// points into them, and the child inherits this process's environment. Returns -1 when the spawn
// fails.
pid_t Spawn(const QStringList& args)
{
    QList<QByteArray> bytes;
    for (const QString& arg : args)
        bytes << QFile::encodeName(arg);
    std::vector<char*> argv;
    for (QByteArray& b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    return pid;
}

// Returns -1 when the wait fails or the child did not exit normally, for example after a signal;
// otherwise its exit code.
int WaitExit(pid_t pid)
{
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

} // namespace

class TestProfileStore : public QObject
{
    Q_OBJECT

    QString m_path;
    // Every message the stores report during the current test.
    QStringList m_reports;

    // The callback captures this, so no store made with it may outlive the test object.
    TRegistryStore::Reporter reporter()
    {
        return [this](const QString& message) { m_reports << message; };
    }

private Q_SLOTS:
    // Runs before each test; clearing m_reports lets each test count only its own reports.
    void init()
    {
        m_path = testsupport::FreshFolder(QStringLiteral("store")) +
                 QStringLiteral("/Tarnwick/profiles.sqlite");
        m_reports.clear();
    }

    // DefaultPath lies under XDG_CONFIG_HOME, so the test environment must set that variable. A
    // store never written reads as empty credentials, no profiles, no cached groups, and UseCache
    // on.
    void firstStartIsEmptyAndPrivate()
    {
        TRegistryStore registry(TRegistryStore::DefaultPath(), reporter());
        QCOMPARE(registry.Path(), qEnvironmentVariable("XDG_CONFIG_HOME") +
                                      QStringLiteral("/Tarnwick/profiles.sqlite"));
        TProfileStore store(registry);
        const TCredentials credentials = store.ReadCredentials();
        QVERIFY(credentials.userName.isEmpty() && credentials.password.isEmpty());
        QVERIFY(store.ReadProfiles().isEmpty());
        QVERIFY(store.ReadCachedGroupNames(kUser).isEmpty());
        QVERIFY(store.ReadUseCache());

        // The start-up step writes both credentials back, empty.
        store.StoreUserName(QString());
        store.StorePassword(QString());
        // The two credential values are called "UMask" and "Persistence"; credentialsKeepEveryByte
        // reads the user name back from "UMask".
        QCOMPARE(registry.ValueNames(TProfileStore::RootKey()),
                 (QStringList{QStringLiteral("UMask"), QStringLiteral("Persistence")}));
        // Asking for "umask" finds "UMask", because value names compare without case; an empty
        // name is stored as empty data.
        QCOMPARE(registry.ReadValue(TProfileStore::RootKey(), QStringLiteral("umask"))->data,
                 QByteArray());
        // The file is readable and writable by the owner only, and its folder is open to the owner
        // only.
        QCOMPARE(ModeOf(registry.Path()), 0600);
        QCOMPARE(ModeOf(QFileInfo(registry.Path()).absolutePath()), 0700);
        QVERIFY(m_reports.isEmpty());
    }

    // The store's folder and file are the user's alone from the moment they
    // exist, even under a umask that keeps nothing private: made open and
    // narrowed afterwards, another account could open them in between.
    void storeIsPrivateFromItsCreation()
    {
        const QString folder = QFileInfo(m_path).absolutePath();
        // The watch is set on the parent of the store's folder. It therefore sees any later change
        // of that folder's rights, but not those of the file inside it.
        testsupport::RightsWatch parentWatch(QFileInfo(folder).absolutePath());
        QVERIFY(parentWatch.Watching());
        {
            // With umask 0 nothing is masked by the process. Only the modes the store asks for
            // itself can keep the folder and file private. The umask is restored when the block
            // ends, after the store is closed.
            const testsupport::UmaskScope anyoneMayRead(0);
            TRegistryStore registry(m_path, reporter());
            QVERIFY(registry.WriteValue(TProfileStore::RootKey(), QStringLiteral("Persistence"),
                                        TRegValue::String(QStringLiteral("scrambled"))));
        }
        // No entry of the watched folder had its attributes changed. So the store's folder was
        // created with its final rights, not narrowed afterwards.
        QCOMPARE(parentWatch.Changed(), QStringList());
        QCOMPARE(ModeOf(folder), 0700);
        QCOMPARE(ModeOf(m_path), 0600);
        QVERIFY(m_reports.isEmpty());
    }

    // Keys and value names match without regard to case. They keep the spelling and place of their
    // first write, and every value type survives a reopen byte for byte.
    void registrySemantics()
    {
        TRegistryStore registry(m_path, reporter());
        const QString key = QStringLiteral("Software\\Tarnwick\\Form");
        QVERIFY(registry.WriteValue(key, QStringLiteral("Second"), TRegValue::String({})));
        QVERIFY(registry.WriteValue(key, QStringLiteral("First"), TRegValue::DWord(0xfffffffe)));
        QVERIFY(registry.WriteValue(key, QStringLiteral("Blob"),
                                    TRegValue::Binary(QByteArray("\0\x01\xff", 3))));
        QVERIFY(registry.WriteValue(key, QStringLiteral("Multi"), {7, QByteArray("a\0b\0\0", 5)}));
        // Other spelling: same key and value, which keep their first spelling and place.
        QVERIFY(registry.WriteValue(QStringLiteral("software\\TARNWICK\\form"),
                                    QStringLiteral("SECOND"),
                                    TRegValue::String(QStringLiteral("ü"))));
        QVERIFY(registry.CreateKey(key + QStringLiteral("\\Sub\\Deeper")));
        QVERIFY(registry.CreateKey(key + QStringLiteral("\\another")));

        TRegistryStore reopened(m_path, reporter());
        // The values come back in order of first write: rewriting "SECOND" changed the data of
        // "Second" but not its place at the front.
        const QList<TRegEntry> values = reopened.Values(QStringLiteral("SOFTWARE\\tarnwick\\FORM"));
        QCOMPARE(values.size(), 4);
        QCOMPARE(values[0].name, QStringLiteral("Second"));
        QCOMPARE(values[0].value.AsString(), QStringLiteral("ü"));
        QCOMPARE(values[1].value.AsDWord(), 0xfffffffeu);
        QCOMPARE(values[2].value, TRegValue::Binary(QByteArray("\0\x01\xff", 3)));
        QCOMPARE(values[3].value, (TRegValue{7, QByteArray("a\0b\0\0", 5)}));
        // Sub-keys are listed sorted without case. "another" comes before "Sub" even though it was
        // created later, and a case-sensitive sort would put "Sub" first.
        QCOMPARE(reopened.SubKeys(key),
                 (QStringList{QStringLiteral("another"), QStringLiteral("Sub")}));
        QVERIFY(!reopened.ReadValue(key, QStringLiteral("missing")));
        QVERIFY(!reopened.KeyExists(key + QStringLiteral("\\missing")));

        // DeleteValues removes only the key's values; its sub-keys stay.
        QVERIFY(reopened.DeleteValues(key));
        QVERIFY(reopened.ValueNames(key).isEmpty());
        QVERIFY(reopened.KeyExists(key + QStringLiteral("\\sub\\deeper")));
        // Deleting a key removes everything beneath it.
        QVERIFY(reopened.DeleteKey(key + QStringLiteral("\\SUB")));
        QVERIFY(!reopened.KeyExists(key + QStringLiteral("\\Sub\\Deeper")));
        QCOMPARE(reopened.SubKeys(key), QStringList{QStringLiteral("another")});
        // Deleting a value that no longer exists reports false.
        QVERIFY(!reopened.DeleteValue(key, QStringLiteral("Second")));
    }

    // Transaction returns what its function returns. On false, every write made inside it is
    // undone.
    void transactionKeepsAllOrNothing()
    {
        TRegistryStore registry(m_path, reporter());
        const QString key = TProfileStore::RootKey();
        QVERIFY(!registry.Transaction([&] {
            registry.WriteValue(key, QStringLiteral("A"), TRegValue::DWord(1));
            return false;
        }));
        QVERIFY(!registry.ReadValue(key, QStringLiteral("A")));
        QVERIFY(registry.Transaction([&] {
            return registry.WriteValue(key, QStringLiteral("A"), TRegValue::DWord(1)) &&
                   registry.WriteValue(key, QStringLiteral("B"), TRegValue::DWord(2));
        }));
        QCOMPARE(registry.ValueNames(key), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    }

    void groupCache()
    {
        TRegistryStore registry(m_path, reporter());
        TProfileStore store(registry);
        // A profile whose cache holds no values reads like one never seen.
        QVERIFY(registry.CreateKey(TProfileStore::ProfilesKey() + QLatin1Char('\\') + kUser));
        QVERIFY(store.ReadCachedGroupNames(kUser).isEmpty());

        // Names that differ only in case are cached once, with the first spelling kept. The cache
        // is read back sorted without case, and the profile name matches without case too.
        store.ReplaceCachedGroups(kUser, {QStringLiteral("beta"), QStringLiteral("Alpha"),
                                          QStringLiteral("gamma"), QStringLiteral("ALPHA")});
        QCOMPARE(store.ReadCachedGroupNames(kUser.toUpper()),
                 (QStringList{QStringLiteral("Alpha"), QStringLiteral("beta"),
                              QStringLiteral("gamma")}));
        // A group that has just been cached has the state text "C:N".
        QCOMPARE(store.ReadGroupState(kUser, QStringLiteral("BETA")), QStringLiteral("C:N"));
        QVERIFY(!store.ReadGroupState(kUser, QStringLiteral("delta")));

        // Replacing the cache drops every group that is not in the new list.
        store.ReplaceCachedGroups(kUser, {QStringLiteral("delta")});
        QCOMPARE(store.ReadCachedGroupNames(kUser), QStringList{QStringLiteral("delta")});
        // Group names match without case here as well. Removing the last state leaves the cache
        // empty.
        store.DeleteGroupState(kUser, QStringLiteral("Delta"));
        QVERIFY(store.ReadCachedGroupNames(kUser).isEmpty());

        // Without a profile nothing is read or written, so "Profiles" keeps only profiles.
        store.ReplaceCachedGroups(QString(), {QStringLiteral("x")});
        store.SetGroupFlag(QString(), QStringLiteral("x"), gfCheck, true);
        QVERIFY(store.ReadCachedGroupNames(QString()).isEmpty());
        QVERIFY(!store.ReadGroupState(QString(), QStringLiteral("x")));
        QVERIFY(store.ReadProfiles().isEmpty());
    }

    // The "check" column chooses between gfCheck and gfFavourite. A missing or empty value becomes
    // the bare letter, for example "C" for check on. Otherwise the letter that is not changed is
    // kept and the new one written after it, each with a ":" in front. So "C:N" with check off
    // keeps "N" and writes "U", giving ":N:U".
    void setGroupFlag_data()
    {
        QTest::addColumn<QString>("before"); // "-" for no value
        QTest::addColumn<bool>("check");
        QTest::addColumn<bool>("on");
        QTest::addColumn<QString>("after");
        QTest::newRow("no value, check on") << "-" << true << true << "C";
        QTest::newRow("no value, check off") << "-" << true << false << "U";
        QTest::newRow("no value, favourite on") << "-" << false << true << "F";
        QTest::newRow("no value, favourite off") << "-" << false << false << "N";
        QTest::newRow("empty text") << "" << true << true << "C";
        QTest::newRow("C:N, check off") << "C:N" << true << false << ":N:U";
        QTest::newRow("C:N, favourite on") << "C:N" << false << true << ":C:F";
        QTest::newRow("favourite again") << ":C:F" << false << true << ":C:F";
        QTest::newRow("lower case kept") << "c:n" << false << true << ":c:F";
        QTest::newRow("check on over U") << ":N:U" << true << true << ":N:C";
    }

    void setGroupFlag()
    {
        QFETCH(QString, before);
        QFETCH(bool, check);
        QFETCH(bool, on);
        QFETCH(QString, after);
        TRegistryStore registry(m_path, reporter());
        TProfileStore store(registry);
        const QString group = QStringLiteral("Group");
        // "-" stands for no stored value at all, which is not the same as the empty-text row.
        if (before != QLatin1String("-"))
            registry.WriteValue(TProfileStore::ProfilesKey() + QLatin1Char('\\') + kUser, group,
                                TRegValue::String(before));
        const TGroupFlag flag = check ? gfCheck : gfFavourite;
        store.SetGroupFlag(kUser, group, flag, on);
        QCOMPARE(store.ReadGroupState(kUser, group), after);
        // The identical change applied a second time must give the text checked next.
        store.SetGroupFlag(kUser, group, flag, on);
        // A bare word gains its ":" on the next change; nothing is ever doubled.
        const QString again = after.size() == 1 ? QLatin1Char(':') + after : after;
        QCOMPARE(store.ReadGroupState(kUser, group), again);
    }

    void profiles()
    {
        TRegistryStore registry(m_path, reporter());
        TProfileStore store(registry);
        store.ReplaceCachedGroups(QStringLiteral("b@x.y"), {QStringLiteral("g")});
        store.WriteProfiles({{QStringLiteral("b@x.y"), QStringLiteral("one")},
                             {QStringLiteral("a@x.y"), QStringLiteral("two")},
                             {QStringLiteral("B@X.Y"), QStringLiteral("three")}});
        // The same user name twice is one value: first place, later password.
        QCOMPARE(store.ReadProfiles(),
                 (QList<TProfile>{{QStringLiteral("b@x.y"), QStringLiteral("three")},
                                  {QStringLiteral("a@x.y"), QStringLiteral("two")}}));
        const auto raw = registry.ReadValue(TProfileStore::ProfilesKey(), QStringLiteral("a@x.y"));
        // Passwords of profiles are stored scrambled with the user key, not in plain text.
        QCOMPARE(raw->data, scramble::Scramble("two", scramble::kUserKey));

        // Clearing the profiles leaves the group cache of a removed profile in place.
        store.WriteProfiles({});
        QVERIFY(store.ReadProfiles().isEmpty());
        QCOMPARE(store.ReadCachedGroupNames(QStringLiteral("b@x.y")),
                 QStringList{QStringLiteral("g")});
    }

    void useCache()
    {
        TRegistryStore registry(m_path, reporter());
        TProfileStore store(registry);
        store.WriteUseCache(false);
        QVERIFY(!store.ReadUseCache());
        // The setting is kept as a DWord, with 0 for off.
        QCOMPARE(registry.ReadValue(TProfileStore::RootKey(), QStringLiteral("UseCache")),
                 TRegValue::DWord(0));
        store.WriteUseCache(true);
        QVERIFY(store.ReadUseCache());
    }

    void scrambleRoundTrip_data()
    {
        QTest::addColumn<QByteArray>("plain");
        QTest::addColumn<int>("key");
        // NUL, the highest 7-bit byte and bytes with the high bit set, with NUL at both ends.
        const QByteArray edges("\x00\x7f\x80\xff\x00", 5);
        QTest::newRow("edge bytes, user key") << edges << int(scramble::kUserKey);
        QTest::newRow("edge bytes, password key") << edges << int(scramble::kPasswordKey);
        QTest::newRow("empty") << QByteArray() << int(scramble::kUserKey);
        QByteArray all;
        // 7 has no common factor with 256, so i*7 runs through every byte value; 512 steps give
        // each value twice.
        for (int i = 0; i < 512; ++i)
            all += char(i * 7);
        QTest::newRow("every byte") << all << int(scramble::kPasswordKey);
    }

    void scrambleRoundTrip()
    {
        QFETCH(QByteArray, plain);
        QFETCH(int, key);
        // The key is passed as a 16-bit number; the data table stores it as an int.
        const QByteArray scrambled = scramble::Scramble(plain, quint16(key));
        QCOMPARE(scrambled.size(), plain.size());
        // Scrambling keeps the length, and any non-empty input must come out changed.
        if (!plain.isEmpty())
            QVERIFY(scrambled != plain);
        QCOMPARE(scramble::Unscramble(scrambled, quint16(key)), plain);
        QVERIFY(scramble::kUserKey != scramble::kPasswordKey);
    }

    void credentialsKeepEveryByte()
    {
        // A first character equal to the key's high byte scrambles to a 0 byte.
        const QString user = QChar(scramble::kUserKey >> 8) + QStringLiteral("name\x7f@x.y");
        const QString password =
            QStringLiteral(" ") + QChar(scramble::kPasswordKey >> 8) + QStringLiteral("p\u00ff ");
        {
            TRegistryStore registry(m_path, reporter());
            TProfileStore store(registry);
            store.StoreUserName(user);
            store.StorePassword(password);
            const auto stored =
                registry.ReadValue(TProfileStore::RootKey(), QStringLiteral("UMask"));
            // The stored data keeps its leading 0 byte, so the value is handled as bytes and not
            // cut at the first NUL.
            QCOMPARE(stored->data.at(0), '\0');
            // The user name is not stored in plain text.
            QVERIFY(!stored->data.contains("name"));
        }
        TRegistryStore registry(m_path, reporter());
        const TCredentials credentials = TProfileStore(registry).ReadCredentials();
        QCOMPARE(credentials.userName, user);
        // The password comes back trimmed of its outer spaces, with every inner character kept,
        // the high-byte characters included.
        QCOMPARE(credentials.password, password.trimmed());
    }

    void unusableFileIsMovedAside_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("not a database") << "text";
        QTest::newRow("bad header") << "header";
        QTest::newRow("damaged pages") << "pages";
        QTest::newRow("folder in its place") << "folder";
    }

    void unusableFileIsMovedAside()
    {
        QFETCH(QString, kind);
        if (kind == QLatin1String("folder")) {
            QDir().mkpath(m_path + QStringLiteral("/inside"));
        } else if (kind == QLatin1String("text")) {
            testsupport::WriteFile(m_path, "hello, this is no database at all\n");
        } else if (kind == QLatin1String("header")) {
            // A correct 16-byte magic header followed by 1008 bytes of garbage, 1024 bytes in all.
            testsupport::WriteFile(m_path,
                                   QByteArray("SQLite format 3\0", 16) + QByteArray(1008, 'Z'));
        } else {
            {
                TRegistryStore healthy(m_path, reporter());
                // 200 values make the file span more than three 4096-byte pages, so the page
                // overwritten below holds data rather than the header.
                for (int i = 0; i < 200; ++i)
                    healthy.WriteValue(QStringLiteral("K"), QString::number(i),
                                       TRegValue::DWord(i));
            }
            QFile file(m_path);
            QVERIFY(file.open(QIODevice::ReadWrite) && file.size() > 3 * 4096);
            file.seek(4096);
            // Overwrites bytes 4096 to 8191, the second page, with a fixed filler byte.
            file.write(QByteArray(4096, '\x5a'));
        }
        // The exact bytes are kept so they can be compared with the copy moved aside.
        const QByteArray content = testsupport::ReadFile(m_path);

        // Opening reports once, naming both the path and the copy. The store then works from a new
        // file, not from memory.
        TRegistryStore registry(m_path, reporter());
        QCOMPARE(m_reports.size(), 1);
        QVERIFY2(m_reports[0].contains(m_path), qPrintable(m_reports[0]));
        QVERIFY(!registry.IsInMemory());
        const QStringList aside = DamagedCopies(m_path);
        QCOMPARE(aside.size(), 1);
        QVERIFY(m_reports[0].contains(aside[0]));
        QCOMPARE(
            testsupport::ReadFile(QFileInfo(m_path).absolutePath() + QLatin1Char('/') + aside[0]),
            content);

        // The new file takes writes that survive a reopen, and value names still match without
        // case, so "v" finds "V".
        QVERIFY(registry.WriteValue(TProfileStore::RootKey(), QStringLiteral("V"),
                                    TRegValue::DWord(3)));
        TRegistryStore reopened(m_path, reporter());
        QCOMPARE(reopened.ReadValue(TProfileStore::RootKey(), QStringLiteral("v")),
                 TRegValue::DWord(3));
        // Reopening the new file reports nothing further.
        QCOMPARE(m_reports.size(), 1);
    }

    void secondDamageKeepsFirstCopy()
    {
        testsupport::WriteFile(m_path, "first");
        // The temporary store is destroyed at once; the first damaged file has been moved aside by
        // then.
        TRegistryStore(m_path, reporter());
        QFile::remove(m_path);
        testsupport::WriteFile(m_path, "second");
        TRegistryStore(m_path, reporter());
        const QStringList aside = DamagedCopies(m_path);
        // The second damaged file gets a copy of its own, and the first copy is not overwritten.
        QCOMPARE(aside.size(), 2);
        QByteArrayList contents;
        for (const QString& name : aside)
            contents << testsupport::ReadFile(QFileInfo(m_path).absolutePath() + QLatin1Char('/') +
                                              name);
        // Sorting by content keeps the check independent of how the copies are named.
        std::sort(contents.begin(), contents.end());
        QCOMPARE(contents, (QByteArrayList{"first", "second"}));
    }

    // A healthy store that cannot be written or read is reported and left
    // where it is: read-only when it can be read, else a store in memory.
    void healthyStoreIsNeverMovedAside_data()
    {
        QTest::addColumn<bool>("readable");
        QTest::newRow("read-only") << true;
        QTest::newRow("unreadable") << false;
    }

    void healthyStoreIsNeverMovedAside()
    {
        QFETCH(bool, readable);
        // Root ignores file modes, so the store would open normally and nothing could be checked.
        if (::geteuid() == 0)
            QSKIP("file modes do not stop root");
        const QString key = TProfileStore::RootKey();
        {
            TRegistryStore healthy(m_path, reporter());
            QVERIFY(healthy.WriteValue(key, QStringLiteral("Kept"), TRegValue::DWord(7)));
        }
        // Either owner read only, or no rights at all.
        QFile::setPermissions(m_path, readable ? QFile::ReadOwner : QFileDevice::Permissions{});
        {
            TRegistryStore registry(m_path, reporter());
            // The store reports once, naming the path, and makes no copy of the file.
            QCOMPARE(m_reports.size(), 1);
            QVERIFY2(m_reports[0].contains(m_path), qPrintable(m_reports[0]));
            QVERIFY(DamagedCopies(m_path).isEmpty());
            QCOMPARE(registry.IsReadOnly(), readable);
            QCOMPARE(registry.IsInMemory(), !readable);
            if (readable) {
                QCOMPARE(registry.ReadValue(key, QStringLiteral("Kept")), TRegValue::DWord(7));
                // A write to the read-only store fails and adds a second report.
                QVERIFY(!registry.WriteValue(key, QStringLiteral("New"), TRegValue::DWord(1)));
                QCOMPARE(m_reports.size(), 2);
            }
        }
        // With its rights restored, the file still holds the value written before.
        QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(TRegistryStore(m_path, reporter()).ReadValue(key, QStringLiteral("Kept")),
                 TRegValue::DWord(7));
    }

    void lockedStoreIsLeftAlone()
    {
        // holder keeps the file open throughout, and earlier is opened before the lock is taken.
        TRegistryStore holder(m_path, reporter());
        TRegistryStore earlier(m_path, reporter(), 50);
        const QString key = TProfileStore::RootKey();
        QVERIFY(holder.Transaction([&] {
            holder.WriteValue(key, QStringLiteral("Held"), TRegValue::DWord(1));
            // Opened while holder's transaction is open, late is expected to report "locked" once
            // and fall back to memory.
            TRegistryStore late(m_path, reporter(), 50);
            if (!late.IsInMemory() || m_reports.size() != 1 ||
                !m_reports[0].contains(QStringLiteral("locked")))
                return false;
            // The stand-in works, but writes nothing into the file.
            late.WriteValue(key, QStringLiteral("Memory"), TRegValue::DWord(2));
            // earlier may not write while the lock is held; the failure is reported and its last
            // error mentions the lock.
            return !earlier.WriteValue(key, QStringLiteral("Blocked"), TRegValue::DWord(3)) &&
                   m_reports.size() == 2 && earlier.LastError().contains(QStringLiteral("locked"));
        }));
        QVERIFY(DamagedCopies(m_path).isEmpty());
        // After holder commits, earlier can write again. The file holds "Held" and "Later", but
        // not the value late kept in memory.
        QVERIFY(earlier.WriteValue(key, QStringLiteral("Later"), TRegValue::DWord(4)));
        QCOMPARE(earlier.ValueNames(key),
                 (QStringList{QStringLiteral("Held"), QStringLiteral("Later")}));
    }

    void concurrentWritersLoseNothing_data()
    {
        QTest::addColumn<bool>("processes");
        QTest::newRow("two processes") << true;
        QTest::newRow("two threads") << false;
    }

    void concurrentWritersLoseNothing()
    {
        QFETCH(bool, processes);
        {
            // The store file is created once before the writers start, so both writers open an
            // existing file.
            TRegistryStore(m_path, reporter());
        }
        const int count = 150;
        if (processes) {
            // The writer program must lie in the same folder as the test binary.
            const QString writer =
                QCoreApplication::applicationDirPath() + QStringLiteral("/profilestore_writer");
            const pid_t a = Spawn({writer, m_path, QStringLiteral("a"), QString::number(count)});
            const pid_t b = Spawn({writer, m_path, QStringLiteral("b"), QString::number(count)});
            QVERIFY(a > 0 && b > 0);
            QCOMPARE(WaitExit(a), 0);
            QCOMPARE(WaitExit(b), 0);
        } else {
            bool okA = false;
            bool okB = false;
            std::thread a([&] { okA = WriteConcurrently(m_path, QStringLiteral("a"), count); });
            std::thread b([&] { okB = WriteConcurrently(m_path, QStringLiteral("b"), count); });
            a.join();
            b.join();
            QVERIFY(okA && okB);
        }

        TRegistryStore registry(m_path, reporter());
        TProfileStore store(registry);
        QCOMPARE(registry.ReadValue(TProfileStore::RootKey(), QStringLiteral("Counter")),
                 TRegValue::DWord(2 * count));
        const QString profile = QStringLiteral("writer@example.test");
        // "a0" to "a149" and "b0" to "b149" give 300 distinct groups.
        QCOMPARE(store.ReadCachedGroupNames(profile).size(), 2 * count);
        // "b7" was set to favourite once, with no value before it, so it holds the bare "F".
        QCOMPARE(store.ReadGroupState(profile, QStringLiteral("b7")), QStringLiteral("F"));
        QVERIFY(m_reports.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestProfileStore)
#include "tst_profilestore.moc"
