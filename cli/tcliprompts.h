#pragma once

#include "core/iprompts.h"

#include <QStringList>

// The engine's questions answered without a window: the sign-in box gets the
// credentials of the command line, questions are answered so that the run
// goes on without opening anything, and messages are kept for the program
// to report in one line. Main thread.
class TCliPrompts : public IPrompts
{
public:
    void SetLogin(const QString& userName, const QString& password, bool useCache);

    const QStringList& Messages() const { return m_messages; }

    bool ShowMessageBox(const QString& text, MessageKind kind, bool ask) override;
    bool ShowInputBox(const QString& caption, const QString& prompt, QString& text) override;
    LoginAnswer ShowPasswordBox(const QString& caption, const QString& userName,
                                const QString& password, bool plainMode) override;
    void ShowProgress(const QString& title, int count = 0) override;
    void SetProgressStatus(const QString& text) override;
    void SetProgressCaption(const QString& text) override;
    void ResetProgressWindow() override;

private:
    LoginAnswer m_login;
    QStringList m_messages;
};
