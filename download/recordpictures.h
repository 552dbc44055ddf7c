#pragma once

#include "download/tcatalogue.h"

#include <QList>
#include <QString>
#include <QStringList>

class TDownloadHistory;

// Records one drained batch: its saved pictures in the catalogue and the
// history, and the known pictures it saw. The catalogue is written first, so
// a kill between the two leaves a picture the history does not know yet
// (the next run finds its bytes and keeps them), never one the history knows
// and the catalogue does not describe. Raises TFileError.
void RecordPictures(TCatalogue& catalogue, TDownloadHistory& history, const QString& userName,
                    const QString& groupName, const QString& albumName,
                    const QList<TCataloguePicture>& saved, const QStringList& known);
