/*
 * Drives the profile editor dialog through scripted answers and checks both what it shows and what
 * the profile store holds afterwards. Each test queues callbacks with `Expect`, naming the dialog
 * class each one answers. The queue's order mirrors the order in which the editor and its login or
 * message dialogs appear. `runEditor` then opens the editor modally, and the queued callbacks
 * click through it until it closes. After `WaitForAnswers`, the test compares the selected profile
 * and the stored `user=password` lines with what the script entered.
 */
#include "tests/ui/windowfixture.h"
#include "ui/tfrmmsnprofiles.h"
#include "ui/twindowprompts.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QtTest>

using namespace uitest;

namespace {

// Returns the text of every line in the profile list, top to bottom, found by its object name
// `lbProfile`.
QStringList ListLines(QDialog* editor)
{
    QStringList lines;
    auto* list = editor->findChild<QListWidget*>(QStringLiteral("lbProfile"));
    for (int i = 0; i < list->count(); ++i)
        lines << list->item(i)->text();
    return lines;
}

// Looks up a line edit by object name and returns its current text, which follows the highlighted
// profile.
QString Field(QDialog* editor, const char* name)
{
    return editor->findChild<QLineEdit*>(QString::fromLatin1(name))->text();
}

// Sets the current row of the profile list, as a user click would, so that Delete and Select act
// on that line.
void Highlight(QDialog* editor, int line)
{
    editor->findChild<QListWidget*>(QStringLiteral("lbProfile"))->setCurrentRow(line);
}

} // namespace

class TestProfileEditor : public QObject
{
    Q_OBJECT

    std::unique_ptr<DialogFixture> m_f;

    // Opens an editor, lets the queued answers drive it, and returns whether
    // it closed with "Select".
    bool runEditor(TProfile* selected = nullptr)
    {
        // Built on the fixture's store and prompts, so anything saved reaches the store that
        // `StoredProfiles` reads back.
        TfrmMSNProfiles editor(nullptr, *m_f->store, *m_f->prompts);
        // `exec` blocks until the dialog closes, so every answer must be queued before this call.
        const bool accepted = editor.exec() == QDialog::Accepted;
        if (selected)
            *selected = editor.GetSelectedProfile();
        return accepted;
    }

private Q_SLOTS:
    // Qt Test calls `init` before and `cleanup` after each test function, so each test gets a
    // fresh store and an empty answer queue.
    void init() { m_f = std::make_unique<DialogFixture>(); }
    void cleanup() { m_f.reset(); }

    // Add trims, Edit keeps the text as typed, Delete asks nothing, Select
    // closes with the highlighted profile; the store holds the result.
    void addEditDeleteSelectRoundTrip()
    {
        // One stored profile to start with; the editor highlights it, so both fields show its
        // values.
        m_f->store->WriteProfiles({{QStringLiteral("a@example.com"), QStringLiteral("pa")}});
        // The leading space shows that Edit keeps the user name exactly as typed, unlike Add.
        const QString messy = QStringLiteral(" c@example.com");
        m_f->answers->Expect(QStringLiteral("TfrmMSNProfiles"), [](QDialog* editor) {
            QCOMPARE(ListLines(editor), QStringList{QStringLiteral("a@example.com")});
            QCOMPARE(Field(editor, "txtUserName"), QStringLiteral("a@example.com"));
            auto* password = editor->findChild<QLineEdit*>(QStringLiteral("txtPassword"));
            QCOMPARE(password->text(), QStringLiteral("pa"));
            QCOMPARE(password->echoMode(), QLineEdit::Password);
            // Each click on Show Password toggles the echo mode, Password to Normal and back.
            editor->findChild<QCheckBox*>(QStringLiteral("cbShowPassword"))->click();
            QCOMPARE(password->echoMode(), QLineEdit::Normal);
            editor->findChild<QCheckBox*>(QStringLiteral("cbShowPassword"))->click();
            QCOMPARE(password->echoMode(), QLineEdit::Password);
            Click(editor, "btAddProfile");
        });
        m_f->answers->Expect(
            QStringLiteral("TfrmCommonDlg"),
            PlainLogin(QStringLiteral("  b@example.com  "), QStringLiteral(" pb ")));
        m_f->answers->Expect(QStringLiteral("TfrmMSNProfiles"), [](QDialog* editor) {
            QCOMPARE(ListLines(editor), (QStringList{QStringLiteral("a@example.com"),
                                                     QStringLiteral("b@example.com")}));
            QCOMPARE(Field(editor, "txtUserName"), QStringLiteral("b@example.com"));
            QCOMPARE(Field(editor, "txtPassword"), QStringLiteral("pb"));
            Click(editor, "btEditProfile");
        });
        // The edit dialog opens already filled with the highlighted profile, then takes the
        // untrimmed name and the password "pc " with its trailing space.
        m_f->answers->Expect(QStringLiteral("TfrmCommonDlg"), [messy](QDialog* dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Edit Profile"));
            QCOMPARE(dialog->findChild<QLineEdit*>(QStringLiteral("txtUserNamePlain"))->text(),
                     QStringLiteral("b@example.com"));
            PlainLogin(messy, QStringLiteral("pc "))(dialog);
        });
        m_f->answers->Expect(QStringLiteral("TfrmMSNProfiles"), [messy](QDialog* editor) {
            QCOMPARE(ListLines(editor), (QStringList{QStringLiteral("a@example.com"), messy}));
            QCOMPARE(Field(editor, "txtPassword"), QStringLiteral("pc "));
            Highlight(editor, 0);
            Click(editor, "btDeleteProfile");
            QCOMPARE(ListLines(editor), QStringList{messy});
            QCOMPARE(Field(editor, "txtUserName"), messy);
            Click(editor, "btSelect");
        });
        TProfile selected;
        QVERIFY(runEditor(&selected));
        m_f->WaitForAnswers();
        QCOMPARE(selected.userName, messy);
        QCOMPARE(selected.password, QStringLiteral("pc "));
        QCOMPARE(m_f->StoredProfiles(), QStringList{messy + QStringLiteral("=pc ")});
    }

    // Three rows break the email check: no at sign, nothing before it, and no dot after it. Two
    // more give a blank or empty password, which gets its own message.
    void refusedAnswersChangeNothing_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        const QString badEmail = QStringLiteral("Please enter a valid email address");
        QTest::newRow("no at sign") << "annexample.com"
                                    << "pw" << badEmail;
        QTest::newRow("nothing before the at sign") << "@example.com"
                                                    << "pw" << badEmail;
        QTest::newRow("no dot after the at sign") << "ann@example"
                                                  << "pw" << badEmail;
        QTest::newRow("blank password") << "ann@example.com"
                                        << "   "
                                        << "Please enter a valid password";
        QTest::newRow("empty password") << "ann@example.com"
                                        << ""
                                        << "Please enter a valid password";
    }

    void refusedAnswersChangeNothing()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, message);
        m_f->answers->Expect(QStringLiteral("TfrmMSNProfiles"),
                             [](QDialog* editor) { Click(editor, "btAddProfile"); });
        m_f->answers->Expect(QStringLiteral("TfrmCommonDlg"), PlainLogin(user, password));
        // A refused answer shows an Error dialog with the validation message; OK returns to the
        // editor without adding a line.
        m_f->answers->Expect(QStringLiteral("TfrmCommonDlg"), [message](QDialog* dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Error"));
            QCOMPARE(LabelText(dialog, "lbMessageBoxLabel"), message);
            Click(dialog, "btCenterOk");
        });
        m_f->answers->Expect(QStringLiteral("TfrmMSNProfiles"), [](QDialog* editor) {
            QVERIFY(ListLines(editor).isEmpty());
            editor->close();
        });
        // Closing through the close box makes `exec` report rejection, so `runEditor` returns
        // false.
        QVERIFY(!runEditor());
        m_f->WaitForAnswers();
        QVERIFY(m_f->StoredProfiles().isEmpty());
    }

    // With no line highlighted, Edit, Delete and Select only explain; the
    // close box still saves what was added.
    void emptyListAndTheCloseBox()
    {
        m_f->answers->Expect(QStringLiteral("TfrmMSNProfiles"),
                             [](QDialog* editor) { Click(editor, "btEditProfile"); });
        m_f->answers->ExpectMessage();
        m_f->answers->Expect(QStringLiteral("TfrmMSNProfiles"),
                             [](QDialog* editor) { Click(editor, "btDeleteProfile"); });
        m_f->answers->ExpectMessage();
        m_f->answers->Expect(QStringLiteral("TfrmMSNProfiles"),
                             [](QDialog* editor) { Click(editor, "btSelect"); });
        m_f->answers->ExpectMessage();
        m_f->answers->Expect(QStringLiteral("TfrmMSNProfiles"),
                             [](QDialog* editor) { Click(editor, "btAddProfile"); });
        m_f->answers->Expect(QStringLiteral("TfrmCommonDlg"),
                             PlainLogin(QStringLiteral("d@example.com"), QStringLiteral("pd")));
        m_f->answers->Expect(QStringLiteral("TfrmMSNProfiles"),
                             [](QDialog* editor) { editor->close(); });
        QVERIFY(!runEditor());
        m_f->WaitForAnswers();
        // `Seen` records each dialog answered, in order. Entries 0, 2 and 4 are editor rounds, so
        // the three messages sit at 1, 3 and 5, each ending in "|" and its text.
        const QStringList seen = m_f->answers->Seen();
        QVERIFY(seen.at(1).endsWith(QStringLiteral("|Please select an Item before editing.")));
        QVERIFY(seen.at(3).endsWith(QStringLiteral("|Please select an Item before deleting.")));
        QVERIFY(seen.at(5).endsWith(QStringLiteral("|Please select an Item before Selecting.")));
        // Closing still saved the profile added before, even though `runEditor` returned false.
        QCOMPARE(m_f->StoredProfiles(), QStringList{QStringLiteral("d@example.com=pd")});
    }

    // The same user name twice: two lines now, one stored value, the later
    // password winning.
    void duplicateNamesCollapseInTheStore()
    {
        // Two Add rounds with the same name and different passwords.
        for (const char* password : {"first", "second"}) {
            m_f->answers->Expect(QStringLiteral("TfrmMSNProfiles"),
                                 [](QDialog* editor) { Click(editor, "btAddProfile"); });
            m_f->answers->Expect(
                QStringLiteral("TfrmCommonDlg"),
                PlainLogin(QStringLiteral("e@example.com"), QString::fromLatin1(password)));
        }
        m_f->answers->Expect(QStringLiteral("TfrmMSNProfiles"), [](QDialog* editor) {
            QCOMPARE(ListLines(editor).size(), 2);
            editor->close();
        });
        runEditor();
        m_f->WaitForAnswers();
        // The store keeps one value per user name, so the second add, "second", overwrites the
        // first.
        QCOMPARE(m_f->StoredProfiles(), QStringList{QStringLiteral("e@example.com=second")});
    }
};

QTEST_MAIN(TestProfileEditor)
#include "tst_profileeditor.moc"
