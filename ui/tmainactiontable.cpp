/*
 * Defines the main window's command tables: the four menus, the main tool bar and the group tool
 * bar. Each table is built once, on first use, in a function-local static and returned by
 * reference for the rest of the program. Three helpers fill in the fields each kind of entry
 * needs. Handlers are either member functions of the main window, which std::function calls on the
 * window passed in, or lambdas that reach the group tree through Tree(). TMainActions reads the
 * tables and turns each entry into an action.
 */
#include "model/tgrouptreemodel.h"
#include "ui/tfrmmsnmain.h"
#include "ui/tmainactions.h"

namespace {

using S = TCommandState;
using W = TfrmMSNMain;

// An all-default command; its null name is what makes it a separator.
TMainCommand Separator()
{
    return {};
}

// A "Utils" entry: a tree operation, available while signed in, repeated in
// the tree's pop-up menu.
TMainCommand Utils(const char* name, const char* caption, std::function<void(W&)> handler,
                   const char* shortcut = nullptr, const char* popupShortcut = nullptr)
{
    TMainCommand command;
    command.name = name;
    command.caption = caption;
    command.shortcut = shortcut;
    // Every Utils entry needs a signed-in session and goes into the pop-up as well.
    command.state = csSignedIn;
    command.handler = std::move(handler);
    command.inPopup = true;
    // The pop-up uses the main key unless given its own. With equal keys BuildPopupMenu leaves the
    // key to the main menu, e.g. Find a Group's Ctrl+F, while Check all groups passes only a
    // pop-up Ctrl+A.
    command.popupShortcut = popupShortcut ? popupShortcut : shortcut;
    return command;
}

// A menu entry only: no icon, no hint and not in the pop-up, so MakeAction uses its caption as its
// hint.
TMainCommand Entry(const char* name, const char* caption, std::function<void(W&)> handler,
                   S state = csAlways, const char* shortcut = nullptr)
{
    TMainCommand command;
    command.name = name;
    command.caption = caption;
    command.shortcut = shortcut;
    command.state = state;
    command.handler = std::move(handler);
    return command;
}

// A tool button: it has an icon and a hint but no shortcut and is never in the pop-up; a null
// caption makes the hint its text.
TMainCommand Button(const char* name, const char* caption, const char* hint, TIcon icon,
                    std::function<void(W&)> handler, S state = csAlways)
{
    TMainCommand command;
    command.name = name;
    command.caption = caption;
    command.hint = hint;
    command.icon = icon;
    command.state = state;
    command.handler = std::move(handler);
    return command;
}

} // namespace

const QList<TMainMenu>& MainMenuTable()
{
    // Shortcut strings are written in portable form, which is how MakeAction reads them. Login and
    // Login Profiles are only available while signed out, Logout, Start Download and Check Archive
    // only while signed in, and the other non-Utils entries always.
    static const QList<TMainMenu> menus = {
        {"mnuMSN",
         "MSN",
         {
             Entry("mnuItemLogin", "Login", &W::mnuItemLoginClick, csSignedOut, "Ctrl+L"),
             Entry("mnuItemLogout", "Logout", &W::mnuItemLogoutClick, csSignedIn, "Ctrl+O"),
             Separator(),
             Entry("mnuItemStartDownload", "Start Download", &W::mnuItemStartDownloadClick,
                   csSignedIn),
             Separator(),
             Entry("mnuItemLoginProfiles", "Login Profiles", &W::mnuItemLoginProfilesClick,
                   csSignedOut),
             Separator(),
             Entry("pmnuExit", "Exit", &W::pmnuExitClick),
         }},
        {"mnuView",
         "View",
         {
             Entry("mnuItemViewOptions", "Downloader Options", &W::mnuItemViewOptionsClick),
             Separator(),
             Entry("OpenGroupInaBrowser1", "Group Page In a Browser",
                   [](W& w) { w.Tree().OpenGroupInBrowser(); }),
             Separator(),
             Entry("mnuItemViewDebugFilesFolder", "Debug Files Folder",
                   &W::mnuItemViewDebugFilesFolderClick),
             Entry("mnuItemViewProfilesFolder", "Profiles Information",
                   &W::mnuItemViewProfilesFolderClick),
         }},
        {"mnuUtils",
         "Utils",
         {
             Utils(
                 "mnuItemUtilsFindaGroup", "Find a Group", [](W& w) { w.Tree().FindGroup(); },
                 "Ctrl+F"),
             Utils(
                 "mnuItemUtilsFindNext", "Find Next", [](W& w) { w.Tree().FindNext(); }, "F3"),
             Separator(),
             Utils(
                 "mnuItemUtilsCheckallGroups", "Check all groups",
                 [](W& w) { w.Tree().CheckGroups(false); }, nullptr, "Ctrl+A"),
             Utils("mnuItemUtilsUnCheckallGroups", "Uncheck all groups",
                   [](W& w) { w.Tree().UncheckGroups(false); }),
             Utils("mnuItemUtilsInvertSelection", "Invert selection",
                   [](W& w) { w.Tree().InvertChecks(); }),
             Separator(),
             Utils("mnuItemCheckGroupsStartingWith", "Check Groups Starting With ...",
                   [](W& w) { w.Tree().PromptCheckGroupsStartingWith(); }),
             Utils("mnuItemUncheckGroupsStartingWith", "Uncheck Groups Starting With ...",
                   [](W& w) { w.Tree().PromptUncheckGroupsStartingWith(); }),
             Separator(),
             Utils("mnuItemUtilsCheckSelectedGroups", "Check Selected Groups",
                   [](W& w) { w.Tree().CheckSelectedGroups(); }),
             Utils("mnuItemUtilsUncheckSelectedGroups", "Uncheck Selected Groups",
                   [](W& w) { w.Tree().UncheckSelectedGroups(); }),
             Separator(),
             Utils("mnuItemUtilsCheckAllFavouriteGroups", "Check All Favourite Groups",
                   [](W& w) { w.Tree().CheckGroups(true); }),
             Utils("mnuItemUtilsUnCheckAllFavouriteGroups", "Uncheck All Favourite Groups",
                   [](W& w) { w.Tree().UncheckGroups(true); }),
             Separator(),
             Utils("mnuItemUtilsMarkAsFavourite", "Mark As Favourite",
                   [](W& w) { w.Tree().MarkFavourite(w.Tree().FocusedLine()); }),
             Utils("mnuItemUtilsUnMarkAsFavourite", "UnMark As Favourite",
                   [](W& w) { w.Tree().UnmarkFavourite(w.Tree().FocusedLine()); }),
             Separator(),
             Entry("ExportConfigurationData1", "Export Configuration Data",
                   &W::ExportConfigurationData1Click),
             Entry("ImportConfigurationData1", "Import Configuration Data",
                   &W::ImportConfigurationData1Click),
             Separator(),
             // The archive of the signed-in account; the check needs no network.
             Entry("mnuItemCheckArchive", "Check Archive...", &W::mnuItemCheckArchiveClick,
                   csSignedIn),
         }},
        {"mnuHelp",
         "Help",
         {
             Entry("mnuItemHelpFAQ", "Help Contents", &W::mnuItemHelpFAQClick),
             Entry("mnuItemHelpTryDemo", "Try the Sample Community", &W::mnuItemHelpTryDemoClick),
             Separator(),
             Entry("mnuItemHelpCheckforUpdates", "Check for updates",
                   &W::mnuItemHelpCheckforUpdatesClick),
             Separator(),
             Entry("mnuItemHelpReportBug", "Report a Problem", &W::mnuItemHelpReportBugClick),
             Entry("mnuItemHelpSendSuggestion", "Send a Suggestion",
                   &W::mnuItemHelpSendSuggestionClick),
             Separator(),
             Entry("mnuItemHelpVisitWebsite", "Visit Corvane Website",
                   &W::mnuItemHelpVisitWebsiteClick),
             Entry("mnuItemHelpOtherCorvaneProducts", "Other Corvane Products",
                   &W::mnuItemHelpVisitWebsiteClick),
             Separator(),
             Entry("mnuItemHelpAbout", "About", &W::mnuItemHelpAboutClick),
         }},
    };
    // The same list on every call, so callers may keep the reference.
    return menus;
}

const QList<TMainCommand>& MainToolBarTable()
{
    // Login, Logout, Download and Options share handlers and states with their menu entries, so
    // EnterState switches each button together with its menu entry.
    static const QList<TMainCommand> buttons = {
        Button("tbLogin", "Login", "Login to MSN Groups", icLogin, &W::mnuItemLoginClick,
               csSignedOut),
        Button("tbLogout", "Logout", "Logout of MSN Groups", icLogout, &W::mnuItemLogoutClick,
               csSignedIn),
        Separator(),
        Button("tbDownload", "Download", "Download Photos From MSN Groups", icDownload,
               &W::mnuItemStartDownloadClick, csSignedIn),
        Separator(),
        Button("tbOptions", "Options", "Harvella Options", icOptions, &W::mnuItemViewOptionsClick),
        Separator(),
        Button("tbHelp", "Help", "Help", icHelp, &W::mnuItemHelpFAQClick),
    };
    return buttons;
}

const QList<TMainCommand>& GroupToolBarTable()
{
    // Caption-less buttons, shown by their hints; they all keep csAlways, so EnterState leaves
    // them as they are.
    static const QList<TMainCommand> buttons = {
        Button("tbAddGroup", nullptr, "Add a new Group", icAddGroup,
               [](W& w) { w.Tree().AddGroup(); }),
        Button("tbDeleteGroup", nullptr, "Delete a Group", icDeleteGroup,
               [](W& w) { w.Tree().DeleteGroup(); }),
        Separator(),
        Button("tbGroupsQuickFind", nullptr, "Find a Group", icFind,
               [](W& w) { w.Tree().FindGroup(); }),
        Button("tbFindNext", nullptr, "Find Next", icFindNext, [](W& w) { w.Tree().FindNext(); }),
    };
    return buttons;
}
