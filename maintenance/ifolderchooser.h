#pragma once

#include <QString>

#include <optional>

// The folder chooser of the configuration commands: the window's dialog in
// the program, a scripted answer in the tests. Main thread.
class IFolderChooser
{
public:
    virtual ~IFolderChooser() = default;
    // A folder of the file system, or nothing when the user cancels. With
    // allowNewFolder the chooser offers to make a new folder.
    virtual std::optional<QString> ChooseFolder(const QString& caption, bool allowNewFolder) = 0;
};
