/*
 * Tests ValidateLogin and IsValidEmail. Each row gives a user name, a password, and either the
 * single error message expected or none when the login is accepted. ScriptedPrompts records every
 * message shown. This lets the test check the return value together with exactly one error notice
 * that is not a question.
 */
#include "session/loginvalidation.h"
#include "tests/support/scriptedprompts.h"

#include <QtTest>

class TestLoginValidation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void validateLogin_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message"); // empty: accepted

        const QString email = QStringLiteral("Please enter a valid email address");
        const QString password = QStringLiteral("Please enter a valid password");
        QTest::newRow("valid") << "a@b.c"
                               << "pw" << QString();
        QTest::newRow("no at sign") << "ab.c"
                                    << "pw" << email;
        QTest::newRow("nothing before at") << "@b.c"
                                           << "pw" << email;
        // Blanks before the "@" do not count as a name.
        QTest::newRow("only blanks before at") << " \t@b.c"
                                               << "pw" << email;
        QTest::newRow("nothing after at") << "a@"
                                          << "pw" << email;
        QTest::newRow("no dot after at") << "a.b@c"
                                         << "pw" << email;
        // A second "@" is accepted; the rows only require text before the first "@" and a dot
        // after it.
        QTest::newRow("two at signs") << "a@b@c.d"
                                      << "pw" << QString();
        QTest::newRow("blanks around parts") << " a @ b.c "
                                             << "pw" << QString();
        QTest::newRow("blank password") << "a@b.c"
                                        << " \t " << password;
        // When both are wrong, the password message is shown and the address is not mentioned.
        QTest::newRow("password checked before address") << "no address"
                                                         << "" << password;
        // An all-blank user name gets the address message even though the password is empty as
        // well.
        QTest::newRow("blank user, blank password") << "  "
                                                    << "" << email;
    }

    void validateLogin()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, message);
        testsupport::ScriptedPrompts prompts;
        // ValidateLogin returns true exactly when no message is expected.
        QCOMPARE(ValidateLogin(prompts, user, password), message.isEmpty());
        if (message.isEmpty()) {
            QVERIFY(prompts.Messages().isEmpty());
            return;
        }
        QCOMPARE(prompts.Messages().size(), 1);
        QCOMPARE(prompts.Messages()[0].text, message);
        QCOMPARE(prompts.Messages()[0].kind, IPrompts::mkError);
        // The error is shown as a notice, not as a question to the user.
        QVERIFY(!prompts.Messages()[0].ask);
    }

    // Control characters at either end are trimmed like blanks. A part made only of them therefore
    // counts as empty.
    void isValidEmailTrimsControlCharacters()
    {
        QVERIFY(IsValidEmail(QStringLiteral("\x01"
                                            "a@b.c\x1f")));
        QVERIFY(!IsValidEmail(QStringLiteral("\x01@b.c")));
        QVERIFY(!IsValidEmail(QStringLiteral("a@\x02")));
    }
};

QTEST_GUILESS_MAIN(TestLoginValidation)
#include "tst_loginvalidation.moc"
