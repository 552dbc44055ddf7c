#include "model/tgrouptreemodel.h"
#include "tests/support/recordingshell.h"
#include "tests/support/scriptedprompts.h"
#include "tests/ui/windowfixture.h"
#include "ui/tfrmmsnprogressxx.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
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

private Q_SLOTS:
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
