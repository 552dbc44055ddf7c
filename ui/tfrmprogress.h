#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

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
    // Offers Cancel (the button, or Escape) while the step can be called
    // off; an empty function takes it away.
    void SetCancel(std::function<void()> onCancel);

protected:
    void keyPressEvent(class QKeyEvent* event) override;

private:
    // Its default width, widened where the title would be cut off.
    static constexpr int kWidth = 241;
    void FitTitle();

    QLabel* m_lbStatus = nullptr;
    QPushButton* m_btCancel = nullptr;
    std::function<void()> m_onCancel;
    QPointer<QWidget> m_disabled;
};
