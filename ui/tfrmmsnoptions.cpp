/*
 * Runs a modal settings dialog over the program's download options and the service addresses. A
 * page list on the left switches a stack of five pages, with OK, Reset and Cancel below. The
 * controls are filled from the options whenever the program shows the dialog. OK only checks the
 * network fields before accepting. StoreSettingsControls saves the options and writes the service
 * addresses to the options file, while Reset saves the defaults at once. A TFormStorage over the
 * page stack is restored when the dialog is built and saved when it is destroyed. The browser page
 * clears cache or history through an optional IBrowserData.
 */
#include "ui/tfrmmsnoptions.h"

#include "core/datafolders.h"
#include "core/iprompts.h"
#include "core/textutil.h"
#include "core/tmsndownloadoptions.h"
#include "core/translate.h"
#include "maintenance/serviceaddresses.h"
#include "ui/ifilechooser.h"
#include "ui/namedcontrol.h"
#include "ui/tformstorage.h"
#include "ui/tnumedit.h"
#include "web/ibrowserdata.h"
#include "web/tmsnwininet.h"
#include "web/trequestpacer.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QStackedWidget>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The page keys are stored as item data; tvOptionSelectorChange and btOkClick turn a key into a
// page index by its position in a list of these five, which must follow the order in which
// BuildWindow adds the pages.
const QString kGeneral = QStringLiteral("General");
const QString kSoundEvents = QStringLiteral("Sound Events");
const QString kIEOptions = QStringLiteral("IE Options");
const QString kBrowserCaption = QStringLiteral("Browser");
const QString kService = QStringLiteral("Service");
const QString kNetwork = QStringLiteral("Network");

QLabel* Heading(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    // Bold, at 1.2 times the label's default point size.
    font.setPointSizeF(font.pointSizeF() * 1.2);
    label->setFont(font);
    return label;
}

QPushButton* SmallButton(const QString& name, const QString& hint, QWidget* parent)
{
    auto* button = Named(new QPushButton(QStringLiteral("..."), parent), name, hint);
    // A fixed 28-pixel "..." button placed beside a field.
    button->setFixedWidth(28);
    return button;
}

} // namespace

TfrmMSNOptions::TfrmMSNOptions(TMSNDownloadOptions& options, TRegistryStore& store,
                               IPrompts& prompts, IFileChooser& chooser, IBrowserData* browser,
                               QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_options(options), m_store(store), m_prompts(prompts), m_chooser(chooser), m_browser(browser)
{
    setObjectName(QStringLiteral("TfrmMSNOptions"));
    // Qt appends the program's name ("Options — Harvella 1.0").
    setWindowTitle(Tr("Options"));
    BuildWindow();
    // The storage covers only the page stack, not the dialog, whose size is fixed below.
    m_formStorage =
        std::make_unique<TFormStorage>(m_store, FormStorageKey(), QList<QWidget*>{m_pages});
    m_formStorage->RestoreFormPlacement();
    // Syncs the selector to the restored page; topLevelItem(i) matches page i because entries and
    // pages are added in the same order.
    m_tvOptionSelector->setCurrentItem(m_tvOptionSelector->topLevelItem(m_pages->currentIndex()));
    // The design's size, grown where a translated text would not fit in it
    // (a check box cannot wrap its text).
    setFixedSize(QSize(496, 330).expandedTo(minimumSizeHint()));
}

TfrmMSNOptions::~TfrmMSNOptions()
{
    // Saves on every destruction, whether the dialog was accepted or cancelled.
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
    // Mouse tracking and hover let the selector show items under the pointer before they are
    // clicked.
    m_tvOptionSelector->setMouseTracking(true);
    m_tvOptionSelector->setAttribute(Qt::WA_Hover);
    m_tvOptionSelector->setFixedWidth(130);
    const QStyle* s = style();
    // Each page keeps its name in the design; the browser page is shown by
    // what it clears, the embedded browser, which is no Internet Explorer.
    struct Entry
    {
        QString page;
        QString caption;
        QIcon icon;
    };
    const QList<Entry> entries{
        {kGeneral, kGeneral, s->standardIcon(QStyle::SP_FileDialogDetailedView)},
        {kSoundEvents, kSoundEvents, s->standardIcon(QStyle::SP_MediaVolume)},
        {kIEOptions, kBrowserCaption, s->standardIcon(QStyle::SP_BrowserReload)},
        {kService, kService, s->standardIcon(QStyle::SP_DriveNetIcon)},
        {kNetwork, kNetwork, s->standardIcon(QStyle::SP_ComputerIcon)}};
    for (const Entry& entry : entries) {
        auto* item =
            new QTreeWidgetItem(m_tvOptionSelector, QStringList{Tr(entry.caption.toUtf8())});
        item->setIcon(0, entry.icon);
        // The lookup uses this key, not the shown caption, so translations and the "Browser"
        // caption do not affect page switching.
        item->setData(0, Qt::UserRole, entry.page);
    }
    connect(m_tvOptionSelector, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) { tvOptionSelectorChange(item); });

    m_pages = Named(new QStackedWidget(this), QStringLiteral("nbOptions"), Tr("Options"));
    m_pages->setFrameShape(QFrame::StyledPanel);
    // The pages must be added in the same order as the entries above and the key lists.
    m_pages->addWidget(BuildGeneralPage());
    m_pages->addWidget(BuildSoundPage());
    m_pages->addWidget(BuildBrowserPage());
    m_pages->addWidget(BuildServicePage());
    m_pages->addWidget(BuildNetworkPage());

    auto* btOk = Named(new QPushButton(Tr("Ok"), this), QStringLiteral("btOk"), Tr("Ok"));
    auto* btReset =
        Named(new QPushButton(Tr("Reset"), this), QStringLiteral("btReset"), Tr("Reset"));
    auto* btCancel =
        Named(new QPushButton(Tr("Cancel"), this), QStringLiteral("btCancel"), Tr("Cancel"));
    // Enter triggers OK, and with it the network check.
    btOk->setDefault(true);
    connect(btOk, &QPushButton::clicked, this, &TfrmMSNOptions::btOkClick);
    // Cancel stores nothing from the pages; only Reset and StoreSettingsControls write the
    // options.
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
    // Accepts 1 to 9; the 3 set here is replaced by LoadSettingsControls when the dialog is shown.
    m_txtDownloadThreads = Named(new TNumEdit(1, 9, threads), QStringLiteral("txtDownloadThreads"),
                                 Tr("Number of Concurrent Downloads"));
    m_txtDownloadThreads->SetValue(3);
    auto* threadsLayout = new QFormLayout(threads);
    threadsLayout->addRow(Tr("Number of Concurrent Downloads"), m_txtDownloadThreads);

    auto* timeout = new QGroupBox(Tr("Download Timout"), page);
    // 2 to 100 seconds; the 10 set here is also replaced on show.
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
    // This check state and the others set in this method are overwritten by LoadSettingsControls.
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
    // The object name differs from kSoundEvents, which is harmless because the page lookup uses
    // item data and position, not object names.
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
        // Read-only, so only the chooser button can change the file.
        field->setReadOnly(true);
        QPushButton* button = SmallButton(buttonName, label, page);
        auto* row = new QHBoxLayout;
        row->addWidget(field);
        row->addWidget(button);
        layout->addLayout(row);
        return button;
    };
    // The file names shown here are replaced from the options when the dialog is shown.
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
    layout->addWidget(Heading(Tr("Options - Browser"), page));
    layout->addWidget(new QLabel(Tr("Clear Browser Cache"), page));
    auto* cache = Named(new QPushButton(Tr("Clear Browser Cache Now !"), page),
                        QStringLiteral("btIEClearCache"), Tr("Clear Browser Cache Now !"));
    layout->addWidget(cache, 0, Qt::AlignLeft);
    layout->addWidget(new QLabel(Tr("Clear Browser History"), page));
    auto* history = Named(new QPushButton(Tr("Clear Browser History Now !"), page),
                          QStringLiteral("btIEClearHistory"), Tr("Clear Browser History Now !"));
    layout->addWidget(history, 0, Qt::AlignLeft);
    layout->addStretch();
    connect(cache, &QPushButton::clicked, this, &TfrmMSNOptions::btIEClearCacheClick);
    connect(history, &QPushButton::clicked, this, &TfrmMSNOptions::btIEClearHistoryClick);
    return page;
}

// The addresses of section "Service", each with its default beside it, so
// that a changed address can always be brought back.
QWidget* TfrmMSNOptions::BuildServicePage()
{
    auto* page = new QWidget;
    page->setObjectName(kService);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(Heading(Tr("Options - Service"), page));
    auto* note = new QLabel(Tr("Where Harvella finds the web community. Changes are used from "
                               "the next start of Harvella."),
                            page);
    note->setWordWrap(true);
    layout->addWidget(note);

    auto* fields = new QWidget;
    auto* form = new QFormLayout(fields);
    // An address under its name gets the page's whole width; beside it, the
    // field was narrower than the default addresses.
    form->setRowWrapPolicy(QFormLayout::WrapAllRows);
    // A default-constructed configuration supplies the placeholders and the tool tips.
    const TServiceConfig defaults;
    const auto field = [&](const QString& name, const QString& label, const QString& fallback) {
        auto* edit = Named(new QLineEdit(fields), name, label);
        edit->setPlaceholderText(fallback);
        edit->setToolTip(Tr("Default: %1").arg(fallback));
        form->addRow(label, edit);
        // The fields are kept in the order seven named addresses, then update servers, which
        // ShowServiceAddresses and ServiceAddresses both rely on.
        m_serviceFields << edit;
    };
    field(QStringLiteral("txtServiceBase"), Tr("Service"), defaults.strServiceBase);
    field(QStringLiteral("txtSignInAddress"), Tr("Sign-in page"), defaults.strSignInAddress);
    field(QStringLiteral("txtLogoutHost"), Tr("Sign-out host"), defaults.strLogoutHost);
    field(QStringLiteral("txtHelpPage"), Tr("Help page"), defaults.strHelpPage);
    field(QStringLiteral("txtWebSite"), Tr("Maker's web site"), defaults.strWebSite);
    field(QStringLiteral("txtSupportMail"), Tr("Support mail"), defaults.strSupportMail);
    field(QStringLiteral("txtProblemMail"), Tr("Problem mail"), defaults.strProblemMail);
    // One field per default update server, so the field count is fixed by the defaults.
    for (qsizetype i = 0; i < defaults.strUpdateServers.size(); ++i)
        field(QStringLiteral("txtUpdateServer%1").arg(i + 1), Tr("Update server %1").arg(i + 1),
              defaults.strUpdateServers.at(i));
    auto* scroll =
        Named(new QScrollArea(page), QStringLiteral("sbServiceAddresses"), Tr("Service addresses"));
    scroll->setWidget(fields);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    layout->addWidget(scroll, 1);

    auto* defaultsButton = Named(new QPushButton(Tr("Use the Defaults"), page),
                                 QStringLiteral("btServiceDefaults"), Tr("Use the Defaults"));
    connect(defaultsButton, &QPushButton::clicked, this, &TfrmMSNOptions::btServiceDefaultsClick);
    layout->addWidget(defaultsButton, 0, Qt::AlignLeft);
    return page;
}

void TfrmMSNOptions::ShowServiceAddresses(const TServiceConfig& config)
{
    QStringList values{config.strServiceBase, config.strSignInAddress, config.strLogoutHost,
                       config.strHelpPage,    config.strWebSite,       config.strSupportMail,
                       config.strProblemMail};
    // The update servers follow the seven named addresses, in the same order as the fields.
    values << config.strUpdateServers;
    for (qsizetype i = 0; i < m_serviceFields.size(); ++i)
        m_serviceFields.at(i)->setText(values.value(i));
}

TServiceConfig TfrmMSNOptions::ServiceAddresses() const
{
    // An emptied field stands for the default, as an empty value in the file does.
    TServiceConfig config;
    QList<QString*> targets{&config.strServiceBase, &config.strSignInAddress,
                            &config.strLogoutHost,  &config.strHelpPage,
                            &config.strWebSite,     &config.strSupportMail,
                            &config.strProblemMail};
    // Pointers into the config's own list; the list is not resized afterwards, so they stay valid.
    for (QString& server : config.strUpdateServers)
        targets << &server;
    // Stops at the shorter of the two lists; a field left blank keeps the default from the fresh
    // config.
    for (qsizetype i = 0; i < targets.size() && i < m_serviceFields.size(); ++i)
        if (const QString text = m_serviceFields.at(i)->text().trimmed(); !text.isEmpty())
            *targets.at(i) = text;
    // The base address goes through WithTrailingSlash whether it came from a field or from the
    // default.
    config.strServiceBase = WithTrailingSlash(config.strServiceBase);
    return config;
}

void TfrmMSNOptions::btServiceDefaultsClick()
{
    // Only fills the fields; nothing is written until StoreSettingsControls runs.
    ShowServiceAddresses(TServiceConfig());
}

QWidget* TfrmMSNOptions::BuildNetworkPage()
{
    auto* page = new QWidget;
    page->setObjectName(kNetwork);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(Heading(Tr("Options - Network"), page));
    auto* form = new QFormLayout;
    // Each field under its name, as on the Service page: beside the long
    // names the fields were too narrow for their hints.
    form->setRowWrapPolicy(QFormLayout::WrapAllRows);
    m_txtWait = Named(new QDoubleSpinBox(page), QStringLiteral("txtWait"),
                      Tr("Pause between requests (seconds)"));
    // 0 to 3600 seconds with two decimals, stored in milliseconds.
    m_txtWait->setRange(0, 3600);
    m_txtWait->setDecimals(2);
    m_txtWait->setSingleStep(0.1);
    form->addRow(Tr("Pause between requests (seconds)"), m_txtWait);
    m_txtLimitRate = Named(new QLineEdit(page), QStringLiteral("txtLimitRate"),
                           Tr("Rate limit (bytes a second, k or M)"));
    // Empty means no limit: LoadSettingsControls shows an empty field for a rate of 0 or less.
    m_txtLimitRate->setPlaceholderText(Tr("none"));
    form->addRow(Tr("Rate limit (bytes a second, k or M)"), m_txtLimitRate);
    // 0 to 20 retries.
    m_txtRetries = Named(new TNumEdit(0, 20, page), QStringLiteral("txtRetries"), Tr("Retries"));
    form->addRow(Tr("Retries"), m_txtRetries);
    m_txtProxy = Named(new QLineEdit(page), QStringLiteral("txtProxy"), Tr("Proxy"));
    m_txtProxy->setPlaceholderText(Tr("from the environment"));
    form->addRow(Tr("Proxy"), m_txtProxy);
    layout->addLayout(form);
    layout->addStretch();
    return page;
}

QString TfrmMSNOptions::NetworkInputError() const
{
    const QString rate = m_txtLimitRate->text().trimmed();
    // A negative parse result is rejected, and so is anything above 2147483647, which would not
    // fit the int the rate is stored in.
    if (!rate.isEmpty() &&
        (TRequestPacer::ParseRate(rate) < 0 || TRequestPacer::ParseRate(rate) > 2147483647))
        return Tr("The rate limit \"%1\" is no rate: give bytes a second, such as 200k or "
                  "1.5M.")
            .arg(rate);
    if (!TMSNWinInet::IsProxyAddress(m_txtProxy->text()))
        return Tr("The proxy \"%1\" is no address: give one such as http://proxy.example:3128.")
            .arg(m_txtProxy->text().trimmed());
    // An empty string means every network field can be stored.
    return {};
}

void TfrmMSNOptions::btOkClick()
{
    // Nothing is stored while a field holds what cannot be used.
    if (const QString error = NetworkInputError(); !error.isEmpty()) {
        m_prompts.ShowMessageBox(error, IPrompts::mkError, false);
        // Switches the stack to the network page so the offending field is in view.
        m_pages->setCurrentIndex(
            QStringList{kGeneral, kSoundEvents, kIEOptions, kService, kNetwork}.indexOf(kNetwork));
        return;
    }
    // Accepting stores nothing here; saving is left to StoreSettingsControls.
    accept();
}

int TfrmMSNOptions::CurrentPage() const
{
    return m_pages->currentIndex();
}

void TfrmMSNOptions::tvOptionSelectorChange(QTreeWidgetItem* item)
{
    // The signal can pass null when no item is current.
    if (!item)
        return;
    const QString entry = item->data(0, Qt::UserRole).toString();
    const int page =
        QStringList{kGeneral, kSoundEvents, kIEOptions, kService, kNetwork}.indexOf(entry);
    // An unknown key leaves the page as it is.
    if (page >= 0)
        m_pages->setCurrentIndex(page);
}

void TfrmMSNOptions::LoadSettingsControls()
{
    const TMSNDownloadOptions& options = m_options;
    m_txtDownloadThreads->SetValue(options.intThreadCount);
    m_txtDownloadTimeOut->SetValue(options.intTimeOut);
    m_cbPlayWaveFiles->setChecked(options.boolEnableSoundEvents);
    m_txtSucessfulDownload->setText(options.strSucessWaveFile);
    m_txtErrorDownload->setText(options.strErrorWaveFile);
    m_cbDebugDownloads->setChecked(options.boolDebugDownloads);
    // The addresses are read from the file each time, not from the window's copy.
    ShowServiceAddresses(TServiceConfig::Load());
    // Milliseconds to seconds: 1500 shows as 1.5.
    m_txtWait->setValue(options.intWaitMs / 1000.0);
    // A rate of 0 or less shows as an empty field.
    m_txtLimitRate->setText(options.intLimitRate > 0 ? QString::number(options.intLimitRate)
                                                     : QString());
    m_txtRetries->SetValue(options.intRetries);
    m_txtProxy->setText(options.strProxy);
    m_cbRemoteTime->setChecked(options.boolRemoteTime);
    m_cbIndexPage->setChecked(options.boolIndexPage);
}

void TfrmMSNOptions::StoreSettingsControls()
{
    // The program takes the values once they are stored.
    TMSNDownloadOptions options = m_options;
    options.intThreadCount = m_txtDownloadThreads->Value();
    options.intTimeOut = m_txtDownloadTimeOut->Value();
    options.boolEnableSoundEvents = m_cbPlayWaveFiles->isChecked();
    options.strSucessWaveFile = m_txtSucessfulDownload->text();
    options.strErrorWaveFile = m_txtErrorDownload->text();
    options.boolDebugDownloads = m_cbDebugDownloads->isChecked();
    // Invalid network fields are skipped and keep their old values; the other values are still
    // taken.
    if (NetworkInputError().isEmpty()) {
        // The added 0.5 rounds, so a product a hair below a whole number through floating-point
        // error, such as 289.9999, becomes 290 instead of 289.
        options.intWaitMs = int(m_txtWait->value() * 1000 + 0.5);
        options.intLimitRate =
            int(qMax<qint64>(0, TRequestPacer::ParseRate(m_txtLimitRate->text())));
        options.intRetries = m_txtRetries->Value();
        options.strProxy = m_txtProxy->text().trimmed();
    }
    options.boolRemoteTime = m_cbRemoteTime->isChecked();
    options.boolIndexPage = m_cbIndexPage->isChecked();
    options.Save();
    m_options = options;
    QString error;
    // The addresses are written separately; if this fails, the error is shown but the download
    // options are already saved.
    if (!serviceaddresses::Write(OptionsFilePath(), ServiceAddresses(), error))
        m_prompts.ShowMessageBox(error, IPrompts::mkError, false);
}

// The controls follow the options when the dialog opens. Later activations (a
// question box, a file chooser or another program's window closing over it)
// keep what the person has typed and not yet stored.
void TfrmMSNOptions::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Non-spontaneous means shown by the program (show or exec), not re-shown by the window
    // system.
    if (!event->spontaneous())
        LoadSettingsControls();
}

void TfrmMSNOptions::btResetClick()
{
    if (!m_prompts.ShowMessageBox(Tr("Do you really want to clear the options ?"),
                                  IPrompts::mkInformation, true))
        return;
    // The program's options become the defaults with the file.
    TMSNDownloadOptions defaults;
    // Saved at once, so the defaults stay even if the dialog is then cancelled.
    defaults.Save();
    m_options = defaults;
    // Reloading also re-reads the service addresses from the file, which this reset does not
    // change.
    LoadSettingsControls();
}

void TfrmMSNOptions::ChooseWaveFile(QLineEdit* field)
{
    const QString chosen =
        m_chooser.ChooseOpenFile(this, QStringLiteral("Wave Files|*.wav"), field->text());
    // An empty result means the chooser was cancelled, and the field keeps its file.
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
    // Without a browser data object, only the progress box appears and nothing is cleared.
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
    ClearBrowserData(Tr("Browser Cache"), Tr("Clearing Browser Cache"),
                     Tr("Please wait while the Browser Cache is being cleared..."), true);
}

void TfrmMSNOptions::btIEClearHistoryClick()
{
    ClearBrowserData(Tr("Browser History"), Tr("Clearing Browser History"),
                     Tr("Please wait while the Browser History is being cleared..."), false);
}
