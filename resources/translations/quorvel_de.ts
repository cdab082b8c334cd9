<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en_US">
<context>
    <name>Localizable</name>
    <message>
        <source>Actions</source>
        <translation>Aktionen</translation>
    </message>
    <message>
        <source>Perform an action on the selected items</source>
        <translation>Eine Aktion mit den ausgewählten Objekten ausführen</translation>
    </message>
    <message>
        <source>Calculating...</source>
        <translation>Wird berechnet …</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Continue Copying</source>
        <translation>Kopieren fortsetzen</translation>
    </message>
    <message>
        <source>No Backup Date</source>
        <translation>Kein Sicherungsdatum</translation>
    </message>
    <message>
        <source>Open List...</source>
        <translation>Liste öffnen …</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Unknown File Type</source>
        <translation>Unbekannter Dateityp</translation>
    </message>
    <message>
        <source>Kind:</source>
        <translation>Art:</translation>
    </message>
    <message>
        <source>Where:</source>
        <translation>Ort:</translation>
    </message>
    <message>
        <source>Tags:</source>
        <translation>Markierungen:</translation>
    </message>
    <message>
        <source>Size:</source>
        <translation>Größe:</translation>
    </message>
    <message>
        <source>Created:</source>
        <translation>Erstellt:</translation>
    </message>
    <message>
        <source>Modified:</source>
        <translation>Geändert:</translation>
    </message>
    <message>
        <source>Accessed:</source>
        <translation>Letzter Zugriff:</translation>
    </message>
    <message>
        <source>No Tags</source>
        <translation>Keine Markierungen</translation>
    </message>
    <message>
        <source>Edited, not yet applied</source>
        <translation>Bearbeitet, noch nicht angewendet</translation>
    </message>
    <message>
        <source>The item this window shows</source>
        <translation>Das Objekt, das dieses Fenster zeigt</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Anwenden</translation>
    </message>
    <message>
        <source>Revert</source>
        <translation>Zurücksetzen</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Sichern</translation>
    </message>
    <message>
        <source>Now</source>
        <translation>Jetzt</translation>
    </message>
    <message>
        <source>Copy from %1 Date (%2)</source>
        <translation>%1 übernehmen (%2)</translation>
    </message>
    <message>
        <source>Copy from Modified Date</source>
        <translation>Änderungsdatum übernehmen</translation>
    </message>
    <message>
        <source>Modified</source>
        <translation>Änderungsdatum</translation>
    </message>
    <message>
        <source>Creation</source>
        <translation>Erstellungsdatum</translation>
    </message>
    <message>
        <source>Set Date...</source>
        <translation>Datum festlegen …</translation>
    </message>
    <message>
        <source>Adjust Date...</source>
        <translation>Datum anpassen …</translation>
    </message>
    <message>
        <source>No Created Date</source>
        <translation>Kein Erstellungsdatum</translation>
    </message>
    <message>
        <source>Unknown Date</source>
        <translation>Unbekanntes Datum</translation>
    </message>
    <message>
        <source>Linux cannot change the date an item was created.</source>
        <translation>Linux kann das Erstellungsdatum eines Objekts nicht ändern.</translation>
    </message>
    <message>
        <source>The item could not be renamed.</source>
        <translation>Das Objekt konnte nicht umbenannt werden.</translation>
    </message>
    <message>
        <source>Some of the files handed to Quorvel cannot be opened.</source>
        <translation>Einige der an Quorvel übergebenen Dateien können nicht geöffnet werden.</translation>
    </message>
    <message>
        <source>These paths hold a NUL byte, which no file name can hold:</source>
        <translation>Diese Pfade enthalten ein NUL-Byte, das kein Dateiname enthalten kann:</translation>
    </message>
    <message>
        <source>The changes to “%1” could not be applied.</source>
        <translation>Die Änderungen an „%1“ konnten nicht angewendet werden.</translation>
    </message>
    <message>
        <source>Your edits are kept; you can apply them again or revert them.</source>
        <translation>Ihre Änderungen bleiben erhalten. Sie können sie erneut anwenden oder zurücksetzen.</translation>
    </message>
    <message>
        <source>The name is not valid UTF-8, so it cannot be edited here without losing its original bytes. Replace the whole name to rename the item.</source>
        <translation>Der Name ist kein gültiges UTF-8 und kann hier nicht bearbeitet werden, ohne seine ursprünglichen Bytes zu verlieren. Ersetzen Sie den ganzen Namen, um das Objekt umzubenennen.</translation>
    </message>
    <message>
        <source>cannot rename the item: %1</source>
        <translation>Das Objekt kann nicht umbenannt werden: %1</translation>
    </message>
    <message>
        <source>Time:</source>
        <translation>Uhrzeit:</translation>
    </message>
    <message>
        <source>Current date:</source>
        <translation>Aktuelles Datum:</translation>
    </message>
    <message>
        <source>Set</source>
        <translation>Festlegen</translation>
    </message>
    <message>
        <source>Years:</source>
        <translation>Jahre:</translation>
    </message>
    <message>
        <source>Months:</source>
        <translation>Monate:</translation>
    </message>
    <message>
        <source>Days:</source>
        <translation>Tage:</translation>
    </message>
    <message>
        <source>Hours:</source>
        <translation>Stunden:</translation>
    </message>
    <message>
        <source>Minutes:</source>
        <translation>Minuten:</translation>
    </message>
    <message>
        <source>Seconds:</source>
        <translation>Sekunden:</translation>
    </message>
    <message>
        <source>Adjusted date:</source>
        <translation>Angepasstes Datum:</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Zurücksetzen</translation>
    </message>
    <message>
        <source>Adjust</source>
        <translation>Anpassen</translation>
    </message>
    <message>
        <source>Creation Date</source>
        <translation>Erstellungsdatum</translation>
    </message>
    <message>
        <source>Last Modified Date</source>
        <translation>Änderungsdatum</translation>
    </message>
    <message>
        <source>Last Accessed Date</source>
        <translation>Datum des letzten Zugriffs</translation>
    </message>
    <message>
        <source>Last Backup Date</source>
        <translation>Datum der letzten Sicherung</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Keines</translation>
    </message>
    <message>
        <source>Set Date</source>
        <translation>Datum festlegen</translation>
    </message>
    <message>
        <source>Adjust Date</source>
        <translation>Datum anpassen</translation>
    </message>
    <message>
        <source>Rename Items</source>
        <translation>Objekte umbenennen</translation>
    </message>
    <message>
        <source>Change:</source>
        <translation>Ändern:</translation>
    </message>
    <message>
        <source>With:</source>
        <translation>Durch:</translation>
    </message>
    <message>
        <source>Replace:</source>
        <translation>Ersetzen:</translation>
    </message>
    <message>
        <source>Prefix:</source>
        <translation>Vorsilbe:</translation>
    </message>
    <message>
        <source>Suffix:</source>
        <translation>Nachsilbe:</translation>
    </message>
    <message>
        <source>Case:</source>
        <translation>Schreibung:</translation>
    </message>
    <message>
        <source>characters</source>
        <translation>Zeichen</translation>
    </message>
    <message>
        <source>Each character of the search text becomes the character at the same place in the replacement.</source>
        <translation>Jedes Zeichen des Suchtexts wird durch das Zeichen an derselben Stelle des Ersatztexts ersetzt.</translation>
    </message>
    <message>
        <source>Replace Text</source>
        <translation>Text ersetzen</translation>
    </message>
    <message>
        <source>Delete Text</source>
        <translation>Text löschen</translation>
    </message>
    <message>
        <source>Replace Characters</source>
        <translation>Zeichen ersetzen</translation>
    </message>
    <message>
        <source>Delete Characters</source>
        <translation>Zeichen löschen</translation>
    </message>
    <message>
        <source>Regular Expression</source>
        <translation>Regulärer Ausdruck</translation>
    </message>
    <message>
        <source>Keep Name</source>
        <translation>Namen beibehalten</translation>
    </message>
    <message>
        <source>First Match</source>
        <translation>Ersten Treffer</translation>
    </message>
    <message>
        <source>Last Match</source>
        <translation>Letzten Treffer</translation>
    </message>
    <message>
        <source>All Matches</source>
        <translation>Alle Treffer</translation>
    </message>
    <message>
        <source>Anywhere in the Name</source>
        <translation>Überall im Namen</translation>
    </message>
    <message>
        <source>At the Beginning</source>
        <translation>Am Anfang</translation>
    </message>
    <message>
        <source>At the End</source>
        <translation>Am Ende</translation>
    </message>
    <message>
        <source>Case Sensitive</source>
        <translation>Groß-/Kleinschreibung beachten</translation>
    </message>
    <message>
        <source>Keep Case</source>
        <translation>Schreibung beibehalten</translation>
    </message>
    <message>
        <source>Add Prefix</source>
        <translation>Vorsilbe hinzufügen</translation>
    </message>
    <message>
        <source>No Prefix</source>
        <translation>Keine Vorsilbe</translation>
    </message>
    <message>
        <source>Add Suffix</source>
        <translation>Nachsilbe hinzufügen</translation>
    </message>
    <message>
        <source>No Suffix</source>
        <translation>Keine Nachsilbe</translation>
    </message>
    <message>
        <source>Shorten Names to</source>
        <translation>Namen kürzen auf</translation>
    </message>
    <message>
        <source>lower case</source>
        <translation>kleinbuchstaben</translation>
    </message>
    <message>
        <source>UPPER CASE</source>
        <translation>GROSSBUCHSTABEN</translation>
    </message>
    <message>
        <source>Title Case</source>
        <translation>Wörter Groß Beginnen</translation>
    </message>
    <message>
        <source>Keep Extensions</source>
        <translation>Endungen beibehalten</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Umbenennen</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Replace with</source>
        <translation>Ersetzen durch</translation>
    </message>
    <message>
        <source>Current Name</source>
        <translation>Aktueller Name</translation>
    </message>
    <message>
        <source>New Name</source>
        <translation>Neuer Name</translation>
    </message>
    <message>
        <source>Items to rename: %1</source>
        <translation>Umzubenennende Objekte: %1</translation>
    </message>
    <message>
        <source>Renaming...</source>
        <translation>Wird umbenannt …</translation>
    </message>
    <message>
        <source>No item was renamed.</source>
        <translation>Kein Objekt wurde umbenannt.</translation>
    </message>
    <message>
        <source>Some items could not be renamed.</source>
        <translation>Einige Objekte konnten nicht umbenannt werden.</translation>
    </message>
    <message>
        <source>and %1 more (see the details)</source>
        <translation>und %1 weitere (siehe Details)</translation>
    </message>
    <message>
        <source>The rename stopped for an unknown reason.</source>
        <translation>Das Umbenennen wurde aus unbekanntem Grund abgebrochen.</translation>
    </message>
    <message>
        <source>The items cannot be renamed with these settings.</source>
        <translation>Mit diesen Einstellungen können die Objekte nicht umbenannt werden.</translation>
    </message>
    <message>
        <source>Items: %1</source>
        <translation>Objekte: %1</translation>
    </message>
    <message>
        <source>Items selected: %1</source>
        <translation>Ausgewählte Objekte: %1</translation>
    </message>
    <message>
        <source>Items selected: 0</source>
        <translation>Ausgewählte Objekte: 0</translation>
    </message>
    <message>
        <source>Drop files and folders here, or add them with the tool bar.</source>
        <translation>Dateien und Ordner hierher ziehen oder mit der Symbolleiste hinzufügen.</translation>
    </message>
    <message>
        <source>Show Info</source>
        <translation>Informationen</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Hinzufügen</translation>
    </message>
    <message>
        <source>Add Contents</source>
        <translation>Inhalt hinzufügen</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>Bewegen</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>Trash</source>
        <translation>Papierkorb</translation>
    </message>
    <message>
        <source>Rename Items…</source>
        <translation>Objekte umbenennen …</translation>
    </message>
    <message>
        <source>Make Upper Case</source>
        <translation>In Großbuchstaben</translation>
    </message>
    <message>
        <source>Make Lower Case</source>
        <translation>In Kleinbuchstaben</translation>
    </message>
    <message>
        <source>Capitalize</source>
        <translation>Wortanfänge groß</translation>
    </message>
    <message>
        <source>Clear Type Code</source>
        <translation>Typ-Code löschen</translation>
    </message>
    <message>
        <source>Clear Creator Code</source>
        <translation>Ersteller-Code löschen</translation>
    </message>
    <message>
        <source>Add files and folders to the list</source>
        <translation>Dateien und Ordner zur Liste hinzufügen</translation>
    </message>
    <message>
        <source>Add what folders contain to the list</source>
        <translation>Den Inhalt von Ordnern zur Liste hinzufügen</translation>
    </message>
    <message>
        <source>Remove the selected items from the list</source>
        <translation>Die ausgewählten Objekte aus der Liste entfernen</translation>
    </message>
    <message>
        <source>Show the selected items in an Info Window</source>
        <translation>Die ausgewählten Objekte in einem Infofenster zeigen</translation>
    </message>
    <message>
        <source>Open the selected items</source>
        <translation>Die ausgewählten Objekte öffnen</translation>
    </message>
    <message>
        <source>Move the selected items to a folder</source>
        <translation>Die ausgewählten Objekte in einen Ordner bewegen</translation>
    </message>
    <message>
        <source>Copy the selected items to a folder</source>
        <translation>Die ausgewählten Objekte in einen Ordner kopieren</translation>
    </message>
    <message>
        <source>Move the selected items to the Trash</source>
        <translation>Die ausgewählten Objekte in den Papierkorb legen</translation>
    </message>
    <message>
        <source>Rename, change case or clear codes of the selected items</source>
        <translation>Die ausgewählten Objekte umbenennen, Groß-/Kleinschreibung ändern oder Codes löschen</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Created</source>
        <translation>Erstellt</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>Location</source>
        <translation>Ort</translation>
    </message>
    <message>
        <source>Open in File Manager</source>
        <translation>Im Dateimanager öffnen</translation>
    </message>
    <message>
        <source>Open in Info Window</source>
        <translation>Im Infofenster öffnen</translation>
    </message>
    <message>
        <source>Show File Manager Info</source>
        <translation>Informationen im Dateimanager</translation>
    </message>
    <message>
        <source>Calculating size...</source>
        <translation>Größe wird berechnet …</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Unbekannt</translation>
    </message>
    <message>
        <source>%1 bytes</source>
        <translation>%1 Byte</translation>
    </message>
    <message>
        <source>for %1 items (%2 files and %3 folders)</source>
        <translation>für %1 Objekte (%2 Dateien und %3 Ordner)</translation>
    </message>
    <message>
        <source>Tool Bar</source>
        <translation>Symbolleiste</translation>
    </message>
    <!-- the places menu -->
    <message>
        <source>Application Support</source>
        <translation>Programmunterstützung</translation>
    </message>
    <message>
        <source>Caches</source>
        <translation>Caches</translation>
    </message>
    <message>
        <source>Contextual Menu Items</source>
        <translation>Kontextmenüobjekte</translation>
    </message>
    <message>
        <source>Fonts</source>
        <translation>Schriften</translation>
    </message>
    <message>
        <source>Library</source>
        <translation>Library</translation>
    </message>
    <message>
        <source>Logs</source>
        <translation>Protokolle</translation>
    </message>
    <message>
        <source>Trash Folders</source>
        <translation>Papierkorbordner</translation>
    </message>
    <message>
        <source>Crash Reports</source>
        <translation>Absturzberichte</translation>
    </message>
    <message>
        <source>Loading…</source>
        <translation>Wird geladen …</translation>
    </message>
    <message>
        <source>Options:</source>
        <translation>Optionen:</translation>
    </message>
    <message>
        <source>Hide extension</source>
        <translation>Erweiterung ausblenden</translation>
    </message>
    <message>
        <source>Invisible</source>
        <translation>Unsichtbar</translation>
    </message>
    <message>
        <source>Custom icon</source>
        <translation>Eigenes Symbol</translation>
    </message>
    <message>
        <source>Comments:</source>
        <translation>Kommentare:</translation>
    </message>
    <message>
        <source>No Comments</source>
        <translation>Keine Kommentare</translation>
    </message>
    <message>
        <source>Version:</source>
        <translation>Versionsinfo:</translation>
    </message>
    <message>
        <source>Type:</source>
        <translation>Typ:</translation>
    </message>
    <message>
        <source>Creator:</source>
        <translation>Ersteller:</translation>
    </message>
    <message>
        <source>Data fork:</source>
        <translation>Datenzweig:</translation>
    </message>
    <message>
        <source>Resource fork:</source>
        <translation>Ressourcenzweig:</translation>
    </message>
    <message>
        <source>Backup:</source>
        <translation>Sicherung:</translation>
    </message>
    <message>
        <source>Stationery pad</source>
        <translation>Formularblock</translation>
    </message>
    <message>
        <source>Name locked</source>
        <translation>Name geschützt</translation>
    </message>
    <message>
        <source>Locked</source>
        <translation>Geschützt</translation>
    </message>
    <message>
        <source>Alias</source>
        <translation>Verknüpfung</translation>
    </message>
    <message>
        <source>Package</source>
        <translation>Paket</translation>
    </message>
    <message>
        <source>Owner:</source>
        <translation>Eigentümer:</translation>
    </message>
    <message>
        <source>Group:</source>
        <translation>Gruppe:</translation>
    </message>
    <message>
        <source>Owner access:</source>
        <translation>Zugriff Eigentümer:</translation>
    </message>
    <message>
        <source>Group access:</source>
        <translation>Zugriff Gruppe:</translation>
    </message>
    <message>
        <source>Everyone:</source>
        <translation>Jeder:</translation>
    </message>
    <message>
        <source>No Access</source>
        <translation>Keine Rechte</translation>
    </message>
    <message>
        <source>Read only</source>
        <translation>Nur lesen</translation>
    </message>
    <message>
        <source>Read &amp; Write</source>
        <translation>Lesen &amp; Schreiben</translation>
    </message>
    <message>
        <source>Write only</source>
        <translation>Nur schreiben</translation>
    </message>
    <message>
        <source>&lt;no version information available&gt;</source>
        <translation>&lt;keine Versionsinformation verfügbar&gt;</translation>
    </message>
    <message>
        <source>No resource fork</source>
        <translation>Kein Ressourcenzweig</translation>
    </message>
    <message>
        <source>When Quorvel starts:</source>
        <translation>Beim Start von Quorvel:</translation>
    </message>
    <message>
        <source>Do nothing</source>
        <translation>Nichts tun</translation>
    </message>
    <message>
        <source>Open a new List Window</source>
        <translation>Ein neues Listenfenster öffnen</translation>
    </message>
    <message>
        <source>Open a Find Window</source>
        <translation>Ein Suchfenster öffnen</translation>
    </message>
    <message>
        <source>Files opened with Quorvel:</source>
        <translation>Mit Quorvel geöffnete Dateien:</translation>
    </message>
    <message>
        <source>Show them in an Info Window</source>
        <translation>In einem Informationsfenster zeigen</translation>
    </message>
    <message>
        <source>Show them in a List Window</source>
        <translation>In einem Listenfenster zeigen</translation>
    </message>
    <message>
        <source>Rename them</source>
        <translation>Umbenennen</translation>
    </message>
    <message>
        <source>Use Defaults</source>
        <translation>Standardwerte</translation>
    </message>
    <message>
        <source>Your preferences could not be saved.</source>
        <translation>Ihre Einstellungen konnten nicht gesichert werden.</translation>
    </message>
    <message>
        <source>They take effect only once they are saved.</source>
        <translation>Sie gelten erst, wenn sie gesichert wurden.</translation>
    </message>
    <message>
        <source>The settings file %1 cannot be written.</source>
        <translation>Die Einstellungsdatei %1 kann nicht geschrieben werden.</translation>
    </message>
    <message>
        <source>The settings file %1 is damaged and was not changed.</source>
        <translation>Die Einstellungsdatei %1 ist beschädigt und wurde nicht geändert.</translation>
        <source>Reveal</source>
        <translation>Zeigen</translation>
    </message>
    <message>
        <source>Show the item in the file manager</source>
        <translation>Das Objekt im Dateimanager zeigen</translation>
    </message>
    <message>
        <source>Open the item with its application</source>
        <translation>Das Objekt mit seinem Programm öffnen</translation>
    </message>
    <message>
        <source>Properties</source>
        <translation>Eigenschaften</translation>
    </message>
    <message>
        <source>Show the file manager's properties of the item</source>
        <translation>Die Eigenschaften des Objekts im Dateimanager zeigen</translation>
    </message>
    <message>
        <source>Copy To</source>
        <translation>Kopieren nach</translation>
    </message>
    <message>
        <source>Copy the item into a folder</source>
        <translation>Das Objekt in einen Ordner kopieren</translation>
    </message>
    <message>
        <source>Move To</source>
        <translation>Bewegen nach</translation>
    </message>
    <message>
        <source>Move the item into a folder</source>
        <translation>Das Objekt in einen Ordner bewegen</translation>
    </message>
    <message>
        <source>Rename the item</source>
        <translation>Das Objekt umbenennen</translation>
    </message>
    <message>
        <source>Move the item to the Trash</source>
        <translation>Das Objekt in den Papierkorb legen</translation>
    </message>
    <message>
        <source>List</source>
        <translation>Liste</translation>
    </message>
    <message>
        <source>Show the item in a new List Window</source>
        <translation>Das Objekt in einem neuen Listenfenster zeigen</translation>
    </message>
    <message>
        <source>Copy Attribute</source>
        <translation>Attribut kopieren</translation>
    </message>
    <message>
        <source>Copy one attribute of the item as text</source>
        <translation>Ein Attribut des Objekts als Text kopieren</translation>
    </message>
    <message>
        <source>Kind</source>
        <translation>Art</translation>
    </message>
    <message>
        <source>Fork Sizes</source>
        <translation>Zweiggrößen</translation>
    </message>
    <message>
        <source>Short Version</source>
        <translation>Kurze Version</translation>
    </message>
    <message>
        <source>Long Version</source>
        <translation>Lange Version</translation>
    </message>
    <message>
        <source>Modification Date</source>
        <translation>Änderungsdatum</translation>
    </message>
    <message>
        <source>Last Opened Date</source>
        <translation>Datum des letzten Öffnens</translation>
    </message>
    <message>
        <source>Backup Date</source>
        <translation>Sicherungsdatum</translation>
    </message>
    <message>
        <source>Type Code</source>
        <translation>Typcode</translation>
    </message>
    <message>
        <source>Creator Code</source>
        <translation>Erstellercode</translation>
    </message>
    <message>
        <source>Path</source>
        <translation>Pfad</translation>
    </message>
    <message>
        <source>Path with Colons</source>
        <translation>Pfad mit Doppelpunkten</translation>
    </message>
    <message>
        <source>Enclosing Folder Path</source>
        <translation>Pfad des umgebenden Ordners</translation>
    </message>
    <message>
        <source>Enclosing Folder Path with Colons</source>
        <translation>Pfad des umgebenden Ordners mit Doppelpunkten</translation>
    </message>
    <message>
        <source>Data fork: %1; no resource fork</source>
        <translation>Datenzweig: %1; kein Ressourcenzweig</translation>
    </message>
    <message>
        <source>Data fork: %1; resource fork: %2</source>
        <translation>Datenzweig: %1; Ressourcenzweig: %2</translation>
    </message>
    <message>
        <source>The codes of “%1” could not be read.</source>
        <translation>Die Codes von „%1“ konnten nicht gelesen werden.</translation>
    </message>
    <message>
        <source>The shown item's codes are left as they are.</source>
        <translation>Die Codes des gezeigten Objekts bleiben, wie sie sind.</translation>
    </message>
    <message>
        <source>Copy From…</source>
        <translation>Übernehmen von …</translation>
    </message>
    <message>
        <source>Take the codes from another file or folder</source>
        <translation>Die Codes von einer anderen Datei oder einem anderen Ordner übernehmen</translation>
    </message>
    <message>
        <source>Copy Type Code From…</source>
        <translation>Typcode übernehmen von …</translation>
    </message>
    <message>
        <source>Copy Creator Code From…</source>
        <translation>Erstellercode übernehmen von …</translation>
    </message>
    <message>
        <source>Copy Type and Creator Codes From…</source>
        <translation>Typ- und Erstellercode übernehmen von …</translation>
    </message>
</context>
<context>
    <name>MainMenu</name>
    <message>
        <source>Close</source>
        <translation>Fenster schließen</translation>
    </message>
    <message>
        <source>Preferences...</source>
        <translation>Einstellungen …</translation>
    </message>
    <message>
        <source>Quit Quorvel</source>
        <translation>Quorvel beenden</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Ablage</translation>
    </message>
    <message>
        <source>Close Window</source>
        <translation>Fenster schließen</translation>
    </message>
    <message>
        <source>New List Window</source>
        <translation>Neues Listenfenster</translation>
    </message>
    <message>
        <source>Find…</source>
        <translation>Suchen …</translation>
    </message>
    <!-- the List menu -->
    <message>
        <source>List</source>
        <translation>Liste</translation>
    </message>
    <message>
        <source>New List</source>
        <translation>Neue Liste</translation>
    </message>
    <message>
        <source>Peekfold</source>
        <translation>Peekfold</translation>
    </message>
    <message>
        <source>Add to List…</source>
        <translation>Zur Liste hinzufügen …</translation>
    </message>
    <message>
        <source>Remove from List</source>
        <translation>Aus der Liste entfernen</translation>
    </message>
    <message>
        <source>Get Info…</source>
        <translation>Informationen …</translation>
    </message>
    <message>
        <source>Show Properties in File Manager…</source>
        <translation>Eigenschaften im Dateimanager …</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>Preferences…</source>
        <translation>Einstellungen …</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>Suchen</translation>
    </message>
</context>
</TS>
