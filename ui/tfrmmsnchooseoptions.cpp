/*
 * Builds the options dialog, restores the remembered folder, mode and two of the switches from the
 * store, and saves them again when the dialog is destroyed, whatever closed it. The six radio
 * buttons are made from kModeButtons in mode order, so a mode's value is always its button index
 * plus one. Getters and setters read and write the widgets directly. The only thing written to the
 * options object is the save folder, and only from Start. Start closes with OK only once the
 * folder can be written and the checked mode selects at least one group from the tree.
 */
#include "ui/tfrmmsnchooseoptions.h"

#include "core/iprompts.h"
#include "core/textutil.h"
#include "core/tmsndownloadoptions.h"
#include "core/translate.h"
#include "core/writablefolder.h"
#include "ui/ifilechooser.h"
#include "ui/namedcontrol.h"
#include "ui/tformstorage.h"
#include "ui/titlewidth.h"

#include <QCheckBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Object name and untranslated caption of one mode button; the caption is translated when the
// button is made.
struct ModeButton
{
    const char* name;
    const char* caption;
};

// In mode order, 1 to 6.
const ModeButton kModeButtons[] = {
    {"cbDLCurrentGroup", "Download only current group"},
    {"cbDLAllCheckedGroups", "Download all checked groups"},
    {"cbDLAllGroups", "Download all groups"},
    {"cbDLGroupsStartingFromCurrentGroup", "Download all groups starting from the current group"},
    {"cbDownloadAllCheckedFavouriteGroups", "Download all checked  favourite groups"},
    {"cbDLAllFavoriteGroups", "Download all favourite groups"},
};

} // namespace

TfrmMSNChooseOptions::TfrmMSNChooseOptions(TMSNDownloadOptions& options,
                                           const TGroupTreeModel& tree, IPrompts& prompts,
                                           IFileChooser& chooser, TRegistryStore& store,
                                           QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), m_options(options),
      m_tree(tree), m_prompts(prompts), m_chooser(chooser)
{
    setObjectName(QStringLiteral("TfrmMSNChooseOptions"));
    setWindowTitle(Tr("Download Options"));
    BuildWindow();
    // Only the folder, the six modes, Reorder and Ignore are stored; Full walk and Debug start
    // from their built-in states each time.
    QList<QWidget*> stored{m_txtDir};
    for (QRadioButton* mode : m_modes)
        stored << mode;
    stored << m_cbReOrder << m_cbIgnorePreviousDownload;
    m_formStorage = std::make_unique<TFormStorage>(store, FormStorageKey(), stored);
    // Restored after BuildWindow has set the defaults, so a stored state overrides them. The
    // Ignore box is already tied to Full walk, so a restored Ignore also enables or disables Full
    // walk.
    m_formStorage->RestoreFormPlacement();
    // The width is at least TitleBarWidth's result so the caption fits: a hint of 360 by 300 with
    // a result of 420 gives 420 by 300.
    setFixedSize(sizeHint().expandedTo(QSize(TitleBarWidth(this), 0)));
}

TfrmMSNChooseOptions::~TfrmMSNChooseOptions()
{
    // Runs on every close, Cancel included, so the widget states are saved even when no download
    // starts.
    m_formStorage->SaveFormPlacement();
}

QString TfrmMSNChooseOptions::FormStorageKey()
{
    return QStringLiteral("Software\\Tarnwick\\TfrmMSNChooseOptions");
}

void TfrmMSNChooseOptions::BuildWindow()
{
    auto* layout = new QVBoxLayout(this);
    auto* label5 =
        Named(new QLabel(Tr("Directory"), this), QStringLiteral("Label5"), Tr("Directory"));
    QFont bold = label5->font();
    bold.setBold(true);
    label5->setFont(bold);
    layout->addWidget(label5);

    m_txtDir = Named(new QLineEdit(this), QStringLiteral("txtDir"), Tr("Directory"));
    m_txtDir->setReadOnly(true);
    m_txtDir->setMinimumWidth(320);
    auto* btbrowse = Named(new QPushButton(QStringLiteral("..."), this), QStringLiteral("btbrowse"),
                           Tr("Choose the Directory where you want to save the Groups"));
    btbrowse->setFixedWidth(28);
    label5->setBuddy(m_txtDir);
    auto* dirRow = new QHBoxLayout;
    dirRow->addWidget(m_txtDir);
    dirRow->addWidget(btbrowse);
    layout->addLayout(dirRow);
    connect(btbrowse, &QPushButton::clicked, this, &TfrmMSNChooseOptions::btbrowseClick);

    for (const ModeButton& mode : kModeButtons) {
        const QString caption = Tr(mode.caption);
        m_modes << Named(new QRadioButton(caption, this), QString::fromLatin1(mode.name), caption);
        layout->addWidget(m_modes.last());
    }
    // The default mode is checked before any stored state is restored; the index is the mode's
    // value minus one.
    m_modes[int(dmAllCheckedGroups) - 1]->setChecked(true);

    const auto checkBox = [&](const QString& name, const QString& caption, const QString& hint) {
        auto* box = Named(new QCheckBox(caption, this), name, caption);
        if (!hint.isEmpty()) {
            box->setToolTip(hint);
            box->setAccessibleDescription(hint);
        }
        layout->addWidget(box);
        return box;
    };
    m_cbIgnorePreviousDownload = checkBox(QStringLiteral("cbIgnorePreviousDownload"),
                                          Tr("Ignore previously downloaded files."), QString());
    m_cbFullWalk = checkBox(
        QStringLiteral("cbFullWalk"), Tr("Check known pictures for changes."),
        Tr("Reads the photo page of every picture, also of those already saved, to find a picture "
           "replaced under the same page. Slower: one request more for each known picture."));
    // Only a run that skips known pictures can skip their photo pages.
    m_cbFullWalk->setEnabled(false);
    connect(m_cbIgnorePreviousDownload, &QCheckBox::toggled, m_cbFullWalk, &QWidget::setEnabled);
    m_cbDebug = checkBox(QStringLiteral("cbDebug"), Tr("Debug Downloads"),
                         Tr("Enable you to trace the downloader problems"));
    m_cbReOrder = checkBox(QStringLiteral("cbReOrder"), Tr("Reorder Downloads"),
                           Tr("Help you to reorder the download order of the selected groups"));
    m_cbReOrder->setChecked(true);

    const auto button = [this](const QString& name, const QString& caption) {
        return Named(new QPushButton(caption, this), name, caption);
    };
    QPushButton* btHelp = button(QStringLiteral("btHelp"), Tr("Help"));
    QPushButton* btOptions = button(QStringLiteral("btOptions"), Tr("Options"));
    QPushButton* btStart = button(QStringLiteral("btStart"), Tr("Start"));
    QPushButton* btCancel = button(QStringLiteral("btCancel"), Tr("Cancel"));
    btStart->setDefault(true);
    connect(btHelp, &QPushButton::clicked, this, &TfrmMSNChooseOptions::HelpRequested);
    connect(btOptions, &QPushButton::clicked, this, &TfrmMSNChooseOptions::OptionsRequested);
    connect(btStart, &QPushButton::clicked, this, &TfrmMSNChooseOptions::btStartClick);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btHelp);
    buttons->addWidget(btOptions);
    buttons->addStretch();
    buttons->addWidget(btStart);
    buttons->addWidget(btCancel);
    layout->addLayout(buttons);
}

TDownloadMode TfrmMSNChooseOptions::Mode() const
{
    // Returns the first checked button's index plus one, so index 2 gives mode 3. With none
    // checked it falls back to the same default the dialog starts with.
    for (int i = 0; i < m_modes.size(); ++i)
        if (m_modes[i]->isChecked())
            return TDownloadMode(i + 1);
    return dmAllCheckedGroups;
}

void TfrmMSNChooseOptions::SetMode(TDownloadMode mode)
{
    // Needs a mode from 1 to 6; any other value indexes outside m_modes.
    m_modes[int(mode) - 1]->setChecked(true);
}

QStringList TfrmMSNChooseOptions::SelectDownloadGroups() const
{
    // The leading :: calls the free function of the same name rather than this member.
    return ::SelectDownloadGroups(m_tree, Mode());
}

QString TfrmMSNChooseOptions::Folder() const
{
    return m_txtDir->text();
}

void TfrmMSNChooseOptions::SetFolder(const QString& folder)
{
    m_txtDir->setText(folder);
}

bool TfrmMSNChooseOptions::IgnorePreviousDownload() const
{
    return m_cbIgnorePreviousDownload->isChecked();
}

void TfrmMSNChooseOptions::SetIgnorePreviousDownload(bool on)
{
    m_cbIgnorePreviousDownload->setChecked(on);
}

bool TfrmMSNChooseOptions::FullWalk() const
{
    return m_cbFullWalk->isChecked();
}

void TfrmMSNChooseOptions::SetFullWalk(bool on)
{
    m_cbFullWalk->setChecked(on);
}

bool TfrmMSNChooseOptions::DebugDownloads() const
{
    return m_cbDebug->isChecked();
}

void TfrmMSNChooseOptions::SetDebugDownloads(bool on)
{
    m_cbDebug->setChecked(on);
}

bool TfrmMSNChooseOptions::ReOrder() const
{
    return m_cbReOrder->isChecked();
}

void TfrmMSNChooseOptions::btStartClick()
{
    // The edit's text is trimmed and passed through WithTrailingSlash, and this form, not the raw
    // text, is what is checked and stored.
    const QString folder = WithTrailingSlash(m_txtDir->text().trimmed());
    // A folder that exists but takes no files (read-only file system, no
    // rights) is refused here too, rather than failing at the first picture.
    if (!MakeWritableFolder(folder)) {
        // Chosen after the failed attempt: a folder that still does not exist could not be
        // created, and one that exists could not be written.
        const QString reason = QDir(folder).exists()
                                   ? Tr("Unable to write into the Destination directory.")
                                   : Tr("Unable to Create the Destination directory.");
        m_prompts.ShowMessageBox(reason + QStringLiteral("\n\n") +
                                     Tr("Please select a new directory"),
                                 IPrompts::mkError, false);
        // The dialog stays open with focus on the folder; the edit is read-only, so a new folder
        // can only come through the browse button.
        m_txtDir->setFocus();
        return;
    }
    // Stored before the group check, so the options keep this folder even when the dialog stays
    // open for an empty selection.
    m_options.strSaveDir = folder;
    // The selection is taken from the tree at this moment with the checked mode.
    if (SelectDownloadGroups().isEmpty()) {
        m_prompts.ShowMessageBox(Tr("Your selection doesnt have any groups to Downloads"),
                                 IPrompts::mkInformation, false);
        return;
    }
    accept();
}

void TfrmMSNChooseOptions::btbrowseClick()
{
    const QString chosen = m_chooser.ChooseDirectory(
        this, Tr("Choose the Directory where you want to save the Groups"), m_txtDir->text());
    // An empty result, as when the chooser is cancelled, keeps the current folder; the chooser
    // opens at that folder.
    if (!chosen.isEmpty())
        m_txtDir->setText(chosen);
}
