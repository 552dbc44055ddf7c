#include "core/installedfiles.h"
#include "core/translate.h"
#include "download/tdownloadstatus.h"
#include "model/tgrouptreemodel.h"
#include "tests/support/recordingshell.h"
#include "tests/support/scriptedprompts.h"
#include "tests/ui/catalogues.h"
#include "tests/ui/windowfixture.h"
#include "ui/tfrmmsnprogressxx.h"
#include "ui/tmainactions.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QToolBar>
#include <QTranslator>
#include <QTreeWidget>
#include <QtTest>

// Texts of Harvella's windows are shown whole at the windows' default sizes.
class TestWindowTexts : public QObject
{
    Q_OBJECT

    // The width a text needs in a header section: the text and the
    // section's margins on both sides.
    static int NeededWidth(const QHeaderView& header, const QString& text)
    {
        return header.fontMetrics().horizontalAdvance(text) +
               2 * header.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header);
    }

    // The width the widest cell of a column needs, as the list's delegate
    // measures it: a narrower column cuts the text short.
    static int ContentWidth(const QTreeWidget& list, int column)
    {
        QStyleOptionViewItem option;
        option.initFrom(list.viewport());
        option.font = list.font();
        option.fontMetrics = QFontMetrics(list.font());
        option.decorationSize = list.iconSize().isValid() ? list.iconSize() : QSize(16, 16);
        int widest = 0;
        for (int row = 0; row < list.topLevelItemCount(); ++row) {
            const QModelIndex index = list.model()->index(row, column);
            widest =
                qMax(widest, list.itemDelegateForIndex(index)->sizeHint(option, index).width());
        }
        return widest;
    }

private Q_SLOTS:
    void cleanup() { uitest::RemoveCatalogues(); }

    // At its first size the progress window shows every column whole, each
    // wide enough for its heading and for the longest text it can hold, in
    // every shipped language: no column is off to the right, no status cut.
    void progressShowsEveryColumnAtItsFirstSize_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("stopAll"); // proves the catalogue is in use
        QTest::newRow("English") << "en_GB"
                                 << "Stop All";
        QTest::newRow("German") << "de_DE"
                                << "Stopp alle";
    }

    void progressShowsEveryColumnAtItsFirstSize()
    {
        QFETCH(QString, locale);
        QFETCH(QString, stopAll);
        installedfiles::LoadTranslations(QStringLiteral("harvella"), QStringLiteral("harvella"),
                                         QLocale(locale), qEnvironmentVariable("HARVELLA_BIN_DIR"));
        QCOMPARE(Tr("Stop All"), stopAll);
        testsupport::ScriptedPrompts prompts;
        testsupport::RecordingShell shell;
        TfrmMSNProgressXX window(prompts, shell, nullptr);
        auto* list = window.findChild<QTreeWidget*>(QStringLiteral("etFiles"));
        QVERIFY(list);
        // A row for every status, the counts as long as a large group's.
        for (int code = dsWaiting; code <= dsIncomplete; ++code) {
            auto* row = new QTreeWidgetItem(list);
            row->setText(TfrmMSNProgressXX::colGroupName, QStringLiteral("Group%1").arg(code));
            row->setText(TfrmMSNProgressXX::colDirsFound, Tr("unknown"));
            row->setText(TfrmMSNProgressXX::colFilesFound, QStringLiteral("12345"));
            row->setText(TfrmMSNProgressXX::colFilesDownloaded, QStringLiteral("12345"));
            row->setText(TfrmMSNProgressXX::colStatus, DownloadStatusText(code));
            row->setText(TfrmMSNProgressXX::colFailed, QStringLiteral("12345"));
        }
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QHeaderView& header = *list->header();
        for (int column = 0; column < list->columnCount(); ++column) {
            const QString heading = list->headerItem()->text(column);
            QVERIFY2(header.sectionSize(column) >= NeededWidth(header, heading),
                     qPrintable(heading));
            QVERIFY2(header.sectionSize(column) >= ContentWidth(*list, column),
                     qPrintable(heading));
        }
        QTRY_COMPARE(list->horizontalScrollBar()->maximum(), 0);
        QVERIFY(header.length() <= list->viewport()->width());
    }

    // The menus' shortcuts are there, and shown, in every shipped language;
    // the tool bar shows every button at the window's first width.
    void mainWindowInEveryLanguage_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("English") << "en_GB";
        QTest::newRow("German") << "de_DE";
    }

    void mainWindowInEveryLanguage()
    {
        QFETCH(QString, locale);
        installedfiles::LoadTranslations(QStringLiteral("harvella"), QStringLiteral("harvella"),
                                         QLocale(locale), qEnvironmentVariable("HARVELLA_BIN_DIR"));
        uitest::MainWindowFixture f;
        const QList<std::pair<const char*, QKeySequence>> keys = {
            {"mnuItemLogin", QKeySequence(Qt::CTRL | Qt::Key_L)},
            {"mnuItemUtilsFindaGroup", QKeySequence(Qt::CTRL | Qt::Key_F)},
            {"mnuItemUtilsFindNext", QKeySequence(Qt::Key_F3)},
            {"pmnuItemUtilsCheckallGroups", QKeySequence(Qt::CTRL | Qt::Key_A)}};
        for (const auto& [name, key] : keys)
            QCOMPARE(f.main->Actions().Action(QString::fromLatin1(name))->shortcut(), key);
        f.main->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.main.get()));
        auto* toolBar = f.main->findChild<QToolBar*>(QStringLiteral("ToolBar1"));
        QVERIFY(toolBar);
        for (QAction* action : toolBar->actions()) {
            if (action->isSeparator())
                continue;
            QWidget* button = toolBar->widgetForAction(action);
            QVERIFY2(button && button->isVisible(), qPrintable(action->objectName()));
            QVERIFY2(toolBar->rect().contains(button->geometry()),
                     qPrintable(action->objectName()));
        }
    }

    void progressHeadingsFit()
    {
        testsupport::ScriptedPrompts prompts;
        testsupport::RecordingShell shell;
        TfrmMSNProgressXX window(prompts, shell, nullptr);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const auto* list = window.findChild<QTreeWidget*>(QStringLiteral("etFiles"));
        QVERIFY(list);
        const QHeaderView& header = *list->header();
        for (int column = 0; column < list->columnCount(); ++column) {
            const QString text = list->headerItem()->text(column);
            QVERIFY2(header.sectionSize(column) >= NeededWidth(header, text), qPrintable(text));
        }
    }

    // The signed-out hint, alone in the tree, is read without scrolling: it
    // wraps where one line would be wider than the tree.
    void signedOutHintIsShownWhole()
    {
        uitest::MainWindowFixture f;
        f.main->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.main.get()));
        auto* tree = f.main->findChild<QTreeWidget*>(QStringLiteral("elTreeMainList"));
        QVERIFY(tree);
        QTreeWidgetItem* hint = tree->topLevelItem(0);
        QCOMPARE(hint->text(0), TGroupTreeModel::LoginHint());
        QCOMPARE(tree->horizontalScrollBar()->maximum(), 0);
        const QRect row = tree->visualItemRect(hint);
        QVERIFY(row.right() <= tree->viewport()->width());
        const QFontMetrics metrics(hint->font(0));
        if (metrics.horizontalAdvance(hint->text(0)) > row.width())
            QVERIFY2(row.height() >= 2 * metrics.height(),
                     qPrintable(QString::number(row.height())));
    }
};

QTEST_MAIN(TestWindowTexts)
#include "tst_windowtexts.moc"
