#pragma once

#include <QIcon>

// The pictures of Harvella's windows, all from one icon set compiled into the
// program (see ui/icons/README.md), so every desktop shows the same ones.
enum TIcon
{
    icProgram,
    icLogin,
    icLogout,
    icDownload,
    icOptions,
    icHelp,
    icAddGroup,
    icDeleteGroup,
    icFind,
    icFindNext,
    icPerson,
    icGroup,
    icPersons,
    icFavourite,
    icWarning,
    icError,
    icInformation,
    icConfirmation,
    icKey,
};

QIcon HarvellaIcon(TIcon icon);
