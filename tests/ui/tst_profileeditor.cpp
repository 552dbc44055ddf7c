#include "session/tprofilestore.h"
#include "session/tregistrystore.h"
#include "tests/support/sandbox.h"
#include "tests/ui/modalanswers.h"
#include "ui/tfrmmsnprofiles.h"
#include "ui/twindowprompts.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QtTest>

using namespace uitest;

namespace {

QStringList storedProfiles(TProfileStore& store)
{
    QStringList profiles;
    for (const TProfile& profile : store.ReadProfiles())
        profiles << profile.userName + QLatin1Char('=') + profile.password;
    return profiles;
}

QStringList listLines(QDialog* editor)
{
    QStringList lines;
    auto* list = editor->findChild<QListWidget*>(QStringLiteral("lbProfile"));
    for (int i = 0; i < list->count(); ++i)
        lines << list->item(i)->text();
    return lines;
}

QString field(QDialog* editor, const char* name)
{
    return editor->findChild<QLineEdit*>(QString::fromLatin1(name))->text();
}

void highlight(QDialog* editor, int line)
{
    editor->findChild<QListWidget*>(QStringLiteral("lbProfile"))->setCurrentRow(line);
}

ModalAnswers::Action plainLogin(const QString& user, const QString& password, bool ok = true)
{
    return [user, password, ok](QDialog* dialog) {
        QVERIFY(IsShown(dialog, "txtUserNamePlain"));
        QVERIFY(!IsShown(dialog, "btProfiles"));
        Type(dialog, "txtUserNamePlain", user);
        Type(dialog, "txtPassword", password);
        Click(dialog, ok ? "btOk" : "btCancel");
    };
}

} // namespace

class TestProfileEditor : public QObject
{
    Q_OBJECT

    std::unique_ptr<TRegistryStore> m_registry;
    std::unique_ptr<TProfileStore> m_store;
    std::unique_ptr<TWindowPrompts> m_prompts;
    std::unique_ptr<ModalAnswers> m_answers;

    // Opens an editor, lets the queued answers drive it, and returns whether
    // it closed with "Select".
    bool runEditor(TProfile* selected = nullptr)
    {
        TfrmMSNProfiles editor(nullptr, *m_store, *m_prompts);
        const bool accepted = editor.exec() == QDialog::Accepted;
        if (selected)
            *selected = editor.GetSelectedProfile();
        return accepted;
    }

    void checkAnswered()
    {
        QVERIFY2(m_answers->Done(), qPrintable(m_answers->Seen().join(u'\n')));
        QVERIFY2(m_answers->Unexpected().isEmpty(),
                 qPrintable(m_answers->Unexpected().join(u'\n')));
    }

private Q_SLOTS:
    void init()
    {
        const QString folder = testsupport::FreshFolder(QStringLiteral("store"));
        m_registry = std::make_unique<TRegistryStore>(folder + QStringLiteral("/profiles.sqlite"));
        m_store = std::make_unique<TProfileStore>(*m_registry);
        m_prompts = std::make_unique<TWindowPrompts>(*m_store);
        m_answers = std::make_unique<ModalAnswers>();
    }

    void cleanup()
    {
        m_answers.reset();
        m_prompts.reset();
        m_store.reset();
        m_registry.reset();
    }

    // Add trims, Edit keeps the text as typed, Delete asks nothing, Select
    // closes with the highlighted profile; the store holds the result.
    void addEditDeleteSelectRoundTrip()
    {
        m_store->WriteProfiles({{QStringLiteral("a@example.com"), QStringLiteral("pa")}});
        const QString messy = QStringLiteral(" c@example.com");
        m_answers->Expect(QStringLiteral("TfrmMSNProfiles"), [](QDialog* editor) {
            QCOMPARE(listLines(editor), QStringList{QStringLiteral("a@example.com")});
            QCOMPARE(field(editor, "txtUserName"), QStringLiteral("a@example.com"));
            auto* password = editor->findChild<QLineEdit*>(QStringLiteral("txtPassword"));
            QCOMPARE(password->text(), QStringLiteral("pa"));
            QCOMPARE(password->echoMode(), QLineEdit::Password);
            editor->findChild<QCheckBox*>(QStringLiteral("cbShowPassword"))->click();
            QCOMPARE(password->echoMode(), QLineEdit::Normal);
            editor->findChild<QCheckBox*>(QStringLiteral("cbShowPassword"))->click();
            QCOMPARE(password->echoMode(), QLineEdit::Password);
            Click(editor, "btAddProfile");
        });
        m_answers->Expect(QStringLiteral("TfrmCommonDlg"),
                          plainLogin(QStringLiteral("  b@example.com  "), QStringLiteral(" pb ")));
        m_answers->Expect(QStringLiteral("TfrmMSNProfiles"), [](QDialog* editor) {
            QCOMPARE(listLines(editor), (QStringList{QStringLiteral("a@example.com"),
                                                     QStringLiteral("b@example.com")}));
            QCOMPARE(field(editor, "txtUserName"), QStringLiteral("b@example.com"));
            QCOMPARE(field(editor, "txtPassword"), QStringLiteral("pb"));
            Click(editor, "btEditProfile");
        });
        m_answers->Expect(QStringLiteral("TfrmCommonDlg"), [messy](QDialog* dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Edit Profile"));
            QCOMPARE(dialog->findChild<QLineEdit*>(QStringLiteral("txtUserNamePlain"))->text(),
                     QStringLiteral("b@example.com"));
            plainLogin(messy, QStringLiteral("pc "))(dialog);
        });
        m_answers->Expect(QStringLiteral("TfrmMSNProfiles"), [messy](QDialog* editor) {
            QCOMPARE(listLines(editor), (QStringList{QStringLiteral("a@example.com"), messy}));
            QCOMPARE(field(editor, "txtPassword"), QStringLiteral("pc "));
            highlight(editor, 0);
            Click(editor, "btDeleteProfile");
            QCOMPARE(listLines(editor), QStringList{messy});
            QCOMPARE(field(editor, "txtUserName"), messy);
            Click(editor, "btSelect");
        });
        TProfile selected;
        QVERIFY(runEditor(&selected));
        checkAnswered();
        QCOMPARE(selected.userName, messy);
        QCOMPARE(selected.password, QStringLiteral("pc "));
        QCOMPARE(storedProfiles(*m_store), QStringList{messy + QStringLiteral("=pc ")});
    }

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
        m_answers->Expect(QStringLiteral("TfrmMSNProfiles"),
                          [](QDialog* editor) { Click(editor, "btAddProfile"); });
        m_answers->Expect(QStringLiteral("TfrmCommonDlg"), plainLogin(user, password));
        m_answers->Expect(QStringLiteral("TfrmCommonDlg"), [message](QDialog* dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Error"));
            QCOMPARE(LabelText(dialog, "lbMessageBoxLabel"), message);
            Click(dialog, "btCenterOk");
        });
        m_answers->Expect(QStringLiteral("TfrmMSNProfiles"), [](QDialog* editor) {
            QVERIFY(listLines(editor).isEmpty());
            editor->close();
        });
        QVERIFY(!runEditor());
        checkAnswered();
        QVERIFY(storedProfiles(*m_store).isEmpty());
    }

    // With no line highlighted, Edit, Delete and Select only explain; the
    // close box still saves what was added.
    void emptyListAndTheCloseBox()
    {
        m_answers->Expect(QStringLiteral("TfrmMSNProfiles"),
                          [](QDialog* editor) { Click(editor, "btEditProfile"); });
        m_answers->ExpectMessage();
        m_answers->Expect(QStringLiteral("TfrmMSNProfiles"),
                          [](QDialog* editor) { Click(editor, "btDeleteProfile"); });
        m_answers->ExpectMessage();
        m_answers->Expect(QStringLiteral("TfrmMSNProfiles"),
                          [](QDialog* editor) { Click(editor, "btSelect"); });
        m_answers->ExpectMessage();
        m_answers->Expect(QStringLiteral("TfrmMSNProfiles"),
                          [](QDialog* editor) { Click(editor, "btAddProfile"); });
        m_answers->Expect(QStringLiteral("TfrmCommonDlg"),
                          plainLogin(QStringLiteral("d@example.com"), QStringLiteral("pd")));
        m_answers->Expect(QStringLiteral("TfrmMSNProfiles"),
                          [](QDialog* editor) { editor->close(); });
        QVERIFY(!runEditor());
        checkAnswered();
        const QStringList seen = m_answers->Seen();
        QVERIFY(seen.at(1).endsWith(QStringLiteral("|Please select an Item before editing.")));
        QVERIFY(seen.at(3).endsWith(QStringLiteral("|Please select an Item before deleting.")));
        QVERIFY(seen.at(5).endsWith(QStringLiteral("|Please select an Item before Selecting.")));
        QCOMPARE(storedProfiles(*m_store), QStringList{QStringLiteral("d@example.com=pd")});
    }

    // The same user name twice: two lines now, one stored value, the later
    // password winning.
    void duplicateNamesCollapseInTheStore()
    {
        for (const char* password : {"first", "second"}) {
            m_answers->Expect(QStringLiteral("TfrmMSNProfiles"),
                              [](QDialog* editor) { Click(editor, "btAddProfile"); });
            m_answers->Expect(
                QStringLiteral("TfrmCommonDlg"),
                plainLogin(QStringLiteral("e@example.com"), QString::fromLatin1(password)));
        }
        m_answers->Expect(QStringLiteral("TfrmMSNProfiles"), [](QDialog* editor) {
            QCOMPARE(listLines(editor).size(), 2);
            editor->close();
        });
        runEditor();
        checkAnswered();
        QCOMPARE(storedProfiles(*m_store), QStringList{QStringLiteral("e@example.com=second")});
    }
};

QTEST_MAIN(TestProfileEditor)
#include "tst_profileeditor.moc"
