#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;

// The small progress window: one status line, shown without being modal while
// a long step runs on the main thread; the window that was active meanwhile
// is disabled. Main thread.
class TfrmProgress : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmProgress(QWidget* owner = nullptr);

    void ShowProgress(const QString& title);
    void HideProgress();
    void SetProgressStatus(const QString& text);
    void SetProgressCaption(const QString& text);
    QString Status() const;

protected:
    void keyPressEvent(class QKeyEvent* event) override;

private:
    // Its default width, widened where the title would be cut off.
    static constexpr int kWidth = 241;
    void FitTitle();

    QLabel* m_lbStatus = nullptr;
    QPointer<QWidget> m_disabled;
};
