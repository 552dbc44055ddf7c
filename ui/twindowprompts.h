#pragma once

#include "core/iprompts.h"

#include <QPointer>
#include <QWidget>

class TfrmProgress;
class TProfileStore;

// The prompts of the desktop program: the common dialog's message, input and
// login boxes, centred on the active window, and the one current small
// progress window, which every reset replaces by a fresh hidden instance.
// Main thread.
class TWindowPrompts : public IPrompts
{
public:
    explicit TWindowPrompts(TProfileStore& store);
    ~TWindowPrompts() override;
    TWindowPrompts(const TWindowPrompts&) = delete;
    TWindowPrompts& operator=(const TWindowPrompts&) = delete;

    // The window that owns the small progress window and the dialogs when no
    // other window of the program is active: the main window.
    void SetOwner(QWidget* owner);
    TfrmProgress& Progress();

    bool ShowMessageBox(const QString& text, MessageKind kind, bool ask) override;
    bool ShowInputBox(const QString& caption, const QString& prompt, QString& text) override;
    LoginAnswer ShowPasswordBox(const QString& caption, const QString& userName,
                                const QString& password, bool plainMode) override;
    void ShowProgress(const QString& title, int count = 0) override;
    void SetProgressStatus(const QString& text) override;
    void SetProgressCaption(const QString& text) override;
    void ResetProgressWindow() override;
    void SetProgressCancel(std::function<void()> onCancel) override;

private:
    QWidget* DialogOwner() const;
    void HideProgressForBox();

    TProfileStore& m_store;
    QPointer<QWidget> m_owner;
    // Owned by the owner window when there is one, else by this object.
    QPointer<TfrmProgress> m_progress;
    std::function<void()> m_onCancel;
};
