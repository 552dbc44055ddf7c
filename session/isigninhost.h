#pragma once

#include <QString>
#include <QStringList>

// What the sign-in and sign-out need of the window they run from: its
// command states and status bar, the group tree, and showing it. The main
// window implements it; so do the command-line program and the tests.
// Main thread.
class ISignInHost
{
public:
    enum StatusPanel
    {
        spSecond = 1, // "Working" while a sign-in runs
        spThird = 2,  // the last status text
    };

    virtual ~ISignInHost() = default;
    virtual void EnterSignedOutState() = 0;
    virtual void EnterSignedInState() = 0;
    // Writes into the third status panel and the small progress window's status line.
    virtual void ShowStatus(const QString& text) = 0;
    virtual void SetStatusPanel(StatusPanel panel, const QString& text) = 0;
    virtual void SetGroupCount(int count) = 0;
    // Shows the window; with focus it is also brought to the front and focused.
    virtual void ShowMainWindow(bool focus) = 0;
    virtual void LoadGroupTree(const QStringList& names) = 0;
    virtual bool SaveGroupStates() = 0;
};
