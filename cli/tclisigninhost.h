#pragma once

#include "session/isigninhost.h"

class TGroupTreeModel;

// The window side of sign-in for harvella-cli: no command states and no
// status bar, only the group tree model, which puts the groups in tree order
// and applies their stored ticks. Main thread.
class TCliSignInHost : public ISignInHost
{
public:
    explicit TCliSignInHost(TGroupTreeModel& tree) : m_tree(tree) {}

    // The group lines of the tree, in tree order.
    QStringList TreeGroups() const;

    void EnterSignedOutState() override {}
    void EnterSignedInState() override {}
    void ShowStatus(const QString&) override {}
    void SetStatusPanel(StatusPanel, const QString&) override {}
    void SetGroupCount(int) override {}
    void ShowMainWindow(bool) override {}
    void LoadGroupTree(const QStringList& names) override;
    bool SaveGroupStates() override;

private:
    TGroupTreeModel& m_tree;
};
