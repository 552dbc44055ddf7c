#include "model/tgrouptreemodel.h"
#include "ui/tfrmmsnmain.h"
#include "ui/tmainactions.h"

namespace {

using S = TCommandState;
using W = TfrmMSNMain;

TMainCommand separator()
{
    return {};
}

// A "Utils" entry: a tree operation, available while signed in, repeated in
// the tree's pop-up menu.
TMainCommand utils(const char* name, const char* caption, std::function<void(W&)> handler,
                   const char* shortcut = nullptr, const char* popupShortcut = nullptr)
{
    TMainCommand command;
    command.name = name;
    command.caption = caption;
    command.shortcut = shortcut;
    command.state = S::SignedIn;
    command.handler = std::move(handler);
    command.inPopup = true;
    command.popupShortcut = popupShortcut ? popupShortcut : shortcut;
    return command;
}

TMainCommand entry(const char* name, const char* caption, std::function<void(W&)> handler,
                   S state = S::Always, const char* shortcut = nullptr)
{
    TMainCommand command;
    command.name = name;
    command.caption = caption;
    command.shortcut = shortcut;
    command.state = state;
    command.handler = std::move(handler);
    return command;
}

TMainCommand button(const char* name, const char* caption, const char* hint, TIcon icon,
                    std::function<void(W&)> handler, S state = S::Always)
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
    static const QList<TMainMenu> menus = {
        {"mnuMSN",
         "MSN",
         {
             entry("mnuItemLogin", "Login", &W::mnuItemLoginClick, S::SignedOut, "Ctrl+L"),
             entry("mnuItemLogout", "Logout", &W::mnuItemLogoutClick, S::SignedIn, "Ctrl+O"),
             separator(),
             entry("mnuItemStartDownload", "Start Download", &W::mnuItemStartDownloadClick,
                   S::SignedIn),
             separator(),
             entry("mnuItemLoginProfiles", "Login Profiles", &W::mnuItemLoginProfilesClick,
                   S::SignedOut),
             separator(),
             entry("pmnuExit", "Exit", &W::pmnuExitClick),
         }},
        {"mnuView",
         "View",
         {
             entry("mnuItemViewOptions", "Downloader Options", &W::mnuItemViewOptionsClick),
             separator(),
             entry("OpenGroupInaBrowser1", "Group Page In a Browser",
                   [](W& w) { w.Tree().OpenGroupInBrowser(); }),
             separator(),
             entry("mnuItemViewDebugFilesFolder", "Debug Files Folder",
                   &W::mnuItemViewDebugFilesFolderClick),
             entry("mnuItemViewProfilesFolder", "Profiles Information",
                   &W::mnuItemViewProfilesFolderClick),
         }},
        {"mnuUtils",
         "Utils",
         {
             utils(
                 "mnuItemUtilsFindaGroup", "Find a Group", [](W& w) { w.Tree().FindGroup(); },
                 "Ctrl+F"),
             utils(
                 "mnuItemUtilsFindNext", "Find Next", [](W& w) { w.Tree().FindNext(); }, "F3"),
             separator(),
             utils(
                 "mnuItemUtilsCheckallGroups", "Check all groups",
                 [](W& w) { w.Tree().CheckGroups(false); }, nullptr, "Ctrl+A"),
             utils("mnuItemUtilsUnCheckallGroups", "Uncheck all groups",
                   [](W& w) { w.Tree().UncheckGroups(false); }),
             utils("mnuItemUtilsInvertSelection", "Invert selection",
                   [](W& w) { w.Tree().InvertChecks(); }),
             separator(),
             utils("mnuItemCheckGroupsStartingWith", "Check Groups Starting With ...",
                   [](W& w) { w.Tree().PromptCheckGroupsStartingWith(); }),
             utils("mnuItemUncheckGroupsStartingWith", "Uncheck Groups Starting With ...",
                   [](W& w) { w.Tree().PromptUncheckGroupsStartingWith(); }),
             separator(),
             utils("mnuItemUtilsCheckSelectedGroups", "Check Selected Groups",
                   [](W& w) { w.Tree().CheckSelectedGroups(); }),
             utils("mnuItemUtilsUncheckSelectedGroups", "Uncheck Selected Groups",
                   [](W& w) { w.Tree().UncheckSelectedGroups(); }),
             separator(),
             utils("mnuItemUtilsCheckAllFavouriteGroups", "Check All Favourite Groups",
                   [](W& w) { w.Tree().CheckGroups(true); }),
             utils("mnuItemUtilsUnCheckAllFavouriteGroups", "Uncheck All Favourite Groups",
                   [](W& w) { w.Tree().UncheckGroups(true); }),
             separator(),
             utils("mnuItemUtilsMarkAsFavourite", "Mark As Favourite",
                   [](W& w) { w.Tree().MarkFavourite(w.Tree().FocusedLine()); }),
             utils("mnuItemUtilsUnMarkAsFavourite", "UnMark As Favourite",
                   [](W& w) { w.Tree().UnmarkFavourite(w.Tree().FocusedLine()); }),
             separator(),
             entry("ExportConfigurationData1", "Export Configuration Data",
                   &W::ExportConfigurationData1Click),
             entry("ImportConfigurationData1", "Import Configuration Data",
                   &W::ImportConfigurationData1Click),
         }},
        {"mnuHelp",
         "Help",
         {
             entry("mnuItemHelpFAQ", "Help Contents", &W::mnuItemHelpFAQClick),
             separator(),
             entry("mnuItemHelpCheckforUpdates", "Check for updates",
                   &W::mnuItemHelpCheckforUpdatesClick),
             separator(),
             entry("mnuItemHelpReportBug", "Report a Problem", &W::mnuItemHelpReportBugClick),
             entry("mnuItemHelpSendSuggestion", "Send a Suggestion",
                   &W::mnuItemHelpSendSuggestionClick),
             separator(),
             entry("mnuItemHelpVisitWebsite", "Visit Corvane Website",
                   &W::mnuItemHelpVisitWebsiteClick),
             entry("mnuItemHelpOtherCorvaneProducts", "Other Corvane Products",
                   &W::mnuItemHelpVisitWebsiteClick),
             separator(),
             entry("mnuItemHelpAbout", "About", &W::mnuItemHelpAboutClick),
         }},
    };
    return menus;
}

const QList<TMainCommand>& MainToolBarTable()
{
    static const QList<TMainCommand> buttons = {
        button("tbLogin", "Login", "Login to MSN Groups", TIcon::Login, &W::mnuItemLoginClick,
               S::SignedOut),
        button("tbLogout", "Logout", "Logout of MSN Groups", TIcon::Logout, &W::mnuItemLogoutClick,
               S::SignedIn),
        separator(),
        button("tbDownload", "Download", "Download Photos From MSN Groups", TIcon::Download,
               &W::mnuItemStartDownloadClick, S::SignedIn),
        separator(),
        button("tbOptions", "Options", "Harvella Options", TIcon::Options,
               &W::mnuItemViewOptionsClick),
        separator(),
        button("tbHelp", "Help", "Help", TIcon::Help, &W::mnuItemHelpFAQClick),
    };
    return buttons;
}

const QList<TMainCommand>& GroupToolBarTable()
{
    static const QList<TMainCommand> buttons = {
        button("tbAddGroup", nullptr, "Add a new Group", TIcon::AddGroup,
               [](W& w) { w.Tree().AddGroup(); }),
        button("tbDeleteGroup", nullptr, "Delete a Group", TIcon::DeleteGroup,
               [](W& w) { w.Tree().DeleteGroup(); }),
        separator(),
        button("tbGroupsQuickFind", nullptr, "Find a Group", TIcon::Find,
               [](W& w) { w.Tree().FindGroup(); }),
        button("tbFindNext", nullptr, "Find Next", TIcon::FindNext,
               [](W& w) { w.Tree().FindNext(); }),
    };
    return buttons;
}
