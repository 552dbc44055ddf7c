#pragma once

#include "ui/selectdownloadgroups.h"

#include <QDialog>

#include <memory>

class IFileChooser;
class IPrompts;
class QCheckBox;
class QLineEdit;
class QRadioButton;
class TFormStorage;
class TGroupTreeModel;
class TMSNDownloadOptions;
class TRegistryStore;

// The download options dialog: the save folder, one of six download modes,
// and the switches for skipping known files, debugging and reordering. The
// mode, the switches and the folder are kept in the profile store under the
// dialog's own key when the dialog goes, and restored when it is created.
// Start checks the folder (creating it) and the selection before it closes
// with OK. Main thread.
class TfrmMSNChooseOptions : public QDialog
{
    Q_OBJECT
public:
    TfrmMSNChooseOptions(TMSNDownloadOptions& options, const TGroupTreeModel& tree,
                         IPrompts& prompts, IFileChooser& chooser, TRegistryStore& store,
                         QWidget* owner = nullptr);
    ~TfrmMSNChooseOptions() override;

    static QString FormStorageKey();

    // The groups the chosen mode takes from the tree now, in tree order.
    QStringList SelectDownloadGroups() const;
    TDownloadMode Mode() const;
    void SetMode(TDownloadMode mode);

    QString Folder() const;
    void SetFolder(const QString& folder);
    bool IgnorePreviousDownload() const;
    void SetIgnorePreviousDownload(bool on);
    // Read the photo page of every picture, also of known ones.
    bool FullWalk() const;
    void SetFullWalk(bool on);
    bool DebugDownloads() const;
    void SetDebugDownloads(bool on);
    bool ReOrder() const;

    void btStartClick();
    void btbrowseClick();

Q_SIGNALS:
    // "Help": the help page should open.
    void HelpRequested();
    // "Options": the main window's settings command should run over this dialog.
    void OptionsRequested();

private:
    void BuildWindow();

    TMSNDownloadOptions& m_options;
    const TGroupTreeModel& m_tree;
    IPrompts& m_prompts;
    IFileChooser& m_chooser;
    QLineEdit* m_txtDir = nullptr;
    QList<QRadioButton*> m_modes; // in mode order, 1 to 6
    QCheckBox* m_cbIgnorePreviousDownload = nullptr;
    QCheckBox* m_cbFullWalk = nullptr;
    QCheckBox* m_cbDebug = nullptr;
    QCheckBox* m_cbReOrder = nullptr;
    std::unique_ptr<TFormStorage> m_formStorage;
};
