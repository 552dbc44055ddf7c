<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>Harvella</name>
    <message>
        <source>Downloading From Album %s - Page %d</source>
        <translation>Lade aus Album %s herunter – Seite %d</translation>
    </message>
    <message>
        <source>Trying to Download...</source>
        <translation>Versuche herunterzuladen ...</translation>
    </message>
    <message>
        <source>Finished with all Files in %s</source>
        <translation>Alle Dateien in %s fertig</translation>
    </message>
    <message>
        <source>Downloading From Group - %s (%d of %d)</source>
        <translation>Lade aus Gruppe herunter – %s (%d von %d)</translation>
    </message>
    <message>
        <source>Getting Information about Group - %s</source>
        <translation>Hole Informationen über Gruppe – %s</translation>
    </message>
    <message>
        <source>Finished with all Files</source>
        <translation>Alle Dateien fertig</translation>
    </message>
    <message>
        <source>Finished with all groups</source>
        <translation>Alle Gruppen fertig</translation>
    </message>
    <message>
        <source>MSN</source>
        <translation>MSN</translation>
    </message>
    <message>
        <source>View</source>
        <translation>Ansicht</translation>
    </message>
    <message>
        <source>Utils</source>
        <translation>Extras</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Anmelden</translation>
    </message>
    <message>
        <source>Logout</source>
        <translation>Abmelden</translation>
    </message>
    <message>
        <source>Start Download</source>
        <translation>Download starten</translation>
    </message>
    <message>
        <source>Login Profiles</source>
        <translation>Anmeldeprofile</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Downloader Options</source>
        <translation>Download-Einstellungen</translation>
    </message>
    <message>
        <source>Group Page In a Browser</source>
        <translation>Gruppenseite im Browser</translation>
    </message>
    <message>
        <source>Debug Files Folder</source>
        <translation>Ordner der Debug-Dateien</translation>
    </message>
    <message>
        <source>Profiles Information</source>
        <translation>Profilinformationen</translation>
    </message>
    <message>
        <source>Find a Group</source>
        <translation>Gruppe suchen</translation>
    </message>
    <message>
        <source>Find Next</source>
        <translation>Weitersuchen</translation>
    </message>
    <message>
        <source>Check all groups</source>
        <translation>Alle Gruppen ankreuzen</translation>
    </message>
    <message>
        <source>Uncheck all groups</source>
        <translation>Bei allen Gruppen Kreuz entfernen</translation>
    </message>
    <message>
        <source>Invert selection</source>
        <translation>Auswahl umkehren</translation>
    </message>
    <message>
        <source>Check Groups Starting With ...</source>
        <translation>Gruppen ankreuzen, die beginnen mit ...</translation>
    </message>
    <message>
        <source>Uncheck Groups Starting With ...</source>
        <translation>Kreuz entfernen bei Gruppen, die beginnen mit ...</translation>
    </message>
    <message>
        <source>Check Selected Groups</source>
        <translation>Markierte Gruppen ankreuzen</translation>
    </message>
    <message>
        <source>Uncheck Selected Groups</source>
        <translation>Bei markierten Gruppen Kreuz entfernen</translation>
    </message>
    <message>
        <source>Check All Favourite Groups</source>
        <translation>Alle Lieblingsgruppen ankreuzen</translation>
    </message>
    <message>
        <source>Uncheck All Favourite Groups</source>
        <translation>Bei allen Lieblingsgruppen Kreuz entfernen</translation>
    </message>
    <message>
        <source>Mark As Favourite</source>
        <translation>Als Favorit markieren</translation>
    </message>
    <message>
        <source>UnMark As Favourite</source>
        <translation>Favoritenmarkierung entfernen</translation>
    </message>
    <message>
        <source>Export Configuration Data</source>
        <translation>Konfiguration exportieren</translation>
    </message>
    <message>
        <source>Import Configuration Data</source>
        <translation>Konfiguration importieren</translation>
    </message>
    <message>
        <source>Help Contents</source>
        <translation>Hilfethemen</translation>
    </message>
    <message>
        <source>Check for updates</source>
        <translation>Nach Aktualisierungen suchen</translation>
    </message>
    <message>
        <source>Report a Problem</source>
        <translation>Ein Problem melden</translation>
    </message>
    <message>
        <source>Send a Suggestion</source>
        <translation>Einen Vorschlag senden</translation>
    </message>
    <message>
        <source>Visit Corvane Website</source>
        <translation>Website von Corvane besuchen</translation>
    </message>
    <message>
        <source>Other Corvane Products</source>
        <translation>Weitere Produkte von Corvane</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>Login to MSN Groups</source>
        <translation>Bei MSN Groups anmelden</translation>
    </message>
    <message>
        <source>Logout of MSN Groups</source>
        <translation>Von MSN Groups abmelden</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Herunterladen</translation>
    </message>
    <message>
        <source>Download Photos From MSN Groups</source>
        <translation>Fotos aus MSN Groups herunterladen</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Harvella Options</source>
        <translation>Einstellungen von Harvella</translation>
    </message>
    <message>
        <source>Add a new Group</source>
        <translation>Neue Gruppe hinzufügen</translation>
    </message>
    <message>
        <source>Delete a Group</source>
        <translation>Gruppe löschen</translation>
    </message>
    <message>
        <source>Download only current group</source>
        <translation>Nur die aktuelle Gruppe herunterladen</translation>
    </message>
    <message>
        <source>Download all checked groups</source>
        <translation>Alle angekreuzten Gruppen herunterladen</translation>
    </message>
    <message>
        <source>Download all groups</source>
        <translation>Alle Gruppen herunterladen</translation>
    </message>
    <message>
        <source>Download all groups starting from the current group</source>
        <translation>Alle Gruppen ab der aktuellen Gruppe herunterladen</translation>
    </message>
    <message>
        <source>Download all checked  favourite groups</source>
        <translation>Alle angekreuzten Lieblingsgruppen herunterladen</translation>
    </message>
    <message>
        <source>Download all favourite groups</source>
        <translation>Alle Lieblingsgruppen herunterladen</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>confirmation</source>
        <translation>Bestätigung</translation>
    </message>
    <message>
        <source>The sign-in page could not be opened, or it holds no sign-in form:</source>
        <translation>Die Anmeldeseite ließ sich nicht öffnen, oder sie enthält kein Anmeldeformular:</translation>
    </message>
    <message>
        <source>The sign-in did not reach the signed-in page; it ended on:</source>
        <translation>Die Anmeldung erreichte die Seite nach der Anmeldung nicht; sie endete auf:</translation>
    </message>
    <message>
        <source>The sign-in page is not on the configured sign-in host; it ended on:</source>
        <translation>Die Anmeldeseite liegt nicht auf dem eingestellten Anmeldeserver; sie endete auf:</translation>
    </message>
    <message>
        <source>The list of your groups could not be read from:</source>
        <translation>Die Liste Ihrer Gruppen ließ sich nicht lesen von:</translation>
    </message>
    <message>
        <source>You have choosen to cancel the AutoLogin.</source>
        <translation>Sie haben die automatische Anmeldung abgebrochen.</translation>
    </message>
    <message>
        <source>Please Note: If you dont provide the User Name and Password, </source>
        <translation>Bitte beachten: Ohne Benutzername und Passwort </translation>
    </message>
    <message>
        <source>you cannot login to the MSN Groups and download the photos.</source>
        <translation>können Sie sich nicht bei MSN Groups anmelden und keine Fotos herunterladen.</translation>
    </message>
    <message>
        <source>You havent provided the user name or password.</source>
        <translation>Sie haben keinen Benutzernamen oder kein Passwort angegeben.</translation>
    </message>
    <message>
        <source>you cannot login to the MSN Group and download the photos.</source>
        <translation>können Sie sich nicht bei der MSN-Gruppe anmelden und keine Fotos herunterladen.</translation>
    </message>
    <message>
        <source>No groups found. if you think you have registered groups, please try </source>
        <translation>Keine Gruppen gefunden. Wenn Sie Gruppen angemeldet haben, versuchen Sie bitte, </translation>
    </message>
    <message>
        <source>logout and login again.</source>
        <translation>sich ab- und wieder anzumelden.</translation>
    </message>
    <message>
        <source>Otherwise, please click the + button to add your group of </source>
        <translation>Andernfalls klicken Sie bitte auf die Schaltfläche +, um eine Gruppe Ihrer </translation>
    </message>
    <message>
        <source>choice.</source>
        <translation>Wahl hinzuzufügen.</translation>
    </message>
    <message>
        <source>if you are getting problems, please send a mail to </source>
        <translation>Bei Problemen schreiben Sie bitte eine E-Mail an </translation>
    </message>
    <message>
        <source>Waiting</source>
        <translation>Wartet</translation>
    </message>
    <message>
        <source>Starting</source>
        <translation>Startet</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>Läuft</translation>
    </message>
    <message>
        <source>Completed</source>
        <translation>Fertig</translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation>Angehalten</translation>
    </message>
    <message>
        <source>Blocked</source>
        <translation>Gesperrt</translation>
    </message>
    <message>
        <source>Not Available</source>
        <translation>Nicht verfügbar</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>NetworkError</source>
        <translation>Netzwerkfehler</translation>
    </message>
    <message>
        <source>Skipped</source>
        <translation>Übersprungen</translation>
    </message>
    <message>
        <source>Timeout</source>
        <translation>Zeitüberschreitung</translation>
    </message>
    <message>
        <source>OK. No Dups</source>
        <translation>OK. Nichts doppelt</translation>
    </message>
    <message>
        <source>Incomplete</source>
        <translation>Unvollständig</translation>
    </message>
    <message>
        <source>MSN Photos Download Status</source>
        <translation>Downloadstatus der MSN-Fotos</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Allgemein</translation>
    </message>
    <message>
        <source>Sound Events</source>
        <translation>Klänge</translation>
    </message>
    <message>
        <source>the folder does not exist</source>
        <translation>der Ordner existiert nicht</translation>
    </message>
    <message>
        <source>the folder cannot be created</source>
        <translation>der Ordner kann nicht angelegt werden</translation>
    </message>
    <message>
        <source>a folder of that name is in the way</source>
        <translation>ein Ordner dieses Namens steht im Weg</translation>
    </message>
    <message>
        <source>not copied, since the folder above it was not copied whole</source>
        <translation>nicht kopiert, da der Ordner darüber nicht vollständig kopiert wurde</translation>
    </message>
    <message>
        <source>Files copied: %1.</source>
        <translation>Kopierte Dateien: %1.</translation>
    </message>
    <message>
        <source>Not copied:</source>
        <translation>Nicht kopiert:</translation>
    </message>
    <message>
        <source>... and %1 more.</source>
        <translation>... und %1 weitere.</translation>
    </message>
    <message>
        <source>The work stopped: %1</source>
        <translation>Die Arbeit wurde abgebrochen: %1</translation>
    </message>
    <message>
        <source>The configuration cannot be exported to %1: it is the data folder %2, lies inside it or holds it. Please choose another folder.</source>
        <translation>Die Konfiguration kann nicht nach %1 exportiert werden: Es ist der Datenordner %2, liegt darin oder enthält ihn. Bitte wählen Sie einen anderen Ordner.</translation>
    </message>
    <message>
        <source>The configuration cannot be imported from %1: it is the data folder %2, lies inside it or holds it. Please choose another folder.</source>
        <translation>Die Konfiguration kann nicht aus %1 importiert werden: Es ist der Datenordner %2, liegt darin oder enthält ihn. Bitte wählen Sie einen anderen Ordner.</translation>
    </message>
    <message>
        <source>Select a configuration save Dir</source>
        <translation>Ordner zum Sichern der Konfiguration wählen</translation>
    </message>
    <message>
        <source>Select a configuration Dir</source>
        <translation>Ordner mit einer Konfiguration wählen</translation>
    </message>
    <message>
        <source>Exporting...</source>
        <translation>Exportiere ...</translation>
    </message>
    <message>
        <source>Importing...</source>
        <translation>Importiere ...</translation>
    </message>
    <message>
        <source>Exporting the configuration files...</source>
        <translation>Exportiere die Konfigurationsdateien ...</translation>
    </message>
    <message>
        <source>Importing the configuration files...</source>
        <translation>Importiere die Konfigurationsdateien ...</translation>
    </message>
    <message>
        <source>The configuration was not exported completely to %1.</source>
        <translation>Die Konfiguration wurde nicht vollständig nach %1 exportiert.</translation>
    </message>
    <message>
        <source>The profile settings were saved in %1.</source>
        <translation>Die Profileinstellungen wurden in %1 gesichert.</translation>
    </message>
    <message>
        <source>The profile settings were not saved: %1</source>
        <translation>Die Profileinstellungen wurden nicht gesichert: %1</translation>
    </message>
    <message>
        <source>There were no profile settings (%1) to take over.</source>
        <translation>Es gab keine Profileinstellungen (%1) zu übernehmen.</translation>
    </message>
    <message>
        <source>The profile settings of %1 were taken over.</source>
        <translation>Die Profileinstellungen aus %1 wurden übernommen.</translation>
    </message>
    <message>
        <source>The profile settings stopped at line %1 of %2; the settings before it were taken over: %3</source>
        <translation>Die Profileinstellungen brachen in Zeile %1 von %2 ab; die Einstellungen davor wurden übernommen: %3</translation>
    </message>
    <message>
        <source>The profile settings were not taken over: %1</source>
        <translation>Die Profileinstellungen wurden nicht übernommen: %1</translation>
    </message>
    <message>
        <source>The configuration was not imported completely from %1.</source>
        <translation>Die Konfiguration wurde nicht vollständig aus %1 importiert.</translation>
    </message>
    <message>
        <source>%1 cannot be written: %2</source>
        <translation>%1 kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>%1 cannot be read: %2</source>
        <translation>%1 kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>Trying Update Server - </source>
        <translation>Versuche Aktualisierungsserver – </translation>
    </message>
    <message>
        <source>Server - </source>
        <translation>Server – </translation>
    </message>
    <message>
        <source> Failed.</source>
        <translation> fehlgeschlagen.</translation>
    </message>
    <message>
        <source>Check Updates Failed.</source>
        <translation>Suche nach Aktualisierungen fehlgeschlagen.</translation>
    </message>
    <message>
        <source>Please check </source>
        <translation>Bitte sehen Sie auf </translation>
    </message>
    <message>
        <source> for updates.</source>
        <translation> nach Aktualisierungen.</translation>
    </message>
    <message>
        <source>You are using the latest version</source>
        <translation>Sie verwenden die neueste Version</translation>
    </message>
    <message>
        <source>You are using the latest version : </source>
        <translation>Sie verwenden die neueste Version: </translation>
    </message>
    <message>
        <source>New Version Available : </source>
        <translation>Neue Version verfügbar: </translation>
    </message>
    <message>
        <source>Bad file format.  Missing REGEDIT4 in first line.</source>
        <translation>Falsches Dateiformat.  REGEDIT4 fehlt in der ersten Zeile.</translation>
    </message>
    <message>
        <source>Syntax error in reg file %1 at line %2</source>
        <translation>Syntaxfehler in der Registrierungsdatei %1 in Zeile %2</translation>
    </message>
    <message>
        <source>Unable to set registry data for %1</source>
        <translation>Registrierungsdaten für %1 können nicht gesetzt werden</translation>
    </message>
    <message>
        <source>Unable to open registry key %1</source>
        <translation>Registrierungsschlüssel %1 kann nicht geöffnet werden</translation>
    </message>
    <message>
        <source>Check Updates</source>
        <translation>Aktualisierungen suchen</translation>
    </message>
    <message>
        <source>Update Notification Center</source>
        <translation>Aktualisierungszentrale</translation>
    </message>
    <message>
        <source>Current Version :</source>
        <translation>Aktuelle Version:</translation>
    </message>
    <message>
        <source>Installed Version :</source>
        <translation>Installierte Version:</translation>
    </message>
    <message>
        <source>Update log</source>
        <translation>Aktualisierungsprotokoll</translation>
    </message>
    <message>
        <source>Update Site</source>
        <translation>Aktualisierungsseite</translation>
    </message>
    <message>
        <source>Check</source>
        <translation>Prüfen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>&lt;Click the &quot;Login Button&quot; to begin the Login Process&gt;</source>
        <translation>&lt;Klicken Sie auf „Anmelden“, um die Anmeldung zu beginnen&gt;</translation>
    </message>
    <message>
        <source>Saving My Groups ...</source>
        <translation>Speichere Meine Gruppen ...</translation>
    </message>
    <message>
        <source>Caching..</source>
        <translation>Speichere zwischen ..</translation>
    </message>
    <message>
        <source>Partial Group Name</source>
        <translation>Teil des Gruppennamens</translation>
    </message>
    <message>
        <source>Enter the Start Text</source>
        <translation>Geben Sie den Anfang ein</translation>
    </message>
    <message>
        <source>No Groups available</source>
        <translation>Keine Gruppen vorhanden</translation>
    </message>
    <message>
        <source> groups are selected</source>
        <translation> Gruppen sind angekreuzt</translation>
    </message>
    <message>
        <source> groups are unselected.</source>
        <translation> Gruppen sind nicht mehr angekreuzt.</translation>
    </message>
    <message>
        <source>Find a Group name</source>
        <translation>Gruppennamen suchen</translation>
    </message>
    <message>
        <source>Enter a Group name (partial)</source>
        <translation>Geben Sie einen Gruppennamen (oder einen Teil) ein</translation>
    </message>
    <message>
        <source>Add Group</source>
        <translation>Gruppe hinzufügen</translation>
    </message>
    <message>
        <source>Enter a already registered group name</source>
        <translation>Geben Sie den Namen einer Gruppe ein, bei der Sie angemeldet sind</translation>
    </message>
    <message>
        <source>Please select an item before trying to delete it.</source>
        <translation>Bitte wählen Sie einen Eintrag, bevor Sie ihn löschen.</translation>
    </message>
    <message>
        <source>You cannot delete this Item</source>
        <translation>Dieser Eintrag kann nicht gelöscht werden</translation>
    </message>
    <message>
        <source>Do you want to delete the selected item ?</source>
        <translation>Möchten Sie den gewählten Eintrag löschen?</translation>
    </message>
    <message>
        <source>Please enter a valid email address</source>
        <translation>Bitte geben Sie eine gültige E-Mail-Adresse ein</translation>
    </message>
    <message>
        <source>Please enter a valid password</source>
        <translation>Bitte geben Sie ein gültiges Passwort ein</translation>
    </message>
    <message>
        <source>The profile store %1 cannot be created (%2). An empty store is used until the program ends.</source>
        <translation>Der Profilspeicher %1 kann nicht angelegt werden (%2). Bis zum Programmende wird ein leerer Speicher verwendet.</translation>
    </message>
    <message>
        <source>The profile store %1 is locked by another program. An empty store is used until the program ends; the file was left as it was.</source>
        <translation>Der Profilspeicher %1 ist von einem anderen Programm gesperrt. Bis zum Programmende wird ein leerer Speicher verwendet; die Datei blieb unverändert.</translation>
    </message>
    <message>
        <source>The profile store %1 cannot be read (%2). An empty store is used until the program ends; the file was left as it was.</source>
        <translation>Der Profilspeicher %1 kann nicht gelesen werden (%2). Bis zum Programmende wird ein leerer Speicher verwendet; die Datei blieb unverändert.</translation>
    </message>
    <message>
        <source>The profile store %1 cannot be written (%2). It is used read-only; changes are not kept.</source>
        <translation>Der Profilspeicher %1 kann nicht geschrieben werden (%2). Er wird nur gelesen; Änderungen bleiben nicht erhalten.</translation>
    </message>
    <message>
        <source>The profile store %1 cannot be used (%2) and could not be moved aside (%3). An empty store is used until the program ends; the file was left as it was.</source>
        <translation>Der Profilspeicher %1 ist unbrauchbar (%2) und ließ sich nicht beiseite legen (%3). Bis zum Programmende wird ein leerer Speicher verwendet; die Datei blieb unverändert.</translation>
    </message>
    <message>
        <source>The profile store %1 cannot be used (%2). It was moved to %3 and an empty store is used.</source>
        <translation>Der Profilspeicher %1 ist unbrauchbar (%2). Er wurde nach %3 verschoben, und ein leerer Speicher wird verwendet.</translation>
    </message>
    <message>
        <source>The profile store %1 stayed locked by another program; the last step was not carried out.</source>
        <translation>Der Profilspeicher %1 blieb von einem anderen Programm gesperrt; der letzte Schritt wurde nicht ausgeführt.</translation>
    </message>
    <message>
        <source>The profile store %1 is read-only; the last step was not carried out.</source>
        <translation>Der Profilspeicher %1 ist schreibgeschützt; der letzte Schritt wurde nicht ausgeführt.</translation>
    </message>
    <message>
        <source>The profile store %1 failed: %2.</source>
        <translation>Fehler im Profilspeicher %1: %2.</translation>
    </message>
    <message>
        <source>MSN Login.</source>
        <translation>MSN-Anmeldung.</translation>
    </message>
    <message>
        <source>Login Error : Please check your Login and password.Please click Ok to check the correct Login parameters from the Help Website.</source>
        <translation>Anmeldefehler: Bitte prüfen Sie Benutzername und Passwort. Klicken Sie auf OK, um die richtigen Anmeldedaten auf der Hilfe-Website nachzulesen.</translation>
    </message>
    <message>
        <source>Working</source>
        <translation>In Arbeit</translation>
    </message>
    <message>
        <source>Ready...</source>
        <translation>Bereit ...</translation>
    </message>
    <message>
        <source>Login Failed</source>
        <translation>Anmeldung fehlgeschlagen</translation>
    </message>
    <message>
        <source>Do you really want to logout ?</source>
        <translation>Möchten Sie sich wirklich abmelden?</translation>
    </message>
    <message>
        <source>User Name</source>
        <translation>Benutzername</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Passwort</translation>
    </message>
    <message>
        <source>Use cached My Groups ( uncheck for updating groups)</source>
        <translation>Gespeicherte „Meine Gruppen“ verwenden (zum Aktualisieren abwählen)</translation>
    </message>
    <message>
        <source>Answer</source>
        <translation>Antwort</translation>
    </message>
    <message>
        <source>Profiles</source>
        <translation>Profile</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Harvella %s</source>
        <translation>Harvella %s</translation>
    </message>
    <message>
        <source>About - Harvella %s</source>
        <translation>Über – Harvella %s</translation>
    </message>
    <message>
        <source>Program designed and developed by</source>
        <translation>Programm entworfen und entwickelt von</translation>
    </message>
    <message>
        <source>Send Comments and Suggestions to</source>
        <translation>Kommentare und Vorschläge an</translation>
    </message>
    <message>
        <source>Thanks</source>
        <translation>Danke</translation>
    </message>
    <message>
        <source>Download Options</source>
        <translation>Download-Optionen</translation>
    </message>
    <message>
        <source>Directory</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <source>Choose the Directory where you want to save the Groups</source>
        <translation>Wählen Sie den Ordner, in dem die Gruppen gespeichert werden</translation>
    </message>
    <message>
        <source>Ignore previously downloaded files.</source>
        <translation>Bereits heruntergeladene Dateien überspringen.</translation>
    </message>
    <message>
        <source>Debug Downloads</source>
        <translation>Downloads protokollieren</translation>
    </message>
    <message>
        <source>Enable you to trace the downloader problems</source>
        <translation>Hilft, Probleme beim Herunterladen nachzuverfolgen</translation>
    </message>
    <message>
        <source>Reorder Downloads</source>
        <translation>Reihenfolge ändern</translation>
    </message>
    <message>
        <source>Help you to reorder the download order of the selected groups</source>
        <translation>Hilft, die Reihenfolge der gewählten Gruppen zu ändern</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Unable to write into the Destination directory.</source>
        <translation>In den Zielordner kann nicht geschrieben werden.</translation>
    </message>
    <message>
        <source>Unable to Create the Destination directory.</source>
        <translation>Der Zielordner kann nicht angelegt werden.</translation>
    </message>
    <message>
        <source>Please select a new directory</source>
        <translation>Bitte wählen Sie einen anderen Ordner</translation>
    </message>
    <message>
        <source>Your selection doesnt have any groups to Downloads</source>
        <translation>Ihre Auswahl enthält keine Gruppen zum Herunterladen</translation>
    </message>
    <message>
        <source>Tool bar</source>
        <translation>Werkzeugleiste</translation>
    </message>
    <message>
        <source>Group tool bar</source>
        <translation>Gruppenleiste</translation>
    </message>
    <message>
        <source>Status bar</source>
        <translation>Statusleiste</translation>
    </message>
    <message>
        <source>Sign-in state</source>
        <translation>Anmeldestatus</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Not logged in.</source>
        <translation>Nicht angemeldet.</translation>
    </message>
    <message>
        <source>Groups :</source>
        <translation>Gruppen:</translation>
    </message>
    <message>
        <source>There is no debug Data.</source>
        <translation>Es gibt keine Debug-Daten.</translation>
    </message>
    <message>
        <source>Please enable the debug option.</source>
        <translation>Bitte schalten Sie die Debug-Option ein.</translation>
    </message>
    <message>
        <source>Profile directory not created yet.</source>
        <translation>Der Profilordner wurde noch nicht angelegt.</translation>
    </message>
    <message>
        <source>The help page is missing:</source>
        <translation>Die Hilfeseite fehlt:</translation>
    </message>
    <message>
        <source>Buglist</source>
        <translation>Fehlerliste</translation>
    </message>
    <message>
        <source>Enter the Bug Description ...</source>
        <translation>Beschreiben Sie den Fehler ...</translation>
    </message>
    <message>
        <source>Wishlist</source>
        <translation>Wunschliste</translation>
    </message>
    <message>
        <source>Enter your Wish ...</source>
        <translation>Geben Sie Ihren Wunsch ein ...</translation>
    </message>
    <message>
        <source>Please include...</source>
        <translation>Bitte angeben ...</translation>
    </message>
    <message>
        <source>This command is not available in this version.</source>
        <translation>Dieser Befehl ist in dieser Version nicht verfügbar.</translation>
    </message>
    <message>
        <source>It seems you have problem login to MSN.</source>
        <translation>Offenbar haben Sie Probleme, sich bei MSN anzumelden.</translation>
    </message>
    <message>
        <source>Normally everyone can use this program without any problem,</source>
        <translation>Normalerweise kann jeder dieses Programm ohne Probleme verwenden,</translation>
    </message>
    <message>
        <source>if you have any problem, then it should be something very </source>
        <translation>wenn Sie Probleme haben, liegt es wohl an etwas sehr </translation>
    </message>
    <message>
        <source>unique to your system.</source>
        <translation>Besonderem an Ihrem System.</translation>
    </message>
    <message>
        <source>Please send an email to </source>
        <translation>Bitte schreiben Sie eine E-Mail an </translation>
    </message>
    <message>
        <source> for support.</source>
        <translation>, um Hilfe zu erhalten.</translation>
    </message>
    <message>
        <source>Hope we can help you download all the files from MSN groups.</source>
        <translation>Wir hoffen, Ihnen beim Herunterladen aller Dateien aus MSN Groups helfen zu können.</translation>
    </message>
    <message>
        <source>Do you really want to close the application ?</source>
        <translation>Möchten Sie das Programm wirklich schließen?</translation>
    </message>
    <message>
        <source>Options pages</source>
        <translation>Einstellungsseiten</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Zurücksetzen</translation>
    </message>
    <message>
        <source>Options - General</source>
        <translation>Einstellungen – Allgemein</translation>
    </message>
    <message>
        <source>Simultaneous Downloads</source>
        <translation>Gleichzeitige Downloads</translation>
    </message>
    <message>
        <source>Number of Concurrent Downloads</source>
        <translation>Anzahl gleichzeitiger Downloads</translation>
    </message>
    <message>
        <source>Download Timout</source>
        <translation>Zeitlimit</translation>
    </message>
    <message>
        <source>Download Timeout</source>
        <translation>Zeitlimit beim Herunterladen</translation>
    </message>
    <message>
        <source>secs</source>
        <translation>s</translation>
    </message>
    <message>
        <source>Debug Option</source>
        <translation>Debug-Option</translation>
    </message>
    <message>
        <source>Save the Download Debug Information.</source>
        <translation>Debug-Daten speichern.</translation>
    </message>
    <message>
        <source>Options - Sound Events</source>
        <translation>Einstellungen – Klänge</translation>
    </message>
    <message>
        <source>Play Wave Files on Different Downloader Events.</source>
        <translation>Bei Ereignissen des Downloads Klänge abspielen.</translation>
    </message>
    <message>
        <source>On Successful Download</source>
        <translation>Bei erfolgreichem Download</translation>
    </message>
    <message>
        <source>On Errorneous Download</source>
        <translation>Bei fehlerhaftem Download</translation>
    </message>
    <message>
        <source>Do you really want to clear the options ?</source>
        <translation>Möchten Sie die Einstellungen wirklich zurücksetzen?</translation>
    </message>
    <message>
        <source>Profile Editor</source>
        <translation>Profile bearbeiten</translation>
    </message>
    <message>
        <source>Profiles...</source>
        <translation>Profile ...</translation>
    </message>
    <message>
        <source>Show Password</source>
        <translation>Passwort anzeigen</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Hinzufügen</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>Auswählen</translation>
    </message>
    <message>
        <source>Add Profile</source>
        <translation>Profil hinzufügen</translation>
    </message>
    <message>
        <source>Please select an Item before editing.</source>
        <translation>Bitte wählen Sie vor dem Bearbeiten einen Eintrag.</translation>
    </message>
    <message>
        <source>Edit Profile</source>
        <translation>Profil bearbeiten</translation>
    </message>
    <message>
        <source>Please select an Item before deleting.</source>
        <translation>Bitte wählen Sie vor dem Löschen einen Eintrag.</translation>
    </message>
    <message>
        <source>Please select an Item before Selecting.</source>
        <translation>Bitte markieren Sie einen Eintrag, bevor Sie ihn auswählen.</translation>
    </message>
    <message>
        <source>Progress...</source>
        <translation>Fortschritt ...</translation>
    </message>
    <message>
        <source>Group status</source>
        <translation>Gruppenstatus</translation>
    </message>
    <message>
        <source>Groups</source>
        <translation>Gruppen</translation>
    </message>
    <message>
        <source>File status</source>
        <translation>Dateistatus</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Dateien</translation>
    </message>
    <message>
        <source>To Tray</source>
        <translation>Ablegen</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Vorschau</translation>
    </message>
    <message>
        <source>Details &lt;&lt;</source>
        <translation>Details &lt;&lt;</translation>
    </message>
    <message>
        <source>Stop All</source>
        <translation>Stopp alle</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stopp</translation>
    </message>
    <message>
        <source>Group Name</source>
        <translation>Gruppenname</translation>
    </message>
    <message>
        <source>Dirs Found</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <source>Files Found</source>
        <translation>Gefunden</translation>
    </message>
    <message>
        <source>Files D/L</source>
        <translation>Geladen</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>unknown</source>
        <translation>unbekannt</translation>
    </message>
    <message>
        <source>The download stopped: </source>
        <translation>Der Download wurde abgebrochen: </translation>
    </message>
    <message>
        <source>Downloading is in Progress.Do you want to Stop it ?</source>
        <translation>Ein Download läuft. Möchten Sie ihn anhalten?</translation>
    </message>
    <message>
        <source>Stopping</source>
        <translation>Halte an</translation>
    </message>
    <message>
        <source>Trying to stop the current download...</source>
        <translation>Versuche, den laufenden Download anzuhalten ...</translation>
    </message>
    <message>
        <source>Downloading is in progress. Do you want to stop it ?</source>
        <translation>Ein Download läuft. Möchten Sie ihn anhalten?</translation>
    </message>
    <message>
        <source>Trying to stop all the Downloads...</source>
        <translation>Versuche, alle Downloads anzuhalten ...</translation>
    </message>
    <message>
        <source>Download is in Progress... You cannot quite now</source>
        <translation>Ein Download läuft ... Sie können das Programm jetzt nicht beenden</translation>
    </message>
    <message>
        <source>Details &gt;&gt;</source>
        <translation>Details &gt;&gt;</translation>
    </message>
    <message>
        <source>Reorder Groups</source>
        <translation>Gruppen ordnen</translation>
    </message>
    <message>
        <source>Drag and Drop the Groups to Reorder.</source>
        <translation>Ziehen Sie die Gruppen in die gewünschte Reihenfolge.</translation>
    </message>
    <message>
        <source>My Groups</source>
        <translation>Meine Gruppen</translation>
    </message>
    <message>
        <source>Main menu</source>
        <translation>Hauptmenü</translation>
    </message>
    <message>
        <source>Could not open: %s</source>
        <translation>Konnte nicht geöffnet werden: %s</translation>
    </message>
    <message>
        <source>The session has ended; sign in again to download %s</source>
        <translation>Die Sitzung ist beendet; melden Sie sich erneut an, um %s herunterzuladen</translation>
    </message>
    <message>
        <source>Service</source>
        <translation>Dienst</translation>
    </message>
    <message>
        <source>Sign-in page</source>
        <translation>Anmeldeseite</translation>
    </message>
    <message>
        <source>Sign-out host</source>
        <translation>Abmelde-Host</translation>
    </message>
    <message>
        <source>Help page</source>
        <translation>Hilfeseite</translation>
    </message>
    <message>
        <source>Maker&apos;s web site</source>
        <translation>Website des Herstellers</translation>
    </message>
    <message>
        <source>Support mail</source>
        <translation>Support-E-Mail</translation>
    </message>
    <message>
        <source>Problem mail</source>
        <translation>Fehlermeldungs-E-Mail</translation>
    </message>
    <message>
        <source>Update server %1</source>
        <translation>Update-Server %1</translation>
    </message>
    <message>
        <source>The imported options connect the program to other addresses:</source>
        <translation>Die importierten Optionen verbinden das Programm mit anderen Adressen:</translation>
    </message>
    <message>
        <source>Use these addresses? Cancel keeps the current ones; the rest of the configuration is imported either way.</source>
        <translation>Diese Adressen verwenden? Abbrechen behält die aktuellen; der Rest der Konfiguration wird in jedem Fall importiert.</translation>
    </message>
    <message>
        <source>The imported options now hold other addresses, and the current ones could not be written back to %1: %2</source>
        <translation>Die importierten Optionen enthalten jetzt andere Adressen, und die aktuellen konnten nicht nach %1 zurückgeschrieben werden: %2</translation>
    </message>
    <message>
        <source>Try the Sample Community</source>
        <translation>Beispiel-Community ausprobieren</translation>
    </message>
    <message>
        <source>Nothing answers at %s (%s). Is the service running? The address is set in Options, Service.</source>
        <translation>Unter %s antwortet nichts (%s). Läuft der Dienst? Die Adresse steht unter Einstellungen, Dienst.</translation>
    </message>
    <message>
        <source>Logging in. Please Wait..</source>
        <translation>Anmeldung läuft. Bitte warten..</translation>
    </message>
    <message>
        <source>Log in...</source>
        <translation>Anmelden...</translation>
    </message>
    <message>
        <source>Getting Mygroups.Please wait...</source>
        <translation>Meine Gruppen werden geholt. Bitte warten...</translation>
    </message>
    <message>
        <source>Getting Mygroups from cache...</source>
        <translation>Meine Gruppen werden aus dem Zwischenspeicher geholt...</translation>
    </message>
    <message>
        <source>Logging out</source>
        <translation>Abmelden</translation>
    </message>
    <message>
        <source>Logging out.Please wait...</source>
        <translation>Abmeldung läuft. Bitte warten...</translation>
    </message>
    <message>
        <source>The pictures are in %s</source>
        <translation>Die Bilder liegen in %s</translation>
    </message>
    <message>
        <source>Console - Harvella</source>
        <translation>Konsole - Harvella</translation>
    </message>
    <message>
        <source>Options - Service</source>
        <translation>Einstellungen – Dienst</translation>
    </message>
    <message>
        <source>Where Harvella finds the web community. Changes are used from the next start of Harvella.</source>
        <translation>Wo Harvella die Web-Community findet. Änderungen gelten ab dem nächsten Start von Harvella.</translation>
    </message>
    <message>
        <source>Default: %1</source>
        <translation>Vorgabe: %1</translation>
    </message>
    <message>
        <source>Service addresses</source>
        <translation>Adressen des Dienstes</translation>
    </message>
    <message>
        <source>Use the Defaults</source>
        <translation>Vorgaben verwenden</translation>
    </message>
    <message>
        <source>Help - Harvella</source>
        <translation>Hilfe - Harvella</translation>
    </message>
    <message>
        <source>Page</source>
        <translation>Seite</translation>
    </message>
    <message>
        <source>connection refused</source>
        <translation>Verbindung abgelehnt</translation>
    </message>
    <message>
        <source>host unreachable</source>
        <translation>Rechner nicht erreichbar</translation>
    </message>
    <message>
        <source>network unreachable</source>
        <translation>Netz nicht erreichbar</translation>
    </message>
    <message>
        <source>host not found</source>
        <translation>Rechner nicht gefunden</translation>
    </message>
    <message>
        <source>no answer in time</source>
        <translation>keine Antwort in der Zeit</translation>
    </message>
    <message>
        <source>not a web address</source>
        <translation>keine Web-Adresse</translation>
    </message>
    <message>
        <source>The sample community comes with the package %s, which is not installed. Install it (for example &quot;sudo apt install %s&quot;) and try again.</source>
        <translation>Die Beispiel-Community kommt mit dem Paket %s, das nicht installiert ist. Installieren Sie es (zum Beispiel mit &quot;sudo apt install %s&quot;) und versuchen Sie es noch einmal.</translation>
    </message>
    <message>
        <source>The sample community did not start: %s</source>
        <translation>Die Beispiel-Community ist nicht gestartet: %s</translation>
    </message>
    <message>
        <source>Server asked to wait %1 s</source>
        <translation>Der Server bat, %1 s zu warten</translation>
    </message>
    <message>
        <source>Network</source>
        <translation>Netzwerk</translation>
    </message>
    <message>
        <source>Check known pictures for changes.</source>
        <translation>Bekannte Bilder auf Änderungen prüfen.</translation>
    </message>
    <message>
        <source>Reads the photo page of every picture, also of those already saved, to find a picture replaced under the same page. Slower: one request more for each known picture.</source>
        <translation>Liest die Fotoseite jedes Bildes, auch der schon gespeicherten, um ein unter derselben Seite ersetztes Bild zu finden. Langsamer: eine Anfrage mehr für jedes bekannte Bild.</translation>
    </message>
    <message>
        <source>Options - Network</source>
        <translation>Einstellungen – Netzwerk</translation>
    </message>
    <message>
        <source>Pause between requests (seconds)</source>
        <translation>Pause zwischen Anfragen (Sekunden)</translation>
    </message>
    <message>
        <source>Rate limit (bytes a second, k or M)</source>
        <translation>Ratenbegrenzung (Bytes pro Sekunde, k oder M)</translation>
    </message>
    <message>
        <source>none</source>
        <translation>keine</translation>
    </message>
    <message>
        <source>Retries</source>
        <translation>Wiederholungen</translation>
    </message>
    <message>
        <source>Proxy</source>
        <translation>Proxy</translation>
    </message>
    <message>
        <source>from the environment</source>
        <translation>aus der Umgebung</translation>
    </message>
    <message>
        <source>The rate limit &quot;%1&quot; is no rate: give bytes a second, such as 200k or 1.5M.</source>
        <translation>Die Ratenbegrenzung &quot;%1&quot; ist keine Rate: Geben Sie Bytes pro Sekunde an, etwa 200k oder 1.5M.</translation>
    </message>
    <message>
        <source>The proxy &quot;%1&quot; is no address: give one such as http://proxy.example:3128.</source>
        <translation>Der Proxy &quot;%1&quot; ist keine Adresse: Geben Sie eine an wie http://proxy.example:3128.</translation>
    </message>
    <message>
        <source>Source page</source>
        <translation>Quellseite</translation>
    </message>
    <message>
        <source>Gone from the service since %1</source>
        <translation>Seit %1 nicht mehr beim Dienst</translation>
    </message>
    <message>
        <source>Check Archive...</source>
        <translation>Archiv prüfen...</translation>
    </message>
    <message>
        <source>Missing</source>
        <translation>Fehlt</translation>
    </message>
    <message>
        <source>Damaged</source>
        <translation>Beschädigt</translation>
    </message>
    <message>
        <source>Renamed</source>
        <translation>Umbenannt</translation>
    </message>
    <message>
        <source>Not recorded</source>
        <translation>Nicht verzeichnet</translation>
    </message>
    <message>
        <source>Temporary file</source>
        <translation>Temporäre Datei</translation>
    </message>
    <message>
        <source>Only in the history</source>
        <translation>Nur im Verlauf</translation>
    </message>
    <message>
        <source>Gone from the service</source>
        <translation>Nicht mehr beim Dienst</translation>
    </message>
    <message>
        <source>Check Archive</source>
        <translation>Archiv prüfen</translation>
    </message>
    <message>
        <source>Checking the archive...</source>
        <translation>Das Archiv wird geprüft...</translation>
    </message>
    <message>
        <source>Summary</source>
        <translation>Zusammenfassung</translation>
    </message>
    <message>
        <source>Findings</source>
        <translation>Befunde</translation>
    </message>
    <message>
        <source>Kind</source>
        <translation>Art</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>Detail</source>
        <translation>Einzelheiten</translation>
    </message>
    <message>
        <source>Fetch Again on Next Run</source>
        <translation>Beim nächsten Lauf erneut holen</translation>
    </message>
    <message>
        <source>The check stopped: %1</source>
        <translation>Die Prüfung wurde abgebrochen: %1</translation>
    </message>
    <message>
        <source>Unknown group</source>
        <translation>Unbekannte Gruppe</translation>
    </message>
    <message>
        <source>The check was cancelled.</source>
        <translation>Die Prüfung wurde abgebrochen.</translation>
    </message>
    <message>
        <source>The archive is whole.</source>
        <translation>Das Archiv ist vollständig.</translation>
    </message>
    <message>
        <source>The archive is not whole.</source>
        <translation>Das Archiv ist nicht vollständig.</translation>
    </message>
    <message>
        <source>The next run fetches %1 pictures again; %2 damaged files are kept with &quot;.damaged&quot; added to their names.</source>
        <translation>Der nächste Lauf holt %1 Bilder erneut; %2 beschädigte Dateien bleiben mit angehängtem &quot;.damaged&quot; erhalten.</translation>
    </message>
    <message>
        <source>Keep the Server&apos;s Date of Each Picture.</source>
        <translation>Das Datum des Servers für jedes Bild übernehmen.</translation>
    </message>
    <message>
        <source>Write an Index Page in Each Group&apos;s Folder.</source>
        <translation>Eine Übersichtsseite in den Ordner jeder Gruppe schreiben.</translation>
    </message>
    <message>
        <source>The catalogue %1 was damaged; it was kept as %2 and a new catalogue begins.</source>
        <translation>Der Katalog %1 war beschädigt; er wurde als %2 aufbewahrt, und ein neuer Katalog beginnt.</translation>
    </message>
    <message>
        <source>Archive notice</source>
        <translation>Hinweis zum Archiv</translation>
    </message>
    <message>
        <source>Account %1, catalogue %2</source>
        <translation>Konto %1, Katalog %2</translation>
    </message>
    <message>
        <source>Archive</source>
        <translation>Archiv</translation>
    </message>
    <message>
        <source>Copy File Name</source>
        <translation>Dateinamen kopieren</translation>
    </message>
    <message>
        <source>Account %1: the catalogue %2 was damaged; it was kept as %3 and the pictures were checked against the history alone.</source>
        <translation>Konto %1: Der Katalog %2 war beschädigt; er wurde als %3 aufbewahrt, und die Bilder wurden nur mit dem Verlauf verglichen.</translation>
    </message>
    <message>
        <source>There is no record of %1 to check the save folder against: no catalogue and no history.</source>
        <translation>Für %1 gibt es nichts, womit der Speicherordner verglichen werden könnte: keinen Katalog und keinen Verlauf.</translation>
    </message>
    <message>
        <source>The browser cannot sign in through the %s proxy %s: use an http or socks5 proxy.</source>
        <translation>Der Browser kann sich nicht über den %s-Proxy %s anmelden: Verwenden Sie einen http- oder socks5-Proxy.</translation>
    </message>
    <message>
        <source>Nothing answers at the proxy %s (%s). Is it running? The proxy is set in Options, Network.</source>
        <translation>Unter dem Proxy %s antwortet nichts (%s). Läuft er? Der Proxy steht unter Einstellungen, Netzwerk.</translation>
    </message>
    <message>
        <source>Browser</source>
        <translation>Browser</translation>
    </message>
    <message>
        <source>Options - Browser</source>
        <translation>Einstellungen – Browser</translation>
    </message>
    <message>
        <source>Clear Browser Cache</source>
        <translation>Browser-Zwischenspeicher leeren</translation>
    </message>
    <message>
        <source>Clear Browser Cache Now !</source>
        <translation>Zwischenspeicher jetzt leeren!</translation>
    </message>
    <message>
        <source>Clear Browser History</source>
        <translation>Browserverlauf löschen</translation>
    </message>
    <message>
        <source>Clear Browser History Now !</source>
        <translation>Verlauf jetzt löschen!</translation>
    </message>
    <message>
        <source>Browser Cache</source>
        <translation>Browser-Zwischenspeicher</translation>
    </message>
    <message>
        <source>Clearing Browser Cache</source>
        <translation>Leere Browser-Zwischenspeicher</translation>
    </message>
    <message>
        <source>Please wait while the Browser Cache is being cleared...</source>
        <translation>Bitte warten, der Browser-Zwischenspeicher wird geleert ...</translation>
    </message>
    <message>
        <source>Browser History</source>
        <translation>Browserverlauf</translation>
    </message>
    <message>
        <source>Clearing Browser History</source>
        <translation>Lösche Browserverlauf</translation>
    </message>
    <message>
        <source>Please wait while the Browser History is being cleared...</source>
        <translation>Bitte warten, der Browserverlauf wird gelöscht ...</translation>
    </message>
    <message>
        <source>Open the Service Page</source>
        <translation>Seite „Dienst“ öffnen</translation>
    </message>
    <message>
        <source>The addresses are still the ones the program came with. Try the sample community to see how the program works, or give your service&apos;s address on the Service page.</source>
        <translation>Die Adressen sind noch die, mit denen das Programm ausgeliefert wurde. Probieren Sie die Beispiel-Community aus, um das Programm kennenzulernen, oder geben Sie die Adresse Ihres Dienstes auf der Seite „Dienst“ an.</translation>
    </message>
</context>
<context>
    <name>TfrmMSNBrowser</name>
    <message>
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>Forward</source>
        <translation>Vor</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stopp</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Neu laden</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>Startseite</translation>
    </message>
    <message>
        <source>Group List</source>
        <translation>Gruppenliste</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Adresse</translation>
    </message>
    <message>
        <source>Console</source>
        <translation>Konsole</translation>
    </message>
    <message>
        <source>Group Downloader Home</source>
        <translation>Startseite des Gruppen-Downloaders</translation>
    </message>
    <message>
        <source>MSN Groups Home</source>
        <translation>Startseite von MSN Groups</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
</TS>
