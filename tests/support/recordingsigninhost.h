#pragma once

#include "session/isigninhost.h"

#include <QList>
#include <QStringList>

namespace testsupport {

// The window side of sign-in for tests of the session: it keeps the group
// lists the session hands to the tree and counts the saves of the tree's
// states, and does nothing else. Main thread.
class RecordingSignInHost : public ISignInHost
{
public:
    // Every list LoadGroupTree was given, in order.
    QList<QStringList> loaded;
    int saves = 0;

    // The list of the last LoadGroupTree; empty before the first.
    QStringList LastLoaded() const { return loaded.isEmpty() ? QStringList() : loaded.last(); }

    void EnterSignedOutState() override {}
    void EnterSignedInState() override {}
    void ShowStatus(const QString&) override {}
    void SetStatusPanel(StatusPanel, const QString&) override {}
    void SetGroupCount(int) override {}
    void ShowMainWindow(bool) override {}
    void LoadGroupTree(const QStringList& names) override { loaded << names; }
    bool SaveGroupStates() override
    {
        ++saves;
        return true;
    }
};

} // namespace testsupport
