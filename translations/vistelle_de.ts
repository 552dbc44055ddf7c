<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>TMediaButtonBar</name>
    <message>
        <source>Player buttons</source>
        <translation>Wiedergabetasten</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Abspielen</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stopp</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Weiter</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>Step</source>
        <translation>Schritt</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Rückwärts</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>Aufnehmen</translation>
    </message>
    <message>
        <source>Eject</source>
        <translation>Auswerfen</translation>
    </message>
</context>
<context>
    <name>TViewer</name>
    <message>
        <source>Media viewer</source>
        <translation>Medienanzeige</translation>
    </message>
    <message>
        <source>Picture</source>
        <translation>Bild</translation>
    </message>
    <message>
        <source>Animated cursor</source>
        <translation>Animierter Mauszeiger</translation>
    </message>
    <message>
        <source>Animated picture</source>
        <translation>Animiertes Bild</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>Video</translation>
    </message>
</context>
<context>
    <name>TfrmIEEPreview</name>
    <message>
        <source>Vistelle</source>
        <translation>Vistelle</translation>
    </message>
    <message>
        <source>File list and viewer</source>
        <translation>Dateiliste und Anzeige</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Dateien</translation>
    </message>
    <message>
        <source>Viewer</source>
        <translation>Anzeige</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>File :</source>
        <translation>Datei:</translation>
    </message>
    <message>
        <source>Previewed file</source>
        <translation>Angezeigte Datei</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>Add Files</source>
        <translation>Dateien hinzufügen</translation>
    </message>
    <message>
        <source>Minimize to Tray</source>
        <translation>In den Infobereich</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Utils</source>
        <translation>Extras</translation>
    </message>
    <message>
        <source>View File List</source>
        <translation>Dateiliste anzeigen</translation>
    </message>
    <message>
        <source>Slide Show</source>
        <translation>Diaschau</translation>
    </message>
    <message>
        <source>View Next Image</source>
        <translation>Nächstes Bild anzeigen</translation>
    </message>
    <message>
        <source>View Previous Image</source>
        <translation>Vorheriges Bild anzeigen</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>Menu</source>
        <translation>Menü</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>Werkzeuge</translation>
    </message>
    <message>
        <source>Open Files</source>
        <translation>Dateien öffnen</translation>
    </message>
    <message>
        <source>Hide Image viewer</source>
        <translation>Bildanzeige ausblenden</translation>
    </message>
    <message>
        <source>Hide Files</source>
        <translation>Dateien ausblenden</translation>
    </message>
    <message>
        <source>Slideshow Intervals</source>
        <translation>Intervall der Diaschau</translation>
    </message>
    <message>
        <source>Previous Image</source>
        <translation>Vorheriges Bild</translation>
    </message>
    <message>
        <source>Next Image</source>
        <translation>Nächstes Bild</translation>
    </message>
    <message>
        <source>Clear File List</source>
        <translation>Dateiliste leeren</translation>
    </message>
    <message>
        <source>All pictures (%1)</source>
        <translation>Alle Bilder (%1)</translation>
    </message>
    <message>
        <source>Previewing - </source>
        <translation>Anzeige – </translation>
    </message>
    <message>
        <source> Not Found - </source>
        <translation> nicht gefunden – </translation>
    </message>
    <message>
        <source>Select Files</source>
        <translation>Dateien wählen</translation>
    </message>
    <message>
        <source>Do you really want to clear the file list ?</source>
        <translation>Möchten Sie die Dateiliste wirklich leeren?</translation>
    </message>
    <message>
        <source>Closing the Application will remove all the images from the List.</source>
        <translation>Beim Schließen des Programms werden alle Bilder aus der Liste entfernt.</translation>
    </message>
    <message>
        <source>Do you want to Minimize the Application instead ?</source>
        <translation>Möchten Sie das Programm stattdessen in den Infobereich legen?</translation>
    </message>
    <message>
        <source>Vistelle cannot show these files:</source>
        <translation>Vistelle kann diese Dateien nicht anzeigen:</translation>
    </message>
    <message>
        <source> Cannot Show - </source>
        <translation> Kann nicht angezeigt werden - </translation>
    </message>
    <message>
        <source>Vistelle %1
Picture and media viewer by Corvane.</source>
        <translation>Vistelle %1
Bild- und Medienbetrachter von Corvane.</translation>
    </message>
</context>
</TS>
