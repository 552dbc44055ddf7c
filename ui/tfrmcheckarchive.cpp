/*
 * A dialog that starts an archive check as soon as it is built and shows the outcome. The check
 * runs in a child TArchiveCheckRun, which reports through its Progress and Finished signals.
 * Progress turns the busy bar into a counted one. Finished fills the findings list kind by kind in
 * kKinds order and sets the summary, for a cancelled check as well. Fetch Again on Next Run is
 * enabled only after an uncancelled report with missing or damaged pictures, and it calls the
 * run's Refetch.
 */
#include "ui/tfrmcheckarchive.h"

#include "archive/taccountarchive.h"
#include "archive/tarchivecheckrun.h"
#include "core/tfileerror.h"
#include "core/translate.h"
#include "ui/namedcontrol.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The kinds in the order they are listed; the last two are no fault.
struct Kind
{
    // Untranslated; Tr is applied when the row is made.
    const char* caption;
    // The pointer to member picks this kind's list out of a report.
    QList<TArchiveFinding> TArchiveReport::*list;
};

// The order here is the order of the rows in the list.
const Kind kKinds[] = {
    {"Missing", &TArchiveReport::missing},
    {"Damaged", &TArchiveReport::damaged},
    {"Renamed", &TArchiveReport::renamed},
    {"Not recorded", &TArchiveReport::foreign},
    {"Temporary file", &TArchiveReport::temporary},
    {"Only in the history", &TArchiveReport::historyOnly},
    {"Gone from the service", &TArchiveReport::gone},
};

// The whole name of a finding's file, whatever the column shows of it.
constexpr int kWholeNameRole = Qt::UserRole;

// A finding's row: what the columns show, the whole name in the tip and
// for a copy.
QTreeWidgetItem* FindingItem(const QString& kind, const QString& path, const QString& shownPath,
                             const QString& shownDetail)
{
    auto* item = new QTreeWidgetItem({kind, shownPath, shownDetail});
    item->setToolTip(1, path);
    // The whole path is kept under kWholeNameRole, so Copy File Name gives it even when the column
    // shows a shortened one.
    item->setData(1, kWholeNameRole, path);
    return item;
}

} // namespace

TfrmCheckArchive::TfrmCheckArchive(TDownloadHistory& history, const QString& saveDir,
                                   const QString& userName, QWidget* parent)
    : QDialog(parent), m_run(new TArchiveCheckRun(history, saveDir, userName, this))
{
    setObjectName(QStringLiteral("frmCheckArchive"));
    setWindowTitle(Tr("Check Archive"));
    setAccessibleName(Tr("Check Archive"));
    m_lblSummary = Named(new QLabel(Tr("Checking the archive..."), this),
                         QStringLiteral("lblSummary"), Tr("Summary"));
    const TAccountArchive& archive = m_run->Archive();
    m_lblArchive = Named(
        new QLabel(Tr("Account %1, catalogue %2").arg(archive.UserName(), archive.CataloguePath()),
                   this),
        QStringLiteral("lblArchive"), Tr("Archive"));
    m_lblArchive->setWordWrap(true);
    m_lblArchive->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_pbCheck = Named(new QProgressBar(this), QStringLiteral("pbCheck"), Tr("Progress"));
    // A range of 0 to 0 shows a busy bar until the first Progress signal gives a count.
    m_pbCheck->setRange(0, 0);
    m_lvFindings = Named(new QTreeWidget(this), QStringLiteral("lvFindings"), Tr("Findings"));
    m_lvFindings->setHeaderLabels({Tr("Kind"), Tr("File"), Tr("Detail")});
    m_lvFindings->setRootIsDecorated(false);
    m_lvFindings->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_lvFindings->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    // A file's name tells more at its end than in the middle of its folders.
    m_lvFindings->setTextElideMode(Qt::ElideMiddle);
    auto* copyName = new QAction(Tr("Copy File Name"), m_lvFindings);
    copyName->setObjectName(QStringLiteral("actCopyName"));
    copyName->setShortcut(QKeySequence::Copy);
    // With WidgetShortcut, the copy key triggers the action only while the list has focus.
    copyName->setShortcutContext(Qt::WidgetShortcut);
    m_lvFindings->addAction(copyName);
    // ActionsContextMenu puts the widget's actions, here Copy File Name, on its right-click menu.
    m_lvFindings->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(copyName, &QAction::triggered, this, &TfrmCheckArchive::actCopyNameClick);
    m_btCancel =
        Named(new QPushButton(Tr("Cancel"), this), QStringLiteral("btCancel"), Tr("Cancel"));
    m_btRefetch = Named(new QPushButton(Tr("Fetch Again on Next Run"), this),
                        QStringLiteral("btRefetch"), Tr("Fetch Again on Next Run"));
    // Stays disabled until ShowReport finds missing or damaged pictures.
    m_btRefetch->setEnabled(false);
    m_btClose = Named(new QPushButton(Tr("Close"), this), QStringLiteral("btClose"), Tr("Close"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_btRefetch);
    buttons->addStretch();
    buttons->addWidget(m_btCancel);
    buttons->addWidget(m_btClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_lblSummary);
    layout->addWidget(m_lblArchive);
    layout->addWidget(m_pbCheck);
    // Stretch 1 gives the list all the height the labels and bar do not need.
    layout->addWidget(m_lvFindings, 1);
    layout->addLayout(buttons);
    resize(720, 420);

    connect(m_btCancel, &QPushButton::clicked, this, &TfrmCheckArchive::btCancelClick);
    connect(m_btRefetch, &QPushButton::clicked, this, &TfrmCheckArchive::btRefetchClick);
    // Close only rejects. A check still running is cancelled by the run's destructor when the
    // dialog goes.
    connect(m_btClose, &QPushButton::clicked, this, &QDialog::reject);
    // The signals are connected before Start, so none that the run sends once begun is missed.
    connect(m_run, &TArchiveCheckRun::Progress, this, &TfrmCheckArchive::ShowProgress);
    connect(m_run, &TArchiveCheckRun::Finished, this, &TfrmCheckArchive::ShowReport);
    m_run->Start();
}

// The run is a child: its destructor cancels the check and waits for it.
TfrmCheckArchive::~TfrmCheckArchive() = default;

void TfrmCheckArchive::btCancelClick()
{
    m_run->Cancel();
    // Pressed at most once; the outcome still comes later through ShowReport.
    m_btCancel->setEnabled(false);
}

void TfrmCheckArchive::ShowProgress(int done, int total)
{
    // For example, done 3 of total 10 shows 30%. A total of 0 makes the bar busy again.
    m_pbCheck->setRange(0, total);
    m_pbCheck->setValue(done);
}

void TfrmCheckArchive::ShowReport()
{
    // Set first, so a failed check also counts as ended.
    m_ended = true;
    m_btCancel->setEnabled(false);
    // A range of 0 to 1 at value 1 shows a full bar, whatever the last count was.
    m_pbCheck->setRange(0, 1);
    m_pbCheck->setValue(1);
    const TArchiveReport& report = m_run->Report();
    // On an error only the summary changes: the list is left as it was and Fetch Again stays
    // disabled.
    if (!m_run->Error().isEmpty()) {
        m_lblSummary->setText(Tr("The check stopped: %1").arg(m_run->Error()));
        return;
    }
    m_lvFindings->clear();
    // Every finding lies in the archive's folder: its path from there fits
    // the list where the whole path was cut; the whole path is its tip.
    // The archive's save folder is absolute, as every path of its findings.
    const QDir archive(m_run->Archive().SaveFolder());
    // Absolute texts are shown relative to the save folder. For example, with the folder
    // /home/u/pics, the path /home/u/pics/g/a.jpg shows as g/a.jpg in native separators. Relative
    // texts are shown as they are.
    const auto shown = [&archive](const QString& text) {
        return QFileInfo(text).isAbsolute()
                   ? QDir::toNativeSeparators(archive.relativeFilePath(text))
                   : text;
    };
    for (const Kind& kind : kKinds)
        for (const TArchiveFinding& finding : report.*kind.list) {
            auto* row = FindingItem(Tr(kind.caption), finding.path, shown(finding.path),
                                    shown(finding.detail));
            row->setToolTip(2, finding.detail);
            m_lvFindings->addTopLevelItem(row);
        }
    // Unknown groups come after every kind and carry no whole-name data.
    for (const QString& group : report.unknownGroups)
        m_lvFindings->addTopLevelItem(new QTreeWidgetItem({Tr("Unknown group"), group, {}}));
    // When the catalogue was moved aside, this text replaces the account line built in the
    // constructor.
    if (!report.catalogueMovedAside.isEmpty())
        m_lblArchive->setText(
            Tr("Account %1: the catalogue %2 was damaged; it was kept as %3 and "
               "the pictures were checked against the history alone.")
                .arg(report.userName, report.catalogue, report.catalogueMovedAside));
    // Precedence: cancelled, then no record, then whole, then not whole.
    if (report.cancelled)
        m_lblSummary->setText(Tr("The check was cancelled."));
    else if (report.noRecord)
        m_lblSummary->setText(Tr("There is no record of %1 to check the save folder against: "
                                 "no catalogue and no history.")
                                  .arg(report.userName));
    else if (report.Whole())
        m_lblSummary->setText(Tr("The archive is whole."));
    else
        m_lblSummary->setText(Tr("The archive is not whole."));
    // Missing or damaged findings alone enable the button; the other kinds never do.
    m_btRefetch->setEnabled(!report.cancelled &&
                            (!report.missing.isEmpty() || !report.damaged.isEmpty()));
}

void TfrmCheckArchive::actCopyNameClick()
{
    // Does nothing when no row is current.
    if (const QTreeWidgetItem* item = m_lvFindings->currentItem())
        QGuiApplication::clipboard()->setText(item->data(1, kWholeNameRole).toString());
}

void TfrmCheckArchive::btRefetchClick()
{
    try {
        // Refetch may throw TFileError. The message then goes to the summary and the button stays
        // enabled, so another attempt is possible.
        const QStringList keptAs = m_run->Refetch();
        const TArchiveReport& report = m_run->Report();
        // For example, 4 missing, 2 damaged and 2 names in keptAs read "fetches 6 pictures again;
        // 2 damaged files".
        m_lblSummary->setText(Tr("The next run fetches %1 pictures again; %2 damaged files are "
                                 "kept with \".damaged\" added to their names.")
                                  .arg(report.missing.size() + report.damaged.size())
                                  .arg(keptAs.size()));
        m_btRefetch->setEnabled(false);
    } catch (const TFileError& error) {
        m_lblSummary->setText(Tr("The check stopped: %1").arg(error.Message()));
    }
}
