/*
 * Tests the registry script path in both directions. TExRegistry exports a branch of a
 * TRegistryStore as REGEDIT4 text and imports it again, and TRegScriptWriter builds such text
 * directly. TRegScriptReader parses the text and hands each key and value to an IRegScriptSink in
 * file order. Tests of the reader alone use a recording sink, so the exact calls, the error text
 * and the line where reading stopped can be compared. Round-trip and import tests go through a
 * real store kept in a per-test file and read the values back from it.
 */
#include "maintenance/iregscriptsink.h"
#include "maintenance/texregistry.h"
#include "maintenance/tregscriptreader.h"
#include "maintenance/tregscriptwriter.h"
#include "session/tregistrystore.h"
#include "tests/support/sandbox.h"

#include <QtTest>

namespace {

// Branch that the store tests write, export and read back.
const QString kBranch = QStringLiteral("Software\\Tarnwick");

// Records what a script hands over, as "key" and "value" lines.
class RecordingSink : public IRegScriptSink
{
public:
    // One entry per accepted call, in order: "key " plus the store path, or "value " plus the
    // name.
    QStringList events;
    // Values in the order SetValue accepted them; refused values are not added.
    QList<TRegValue> values;
    QString refuse; // a value name the sink refuses

    bool OpenKey(TRegRoot root, const QString& path) override
    {
        // The expected events show that RegStorePath leaves current-user paths bare and prefixes
        // other roots with their name, as in A\B versus HKEY_LOCAL_MACHINE\S\T.
        events << QStringLiteral("key ") + RegStorePath(root, path);
        return true;
    }
    bool SetValue(const QString& name, const TRegValue& value) override
    {
        // An empty refuse accepts every name, including the empty default-value name. Returning
        // false makes the reader stop with an error.
        if (name == refuse && !refuse.isEmpty())
            return false;
        events << QStringLiteral("value ") + name;
        values << value;
        return true;
    }
};

TRegScriptOutcome Read(const QByteArray& script, RecordingSink& sink)
{
    // The fixed file name is the one every expected syntax error message quotes.
    return TRegScriptReader::Read(script, QStringLiteral("/x/registry.reg"), sink);
}

// Ends every line with CRLF, the last one included, as exported scripts do.
QByteArray Lines(std::initializer_list<const char*> list)
{
    QByteArray out;
    for (const char* line : list)
        out += QByteArray(line) + "\r\n";
    return out;
}

} // namespace

// Lets TRegValue serve as a test data column and be fetched with QFETCH.
Q_DECLARE_METATYPE(TRegValue)

class TestRegScript : public QObject
{
    Q_OBJECT

    QString m_storePath;

private Q_SLOTS:
    void init()
    {
        // Runs before each test function and each data row, giving every case a store file in a
        // fresh folder.
        m_storePath =
            testsupport::FreshFolder(QStringLiteral("store")) + QStringLiteral("/profiles.sqlite");
    }

    // Every value of the branch comes back with its type and bytes after an
    // export, the branch's removal and an import.
    void roundTripRestoresEveryValue_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<TRegValue>("value");
        // A trailing backslash must not be taken as escaping the closing quote.
        QTest::newRow("backslashes")
            << QStringLiteral("Path") << TRegValue::String(QStringLiteral("C:\\dir\\"));
        // Quotes and backslashes that already look escaped must round-trip as literal characters.
        QTest::newRow("quotes") << QStringLiteral("Say")
                                << TRegValue::String(QStringLiteral("\"hi\" \\\"x\\\""));
        QTest::newRow("non-ASCII")
            << QStringLiteral("Name") << TRegValue::String(QStringLiteral("Grüße, Ærø ✓"));
        // An empty string and, below, an empty binary must keep their types even though they hold
        // no bytes.
        QTest::newRow("empty string") << QStringLiteral("Empty") << TRegValue::String(QString());
        QTest::newRow("blanks at the ends")
            << QStringLiteral("Pad") << TRegValue::String(QStringLiteral("  x  "));
        // Line breaks inside a string must not split the value line.
        QTest::newRow("line breaks")
            << QStringLiteral("Lines") << TRegValue::String(QStringLiteral("a\r\nb\nc"));
        // Bytes that are not valid UTF-8, marked as a string, must survive unchanged.
        QTest::newRow("not UTF-8")
            << QStringLiteral("Raw") << TRegValue{TRegValue::rtString, QByteArray("\xff\xfe")};
        QTest::newRow("dword") << QStringLiteral("UseCache") << TRegValue::DWord(1);
        // The largest 32-bit value, one digit short of the nine that the reader rejects.
        QTest::newRow("dword max") << QStringLiteral("Big") << TRegValue::DWord(0xffffffffu);
        QTest::newRow("binary") << QStringLiteral("UMask")
                                << TRegValue::Binary(QByteArray("\x00\x01\xfe", 3));
        QTest::newRow("empty binary") << QStringLiteral("None") << TRegValue::Binary(QByteArray());
        // 300 bytes are more than one 80-column line holds, so the value is written across
        // continuation lines.
        QTest::newRow("long binary")
            << QStringLiteral("Long") << TRegValue::Binary(QByteArray(300, '\x5a'));
        QTest::newRow("expand string")
            << QStringLiteral("Exp") << TRegValue{TRegValue::rtExpandString, "%HOME%"};
        // A type number with no named constructor, whose bytes hold a NUL.
        QTest::newRow("other type")
            << QStringLiteral("Seven") << TRegValue{7, QByteArray("a\0b", 3)};
        // An empty name is the key's default value.
        QTest::newRow("default value")
            << QStringLiteral("") << TRegValue::String(QStringLiteral("default"));
        // A quote and a backslash inside the name must be escaped on export and unescaped on
        // import.
        QTest::newRow("name with quote") << QStringLiteral("a\"b\\c") << TRegValue::DWord(5);
        QTest::newRow("group state")
            << QStringLiteral("Some Group") << TRegValue::String(QStringLiteral(":C:F"));
    }

    void roundTripRestoresEveryValue()
    {
        QFETCH(QString, name);
        QFETCH(TRegValue, value);
        const QString key = kBranch + QStringLiteral("\\Profiles\\user@example.test");
        const QString file =
            testsupport::FreshFolder(QStringLiteral("export")) + QStringLiteral("/registry.reg");
        TRegistryStore store(m_storePath);
        QVERIFY(store.WriteValue(key, name, value));
        // A value right on the branch and an empty sub-key check that export covers the branch
        // itself and keys without values.
        QVERIFY(store.WriteValue(kBranch, QStringLiteral("Other"), TRegValue::DWord(7)));
        QVERIFY(store.CreateKey(kBranch + QStringLiteral("\\Empty")));
        TExRegistry registry(store);
        QString error;
        QVERIFY2(registry.ExportRegKey(kBranch, file, &error), qPrintable(error));
        QVERIFY(testsupport::ReadFile(file).startsWith("REGEDIT4\r\n"));

        // Removing the top-level Software key clears the branch, so anything read afterwards came
        // from the import.
        QVERIFY(store.DeleteKey(QStringLiteral("Software")));
        const TRegScriptOutcome outcome = registry.ImportRegFile(file);
        QVERIFY2(outcome.ok, qPrintable(outcome.error));
        QCOMPARE(store.ReadValue(key, name), std::optional<TRegValue>(value));
        QCOMPARE(store.ReadValue(kBranch, QStringLiteral("Other")),
                 std::optional<TRegValue>(TRegValue::DWord(7)));
        QVERIFY(store.KeyExists(kBranch + QStringLiteral("\\Empty")));
    }

    void writerKeepsLinesShortAndEndsThemWithCrLf()
    {
        TRegScriptWriter writer;
        writer.AddKey(rrCurrentUser, kBranch,
                      {{QStringLiteral("Long"), TRegValue::Binary(QByteArray(100, '\x01'))}});
        // Splitting on LF leaves an empty last piece only if the text ends with a line break.
        const QList<QByteArray> all = writer.Text().split('\n');
        QCOMPARE(all.last(), QByteArray());
        for (const QByteArray& line : all.mid(0, all.size() - 1)) {
            QVERIFY(line.endsWith('\r'));
            // 81 allows 80 visible characters plus the CR.
            QVERIFY2(line.size() <= 81, line.constData());
        }
        QVERIFY(writer.Text().contains("[HKEY_CURRENT_USER\\Software\\Tarnwick]\r\n"));
        // A long hex value is broken after a comma with a backslash, and the next line is indented
        // by two blanks.
        QVERIFY(writer.Text().contains(",\\\r\n  01,"));
    }

    // What the reader hands over and where it stops, line by line.
    void readerFollowsTheFormat_data()
    {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QString>("error");
        // fileLine is the 1-based line in the script; 0 means no line applies, as on success or a
        // bad header.
        QTest::addColumn<int>("fileLine");
        const QString syntax =
            QStringLiteral("Syntax error in reg file /x/registry.reg at line %1");
        const QString badFormat =
            QStringLiteral("Bad file format.  Missing REGEDIT4 in first line.");
        const QStringList keyAndValue = {QStringLiteral("key A\\B"), QStringLiteral("value v")};

        // Blank lines and ';' comments may come before the header.
        QTest::newRow("comments and blanks before the first line")
            << Lines(
                   {"", "  ", "; exported", "REGEDIT4", "[HKEY_CURRENT_USER\\A\\B]", "\"v\"=\"x\""})
            << keyAndValue << QString() << 0;
        QTest::newRow("REGEDIT5") << Lines({"REGEDIT5", "[HKEY_CURRENT_USER\\A]"}) << QStringList()
                                  << badFormat << 0;
        // The header must be exactly REGEDIT4, with no blanks on either side.
        QTest::newRow("leading blank") << Lines({" REGEDIT4"}) << QStringList() << badFormat << 0;
        QTest::newRow("trailing blank") << Lines({"REGEDIT4 "}) << QStringList() << badFormat << 0;
        QTest::newRow("empty file") << QByteArray() << QStringList() << badFormat << 0;
        QTest::newRow("lower-case root") << Lines({"; c", "REGEDIT4", "", "[hkey_current_user\\A]"})
                                         << QStringList() << syntax.arg(2) << 4;
        // Type words are read without regard to case.
        QTest::newRow("DWORD in capitals")
            << Lines({"REGEDIT4", "[HKEY_CURRENT_USER\\A\\B]", "\"v\"=DWORD:0000001f"})
            << keyAndValue << QString() << 0;
        // Blanks are allowed on both sides of '=' and ':'.
        QTest::newRow("blanks around = and :")
            << Lines({"REGEDIT4", "[HKEY_CURRENT_USER\\A\\B]", "\"v\"  =  dword  :  1"})
            << keyAndValue << QString() << 0;
        QTest::newRow("continuation moves the index")
            << Lines({"REGEDIT4", "[HKEY_CURRENT_USER\\A\\B]", "\"v\"=hex:01,\\", "  02,\\", "  03",
                      "bad"})
            << keyAndValue << syntax.arg(5) << 6;
        // Reading stops at the first bad line, so the later "z" never reaches the sink.
        QTest::newRow("first error ends the reading")
            << Lines({"REGEDIT4", "[HKEY_CURRENT_USER\\A\\B]", "\"v\"=\"x\"", "\"w\"=word:1",
                      "\"z\"=\"y\""})
            << keyAndValue << syntax.arg(3) << 4;
        // This row and the next two show that a key line needs a root, a backslash, a non-empty
        // path and a closing bracket.
        QTest::newRow("no key path")
            << Lines({"REGEDIT4", "[HKEY_CURRENT_USER\\]"}) << QStringList() << syntax.arg(1) << 2;
        QTest::newRow("no backslash")
            << Lines({"REGEDIT4", "[HKEY_CURRENT_USER]"}) << QStringList() << syntax.arg(1) << 2;
        QTest::newRow("no closing bracket")
            << Lines({"REGEDIT4", "[HKEY_CURRENT_USER\\A"}) << QStringList() << syntax.arg(1) << 2;
        // A value needs a key opened before it.
        QTest::newRow("value before any key")
            << Lines({"REGEDIT4", "\"v\"=\"x\""}) << QStringList() << syntax.arg(1) << 2;
        // The key was already opened when the value line fails, so it appears in the events.
        QTest::newRow("missing closing quote")
            << Lines({"REGEDIT4", "[HKEY_CURRENT_USER\\A\\B]", "\"v=x"})
            << QStringList{QStringLiteral("key A\\B")} << syntax.arg(2) << 3;
        QTest::newRow("no equals sign")
            << Lines({"REGEDIT4", "[HKEY_CURRENT_USER\\A\\B]", "\"v\" \"x\""})
            << QStringList{QStringLiteral("key A\\B")} << syntax.arg(2) << 3;
        QTest::newRow("dword not hexadecimal")
            << Lines({"REGEDIT4", "[HKEY_CURRENT_USER\\A\\B]", "\"v\"=dword:12g"})
            << QStringList{QStringLiteral("key A\\B")} << syntax.arg(2) << 3;
        // Nine hex digits exceed 32 bits and are rejected rather than cut down.
        QTest::newRow("dword over 32 bits")
            << Lines({"REGEDIT4", "[HKEY_CURRENT_USER\\A\\B]", "\"v\"=dword:100000000"})
            << QStringList{QStringLiteral("key A\\B")} << syntax.arg(2) << 3;
        QTest::newRow("hex without colon")
            << Lines({"REGEDIT4", "[HKEY_CURRENT_USER\\A\\B]", "\"v\"=hex 01"})
            << QStringList{QStringLiteral("key A\\B")} << syntax.arg(2) << 3;
        QTest::newRow("hex type without closing parenthesis")
            << Lines({"REGEDIT4", "[HKEY_CURRENT_USER\\A\\B]", "\"v\"=hex(7:01"})
            << QStringList{QStringLiteral("key A\\B")} << syntax.arg(2) << 3;
        QTest::newRow("other line")
            << Lines({"REGEDIT4", "x=1"}) << QStringList() << syntax.arg(1) << 2;
        // @ names the default value, which is handed over with an empty name, hence the bare
        // "value " event.
        QTest::newRow("comments and blanks between keys")
            << Lines({"REGEDIT4", "", "; note", "[HKEY_CURRENT_USER\\A\\B]", "   ", "@=\"d\""})
            << QStringList{QStringLiteral("key A\\B"), QStringLiteral("value ")} << QString() << 0;
        // Roots other than the current user are accepted, and their store path begins with the
        // root's name.
        QTest::newRow("other roots")
            << Lines({"REGEDIT4", "[HKEY_LOCAL_MACHINE\\S\\T]"})
            << QStringList{QStringLiteral("key HKEY_LOCAL_MACHINE\\S\\T")} << QString() << 0;
        // A lone LF and a lone CR each end a line.
        QTest::newRow("LF and CR line ends")
            << QByteArray("REGEDIT4\n[HKEY_CURRENT_USER\\A\\B]\r\"v\"=\"x\"\n") << keyAndValue
            << QString() << 0;
    }

    void readerFollowsTheFormat()
    {
        QFETCH(QByteArray, script);
        QFETCH(QStringList, events);
        QFETCH(QString, error);
        QFETCH(int, fileLine);
        RecordingSink sink;
        const TRegScriptOutcome outcome = Read(script, sink);
        QCOMPARE(sink.events, events);
        // ok must agree with whether an error is expected.
        QCOMPARE(outcome.ok, error.isEmpty());
        QCOMPARE(outcome.error, error);
        QCOMPARE(outcome.fileLine, fileLine);
    }

    // The data part of a value line and the value it gives.
    void readerDecodesValues_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<TRegValue>("value");
        QTest::newRow("hex:01,02,03")
            << QByteArray("hex:01,02,03") << TRegValue::Binary(QByteArray("\x01\x02\x03"));
        // A run of hex digits keeps only its low byte: 0x1ff = 511, and 511 mod 256 = 255, giving
        // ff. The ';' and blanks around 2 and the trailing comma are passed over.
        QTest::newRow("runs modulo 256")
            << QByteArray("hex:1ff; 2 ,") << TRegValue::Binary(QByteArray("\xff\x02"));
        QTest::newRow("hex empty") << QByteArray("hex:") << TRegValue::Binary(QByteArray());
        // HEX in capitals with a type number in brackets gives a value of that type.
        QTest::newRow("hex(7)") << QByteArray("HEX(7):41,00") << TRegValue{7, QByteArray("A\0", 2)};
        QTest::newRow("dword") << QByteArray("dword:0000ABCD") << TRegValue::DWord(0xabcd);
        // A backslash escapes the next character: a doubled backslash gives one backslash,
        // backslash-quote gives a quote, and backslash-d gives just d.
        QTest::newRow("escapes") << QByteArray("\"a\\\\b\\\"c\\d\"")
                                 << TRegValue::String(QStringLiteral("a\\b\"cd"));
        QTest::newRow("UTF-8 text") << QByteArray("\"Gr\xc3\xbc\xc3\x9f\x65\"")
                                    << TRegValue::String(QStringLiteral("Grüße"));
        // Bytes that are not valid UTF-8 are read as 8-bit text, so both spellings decode to the
        // same word.
        QTest::newRow("8-bit code page text")
            << QByteArray("\"Gr\xfc\xdf\x65\"") << TRegValue::String(QStringLiteral("Grüße"));
    }

    void readerDecodesValues()
    {
        QFETCH(QByteArray, data);
        QFETCH(TRegValue, value);
        RecordingSink sink;
        const TRegScriptOutcome outcome =
            Read("REGEDIT4\r\n[HKEY_CURRENT_USER\\K]\r\n\"v\"=" + data + "\r\n", sink);
        QVERIFY2(outcome.ok, qPrintable(outcome.error));
        QCOMPARE(sink.values, QList<TRegValue>{value});
    }

    void refusedValueEndsTheReading()
    {
        RecordingSink sink;
        sink.refuse = QStringLiteral("bad");
        const TRegScriptOutcome outcome = Read(
            Lines({"REGEDIT4", "[HKEY_CURRENT_USER\\K]", "\"bad\"=hex:01", "\"ok\"=\"x\""}), sink);
        QCOMPARE(outcome.error, QStringLiteral("Unable to set registry data for bad"));
        QCOMPARE(outcome.fileLine, 3);
        // The sink returns before storing a refused value, so nothing is recorded.
        QCOMPARE(sink.values.size(), 0);
    }

    // What came before the error stays in the store; a script may write
    // anywhere, other roots below their own top-level key.
    void importKeepsWhatCameBeforeTheError()
    {
        TRegistryStore store(m_storePath);
        TExRegistry registry(store);
        // The second argument is the name quoted in messages. The HKEY_LOCAL_MACHINE key lands at
        // a store path starting with its root name.
        const TRegScriptOutcome outcome = registry.ImportRegText(
            Lines({"REGEDIT4", "[HKEY_CURRENT_USER\\Software\\Tarnwick]", "\"UseCache\"=dword:0",
                   "[HKEY_LOCAL_MACHINE\\Software\\Other]", "@=\"x\"", "junk", "\"Late\"=\"y\""}),
            QStringLiteral("r.reg"));
        QCOMPARE(outcome.error, QStringLiteral("Syntax error in reg file r.reg at line 5"));
        QCOMPARE(store.ReadValue(kBranch, QStringLiteral("UseCache")),
                 std::optional<TRegValue>(TRegValue::DWord(0)));
        QCOMPARE(store.ReadValue(QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Other"), QString()),
                 std::optional<TRegValue>(TRegValue::String(QStringLiteral("x"))));
        // Late lies after the error, so it was never written.
        QVERIFY(!store.ReadValue(QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Other"),
                                 QStringLiteral("Late")));
    }

    void missingKeyExportsAnEmptyScript()
    {
        TRegistryStore store(m_storePath);
        TExRegistry registry(store);
        const QString file =
            testsupport::FreshFolder(QStringLiteral("empty")) + QStringLiteral("/registry.reg");
        QVERIFY(registry.ExportRegKey(kBranch, file));
        // A missing key yields only the header and a blank line, and that text imports again
        // without error.
        QCOMPARE(testsupport::ReadFile(file), QByteArray("REGEDIT4\r\n\r\n"));
        QVERIFY(registry.ImportRegFile(file).ok);
    }

    void unreadableFileFailsWithItsReason()
    {
        TRegistryStore store(m_storePath);
        TExRegistry registry(store);
        const TRegScriptOutcome outcome = registry.ImportRegFile(
            testsupport::FreshFolder(QStringLiteral("none")) + QStringLiteral("/registry.reg"));
        QVERIFY(!outcome.ok);
        // The error names the file, and fileLine 0 shows that no script line was reached.
        QVERIFY(outcome.error.contains(QStringLiteral("registry.reg")));
        QCOMPARE(outcome.fileLine, 0);
    }
};

QTEST_GUILESS_MAIN(TestRegScript)
#include "tst_regscript.moc"
