// Texts that tables in the code hand to Tr() only later, through a variable,
// so that lupdate cannot see them at the call. Read by translations/lupdate.sh
// only, never compiled. Keep each list equal to its table.

// One text a line, as lupdate reads them.
// clang-format off
// ui/tmainactiontable.cpp: menus, menu entries, tool bar buttons and their hints
QT_TRANSLATE_NOOP("Harvella", "MSN");
QT_TRANSLATE_NOOP("Harvella", "View");
QT_TRANSLATE_NOOP("Harvella", "Utils");
QT_TRANSLATE_NOOP("Harvella", "Help");
QT_TRANSLATE_NOOP("Harvella", "Login");
QT_TRANSLATE_NOOP("Harvella", "Logout");
QT_TRANSLATE_NOOP("Harvella", "Start Download");
QT_TRANSLATE_NOOP("Harvella", "Login Profiles");
QT_TRANSLATE_NOOP("Harvella", "Exit");
QT_TRANSLATE_NOOP("Harvella", "Downloader Options");
QT_TRANSLATE_NOOP("Harvella", "Group Page In a Browser");
QT_TRANSLATE_NOOP("Harvella", "Debug Files Folder");
QT_TRANSLATE_NOOP("Harvella", "Profiles Information");
QT_TRANSLATE_NOOP("Harvella", "Find a Group");
QT_TRANSLATE_NOOP("Harvella", "Find Next");
QT_TRANSLATE_NOOP("Harvella", "Check all groups");
QT_TRANSLATE_NOOP("Harvella", "Uncheck all groups");
QT_TRANSLATE_NOOP("Harvella", "Invert selection");
QT_TRANSLATE_NOOP("Harvella", "Check Groups Starting With ...");
QT_TRANSLATE_NOOP("Harvella", "Uncheck Groups Starting With ...");
QT_TRANSLATE_NOOP("Harvella", "Check Selected Groups");
QT_TRANSLATE_NOOP("Harvella", "Uncheck Selected Groups");
QT_TRANSLATE_NOOP("Harvella", "Check All Favourite Groups");
QT_TRANSLATE_NOOP("Harvella", "Uncheck All Favourite Groups");
QT_TRANSLATE_NOOP("Harvella", "Mark As Favourite");
QT_TRANSLATE_NOOP("Harvella", "UnMark As Favourite");
QT_TRANSLATE_NOOP("Harvella", "Export Configuration Data");
QT_TRANSLATE_NOOP("Harvella", "Import Configuration Data");
QT_TRANSLATE_NOOP("Harvella", "Check Archive...");
QT_TRANSLATE_NOOP("Harvella", "Help Contents");
QT_TRANSLATE_NOOP("Harvella", "Try the Sample Community");
QT_TRANSLATE_NOOP("Harvella", "Check for updates");
QT_TRANSLATE_NOOP("Harvella", "Report a Problem");
QT_TRANSLATE_NOOP("Harvella", "Send a Suggestion");
QT_TRANSLATE_NOOP("Harvella", "Visit Corvane Website");
QT_TRANSLATE_NOOP("Harvella", "Other Corvane Products");
QT_TRANSLATE_NOOP("Harvella", "About");
QT_TRANSLATE_NOOP("Harvella", "Login to MSN Groups");
QT_TRANSLATE_NOOP("Harvella", "Logout of MSN Groups");
QT_TRANSLATE_NOOP("Harvella", "Download");
QT_TRANSLATE_NOOP("Harvella", "Download Photos From MSN Groups");
QT_TRANSLATE_NOOP("Harvella", "Options");
QT_TRANSLATE_NOOP("Harvella", "Harvella Options");
QT_TRANSLATE_NOOP("Harvella", "Add a new Group");
QT_TRANSLATE_NOOP("Harvella", "Delete a Group");

// ui/tfrmmsnchooseoptions.cpp: the six ways to choose groups
QT_TRANSLATE_NOOP("Harvella", "Download only current group");
QT_TRANSLATE_NOOP("Harvella", "Download all checked groups");
QT_TRANSLATE_NOOP("Harvella", "Download all groups");
QT_TRANSLATE_NOOP("Harvella", "Download all groups starting from the current group");
QT_TRANSLATE_NOOP("Harvella", "Download all checked  favourite groups");
QT_TRANSLATE_NOOP("Harvella", "Download all favourite groups");

// ui/tfrmcommondlg.cpp: the captions of the message kinds
QT_TRANSLATE_NOOP("Harvella", "Warning");
QT_TRANSLATE_NOOP("Harvella", "Error");
QT_TRANSLATE_NOOP("Harvella", "Information");
QT_TRANSLATE_NOOP("Harvella", "confirmation");

// session/tsessioncontroller: sign-in messages, and the lines of its longer messages
QT_TRANSLATE_NOOP("Harvella", "The sign-in page could not be opened, or it holds no sign-in form:");
QT_TRANSLATE_NOOP("Harvella", "The sign-in did not reach the signed-in page; it ended on:");
QT_TRANSLATE_NOOP("Harvella", "The sign-in page is not on the configured sign-in host; it ended on:");
QT_TRANSLATE_NOOP("Harvella", "The list of your groups could not be read from:");
QT_TRANSLATE_NOOP("Harvella", "Nothing answers at %s (%s). Is the service running? The address is set in Options, Service.");
QT_TRANSLATE_NOOP("Harvella", "Nothing answers at the proxy %s (%s). Is it running? The proxy is set in Options, Network.");
QT_TRANSLATE_NOOP("Harvella", "You have choosen to cancel the AutoLogin.");
QT_TRANSLATE_NOOP("Harvella", "Please Note: If you dont provide the User Name and Password, ");
QT_TRANSLATE_NOOP("Harvella", "you cannot login to the MSN Groups and download the photos.");
QT_TRANSLATE_NOOP("Harvella", "You havent provided the user name or password.");
QT_TRANSLATE_NOOP("Harvella", "you cannot login to the MSN Group and download the photos.");
QT_TRANSLATE_NOOP("Harvella", "No groups found. if you think you have registered groups, please try ");
QT_TRANSLATE_NOOP("Harvella", "logout and login again.");
QT_TRANSLATE_NOOP("Harvella", "Otherwise, please click the + button to add your group of ");
QT_TRANSLATE_NOOP("Harvella", "choice.");
QT_TRANSLATE_NOOP("Harvella", "if you are getting problems, please send a mail to ");

// download/tdownloadstatus.cpp: the status of a group
QT_TRANSLATE_NOOP("Harvella", "Waiting");
QT_TRANSLATE_NOOP("Harvella", "Starting");
QT_TRANSLATE_NOOP("Harvella", "Progress");
QT_TRANSLATE_NOOP("Harvella", "Completed");
QT_TRANSLATE_NOOP("Harvella", "Stopped");
QT_TRANSLATE_NOOP("Harvella", "Blocked");
QT_TRANSLATE_NOOP("Harvella", "Not Available");
QT_TRANSLATE_NOOP("Harvella", "Error");
QT_TRANSLATE_NOOP("Harvella", "Ok");
QT_TRANSLATE_NOOP("Harvella", "NetworkError");
QT_TRANSLATE_NOOP("Harvella", "Skipped");
QT_TRANSLATE_NOOP("Harvella", "Timeout");
QT_TRANSLATE_NOOP("Harvella", "OK. No Dups");
QT_TRANSLATE_NOOP("Harvella", "Incomplete");

// ui/tfrmmsnprogressxx.cpp: the frame around the rows
QT_TRANSLATE_NOOP("Harvella", "MSN Photos Download Status");

// ui/tfrmmsnoptions.cpp: the pages of the settings dialog
QT_TRANSLATE_NOOP("Harvella", "General");
QT_TRANSLATE_NOOP("Harvella", "Sound Events");
QT_TRANSLATE_NOOP("Harvella", "Browser");
QT_TRANSLATE_NOOP("Harvella", "Service");
QT_TRANSLATE_NOOP("Harvella", "Network");
// clang-format on

// clang-format off
// ui/tfrmcheckarchive.cpp: the kinds of findings of an archive check
QT_TRANSLATE_NOOP("Harvella", "Missing");
QT_TRANSLATE_NOOP("Harvella", "Damaged");
QT_TRANSLATE_NOOP("Harvella", "Renamed");
QT_TRANSLATE_NOOP("Harvella", "Not recorded");
QT_TRANSLATE_NOOP("Harvella", "Temporary file");
QT_TRANSLATE_NOOP("Harvella", "Only in the history");
QT_TRANSLATE_NOOP("Harvella", "Gone from the service");
// clang-format on
