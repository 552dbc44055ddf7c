/*
 * Drives the common dialog through the prompts object of a DialogFixture. Each test first queues
 * handlers with m_f->answers->Expect, keyed by the dialog's class name and in the order the
 * windows should appear. It then calls a prompts method that opens the dialog, and calls
 * WaitForAnswers. Each handler checks which controls are shown, their texts and the default
 * button, then ends the dialog by clicking a named button or closing it. The test then compares
 * the prompts call's result and the store with what that answer should give. The progress window
 * and control naming are checked directly, without queued handlers.
 */
#include "tests/ui/windowfixture.h"
#include "ui/tfrmcommondlg.h"
#include "ui/tfrmmsnprofiles.h"
#include "ui/tfrmprogress.h"
#include "ui/twindowprompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

using namespace uitest;

namespace {

// Sign-in name used by the Profiles button test, both as the name typed into the editor's login
// box and as the key of the stored profile.
const QString kUser = QStringLiteral("ann@example.com");

} // namespace

class TestCommonDialogs : public QObject
{
    Q_OBJECT

    std::unique_ptr<DialogFixture> m_f;

private Q_SLOTS:
    // Qt runs init before every test function and every data row, so each row starts with an empty
    // store and no leftover queued handlers.
    void init() { m_f = std::make_unique<DialogFixture>(); }
    // Dropping the fixture here destroys its prompts and store before the next row builds new
    // ones.
    void cleanup() { m_f.reset(); }

    // kind is cast to IPrompts::MessageKind. Caption is the expected window title, and picture is
    // the one image that must be visible. Kind 3 appears twice so both button layouts are seen
    // with the same picture.
    void messageBoxKindsAndButtons_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("ask");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("picture");
        QTest::newRow("warning, ask") << 0 << true << "Warning"
                                      << "ImgWarn";
        QTest::newRow("error, OK only") << 1 << false << "Error"
                                        << "ImgError";
        QTest::newRow("information, OK only") << 2 << false << "Information"
                                              << "ImgInfo";
        QTest::newRow("confirmation, ask") << 3 << true << "confirmation"
                                           << "ImgConfirm";
        QTest::newRow("confirmation, OK only") << 3 << false << "confirmation"
                                               << "ImgConfirm";
    }

    void messageBoxKindsAndButtons()
    {
        QFETCH(int, kind);
        QFETCH(bool, ask);
        QFETCH(QString, caption);
        QFETCH(QString, picture);
        m_f->answers->Expect(QStringLiteral("TfrmCommonDlg"), [&](QDialog* dialog) {
            QCOMPARE(dialog->windowTitle(), caption);
            // Exactly one image is shown. For the "error, OK only" row ImgError must be visible
            // and ImgWarn, ImgInfo and ImgConfirm hidden.
            for (const char* name : {"ImgWarn", "ImgError", "ImgInfo", "ImgConfirm"})
                QCOMPARE(IsShown(dialog, name), picture == QLatin1String(name));
            // A question shows the OK/Cancel pair. A plain notice shows only the centred OK, and a
            // message box never shows Profiles.
            QCOMPARE(IsShown(dialog, "btOk"), ask);
            QCOMPARE(IsShown(dialog, "btCancel"), ask);
            QCOMPARE(IsShown(dialog, "btCenterOk"), !ask);
            QVERIFY(!IsShown(dialog, "btProfiles"));
            // The default button follows the layout, so pressing Enter answers with the button the
            // user sees as primary.
            auto* defaultButton = dialog->findChild<QPushButton*>(
                ask ? QStringLiteral("btOk") : QStringLiteral("btCenterOk"));
            QVERIFY(defaultButton->isDefault());
            QCOMPARE(LabelText(dialog, "lbMessageBoxLabel"),
                     QStringLiteral("first line\nsecond line"));
            // Clicking OK must make ShowMessageBox return true, which the QVERIFY below checks.
            Click(dialog, ask ? "btOk" : "btCenterOk");
        });
        QVERIFY(m_f->prompts->ShowMessageBox(QStringLiteral("first line\nsecond line"),
                                             IPrompts::MessageKind(kind), ask));
        m_f->WaitForAnswers();
        // Only a question has a negative answer. The second call, scripted through
        // ExpectMessage(false), must return false.
        if (ask) {
            m_f->answers->ExpectMessage(false);
            QVERIFY(!m_f->prompts->ShowMessageBox(QStringLiteral("x"), IPrompts::MessageKind(kind),
                                                  true));
            m_f->WaitForAnswers();
        }
    }

    // The close box counts as Cancel; a message box leaves the store alone.
    void closingWithTheCloseBoxIsCancel()
    {
        // The flag is preset to false so the final comparison shows the message box did not write
        // it back.
        m_f->store->WriteUseCache(false);
        // close() ends the dialog without any button being clicked.
        m_f->answers->Expect(QStringLiteral("TfrmCommonDlg"),
                             [](QDialog* dialog) { dialog->close(); });
        QVERIFY(!m_f->prompts->ShowMessageBox(QStringLiteral("x"), IPrompts::mkWarning, true));
        m_f->WaitForAnswers();
        QCOMPARE(m_f->store->ReadUseCache(), false);
    }

    // ok picks which button the handler clicks. expected is what the caller's string holds after
    // the call returns.
    void inputBox_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("expected");
        QTest::newRow("OK takes the typed text") << true << "typed";
        QTest::newRow("Cancel keeps the text") << false << "proposal";
    }

    void inputBox()
    {
        QFETCH(bool, ok);
        QFETCH(QString, expected);
        m_f->answers->Expect(QStringLiteral("TfrmCommonDlg"), [ok](QDialog* dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Find a Group name"));
            QCOMPARE(LabelText(dialog, "lbInputBoxLabel"), QStringLiteral("Enter a name"));
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("txtInputEdit"));
            QCOMPARE(edit->text(), QStringLiteral("proposal"));
            QVERIFY(edit->hasFocus() || QApplication::focusWidget() == edit);
            QVERIFY(!IsShown(dialog, "btCenterOk"));
            // The text is changed in both rows. Only OK copies it back into the caller's variable,
            // so the Cancel row still expects "proposal".
            edit->setText(QStringLiteral("typed"));
            Click(dialog, ok ? "btOk" : "btCancel");
        });
        // text is passed in as the proposal and read back after the call, so it must be a named
        // variable.
        QString text = QStringLiteral("proposal");
        QCOMPARE(m_f->prompts->ShowInputBox(QStringLiteral("Find a Group name"),
                                            QStringLiteral("Enter a name"), text),
                 ok);
        m_f->WaitForAnswers();
        QCOMPARE(text, expected);
    }

    void smallProgressWindow()
    {
        // The owner must be a real, exposed, active window so the progress window has something to
        // disable while it shows.
        QWidget owner;
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        QApplication::setActiveWindow(&owner);
        m_f->prompts->SetOwner(&owner);
        // An empty caption leaves the default title "Copy", checked on the next line.
        m_f->prompts->ShowProgress(QString(), 1000);
        QCOMPARE(m_f->prompts->Progress().windowTitle(), QStringLiteral("Copy"));
        QVERIFY(m_f->prompts->Progress().isVisible());
        QVERIFY(!owner.isEnabled());
        m_f->prompts->SetProgressStatus(QStringLiteral("Logging in. Please Wait.."));
        m_f->prompts->SetProgressCaption(QStringLiteral("Log in..."));
        QCOMPARE(m_f->prompts->Progress().Status(), QStringLiteral("Logging in. Please Wait.."));
        QCOMPARE(m_f->prompts->Progress().windowTitle(), QStringLiteral("Log in..."));

        // Cancel is there only while the step can be called off, and calls
        // it off once, by the button or by Escape.
        auto* cancel = m_f->prompts->Progress().findChild<QPushButton*>(QStringLiteral("btCancel"));
        QVERIFY(cancel && !cancel->isVisible());
        int cancelled = 0;
        m_f->prompts->SetProgressCancel([&cancelled] { ++cancelled; });
        QVERIFY(cancel->isVisible());
        // Escape and then a click both reach the cancel path, yet the counter must end at 1.
        QTest::keyClick(&m_f->prompts->Progress(), Qt::Key_Escape);
        QTest::mouseClick(cancel, Qt::LeftButton);
        QCOMPARE(cancelled, 1);
        // An empty function means the step can no longer be called off, so Cancel hides again.
        m_f->prompts->SetProgressCancel({});
        QVERIFY(!cancel->isVisible());

        // Reset gives the owner back its input, hides the window and restores the default status
        // and title. The stays-on-top flag is kept.
        m_f->prompts->ResetProgressWindow();
        QVERIFY(owner.isEnabled());
        QVERIFY(!m_f->prompts->Progress().isVisible());
        QCOMPARE(m_f->prompts->Progress().Status(), QStringLiteral("Status..."));
        QCOMPARE(m_f->prompts->Progress().windowTitle(), QStringLiteral("Progress..."));
        QVERIFY(m_f->prompts->Progress().windowFlags() & Qt::WindowStaysOnTopHint);
        // The owner is detached before it is destroyed at the end of this scope, so prompts keeps
        // no pointer to it.
        m_f->prompts->SetOwner(nullptr);
    }

    // Every control of the dialog and the profile editor can be found by its
    // name and read by a screen reader, on every page.
    void everyControlIsNamed()
    {
        // Built directly and never shown. Each Prepare call switches the dialog to another page,
        // and the check is repeated on that page. On failure the message lists the unnamed
        // controls.
        TfrmCommonDlg dialog(nullptr, m_f->store.get(), m_f->prompts.get());
        dialog.PreparePasswordBox(QStringLiteral("MSN Login."), QString(), QString(), false);
        QVERIFY2(UnnamedControls(&dialog).isEmpty(),
                 qPrintable(UnnamedControls(&dialog).join(u' ')));
        dialog.PrepareInputBox(QStringLiteral("Add Group"), QStringLiteral("Enter"), QString());
        QVERIFY2(UnnamedControls(&dialog).isEmpty(),
                 qPrintable(UnnamedControls(&dialog).join(u' ')));
        TfrmMSNProfiles editor(nullptr, *m_f->store, *m_f->prompts);
        QVERIFY2(UnnamedControls(&editor).isEmpty(),
                 qPrintable(UnnamedControls(&editor).join(u' ')));
    }

    // Combo mode offers the stored profiles, ticks "Use cached My Groups"
    // whatever was stored, and writes the box back on every close.
    void loginBoxComboMode_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::newRow("Ok") << true;
        QTest::newRow("Cancel") << false;
    }

    // The combo lists the two stored profiles, but its current text and password come from the
    // arguments to ShowPasswordBox, not from the store.
    void loginBoxComboMode()
    {
        QFETCH(bool, ok);
        m_f->store->WriteProfiles({{kUser, QStringLiteral("pw1")},
                                   {QStringLiteral("bob@example.com"), QStringLiteral("pw2")}});
        m_f->store->WriteUseCache(false);
        m_f->answers->Expect(QStringLiteral("TfrmCommonDlg"), [ok](QDialog* dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("MSN Login."));
            QVERIFY(!IsShown(dialog, "txtUserNamePlain"));
            QVERIFY(IsShown(dialog, "btProfiles"));
            auto* combo = dialog->findChild<QComboBox*>(QStringLiteral("txtUserName"));
            auto* password = dialog->findChild<QLineEdit*>(QStringLiteral("txtPassword"));
            auto* useCache = dialog->findChild<QCheckBox*>(QStringLiteral("cbUseCachedMyGroups"));
            QCOMPARE(combo->count(), 2);
            QCOMPARE(combo->currentText(), QStringLiteral("old@example.com"));
            QCOMPARE(password->text(), QStringLiteral("oldpw"));
            QCOMPARE(password->echoMode(), QLineEdit::Password);
            QVERIFY(useCache->isChecked());
            // A name typed by hand leaves the password; one picked from the list brings its own.
            combo->setEditText(QStringLiteral("nobody@example.com"));
            QCOMPARE(password->text(), QStringLiteral("oldpw"));
            combo->setCurrentIndex(1);
            Q_EMIT combo->activated(1);
            QCOMPARE(password->text(), QStringLiteral("pw2"));
            useCache->setChecked(false);
            Click(dialog, ok ? "btOk" : "btCancel");
        });
        // On Cancel the answer keeps the name and password passed in. On OK it carries the entry
        // picked in the handler.
        const IPrompts::LoginAnswer answer = m_f->prompts->ShowPasswordBox(
            QStringLiteral("MSN Login."), QStringLiteral("old@example.com"),
            QStringLiteral("oldpw"), false);
        m_f->WaitForAnswers();
        QCOMPARE(answer.ok, ok);
        QCOMPARE(answer.userName,
                 ok ? QStringLiteral("bob@example.com") : QStringLiteral("old@example.com"));
        QCOMPARE(answer.password, ok ? QStringLiteral("pw2") : QStringLiteral("oldpw"));
        // useCache is compared only for OK, the row in which the answer reflects the box.
        if (ok)
            QVERIFY(!answer.useCache);
        // The box is unticked before either button is pressed, so the flag written back on close
        // reads false in both rows.
        QCOMPARE(m_f->store->ReadUseCache(), false);
    }

    // "Profiles" opens the editor; profiles added there are offered at once,
    // and the one selected fills the box.
    void loginBoxProfilesButton()
    {
        // Five handlers run in turn. Profiles opens the editor, and Add opens a second login box
        // filled by PlainLogin. Select returns to the first box, whose combo must now hold only
        // the added profile.
        m_f->answers->Expect(QStringLiteral("TfrmCommonDlg"),
                             [](QDialog* dialog) { Click(dialog, "btProfiles"); });
        m_f->answers->Expect(QStringLiteral("TfrmMSNProfiles"),
                             [](QDialog* editor) { Click(editor, "btAddProfile"); });
        m_f->answers->Expect(QStringLiteral("TfrmCommonDlg"),
                             PlainLogin(kUser, QStringLiteral("pw")));
        m_f->answers->Expect(QStringLiteral("TfrmMSNProfiles"),
                             [](QDialog* editor) { Click(editor, "btSelect"); });
        m_f->answers->Expect(QStringLiteral("TfrmCommonDlg"), [](QDialog* dialog) {
            auto* combo = dialog->findChild<QComboBox*>(QStringLiteral("txtUserName"));
            QCOMPARE(combo->count(), 1);
            QCOMPARE(combo->currentText(), kUser);
            Click(dialog, "btOk");
        });
        const IPrompts::LoginAnswer answer = m_f->prompts->ShowPasswordBox(
            QStringLiteral("MSN Login."), QString(), QString(), false);
        m_f->WaitForAnswers();
        QVERIFY(answer.ok);
        QCOMPARE(answer.userName, kUser);
        QCOMPARE(answer.password, QStringLiteral("pw"));
        // StoredProfiles reports each profile as "name=password".
        QCOMPARE(m_f->StoredProfiles(), QStringList{kUser + QStringLiteral("=pw")});
    }
};

// QTEST_MAIN supplies the QApplication the dialogs need and runs every slot above.
QTEST_MAIN(TestCommonDialogs)
#include "tst_commondialogs.moc"
