// Texts that tables in Vistelle's code hand to tr() only later, through a
// variable, so that lupdate cannot see them at the call. Read by
// translations/lupdate.sh only, never compiled. Keep each list equal to its table.

// One text a line, as lupdate reads them.
// clang-format off
// viewer/tmediabuttonbar.cpp: the media panel's buttons
QT_TRANSLATE_NOOP("TMediaButtonBar", "Play");
QT_TRANSLATE_NOOP("TMediaButtonBar", "Pause");
QT_TRANSLATE_NOOP("TMediaButtonBar", "Stop");
QT_TRANSLATE_NOOP("TMediaButtonBar", "Next");
QT_TRANSLATE_NOOP("TMediaButtonBar", "Previous");
QT_TRANSLATE_NOOP("TMediaButtonBar", "Step");
QT_TRANSLATE_NOOP("TMediaButtonBar", "Back");
QT_TRANSLATE_NOOP("TMediaButtonBar", "Record");
QT_TRANSLATE_NOOP("TMediaButtonBar", "Eject");
// clang-format on
