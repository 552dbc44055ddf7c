/*
 * Implements IPrompts for the desktop. Each box goes to the common dialog functions with a parent
 * chosen at call time, and progress calls go to one TfrmProgress. That window is created without a
 * parent in the constructor and recreated under the owner by SetOwner and ResetProgressWindow, and
 * each new instance gets the stored cancel callback. Message and input boxes hide the progress
 * window first; the password box does not.
 */
#include "ui/twindowprompts.h"

#include "ui/tfrmcommondlg.h"
#include "ui/tfrmprogress.h"

#include <QApplication>

TWindowPrompts::TWindowPrompts(TProfileStore& store)
    : m_store(store), m_progress(new TfrmProgress(nullptr))
{
}

TWindowPrompts::~TWindowPrompts()
{
    // A progress window with a parent is deleted along with that parent. Only the parentless one
    // is this object's to delete, and QPointer is null if it is already gone.
    if (m_progress && !m_progress->parent())
        delete m_progress.data();
}

void TWindowPrompts::SetOwner(QWidget* owner)
{
    m_owner = owner;
    ResetProgressWindow();
}

QWidget* TWindowPrompts::DialogOwner() const
{
    QWidget* active = QApplication::activeModalWidget();
    if (!active)
        active = QApplication::activeWindow();
    // The progress window is never used as a parent: when it is the active window, the owner is
    // used instead.
    if (active && active != m_progress)
        return active;
    return m_owner;
}

// The small progress window stays on top of every window: a box shown while
// it is up would sit under it with its text and buttons covered. It goes
// first, and the window it disabled is usable again for the answer.
void TWindowPrompts::HideProgressForBox()
{
    if (m_progress && m_progress->isVisible())
        m_progress->HideProgress();
}

bool TWindowPrompts::ShowMessageBox(const QString& text, MessageKind kind, bool ask)
{
    HideProgressForBox();
    return ::ShowMessageBox(DialogOwner(), text, kind, ask);
}

bool TWindowPrompts::ShowInputBox(const QString& caption, const QString& prompt, QString& text)
{
    HideProgressForBox();
    return ::ShowInputBox(DialogOwner(), caption, prompt, text);
}

IPrompts::LoginAnswer TWindowPrompts::ShowPasswordBox(const QString& caption,
                                                      const QString& userName,
                                                      const QString& password, bool plainMode)
{
    return ::ShowPasswordBox(DialogOwner(), m_store, *this, caption, userName, password, plainMode);
}

void TWindowPrompts::ShowProgress(const QString& title, int)
{
    m_progress->ShowProgress(title);
}

void TWindowPrompts::SetProgressStatus(const QString& text)
{
    m_progress->SetProgressStatus(text);
}

void TWindowPrompts::SetProgressCaption(const QString& text)
{
    m_progress->SetProgressCaption(text);
}

void TWindowPrompts::ResetProgressWindow()
{
    if (m_progress) {
        m_progress->HideProgress();
        // The old instance is deleted immediately, so only one progress window exists. With a null
        // m_owner the new one is parentless again.
        delete m_progress.data();
    }
    m_progress = new TfrmProgress(m_owner);
    m_progress->SetCancel(m_onCancel);
}

void TWindowPrompts::SetProgressCancel(std::function<void()> onCancel)
{
    m_onCancel = std::move(onCancel);
    // The callback is kept as well as passed on, so the next window made by ResetProgressWindow
    // keeps the same cancel action.
    m_progress->SetCancel(m_onCancel);
}

TfrmProgress& TWindowPrompts::Progress()
{
    return *m_progress;
}
