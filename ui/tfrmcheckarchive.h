#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class TArchiveCheckRun;
class TDownloadHistory;

// "Check Archive...": checks the account's archive (catalogue, history and
// save folder) off the main thread with a progress bar and Cancel, lists
// what it found by kind, and offers "Fetch Again on Next Run" for the
// missing and damaged pictures. Main thread; the check itself runs in
// TArchiveCheckRun.
class TfrmCheckArchive : public QDialog
{
    Q_OBJECT

public:
    // Starts the check at once.
    // The check's archive borrows the program's history.
    TfrmCheckArchive(TDownloadHistory& history, const QString& saveDir, const QString& userName,
                     QWidget* parent = nullptr);
    ~TfrmCheckArchive() override;

    // True once the check has ended (whole, with findings, cancelled or failed).
    bool CheckEnded() const { return m_ended; }

    void btCancelClick();
    void btRefetchClick();
    // The selected finding's whole file name to the clipboard.
    void actCopyNameClick();

private:
    void ShowProgress(int done, int total);
    void ShowReport();

    TArchiveCheckRun* m_run = nullptr;
    QTreeWidget* m_lvFindings = nullptr;
    QProgressBar* m_pbCheck = nullptr;
    QLabel* m_lblSummary = nullptr;
    QLabel* m_lblArchive = nullptr;
    QPushButton* m_btCancel = nullptr;
    QPushButton* m_btRefetch = nullptr;
    QPushButton* m_btClose = nullptr;
    bool m_ended = false;
};
