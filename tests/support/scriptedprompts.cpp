/*
 * Fakes the prompt interface with three first-in, first-out queues of scripted answers. Each Show
 * call first records what was shown, then takes the next queued answer; when its queue is empty,
 * it records the call in m_unexpected and returns the Cancel value. Progress calls go into a text
 * log, and m_progressShown, set by ShowProgress and cleared by ResetProgressWindow, marks messages
 * shown while that window was up.
 */
#include "tests/support/scriptedprompts.h"

namespace testsupport {

void ScriptedPrompts::QueueMessageAnswer(bool ok)
{
    m_messageAnswers.enqueue(ok);
}

void ScriptedPrompts::QueueInputAnswer(const std::optional<QString>& answer)
{
    m_inputAnswers.enqueue(answer);
}

void ScriptedPrompts::QueueLoginAnswer(const LoginAnswer& answer)
{
    m_loginAnswers.enqueue(answer);
}

void ScriptedPrompts::Clear()
{
    m_messageAnswers.clear();
    m_inputAnswers.clear();
    m_loginAnswers.clear();
    m_messages.clear();
    m_inputs.clear();
    m_logins.clear();
    m_progress.clear();
    m_unexpected.clear();
    // The cancel handler is not cleared here.
    m_progressShown = false;
}

bool ScriptedPrompts::ShowMessageBox(const QString& text, MessageKind kind, bool ask)
{
    // Recorded before the queue is checked, so unanswered boxes appear in Messages too.
    m_messages.append({kind, text, ask, m_progressShown});
    // Boxes that only inform take no queued answer.
    if (!ask)
        return true;
    if (m_messageAnswers.isEmpty()) {
        m_unexpected << QStringLiteral("message box: ") + text;
        return false;
    }
    return m_messageAnswers.dequeue();
}

bool ScriptedPrompts::ShowInputBox(const QString& caption, const QString& prompt, QString& text)
{
    // The proposal is recorded before an answer overwrites text.
    m_inputs.append({caption, prompt, text});
    if (m_inputAnswers.isEmpty()) {
        m_unexpected << QStringLiteral("input box: ") + caption;
        return false;
    }
    const std::optional<QString> answer = m_inputAnswers.dequeue();
    // An empty optional stands for Cancel and leaves text as it was.
    if (!answer)
        return false;
    text = *answer;
    return true;
}

IPrompts::LoginAnswer ScriptedPrompts::ShowPasswordBox(const QString& caption,
                                                       const QString& userName,
                                                       const QString& password, bool plainMode)
{
    m_logins.append({caption, userName, password, plainMode});
    if (m_loginAnswers.isEmpty()) {
        m_unexpected << QStringLiteral("login box: ") + caption;
        // A missing answer gives a default-constructed LoginAnswer.
        return {};
    }
    return m_loginAnswers.dequeue();
}

// The count is ignored; only the title is logged.
void ScriptedPrompts::ShowProgress(const QString& title, int)
{
    m_progress << QStringLiteral("show:") + title;
    m_progressShown = true;
}

void ScriptedPrompts::SetProgressStatus(const QString& text)
{
    m_progress << QStringLiteral("status:") + text;
}

void ScriptedPrompts::SetProgressCaption(const QString& text)
{
    m_progress << QStringLiteral("caption:") + text;
}

void ScriptedPrompts::ResetProgressWindow()
{
    m_progress << QStringLiteral("reset");
    m_progressShown = false;
}

void ScriptedPrompts::SetProgressCancel(std::function<void()> onCancel)
{
    // Replaces any earlier handler.
    m_onCancel = std::move(onCancel);
}

bool ScriptedPrompts::PressProgressCancel()
{
    if (!m_onCancel)
        return false;
    m_onCancel();
    return true;
}

} // namespace testsupport
