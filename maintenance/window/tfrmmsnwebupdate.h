#pragma once

#include "maintenance/iupdateview.h"
#include "maintenance/tmsnupdatecheck.h"

#include <QDialog>

class IShell;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// The "Check Updates" dialog: runs the update check when it first becomes
// the active window and on "Check", shows the log, and sends the browser to
// the update site. While a check runs "Check" is locked; "Close", Escape and
// the window's close button end the check at once and close the dialog, so a
// slow or hostile server never holds the program. Created, shown modally and
// freed by the main window. Main thread.
class TfrmMSNWebUpdate : public QDialog, public IUpdateView
{
    Q_OBJECT
public:
    TfrmMSNWebUpdate(IShell& shell, const TServiceConfig& config, QWidget* owner = nullptr,
                     TMSNUpdateCheck::Fetch fetch = {});

    void RunUpdateCheck();
    void FetchUpdateInfo() { m_check.FetchUpdateInfo(); }
    void EvaluateUpdateInfo(const QString& text) { m_check.EvaluateUpdateInfo(text); }
    bool IsChecking() const { return m_checking; }

    void ClearLog() override;
    void AddLogLine(const QString& line) override;
    void SetCurrentVersion(const QString& text, VersionLook look) override;

public Q_SLOTS:
    void reject() override;

protected:
    void changeEvent(QEvent* event) override;

private:
    void FormActivate();
    void btCheckClick();
    void btOpenSiteClick();
    void btCloseClick();
    QLabel* AddLabel(const QString& name, const QString& text);

    IShell& m_shell;
    TMSNUpdateCheck m_check;
    QLabel* m_lbCurrentVersion = nullptr;
    QLabel* m_lbInstalledVersion = nullptr;
    QPlainTextEdit* m_mmUpdateLog = nullptr;
    QPushButton* m_btOpenSite = nullptr;
    QPushButton* m_btCheck = nullptr;
    QPushButton* m_btClose = nullptr;
    bool m_checking = false;
    bool m_activated = false;
};
