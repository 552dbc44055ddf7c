/*
 * Answers the engine's prompts without user interaction: the sign-in box returns the login set
 * beforehand, input boxes decline, messages are collected and traced, and progress goes only to
 * the trace.
 */
#include "cli/tcliprompts.h"

#include "core/trace.h"

void TCliPrompts::SetLogin(const QString& userName, const QString& password, bool useCache)
{
    // Until this is called, ShowPasswordBox returns a default-constructed LoginAnswer.
    m_login = {true, userName, password, useCache};
}

bool TCliPrompts::ShowMessageBox(const QString& text, MessageKind kind, bool ask)
{
    m_messages << text;
    Trace(QStringLiteral("Message: ") + text);
    // Confirmations go on; an offer to open a help page in a browser does not.
    return !ask || kind == mkConfirmation;
}

bool TCliPrompts::ShowInputBox(const QString&, const QString&, QString&)
{
    // Declines every input box and leaves the text untouched.
    return false;
}

IPrompts::LoginAnswer TCliPrompts::ShowPasswordBox(const QString&, const QString&, const QString&,
                                                   bool)
{
    return m_login;
}

void TCliPrompts::ShowProgress(const QString& title, int)
{
    Trace(QStringLiteral("Progress: ") + title);
}

void TCliPrompts::SetProgressStatus(const QString& text)
{
    Trace(QStringLiteral("Progress: ") + text);
}

void TCliPrompts::SetProgressCaption(const QString&) {}

void TCliPrompts::ResetProgressWindow() {}
