/*
 * Tests that export and import the configuration through TConfigCommands, which is built anew for
 * each call over scripted prompts, a scripted folder chooser, the data root and a registry store
 * file. init rebuilds the data root with four files and seeds the store with four values under two
 * keys. Export copies data-root files into the chosen folder and writes a fresh registry.reg from
 * the store. Import copies the folder's files back and replays its script into the store. Each
 * test sets the chooser's answer, runs one command, and then checks the chooser captions, the
 * progress log, the messages, the file contents and modes, and the store.
 */
#include "core/datafolders.h"
#include "core/tinidocument.h"
#include "core/tserviceconfig.h"
#include "maintenance/ifolderchooser.h"
#include "maintenance/tconfigcommands.h"
#include "session/tregistrystore.h"
#include "tests/maintenance/readonlyfolder.h"
#include "tests/maintenance/unreadablefile.h"
#include "tests/session/rightswatch.h"
#include "tests/session/withouttmpfile.h"
#include "tests/support/sandbox.h"
#include "tests/support/scriptedprompts.h"

#include <QDir>
#include <QtTest>

using testsupport::FilesUnder;
using testsupport::ReadFile;
using testsupport::WriteFile;

namespace {

// The profile key lies below this branch, so deleting "Software" in importRestoresAnExport empties
// both before the import.
const QString kBranch = QStringLiteral("Software\\Tarnwick");
const QString kProfile = QStringLiteral("Software\\Tarnwick\\Profiles\\me@example.test");

// Answers the folder chooser from a list and records its captions.
class ScriptedChooser : public IFolderChooser
{
public:
    // An empty optional stands for a cancelled dialog; cancelledChooserDoesNothing relies on it.
    std::optional<QString> answer;
    QStringList asked;

    std::optional<QString> ChooseFolder(const QString& caption, bool allowNewFolder) override
    {
        // The suffix records whether new folders were allowed: export asks with it, import without
        // it, as the expected captions show.
        asked << caption + (allowNewFolder ? QStringLiteral(" +new") : QString());
        return answer;
    }
};

// Reads only the Service part of an options file, so a test can compare addresses before and after
// an import; it expects the file to load.
TServiceConfig LoadService(const QString& optionsPath)
{
    TServiceConfig config;
    config.ReadFrom(*TIniDocument::Load(optionsPath));
    return config;
}

// Every file below the folder with its content, by relative path.
QMap<QString, QByteArray> Contents(const QString& folder)
{
    // A QMap keeps its keys sorted, so keys() compares directly with sorted path lists, and two
    // whole trees compare by content with one QCOMPARE.
    QMap<QString, QByteArray> out;
    for (const QString& path : FilesUnder(folder))
        out.insert(QDir(folder).relativeFilePath(path), ReadFile(path));
    return out;
}

} // namespace

class TestConfigExportImport : public QObject
{
    Q_OBJECT

    QString m_dataRoot;
    QString m_store;
    testsupport::ScriptedPrompts m_prompts;
    ScriptedChooser m_chooser;

    // Each call makes a new command object over the same prompts and chooser, so recorded messages
    // and captions pile up until a test clears them.
    TConfigCommands commands()
    {
        return TConfigCommands(m_prompts, m_chooser, m_dataRoot, m_store);
    }

    // The answer is set before the command runs, so its folder question is answered without a
    // dialog.
    bool exportTo(const QString& folder)
    {
        m_chooser.answer = folder;
        return commands().ExportConfigurationData();
    }

    bool importFrom(const QString& folder)
    {
        m_chooser.answer = folder;
        return commands().ImportConfigurationData();
    }

    // Joins the kind number and the text so that a failed comparison with an empty list prints any
    // unexpected message readably.
    QStringList messages() const
    {
        QStringList out;
        for (const auto& message : m_prompts.Messages())
            out << QString::number(message.kind) + QLatin1Char(':') + message.text;
        return out;
    }

private Q_SLOTS:
    void init()
    {
        m_prompts.Clear();
        m_chooser = {};
        m_dataRoot = DataRootFolder(afExact);
        // Removing the whole data root first lets every test start from exactly the four files
        // written below.
        QDir(m_dataRoot).removeRecursively();
        WriteFile(m_dataRoot + QStringLiteral("/Data/Options.ini"),
                  "[Download]\r\nintThreadCount=3\r\n");
        WriteFile(m_dataRoot + QStringLiteral("/Photos/me/G.ini"), "[G]\r\nx=1\r\n");
        WriteFile(m_dataRoot + QStringLiteral("/Browser/Cookies"), "signed-in session");
        WriteFile(m_dataRoot + QStringLiteral("/registry.reg"), "REGEDIT4\r\n; an old copy\r\n");
        m_store =
            testsupport::FreshFolder(QStringLiteral("store")) + QStringLiteral("/profiles.sqlite");
        // The binary value with a zero byte and the string with a backslash, quotes and a
        // non-ASCII letter test the script's escaping on a round trip.
        TRegistryStore store(m_store);
        store.WriteValue(kBranch, QStringLiteral("UseCache"), TRegValue::DWord(0));
        store.WriteValue(kBranch, QStringLiteral("UMask"),
                         TRegValue::Binary(QByteArray("\x00\x10", 2)));
        store.WriteValue(kProfile, QStringLiteral("Grp"),
                         TRegValue::String(QStringLiteral(":C:F")));
        store.WriteValue(kProfile, QStringLiteral("Odd"),
                         TRegValue::String(QStringLiteral("a\\\"ü\"")));
    }

    void exportWritesAFreshScriptAndCopiesTheDataRoot()
    {
        const QString folder = testsupport::FreshFolder(QStringLiteral("export"));
        // The destination is the user's: a hidden file of theirs beside what
        // the export writes stays, however old and whatever it is named.
        const QString theirs = folder + QStringLiteral("/Data/.Options.ini.backup");
        // Dating the file two days back makes it look stale; the export must still leave it alone.
        WriteFile(theirs, "their copy");
        {
            QFile old(theirs);
            QVERIFY(old.open(QIODevice::ReadWrite));
            QVERIFY(old.setFileTime(QDateTime::currentDateTime().addDays(-2),
                                    QFileDevice::FileModificationTime));
        }
        QVERIFY(exportTo(folder));
        QCOMPARE(ReadFile(theirs), QByteArray("their copy"));
        // Removed so that the Contents comparison below lists only what the export wrote.
        QFile::remove(theirs);
        QCOMPARE(m_chooser.asked,
                 QStringList{QStringLiteral("Select a configuration save Dir +new")});
        QCOMPARE(m_prompts.ProgressLog(),
                 (QStringList{QStringLiteral("show:Exporting..."),
                              QStringLiteral("status:Exporting the configuration files..."),
                              QStringLiteral("reset")}));
        QCOMPARE(messages(), QStringList());
        const QByteArray script = ReadFile(folder + QStringLiteral("/registry.reg"));
        QVERIFY(script.startsWith("REGEDIT4\r\n"));
        // Qt also reports the user flags when the file belongs to the current user, so this set
        // means mode 0600.
        QCOMPARE(QFile::permissions(folder + QStringLiteral("/registry.reg")),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                     QFileDevice::WriteUser);
        QVERIFY(script.contains("\"UseCache\"=dword:00000000\r\n"));
        const auto copied = Contents(folder);
        // Browser/Cookies is absent from the export, and registry.reg is the freshly written
        // script rather than the data root's old copy.
        QCOMPARE(copied.keys(),
                 (QStringList{QStringLiteral("Data/Options.ini"), QStringLiteral("Photos/me/G.ini"),
                              QStringLiteral("registry.reg")}));
        QCOMPARE(copied.value(QStringLiteral("Data/Options.ini")),
                 ReadFile(m_dataRoot + QStringLiteral("/Data/Options.ini")));
    }

    // The script holds the scrambled passwords: it is the user's alone from
    // the moment it exists, even under a umask that keeps nothing private,
    // over an earlier script that others could read, and on a file system
    // where a temporary file has a name while it is written. A file created
    // open and narrowed afterwards would show a change of its rights.
    void exportedScriptIsPrivateFromItsFirstByte_data()
    {
        QTest::addColumn<bool>("earlierScript");
        QTest::newRow("a fresh folder") << false;
        QTest::newRow("over a script others can read") << true;
    }

    void exportedScriptIsPrivateFromItsFirstByte()
    {
        QFETCH(bool, earlierScript);
        // Per its name, this makes the system use a named temporary file, the case the rule above
        // names.
        QVERIFY(testsupport::WithoutUnnamedTemporaryFiles());
        const QString folder = testsupport::FreshFolder(QStringLiteral("export"));
        const QString script = folder + QStringLiteral("/registry.reg");
        if (earlierScript) {
            WriteFile(script, "REGEDIT4\r\n");
            // An earlier script that anyone may read; the export must not inherit this mode.
            QVERIFY(::chmod(QFile::encodeName(script).constData(), 0644) == 0);
        }
        // The watch is started before the export so that any change of rights while the script is
        // written gets recorded.
        testsupport::RightsWatch watch(folder);
        QVERIFY(watch.Watching());
        {
            // The scope ends with the block, so the umask is back to normal before the modes are
            // checked.
            const testsupport::UmaskScope anyoneMayRead(0);
            QVERIFY(exportTo(folder));
        }
        QCOMPARE(testsupport::ModeOf(script), 0600);
        // The options beside it may hold the proxy's password.
        QCOMPARE(testsupport::ModeOf(folder + QStringLiteral("/Data/Options.ini")), 0600);
        // An empty list shows that the script was never created with wider rights and narrowed
        // afterwards.
        QCOMPARE(watch.Changed().filter(QStringLiteral("registry.reg")), QStringList());
        QVERIFY(ReadFile(script).contains("\"UseCache\"=dword:00000000\r\n"));
    }

    void importRestoresAnExport()
    {
        const QString folder = testsupport::FreshFolder(QStringLiteral("export"));
        QVERIFY(exportTo(folder));
        // The reference state is taken right after the export, before the damage below.
        const auto before = Contents(m_dataRoot);
        // An older export that still holds the console's profile.
        WriteFile(folder + QStringLiteral("/Browser/Cookies"), "an old session");
        {
            // The store object is scoped so its file is closed before the import opens the store
            // again.
            TRegistryStore store(m_store);
            QVERIFY(store.DeleteKey(QStringLiteral("Software")));
        }
        WriteFile(m_dataRoot + QStringLiteral("/Data/Options.ini"), "changed");
        QDir(m_dataRoot + QStringLiteral("/Photos")).removeRecursively();
        // Clearing here leaves only the import's captions, progress and messages for the checks
        // below.
        m_prompts.Clear();
        m_chooser.asked.clear();

        QVERIFY(importFrom(folder));
        QCOMPARE(m_chooser.asked, QStringList{QStringLiteral("Select a configuration Dir")});
        QCOMPARE(m_prompts.ProgressLog(),
                 (QStringList{QStringLiteral("show:Importing..."),
                              QStringLiteral("status:Importing the configuration files..."),
                              QStringLiteral("reset")}));
        QCOMPARE(messages(), QStringList());
        // The data root equals its state at export, so the import put neither the export's
        // Browser/Cookies nor its registry.reg into the data root.
        QCOMPARE(Contents(m_dataRoot), before);
        TRegistryStore store(m_store);
        QCOMPARE(store.ReadValue(kBranch, QStringLiteral("UMask")),
                 std::optional<TRegValue>(TRegValue::Binary(QByteArray("\x00\x10", 2))));
        QCOMPARE(store.ReadValue(kBranch, QStringLiteral("UseCache")),
                 std::optional<TRegValue>(TRegValue::DWord(0)));
        QCOMPARE(store.ReadValue(kProfile, QStringLiteral("Odd")),
                 std::optional<TRegValue>(TRegValue::String(QStringLiteral("a\\\"ü\""))));
        // Exactly the two exported names: the replay adds no other values.
        QCOMPARE(store.ValueNames(kProfile),
                 (QStringList{QStringLiteral("Grp"), QStringLiteral("Odd")}));
    }

    void importWithoutScriptStillCopiesTheFiles()
    {
        const QString folder = testsupport::FreshFolder(QStringLiteral("plain"));
        WriteFile(folder + QStringLiteral("/Data/Options.ini"), "new options");
        WriteFile(folder + QStringLiteral("/extra.txt"), "extra");
        QVERIFY(importFrom(folder));
        // A missing script is not reported when nothing else failed; the unreadable-file test
        // shows it mentioned inside a failure message.
        QCOMPARE(messages(), QStringList());
        QCOMPARE(ReadFile(m_dataRoot + QStringLiteral("/Data/Options.ini")),
                 QByteArray("new options"));
        QCOMPARE(ReadFile(m_dataRoot + QStringLiteral("/extra.txt")), QByteArray("extra"));
        // G.ini was not in the folder yet stays, so the import does not delete data-root files.
        QCOMPARE(ReadFile(m_dataRoot + QStringLiteral("/Photos/me/G.ini")),
                 QByteArray("[G]\r\nx=1\r\n"));
    }

    // An imported options file must not move the program to other servers
    // unseen: other addresses are shown and asked about first, Cancel keeps
    // the current ones, and the rest of the file is imported either way.
    void importAsksBeforeTakingOtherAddresses_data()
    {
        QTest::addColumn<QByteArray>("service");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("asks");
        QTest::addColumn<QString>("signIn");
        const QByteArray other = "strSignInAddress=http://elsewhere.example/login.srf\r\n"
                                 "strUpdateServer2=http://elsewhere.example/update/\r\n";
        QTest::newRow("other addresses, declined")
            << other << false << true << QStringLiteral("http://127.0.0.1:9000/login.srf");
        QTest::newRow("other addresses, taken")
            << other << true << true << QStringLiteral("http://elsewhere.example/login.srf");
        QTest::newRow("the same addresses")
            << QByteArray("strSignInAddress=http://127.0.0.1:9000/login.srf\r\n") << false << false
            << QStringLiteral("http://127.0.0.1:9000/login.srf");
    }

    void importAsksBeforeTakingOtherAddresses()
    {
        QFETCH(QByteArray, service);
        QFETCH(bool, answer);
        QFETCH(bool, asks);
        QFETCH(QString, signIn);
        const QString options = m_dataRoot + QStringLiteral("/Data/Options.ini");
        WriteFile(options, "[Download]\r\nintThreadCount=3\r\n[Service]\r\n"
                           "strSignInAddress=http://127.0.0.1:9000/login.srf\r\n");
        // Taken before the import so that a declined question can be checked against the old
        // second update server.
        const TServiceConfig current = LoadService(options);
        const QString folder = testsupport::FreshFolder(QStringLiteral("import"));
        WriteFile(folder + QStringLiteral("/Data/Options.ini"),
                  "[Download]\r\nintThreadCount=5\r\n[Service]\r\n" + service);
        // An answer is queued only when a question is expected; Unexpected() below then catches
        // any prompt with no queued answer.
        if (asks)
            m_prompts.QueueMessageAnswer(answer);

        QVERIFY(importFrom(folder));
        QCOMPARE(m_prompts.Unexpected(), QStringList());
        QCOMPARE(m_prompts.Messages().size(), asks ? 1 : 0);
        if (asks) {
            const auto& question = m_prompts.Messages().at(0);
            QCOMPARE(question.kind, IPrompts::mkConfirmation);
            QVERIFY(question.ask);
            QVERIFY2(question.text.contains(
                         QStringLiteral("Sign-in page: http://elsewhere.example/login.srf\n"
                                        "Update server 2: http://elsewhere.example/update/")),
                     qPrintable(question.text));
        }
        const TServiceConfig now = LoadService(options);
        QCOMPARE(now.strSignInAddress, signIn);
        // Index 1 is the address the question calls "Update server 2".
        QCOMPARE(now.strUpdateServers.at(1),
                 answer ? QStringLiteral("http://elsewhere.example/update/")
                        : current.strUpdateServers.at(1));
        // The Download section comes from the imported file whatever the answer was.
        QCOMPARE(TIniDocument::Load(options)->Value(QStringLiteral("Download"),
                                                    QStringLiteral("intThreadCount")),
                 std::optional<QString>(QStringLiteral("5")));
    }

    void cancelledChooserDoesNothing()
    {
        m_chooser.answer.reset();
        // With a cancelled chooser both commands return false before any progress or message.
        QVERIFY(!commands().ExportConfigurationData());
        QVERIFY(!commands().ImportConfigurationData());
        QCOMPARE(m_prompts.ProgressLog(), QStringList());
        QCOMPARE(messages(), QStringList());
    }

    // A copy between the data root and a folder inside it (or around it)
    // would copy into itself without end.
    void overlappingFolderIsRefused_data()
    {
        QTest::addColumn<bool>("exporting");
        QTest::addColumn<QString>("folder");
        const QString root = DataRootFolder(afExact);
        QTest::newRow("export into the data root") << true << root;
        QTest::newRow("export inside it") << true << root + QStringLiteral("/Data/backup");
        // The parent of the data root contains it, so copying into it would copy the data root
        // into itself.
        QTest::newRow("export around it") << true << AppDataFolder(afExact);
        QTest::newRow("import from inside it") << false << root + QStringLiteral("/Photos");
        QTest::newRow("import from around it") << false << AppDataFolder(afExact);
    }

    void overlappingFolderIsRefused()
    {
        QFETCH(bool, exporting);
        QFETCH(QString, folder);
        // The folder must exist, so the refusal comes from the overlap and not from a missing
        // folder.
        QDir().mkpath(folder);
        const auto before = Contents(m_dataRoot);
        QVERIFY(!(exporting ? exportTo(folder) : importFrom(folder)));
        QCOMPARE(m_prompts.ProgressLog(), QStringList());
        QCOMPARE(m_prompts.Messages().size(), 1);
        QCOMPARE(m_prompts.Messages().at(0).kind, IPrompts::mkError);
        QVERIFY(m_prompts.Messages().at(0).text.contains(
            QStringLiteral("Please choose another folder.")));
        // A refused folder leaves the data root unchanged.
        QCOMPARE(Contents(m_dataRoot), before);
    }

    void exportIntoReadOnlyFolderFailsVisibly()
    {
        const QString folder = testsupport::FreshFolder(QStringLiteral("readonly"));
        WriteFile(folder + QStringLiteral("/keep.txt"), "keep");
        const auto before = Contents(folder);
        // The guard lives to the end of the test, so the final Contents check also reads the
        // folder while it is read-only.
        testsupport::ReadOnlyFolder readOnly(folder);
        if (!readOnly.Works())
            QSKIP("this system allows no read-only folder for this user");
        // The command still returns true: a failed copy is reported in one error message. Only a
        // cancelled chooser or a refused folder gives false here.
        QVERIFY(exportTo(folder));
        QCOMPARE(m_prompts.Messages().size(), 1);
        const QString text = m_prompts.Messages().at(0).text;
        QCOMPARE(m_prompts.Messages().at(0).kind, IPrompts::mkError);
        QVERIFY2(
            text.startsWith(QStringLiteral("The configuration was not exported completely to ")),
            qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("The profile settings were not saved: ")),
                 qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Files copied: 0.")), qPrintable(text));
        // The error names the first path that could not be written, the folder's Data subfolder.
        QVERIFY2(text.contains(folder + QStringLiteral("/Data: ")), qPrintable(text));
        QCOMPARE(Contents(folder), before);
    }

    // The import copies what it can; a file it could not read is named, and
    // every file of the data root holds its old or its new content, whole.
    void importWithUnreadableFileLeavesEveryFileWhole()
    {
        const QString folder = testsupport::FreshFolder(QStringLiteral("damaged"));
        WriteFile(folder + QStringLiteral("/Data/Options.ini"),
                  "[Download]\r\nintThreadCount=5\r\n");
        WriteFile(folder + QStringLiteral("/Photos/me/G.ini"), "[G]\r\nx=2\r\ny=3\r\n");
        WriteFile(folder + QStringLiteral("/Photos/me/H.ini"), "[H]\r\n");
        // The folder holds one file that exists but cannot be read, so the copy of that file fails
        // while the others succeed.
        QVERIFY(testsupport::MakeUnreadable(folder + QStringLiteral("/Photos/me/Bad.ini")));
        const auto before = Contents(m_dataRoot);
        QVERIFY(importFrom(folder));

        QCOMPARE(m_prompts.Messages().size(), 1);
        const QString text = m_prompts.Messages().at(0).text;
        QVERIFY2(
            text.startsWith(QStringLiteral("The configuration was not imported completely from ")),
            qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("There were no profile settings (registry.reg)")),
                 qPrintable(text));
        QVERIFY2(text.contains(folder + QStringLiteral("/Photos/me/Bad.ini: ")), qPrintable(text));
        const auto after = Contents(m_dataRoot);
        QStringList expected = before.keys();
        expected << QStringLiteral("Photos/me/H.ini");
        expected.sort();
        // H.ini is the only new name, and the unreadable Bad.ini gets no partial copy.
        QCOMPARE(after.keys(), expected);
        // Each file is compared with both its old and its new content; a half-written file would
        // match neither.
        for (auto it = after.cbegin(); it != after.cend(); ++it) {
            const QByteArray fresh = ReadFile(folder + QLatin1Char('/') + it.key());
            QVERIFY2(it.value() == before.value(it.key()) || it.value() == fresh,
                     qPrintable(it.key()));
        }
        QVERIFY(!after.contains(QStringLiteral("Photos/me/Bad.ini")));
        QCOMPARE(after.value(QStringLiteral("Data/Options.ini")),
                 QByteArray("[Download]\r\nintThreadCount=5\r\n"));
    }

    void importStopsTheScriptAtTheFirstErrorAndSaysWhere()
    {
        const QString folder = testsupport::FreshFolder(QStringLiteral("badscript"));
        WriteFile(folder + QStringLiteral("/registry.reg"),
                  "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Tarnwick]\r\n"
                  "\"UseCache\"=dword:1\r\nthis is no line\r\n\"Late\"=\"x\"\r\n");
        WriteFile(folder + QStringLiteral("/Data/Options.ini"), "new");
        QVERIFY(importFrom(folder));
        QCOMPARE(m_prompts.Messages().size(), 1);
        const QString text = m_prompts.Messages().at(0).text;
        // The message gives both the line where the replay stopped and the reader's own syntax
        // error; the test only checks that both appear.
        QVERIFY2(
            text.contains(QStringLiteral("The profile settings stopped at line 5 of registry.reg")),
            qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Syntax error in reg file ") + folder +
                               QStringLiteral("/registry.reg at line 4")),
                 qPrintable(text));
        // Only Options.ini counts as copied; the folder's registry.reg is replayed, not copied.
        QVERIFY2(text.contains(QStringLiteral("Files copied: 1.")), qPrintable(text));
        TRegistryStore store(m_store);
        // Values read before the stop stay in the store, and values after it are never written.
        QCOMPARE(store.ReadValue(kBranch, QStringLiteral("UseCache")),
                 std::optional<TRegValue>(TRegValue::DWord(1)));
        QVERIFY(!store.ReadValue(kBranch, QStringLiteral("Late")));
        QCOMPARE(ReadFile(m_dataRoot + QStringLiteral("/Data/Options.ini")), QByteArray("new"));
        QCOMPARE(ReadFile(m_dataRoot + QStringLiteral("/registry.reg")),
                 QByteArray("REGEDIT4\r\n; an old copy\r\n"));
    }
};

// Runs without a GUI; the scripted prompts and chooser stand in for every dialog.
QTEST_GUILESS_MAIN(TestConfigExportImport)
#include "tst_configexportimport.moc"
