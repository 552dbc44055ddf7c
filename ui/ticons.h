#pragma once

#include <QIcon>

// The pictures of Harvella's windows, all from one icon set compiled into the
// program (see ui/icons/README.md), so every desktop shows the same ones.
enum class TIcon
{
    Program,
    Login,
    Logout,
    Download,
    Options,
    Help,
    AddGroup,
    DeleteGroup,
    Find,
    FindNext,
    Person,
    Group,
    Persons,
    Favourite,
    Warning,
    Error,
    Information,
    Confirmation,
    Key,
};

QIcon HarvellaIcon(TIcon icon);
