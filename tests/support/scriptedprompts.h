#pragma once

#include "core/iprompts.h"

#include <QList>
#include <QQueue>
#include <QStringList>

#include <optional>

namespace testsupport {

// IPrompts for tests: answers come from queues filled by the test, and every
// message, input box, login box and progress step is recorded. A question
// without a queued answer is answered with Cancel and noted in Unexpected().
// Main thread, like the windows it stands in for.
class ScriptedPrompts : public IPrompts
{
public:
    struct Message
    {
        MessageKind kind;
        QString text;
        bool ask;
        // The small progress window was up: the box would have sat under it.
        bool underProgress = false;
    };
    struct Input
    {
        QString caption;
        QString prompt;
        QString proposal;
    };
    struct Login
    {
        QString caption;
        QString userName;
        QString password;
        bool plainMode;
    };

    // Answer of the next message box that asks (OK and Cancel); boxes with
    // OK only need none.
    void QueueMessageAnswer(bool ok);
    // Answer of the next input box: a text for OK, nothing for Cancel.
    void QueueInputAnswer(const std::optional<QString>& answer);
    void QueueLoginAnswer(const LoginAnswer& answer);

    const QList<Message>& Messages() const { return m_messages; }
    const QList<Input>& Inputs() const { return m_inputs; }
    const QList<Login>& Logins() const { return m_logins; }
    // The small progress window's calls, as "show:<title>", "status:<text>",
    // "caption:<text>" and "reset".
    const QStringList& ProgressLog() const { return m_progress; }
    const QStringList& Unexpected() const { return m_unexpected; }
    void Clear();

    bool ShowMessageBox(const QString& text, MessageKind kind, bool ask) override;
    bool ShowInputBox(const QString& caption, const QString& prompt, QString& text) override;
    LoginAnswer ShowPasswordBox(const QString& caption, const QString& userName,
                                const QString& password, bool plainMode) override;
    void ShowProgress(const QString& title, int count = 0) override;
    void SetProgressStatus(const QString& text) override;
    void SetProgressCaption(const QString& text) override;
    void ResetProgressWindow() override;
    void SetProgressCancel(std::function<void()> onCancel) override;
    // What the small progress window's Cancel would do: the offered
    // handler runs; false when none is offered.
    bool PressProgressCancel();

private:
    QQueue<bool> m_messageAnswers;
    QQueue<std::optional<QString>> m_inputAnswers;
    QQueue<LoginAnswer> m_loginAnswers;
    QList<Message> m_messages;
    QList<Input> m_inputs;
    QList<Login> m_logins;
    QStringList m_progress;
    QStringList m_unexpected;
    bool m_progressShown = false;
    std::function<void()> m_onCancel;
};

} // namespace testsupport
