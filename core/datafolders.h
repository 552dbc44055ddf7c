#pragma once

#include <QString>

// Where the program keeps its own files. All of them lie under the user's
// application-data folder (XDG data home): the data root "Tarnwick" with
// "Data" (options) and "Photos" (history), and beside it "Tarnwick Debug".

enum TAppDataForm
{
    afExact,             // as the system reports it; empty when it reports none
    afFallbackToProgram, // the program folder when the system reports none
};

// Without a trailing separator.
QString AppDataFolder(TAppDataForm form);
// The folder of the running executable, with a trailing separator.
QString ProgramFolder();
// The folder of the files Harvella reads at run time (help manual, sounds,
// translations), with a trailing separator: <prefix>/share/harvella/ when
// installed, the program folder in a build folder.
QString ProgramDataFolder();

QString DataRootFolder(TAppDataForm form); // <app data>/Tarnwick
QString OptionsFilePath();                 // <app data>/Tarnwick/Data/Options.ini
QString HistoryRootFolder();               // <app data>/Tarnwick/Photos
QString DebugFolder();                     // <app data>/Tarnwick Debug
QString DefaultSaveFolder();               // ~/MSN Groups Pictures/
