#pragma once

#include "core/tserviceconfig.h"

#include <QDialog>
#include <QList>

#include <memory>

class IBrowserData;
class IFileChooser;
class IPrompts;
class QCheckBox;
class QDoubleSpinBox;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TFormStorage;
class TNumEdit;
class TMSNDownloadOptions;
class TRegistryStore;

// The settings dialog: parallel transfers, time-out, debug switch, sounds,
// clearing the browser console's cache and history, and the service's
// addresses (section "Service" of the options file) with their defaults. It
// edits the program's options, which the composition root lends it, and
// stores them in the options file on OK: the program uses the new values at
// once. The controls are filled from the options when the dialog opens and
// after a Reset; what the person typed stays until OK or Cancel, whatever
// window comes and goes over the dialog. The page last shown is kept in the
// profile store under "Software\Corvane". Main thread.
class TfrmMSNOptions : public QDialog
{
    Q_OBJECT
public:
    // The browser data may be absent (no console): the clearing buttons then
    // only show their progress.
    TfrmMSNOptions(TMSNDownloadOptions& options, TRegistryStore& store, IPrompts& prompts,
                   IFileChooser& chooser, IBrowserData* browser, QWidget* owner = nullptr);
    ~TfrmMSNOptions() override;

    static QString FormStorageKey();

    // Fills the controls from the options.
    void LoadSettingsControls();
    // Writes the controls into the options and the options into their file;
    // the fields the dialog does not show keep their values. Raises
    // TFileError when the file cannot be written.
    void StoreSettingsControls();

    int CurrentPage() const;
    // Turns to the page of the service's addresses, where a sign-in that
    // found nothing answering leads.
    void ShowServicePage();

    void btResetClick();
    void btIEClearCacheClick();
    void btIEClearHistoryClick();
    void btOpenOnSuccessfulFileClick();
    void btErrorDownloadFileClick();
    // Fills the service addresses with their defaults; stored on OK.
    void btServiceDefaultsClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildWindow();
    QWidget* BuildGeneralPage();
    QWidget* BuildSoundPage();
    QWidget* BuildBrowserPage();
    QWidget* BuildServicePage();
    QWidget* BuildNetworkPage();
    // Why the network page's fields cannot be stored, or empty.
    QString NetworkInputError() const;
    void btOkClick();
    void ShowServiceAddresses(const TServiceConfig& config);
    TServiceConfig ServiceAddresses() const;
    void tvOptionSelectorChange(QTreeWidgetItem* item);
    void ChooseWaveFile(QLineEdit* field);
    void ClearBrowserData(const QString& title, const QString& caption, const QString& status,
                          bool cache);

    TMSNDownloadOptions& m_options;
    TRegistryStore& m_store;
    IPrompts& m_prompts;
    IFileChooser& m_chooser;
    IBrowserData* m_browser;

    QTreeWidget* m_tvOptionSelector = nullptr;
    QStackedWidget* m_pages = nullptr;
    TNumEdit* m_txtDownloadThreads = nullptr;
    TNumEdit* m_txtDownloadTimeOut = nullptr;
    QCheckBox* m_cbDebugDownloads = nullptr;
    QCheckBox* m_cbRemoteTime = nullptr;
    QCheckBox* m_cbIndexPage = nullptr;
    QCheckBox* m_cbPlayWaveFiles = nullptr;
    QLineEdit* m_txtSucessfulDownload = nullptr;
    QLineEdit* m_txtErrorDownload = nullptr;
    // In the order of the section: service, sign-in, sign-out host, help,
    // web site, support and problem mail, update servers.
    QList<QLineEdit*> m_serviceFields;
    QDoubleSpinBox* m_txtWait = nullptr;
    QLineEdit* m_txtLimitRate = nullptr;
    TNumEdit* m_txtRetries = nullptr;
    QLineEdit* m_txtProxy = nullptr;
    std::unique_ptr<TFormStorage> m_formStorage;
};
