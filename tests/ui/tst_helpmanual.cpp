#include "archive/tdownloadhistory.h"
#include "core/installedfiles.h"
#include "tests/support/recordingshell.h"
#include "tests/support/sandbox.h"
#include "tests/support/scriptedprompts.h"
#include "tests/ui/catalogues.h"
#include "tests/ui/windowfixture.h"
#include "ui/tfrmcheckarchive.h"
#include "ui/tfrmcommondlg.h"
#include "ui/tfrmmsnprofiles.h"
#include "ui/tfrmmsnprogressxx.h"

#include <QAbstractButton>
#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTextDocumentFragment>
#include <QToolBar>
#include <QTranslator>
#include <QtTest>

#include <set>

namespace {

QString WithoutMnemonic(QString caption)
{
    return caption.remove(QLatin1Char('&'));
}

// What a window shows on its menus, entries and buttons. A caption that ends
// in a remark in parentheses is also named without it.
void AddCaptions(QWidget& window, std::set<QString>& captions)
{
    QStringList texts;
    for (const QMenu* menu : window.findChildren<QMenu*>())
        texts << menu->title();
    for (const QAction* action : window.findChildren<QAction*>())
        texts << action->text();
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>())
        texts << button->text();
    static const QRegularExpression remark(QStringLiteral("\\s*\\([^()]*\\)$"));
    for (const QString& text : std::as_const(texts)) {
        const QString caption = WithoutMnemonic(text).simplified();
        if (caption.isEmpty())
            continue;
        captions.insert(caption);
        captions.insert(QString(caption).remove(remark));
    }
}

// The controls a manual names: its bold texts, a menu path ("View →
// Downloader Options") as its parts.
QStringList NamedControls(const QString& html)
{
    static const QRegularExpression bold(QStringLiteral("<b>(.*?)</b>"),
                                         QRegularExpression::DotMatchesEverythingOption);
    QStringList names;
    for (const QRegularExpressionMatch& match : bold.globalMatch(html)) {
        const QString text =
            QTextDocumentFragment::fromHtml(match.captured(1)).toPlainText().simplified();
        for (const QString& part : text.split(QChar(0x2192)))
            names << part.trimmed();
    }
    return names;
}

} // namespace

// The manual in each shipped language names the menus, menu entries and
// buttons as the windows show them in that language, and Help Contents opens
// the manual of the program's language.
class TestHelpManual : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { uitest::RemoveCatalogues(); }

    void manualNamesTheControlsAsShown_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("manual");
        QTest::newRow("English") << "en_GB"
                                 << "msnhelp.html";
        QTest::newRow("German") << "de_DE"
                                << "msnhelp_de.html";
    }

    void manualNamesTheControlsAsShown()
    {
        QFETCH(QString, locale);
        QFETCH(QString, manual);
        const QString bin = qEnvironmentVariable("HARVELLA_BIN_DIR") + QLatin1Char('/');
        installedfiles::LoadTranslations(QStringLiteral("harvella"), QStringLiteral("harvella"),
                                         QLocale(locale), bin);
        const QString path = TfrmMSNMain::HelpFilePath(QLocale(locale), bin);
        QCOMPARE(QFileInfo(path).fileName(), manual);
        QFile file(path);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
        const QStringList named = NamedControls(QString::fromUtf8(file.readAll()));
        QVERIFY(!named.isEmpty());

        // The windows the manual walks through, in the catalogue's language.
        uitest::MainWindowFixture f;
        TfrmCommonDlg login(f.main.get(), f.store.get(), f.prompts.get());
        login.PreparePasswordBox(QString(), QString(), QString(), false);
        TfrmMSNProfiles profiles(f.main.get(), *f.store, *f.prompts);
        testsupport::ScriptedPrompts prompts;
        testsupport::RecordingShell shell;
        TfrmMSNProgressXX progress(prompts, shell, nullptr);
        TDownloadHistory history(testsupport::FreshFolder(QStringLiteral("history")));
        TfrmCheckArchive check(history, testsupport::FreshFolder(QStringLiteral("archive")),
                               QStringLiteral("ann@example.com"));
        std::set<QString> captions;
        for (QWidget* window :
             std::initializer_list<QWidget*>{f.main.get(), &login, &profiles, &progress, &check})
            AddCaptions(*window, captions);

        for (const QString& name : named)
            QVERIFY2(captions.contains(name), qPrintable(name));
        // Every menu of the menu bar and every button of the tool bar is named.
        QList<QAction*> starts = f.main->menuBar()->actions();
        starts << f.main->findChild<QToolBar*>(QStringLiteral("ToolBar1"))->actions();
        for (const QAction* action : std::as_const(starts))
            if (!action->isSeparator())
                QVERIFY2(named.contains(WithoutMnemonic(action->text())),
                         qPrintable(action->text()));
    }
};

QTEST_MAIN(TestHelpManual)
#include "tst_helpmanual.moc"
