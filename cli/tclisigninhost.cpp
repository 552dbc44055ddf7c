/*
 * Forwards group tree loading and saving to the tree model, and reads back the tree's non-root
 * lines as group names in tree order.
 */
#include "cli/tclisigninhost.h"

#include "model/tgrouptreemodel.h"

QStringList TCliSignInHost::TreeGroups() const
{
    QStringList groups;
    for (int line = 0; line < m_tree.LineCount(); ++line)
        if (!m_tree.IsRootLine(line))
            groups << m_tree.LineAt(line).text;
    return groups;
}

void TCliSignInHost::LoadGroupTree(const QStringList& names)
{
    m_tree.LoadGroupTree(names);
}

bool TCliSignInHost::SaveGroupStates()
{
    return m_tree.SaveGroupStates();
}
