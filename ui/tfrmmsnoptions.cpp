#include "ui/tfrmmsnoptions.h"

#include "core/iprompts.h"
#include "core/tmsndownloadoptions.h"
#include "core/translate.h"
#include "ui/ifilechooser.h"
#include "ui/namedcontrol.h"
#include "ui/tformstorage.h"
#include "ui/tnumedit.h"
#include "web/ibrowserdata.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStackedWidget>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString kGeneral = QStringLiteral("General");
const QString kSoundEvents = QStringLiteral("Sound Events");
const QString kIEOptions = QStringLiteral("IE Options");

QLabel* Heading(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.2);
    label->setFont(font);
    return label;
}

QPushButton* SmallButton(const QString& name, const QString& hint, QWidget* parent)
{
    auto* button = Named(new QPushButton(QStringLiteral("..."), parent), name, hint);
    button->setFixedWidth(28);
    return button;
}

} // namespace

TfrmMSNOptions::TfrmMSNOptions(TRegistryStore& store, IPrompts& prompts, IFileChooser& chooser,
                               IBrowserData* browser, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_store(store), m_prompts(prompts), m_chooser(chooser), m_browser(browser)
{
    setObjectName(QStringLiteral("TfrmMSNOptions"));
    // Qt appends the program's name ("Options — Harvella 1.0").
    setWindowTitle(Tr("Options"));
    BuildWindow();
    m_formStorage =
        std::make_unique<TFormStorage>(m_store, FormStorageKey(), QList<QWidget*>{m_pages});
    m_formStorage->RestoreFormPlacement();
    m_tvOptionSelector->setCurrentItem(m_tvOptionSelector->topLevelItem(m_pages->currentIndex()));
    setFixedSize(496, 330);
}

TfrmMSNOptions::~TfrmMSNOptions()
{
    m_formStorage->SaveFormPlacement();
}

QString TfrmMSNOptions::FormStorageKey()
{
    return QStringLiteral("Software\\Corvane\\TfrmMSNOptions");
}

void TfrmMSNOptions::BuildWindow()
{
    m_tvOptionSelector =
        Named(new QTreeWidget(this), QStringLiteral("tvOptionSelector"), Tr("Options pages"));
    m_tvOptionSelector->setHeaderHidden(true);
    m_tvOptionSelector->setRootIsDecorated(false);
    m_tvOptionSelector->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tvOptionSelector->setMouseTracking(true);
    m_tvOptionSelector->setAttribute(Qt::WA_Hover);
    m_tvOptionSelector->setFixedWidth(130);
    const QStyle* s = style();
    const QList<QPair<QString, QIcon>> entries{
        {kGeneral, s->standardIcon(QStyle::SP_FileDialogDetailedView)},
        {kSoundEvents, s->standardIcon(QStyle::SP_MediaVolume)},
        {kIEOptions, s->standardIcon(QStyle::SP_BrowserReload)}};
    for (const auto& [text, icon] : entries) {
        auto* item = new QTreeWidgetItem(m_tvOptionSelector, QStringList{Tr(text.toUtf8())});
        item->setIcon(0, icon);
        item->setData(0, Qt::UserRole, text);
    }
    connect(m_tvOptionSelector, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) { tvOptionSelectorChange(item); });

    m_pages = Named(new QStackedWidget(this), QStringLiteral("nbOptions"), Tr("Options"));
    m_pages->setFrameShape(QFrame::StyledPanel);
    m_pages->addWidget(BuildGeneralPage());
    m_pages->addWidget(BuildSoundPage());
    m_pages->addWidget(BuildBrowserPage());

    auto* btOk = Named(new QPushButton(Tr("Ok"), this), QStringLiteral("btOk"), Tr("Ok"));
    auto* btReset =
        Named(new QPushButton(Tr("Reset"), this), QStringLiteral("btReset"), Tr("Reset"));
    auto* btCancel =
        Named(new QPushButton(Tr("Cancel"), this), QStringLiteral("btCancel"), Tr("Cancel"));
    btOk->setDefault(true);
    connect(btOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btReset, &QPushButton::clicked, this, &TfrmMSNOptions::btResetClick);

    auto* top = new QHBoxLayout;
    top->addWidget(m_tvOptionSelector);
    top->addWidget(m_pages, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btOk);
    buttons->addWidget(btReset);
    buttons->addWidget(btCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);
}

QWidget* TfrmMSNOptions::BuildGeneralPage()
{
    auto* page = new QWidget;
    page->setObjectName(kGeneral);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(Heading(Tr("Options - General"), page));

    auto* threads = new QGroupBox(Tr("Simultaneous Downloads"), page);
    m_txtDownloadThreads = Named(new TNumEdit(1, 9, threads), QStringLiteral("txtDownloadThreads"),
                                 Tr("Number of Concurrent Downloads"));
    m_txtDownloadThreads->SetValue(3);
    auto* threadsLayout = new QFormLayout(threads);
    threadsLayout->addRow(Tr("Number of Concurrent Downloads"), m_txtDownloadThreads);

    auto* timeout = new QGroupBox(Tr("Download Timout"), page);
    m_txtDownloadTimeOut = Named(new TNumEdit(2, 100, timeout),
                                 QStringLiteral("txtDownloadTimeOut"), Tr("Download Timeout"));
    m_txtDownloadTimeOut->SetValue(10);
    auto* timeoutRow = new QHBoxLayout;
    timeoutRow->addWidget(m_txtDownloadTimeOut);
    timeoutRow->addWidget(new QLabel(Tr("secs"), timeout));
    auto* timeoutLayout = new QFormLayout(timeout);
    timeoutLayout->addRow(Tr("Download Timeout"), timeoutRow);

    auto* debug = new QGroupBox(Tr("Debug Option"), page);
    m_cbDebugDownloads =
        Named(new QCheckBox(Tr("Save the Download Debug Information."), debug),
              QStringLiteral("cbDebugDownloads"), Tr("Save the Download Debug Information."));
    (new QVBoxLayout(debug))->addWidget(m_cbDebugDownloads);

    // The picture's own date is worth more to an archive than the day it
    // was fetched.
    m_cbRemoteTime =
        Named(new QCheckBox(Tr("Keep the Server's Date of Each Picture."), page),
              QStringLiteral("cbRemoteTime"), Tr("Keep the Server's Date of Each Picture."));
    m_cbRemoteTime->setChecked(true);
    m_cbIndexPage =
        Named(new QCheckBox(Tr("Write an Index Page in Each Group's Folder."), page),
              QStringLiteral("cbIndexPage"), Tr("Write an Index Page in Each Group's Folder."));

    layout->addWidget(threads);
    layout->addWidget(timeout);
    layout->addWidget(m_cbRemoteTime);
    layout->addWidget(m_cbIndexPage);
    layout->addWidget(debug);
    layout->addStretch();
    return page;
}

QWidget* TfrmMSNOptions::BuildSoundPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("EventSound"));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(Heading(Tr("Options - Sound Events"), page));
    m_cbPlayWaveFiles = Named(
        new QCheckBox(Tr("Play Wave Files on Different Downloader Events."), page),
        QStringLiteral("cbPlayWaveFiles"), Tr("Play Wave Files on Different Downloader Events."));
    m_cbPlayWaveFiles->setChecked(true);
    layout->addWidget(m_cbPlayWaveFiles);

    const auto fileRow = [&](const QString& label, const QString& fieldName, const QString& shown,
                             const QString& buttonName, QLineEdit*& field) {
        layout->addWidget(new QLabel(label, page));
        field = Named(new QLineEdit(shown, page), fieldName, label);
        field->setReadOnly(true);
        QPushButton* button = SmallButton(buttonName, label, page);
        auto* row = new QHBoxLayout;
        row->addWidget(field);
        row->addWidget(button);
        layout->addLayout(row);
        return button;
    };
    QPushButton* success =
        fileRow(Tr("On Successful Download"), QStringLiteral("txtSucessfulDownload"),
                QStringLiteral("OnOk.wav"), QStringLiteral("btOpenOnSuccessfulFile"),
                m_txtSucessfulDownload);
    QPushButton* error = fileRow(Tr("On Errorneous Download"), QStringLiteral("txtErrorDownload"),
                                 QStringLiteral("OnError.wav"),
                                 QStringLiteral("btErrorDownloadFile"), m_txtErrorDownload);
    connect(success, &QPushButton::clicked, this, &TfrmMSNOptions::btOpenOnSuccessfulFileClick);
    connect(error, &QPushButton::clicked, this, &TfrmMSNOptions::btErrorDownloadFileClick);
    layout->addStretch();
    return page;
}

QWidget* TfrmMSNOptions::BuildBrowserPage()
{
    auto* page = new QWidget;
    page->setObjectName(kIEOptions);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(Heading(Tr("Options - IE Options"), page));
    layout->addWidget(new QLabel(Tr("Clear Internet Explorer Cache"), page));
    auto* cache = Named(new QPushButton(Tr("Clear IE Cache Now !"), page),
                        QStringLiteral("btIEClearCache"), Tr("Clear IE Cache Now !"));
    layout->addWidget(cache, 0, Qt::AlignLeft);
    layout->addWidget(new QLabel(Tr("Clear Internet Explorer History"), page));
    auto* history = Named(new QPushButton(Tr("Clear IE History Now !"), page),
                          QStringLiteral("btIEClearHistory"), Tr("Clear IE History Now !"));
    layout->addWidget(history, 0, Qt::AlignLeft);
    layout->addStretch();
    connect(cache, &QPushButton::clicked, this, &TfrmMSNOptions::btIEClearCacheClick);
    connect(history, &QPushButton::clicked, this, &TfrmMSNOptions::btIEClearHistoryClick);
    return page;
}

int TfrmMSNOptions::CurrentPage() const
{
    return m_pages->currentIndex();
}

void TfrmMSNOptions::tvOptionSelectorChange(QTreeWidgetItem* item)
{
    if (!item)
        return;
    const QString entry = item->data(0, Qt::UserRole).toString();
    const int page = QStringList{kGeneral, kSoundEvents, kIEOptions}.indexOf(entry);
    if (page >= 0)
        m_pages->setCurrentIndex(page);
}

void TfrmMSNOptions::LoadSettingsControls()
{
    TMSNDownloadOptions options;
    options.Load();
    m_txtDownloadThreads->SetValue(options.intThreadCount);
    m_txtDownloadTimeOut->SetValue(options.intTimeOut);
    m_cbPlayWaveFiles->setChecked(options.boolEnableSoundEvents);
    m_txtSucessfulDownload->setText(options.strSucessWaveFile);
    m_txtErrorDownload->setText(options.strErrorWaveFile);
    m_cbDebugDownloads->setChecked(options.boolDebugDownloads);
    m_cbRemoteTime->setChecked(options.boolRemoteTime);
    m_cbIndexPage->setChecked(options.boolIndexPage);
}

void TfrmMSNOptions::StoreSettingsControls()
{
    TMSNDownloadOptions options;
    options.Load();
    options.intThreadCount = m_txtDownloadThreads->Value();
    options.intTimeOut = m_txtDownloadTimeOut->Value();
    options.boolEnableSoundEvents = m_cbPlayWaveFiles->isChecked();
    options.strSucessWaveFile = m_txtSucessfulDownload->text();
    options.strErrorWaveFile = m_txtErrorDownload->text();
    options.boolDebugDownloads = m_cbDebugDownloads->isChecked();
    options.boolRemoteTime = m_cbRemoteTime->isChecked();
    options.boolIndexPage = m_cbIndexPage->isChecked();
    options.Save();
}

// The controls follow the file when the dialog opens. Later activations (a
// question box, a file chooser or another program's window closing over it)
// keep what the person has typed and not yet stored.
void TfrmMSNOptions::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        LoadSettingsControls();
}

void TfrmMSNOptions::btResetClick()
{
    if (!m_prompts.ShowMessageBox(Tr("Do you really want to clear the options ?"),
                                  IPrompts::mkInformation, true))
        return;
    TMSNDownloadOptions defaults;
    defaults.Save();
    LoadSettingsControls();
}

void TfrmMSNOptions::ChooseWaveFile(QLineEdit* field)
{
    const QString chosen =
        m_chooser.ChooseOpenFile(this, QStringLiteral("Wave Files|*.wav"), field->text());
    if (!chosen.isEmpty())
        field->setText(chosen);
}

void TfrmMSNOptions::btOpenOnSuccessfulFileClick()
{
    ChooseWaveFile(m_txtSucessfulDownload);
}

void TfrmMSNOptions::btErrorDownloadFileClick()
{
    ChooseWaveFile(m_txtErrorDownload);
}

void TfrmMSNOptions::ClearBrowserData(const QString& title, const QString& caption,
                                      const QString& status, bool cache)
{
    m_prompts.ShowProgress(title, 1000);
    m_prompts.SetProgressCaption(caption);
    m_prompts.SetProgressStatus(status);
    if (m_browser) {
        if (cache)
            m_browser->ClearCache();
        else
            m_browser->ClearHistory();
    }
    // The edits on the dialog's pages are not stored yet: they stay.
    m_prompts.ResetProgressWindow();
}

void TfrmMSNOptions::btIEClearCacheClick()
{
    ClearBrowserData(Tr("IE Cache"), Tr("Clearing IE Cache"),
                     Tr("Please wait while IE Cache is being cleared..."), true);
}

void TfrmMSNOptions::btIEClearHistoryClick()
{
    ClearBrowserData(Tr("IE History"), Tr("Clearing IE History"),
                     Tr("Please wait while IE History is being cleared..."), false);
}
