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
        <source>Calculating…</source>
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
        <source>Open List…</source>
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
        <translation>Tags:</translation>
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
        <translation>Keine Tags</translation>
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
        <source>Copy from Modified Date</source>
        <translation>Änderungsdatum übernehmen</translation>
    </message>
    <message>
        <source>Modified</source>
        <translation>Geändert</translation>
    </message>
    <message>
        <source>Set Date…</source>
        <translation>Datum festlegen …</translation>
    </message>
    <message>
        <source>Adjust Date…</source>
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
        <source>Items to rename: %L1</source>
        <translation>Umzubenennende Objekte: %L1</translation>
    </message>
    <message>
        <source>Renaming…</source>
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
        <source>Items selected: %L1</source>
        <translation>Ausgewählte Objekte: %L1</translation>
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
        <source>Calculating size…</source>
        <translation>Größe wird berechnet …</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Unbekannt</translation>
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
        <translation>Endung ausblenden</translation>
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
        <translation>Alias</translation>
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
        <translation>In einem Infofenster zeigen</translation>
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
    </message>
    <message>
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
    <message>
        <source>&quot;%1&quot; begins with &quot;.&quot;, so the item will be hidden.</source>
        <translation>„%1“ beginnt mit „.“, daher wird das Objekt ausgeblendet.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot be used as a name.</source>
        <translation>„%1“ kann nicht als Name verwendet werden.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; could not be searched: %2</source>
        <translation>„%1“ konnte nicht durchsucht werden: %2</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is to get the same name.</source>
        <translation>„%1“ soll denselben Namen erhalten.</translation>
    </message>
    <message>
        <source>%1 items could not be copied.</source>
        <translation>%1 Objekte konnten nicht kopiert werden.</translation>
    </message>
    <message>
        <source>%1 items could not be moved to the Trash.</source>
        <translation>%1 Objekte konnten nicht in den Papierkorb gelegt werden.</translation>
    </message>
    <message>
        <source>%1 items could not be moved.</source>
        <translation>%1 Objekte konnten nicht bewegt werden.</translation>
    </message>
    <message>
        <source>%1 items could not be opened.</source>
        <translation>%1 Objekte konnten nicht geöffnet werden.</translation>
    </message>
    <message>
        <source>%1 items could not be shown in the file manager.</source>
        <translation>%1 Objekte konnten nicht im Dateimanager gezeigt werden.</translation>
    </message>
    <message numerus="yes">
        <source>%Ln bytes</source>
        <translation>
            <numerusform>%Ln Byte</numerusform>
            <numerusform>%Ln Byte</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln files</source>
        <translation>
            <numerusform>%Ln Datei</numerusform>
            <numerusform>%Ln Dateien</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln folders</source>
        <translation>
            <numerusform>%Ln Ordner</numerusform>
            <numerusform>%Ln Ordner</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln items</source>
        <translation>
            <numerusform>%Ln Objekt</numerusform>
            <numerusform>%Ln Objekte</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 (%Ln bytes used)</source>
        <translation>
            <numerusform>%1 (%Ln Byte belegt)</numerusform>
            <numerusform>%1 (%Ln Byte belegt)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>and %Ln more (see the details)</source>
        <translation>
            <numerusform>und %Ln weiteres (siehe Details)</numerusform>
            <numerusform>und %Ln weitere (siehe Details)</numerusform>
        </translation>
    </message>
    <message>
        <source>1,000 items</source>
        <translation>1.000 Objekte</translation>
    </message>
    <message>
        <source>10,000 items</source>
        <translation>10.000 Objekte</translation>
    </message>
    <message>
        <source>100 items</source>
        <translation>100 Objekte</translation>
    </message>
    <message>
        <source>A &quot;$&quot; in the template must be followed by a group number; write &quot;\$&quot; for the sign itself.</source>
        <translation>Auf ein „$“ in der Vorlage muss eine Gruppennummer folgen; für das Zeichen selbst „\$“ schreiben.</translation>
    </message>
    <message>
        <source>A &quot;${&quot; in the template has no closing &quot;}&quot;.</source>
        <translation>Zu einem „${“ in der Vorlage fehlt die schließende „}“.</translation>
    </message>
    <message>
        <source>A folder cannot go into itself or a folder inside it.</source>
        <translation>Ein Ordner kann nicht in sich selbst oder in einen seiner Unterordner gelegt werden.</translation>
    </message>
    <message>
        <source>A name can be at most 255 bytes long; this one has %1.</source>
        <translation>Ein Name darf höchstens 255 Byte lang sein; dieser hat %1.</translation>
    </message>
    <message>
        <source>A name cannot be empty.</source>
        <translation>Ein Name darf nicht leer sein.</translation>
    </message>
    <message>
        <source>A name cannot contain &quot;/&quot;.</source>
        <translation>Ein Name darf kein „/“ enthalten.</translation>
    </message>
    <message>
        <source>A name cannot contain a NUL character.</source>
        <translation>Ein Name darf kein NUL-Zeichen enthalten.</translation>
    </message>
    <message>
        <source>An item named &quot;%1&quot; is already there and keeps its name.</source>
        <translation>Ein Objekt namens „%1“ ist bereits vorhanden und behält seinen Namen.</translation>
    </message>
    <message>
        <source>Another item of the same name already goes into that folder.</source>
        <translation>Ein anderes Objekt mit demselben Namen wird bereits in diesen Ordner gelegt.</translation>
    </message>
    <message>
        <source>At least one of the items copied would be copying over itself.</source>
        <translation>Mindestens eines der kopierten Objekte würde sich selbst überschreiben.</translation>
    </message>
    <message>
        <source>At most:</source>
        <translation>Höchstens:</translation>
    </message>
    <message>
        <source>Choose the startup volume or the home folder to search.</source>
        <translation>Wählen Sie das Startvolume oder den Benutzerordner als Suchort.</translation>
    </message>
    <message>
        <source>Extension</source>
        <translation>Endung</translation>
    </message>
    <message>
        <source>Find items whose</source>
        <translation>Objekte suchen, bei denen</translation>
    </message>
    <message>
        <source>Found: %L1</source>
        <translation>Gefunden: %L1</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>Benutzerordner</translation>
    </message>
    <message>
        <source>It could not be given its old name back and is now named &quot;%1&quot;.</source>
        <translation>Es konnte seinen alten Namen nicht zurückerhalten und heißt jetzt „%1“.</translation>
    </message>
    <message>
        <source>It holds the Mac metadata of &quot;%1&quot; and is renamed with it.</source>
        <translation>Es enthält die Mac-Metadaten von „%1“ und wird mit diesem umbenannt.</translation>
    </message>
    <message>
        <source>Items: 0</source>
        <translation>Objekte: 0</translation>
    </message>
    <message>
        <source>Its Mac metadata file &quot;._%1&quot; would need a name longer than 255 bytes.</source>
        <translation>Seine Mac-Metadatendatei „._%1“ bräuchte einen Namen mit mehr als 255 Byte.</translation>
    </message>
    <message>
        <source>Its folder cannot be read: %1</source>
        <translation>Sein Ordner kann nicht gelesen werden: %1</translation>
    </message>
    <message>
        <source>No items needed to be moved to &quot;%1&quot;.</source>
        <translation>Es musste kein Objekt nach „%1“ bewegt werden.</translation>
    </message>
    <message>
        <source>Not renamed, because &quot;%1&quot;, whose name it was to take or give, could not be renamed: %2</source>
        <translation>Nicht umbenannt, weil „%1“, dessen Namen es übernehmen oder abgeben sollte, nicht umbenannt werden konnte: %2</translation>
    </message>
    <message>
        <source>Not renamed, because &quot;%1&quot;, whose name it was to take, could not be renamed.</source>
        <translation>Nicht umbenannt, weil „%1“, dessen Namen es übernehmen sollte, nicht umbenannt werden konnte.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>One term per line</source>
        <translation>Ein Begriff pro Zeile</translation>
    </message>
    <message>
        <source>Open files and folders with Quorvel to see and change their attributes.</source>
        <translation>Öffnen Sie Dateien und Ordner mit Quorvel, um ihre Attribute zu sehen und zu ändern.</translation>
    </message>
    <message>
        <source>Packages</source>
        <translation>Pakete</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Search in:</source>
        <translation>Suchen in:</translation>
    </message>
    <message>
        <source>Search inside packages</source>
        <translation>In Paketen suchen</translation>
    </message>
    <message>
        <source>Searching</source>
        <translation>Suche läuft</translation>
    </message>
    <message>
        <source>Searching &quot;%1&quot;</source>
        <translation>„%1“ wird durchsucht</translation>
    </message>
    <message>
        <source>Show Results</source>
        <translation>Ergebnisse zeigen</translation>
    </message>
    <message>
        <source>Show results in:</source>
        <translation>Ergebnisse zeigen in:</translation>
    </message>
    <message>
        <source>Startup Volume</source>
        <translation>Startvolume</translation>
    </message>
    <message>
        <source>The creator code of &quot;%1&quot; could not be cleared.</source>
        <translation>Der Erstellercode von „%1“ konnte nicht gelöscht werden.</translation>
    </message>
    <message>
        <source>The creator codes of %1 items could not be cleared.</source>
        <translation>Die Erstellercodes von %1 Objekten konnten nicht gelöscht werden.</translation>
    </message>
    <message>
        <source>The folder changed while the names were being checked.</source>
        <translation>Der Ordner hat sich geändert, während die Namen geprüft wurden.</translation>
    </message>
    <message>
        <source>The item &quot;%1&quot; could not be copied.</source>
        <translation>Das Objekt „%1“ konnte nicht kopiert werden.</translation>
    </message>
    <message>
        <source>The item &quot;%1&quot; could not be moved to the Trash.</source>
        <translation>Das Objekt „%1“ konnte nicht in den Papierkorb gelegt werden.</translation>
    </message>
    <message>
        <source>The item &quot;%1&quot; could not be moved.</source>
        <translation>Das Objekt „%1“ konnte nicht bewegt werden.</translation>
    </message>
    <message>
        <source>The item &quot;%1&quot; could not be opened.</source>
        <translation>Das Objekt „%1“ konnte nicht geöffnet werden.</translation>
    </message>
    <message>
        <source>The item &quot;%1&quot; could not be shown in the file manager.</source>
        <translation>Das Objekt „%1“ konnte nicht im Dateimanager gezeigt werden.</translation>
    </message>
    <message>
        <source>The item cannot be read.</source>
        <translation>Das Objekt kann nicht gelesen werden.</translation>
    </message>
    <message>
        <source>The item is listed more than once.</source>
        <translation>Das Objekt ist mehr als einmal aufgeführt.</translation>
    </message>
    <message>
        <source>The item is no longer there.</source>
        <translation>Das Objekt ist nicht mehr vorhanden.</translation>
    </message>
    <message>
        <source>The name is not valid UTF-8, so it is left as it is.</source>
        <translation>Der Name ist kein gültiges UTF-8 und bleibt daher, wie er ist.</translation>
    </message>
    <message>
        <source>The name of &quot;%1&quot; could not be changed.</source>
        <translation>Der Name von „%1“ konnte nicht geändert werden.</translation>
    </message>
    <message>
        <source>The names of %1 items could not be changed.</source>
        <translation>Die Namen von %1 Objekten konnten nicht geändert werden.</translation>
    </message>
    <message>
        <source>The path holds a NUL byte.</source>
        <translation>Der Pfad enthält ein NUL-Byte.</translation>
    </message>
    <message>
        <source>The regular expression could not be applied: %1.</source>
        <translation>Der reguläre Ausdruck konnte nicht angewendet werden: %1.</translation>
    </message>
    <message>
        <source>The regular expression is not valid at character %1: %2.</source>
        <translation>Der reguläre Ausdruck ist bei Zeichen %1 ungültig: %2.</translation>
    </message>
    <message>
        <source>The regular expression is not valid: %1.</source>
        <translation>Der reguläre Ausdruck ist ungültig: %1.</translation>
    </message>
    <message>
        <source>The regular expression took too long on the names before this one.</source>
        <translation>Der reguläre Ausdruck hat für die Namen davor zu lange gebraucht.</translation>
    </message>
    <message>
        <source>The regular expression took too long on this name.</source>
        <translation>Der reguläre Ausdruck hat für diesen Namen zu lange gebraucht.</translation>
    </message>
    <message>
        <source>The root folder cannot go into a folder.</source>
        <translation>Der Wurzelordner kann nicht in einen Ordner gelegt werden.</translation>
    </message>
    <message>
        <source>The search could not look through the folder.</source>
        <translation>Die Suche konnte den Ordner nicht durchsuchen.</translation>
    </message>
    <message>
        <source>The template names the group &quot;%1&quot;, which the expression lacks.</source>
        <translation>Die Vorlage nennt die Gruppe „%1“, die der Ausdruck nicht hat.</translation>
    </message>
    <message>
        <source>The template refers to group %1, but the expression has %2.</source>
        <translation>Die Vorlage verweist auf Gruppe %1, der Ausdruck hat aber nur %2.</translation>
    </message>
    <message>
        <source>The type code of &quot;%1&quot; could not be cleared.</source>
        <translation>Der Typcode von „%1“ konnte nicht gelöscht werden.</translation>
    </message>
    <message>
        <source>The type codes of %1 items could not be cleared.</source>
        <translation>Die Typcodes von %1 Objekten konnten nicht gelöscht werden.</translation>
    </message>
    <message>
        <source>There is no regular expression.</source>
        <translation>Es gibt keinen regulären Ausdruck.</translation>
    </message>
    <message>
        <source>This Computer</source>
        <translation>Dieser Computer</translation>
    </message>
    <message>
        <source>This item has no folder it could be renamed in.</source>
        <translation>Dieses Objekt hat keinen Ordner, in dem es umbenannt werden könnte.</translation>
    </message>
    <message>
        <source>Unknown File Size</source>
        <translation>Unbekannte Dateigröße</translation>
    </message>
    <message>
        <source>Unrecognized File Type</source>
        <translation>Nicht erkannter Dateityp</translation>
    </message>
    <message>
        <source>Visibility</source>
        <translation>Sichtbarkeit</translation>
    </message>
    <message>
        <source>You can skip those items and continue copying the rest, or cancel copying all items.</source>
        <translation>Sie können diese Objekte überspringen und den Rest kopieren oder das Kopieren aller Objekte abbrechen.</translation>
    </message>
    <message>
        <source>a &quot;[&quot; has no closing &quot;]&quot;</source>
        <translation>zu einem „[“ fehlt die schließende „]“</translation>
    </message>
    <message>
        <source>a Unicode property such as \p{L} is written wrongly</source>
        <translation>eine Unicode-Eigenschaft wie \p{L} ist falsch geschrieben</translation>
    </message>
    <message>
        <source>a backslash is followed by a character it cannot escape</source>
        <translation>auf einen Backslash folgt ein Zeichen, das er nicht maskieren kann</translation>
    </message>
    <message>
        <source>a group name is not valid</source>
        <translation>ein Gruppenname ist ungültig</translation>
    </message>
    <message>
        <source>a look-behind can match text of any length</source>
        <translation>ein Lookbehind kann Text beliebiger Länge treffen</translation>
    </message>
    <message>
        <source>a new Info Window</source>
        <translation>einem neuen Infofenster</translation>
    </message>
    <message>
        <source>a new List Window</source>
        <translation>einem neuen Listenfenster</translation>
    </message>
    <message>
        <source>the front List Window</source>
        <translation>dem vordersten Listenfenster</translation>
    </message>
    <message>
        <source>a number in it is too large</source>
        <translation>eine Zahl darin ist zu groß</translation>
    </message>
    <message>
        <source>a range in square brackets runs backwards</source>
        <translation>ein Bereich in eckigen Klammern läuft rückwärts</translation>
    </message>
    <message>
        <source>a repeat count in braces has its largest number before its smallest</source>
        <translation>eine Wiederholungsangabe in geschweiften Klammern nennt die größere Zahl vor der kleineren</translation>
    </message>
    <message>
        <source>a repeat count in braces such as {2,5} is written wrongly</source>
        <translation>eine Wiederholungsangabe in geschweiften Klammern wie {2,5} ist falsch geschrieben</translation>
    </message>
    <message>
        <source>a set in square brackets holds more than single characters</source>
        <translation>eine Menge in eckigen Klammern enthält mehr als einzelne Zeichen</translation>
    </message>
    <message>
        <source>an octal escape is larger than \377</source>
        <translation>eine oktale Angabe ist größer als \377</translation>
    </message>
    <message>
        <source>contains all of</source>
        <translation>enthält alle von</translation>
    </message>
    <message>
        <source>contains any of</source>
        <translation>enthält eines von</translation>
    </message>
    <message>
        <source>does not contain any of</source>
        <translation>enthält keines von</translation>
    </message>
    <message>
        <source>ends with any of</source>
        <translation>endet mit einem von</translation>
    </message>
    <message>
        <source>starts with any of</source>
        <translation>beginnt mit einem von</translation>
    </message>
    <message>
        <source>is one of</source>
        <translation>ist eines von</translation>
    </message>
    <message>
        <source>matches the expression</source>
        <translation>passt zum Ausdruck</translation>
    </message>
    <message>
        <source>has at least (characters)</source>
        <translation>hat mindestens (Zeichen)</translation>
    </message>
    <message>
        <source>for %1 (%2 and %3)</source>
        <translation>für %1 (%2 und %3)</translation>
    </message>
    <message>
        <source>invisible</source>
        <translation>unsichtbar</translation>
    </message>
    <message>
        <source>visible</source>
        <translation>sichtbar</translation>
    </message>
    <message>
        <source>is</source>
        <translation>ist</translation>
    </message>
    <message>
        <source>is not</source>
        <translation>ist nicht</translation>
    </message>
    <message>
        <source>it is too long</source>
        <translation>er ist zu lang</translation>
    </message>
    <message>
        <source>it needs more memory than it may use</source>
        <translation>er braucht mehr Speicher, als er nutzen darf</translation>
    </message>
    <message>
        <source>it refers back to a group it does not have</source>
        <translation>er verweist auf eine Gruppe, die er nicht hat</translation>
    </message>
    <message>
        <source>it sets a mode that does not exist</source>
        <translation>er setzt einen Modus, den es nicht gibt</translation>
    </message>
    <message>
        <source>it uses a feature that is not supported</source>
        <translation>er nutzt eine Funktion, die nicht unterstützt wird</translation>
    </message>
    <message>
        <source>its item went to the Trash, but this AppleDouble file stayed: %1</source>
        <translation>sein Objekt wurde in den Papierkorb gelegt, aber diese AppleDouble-Datei blieb: %1</translation>
    </message>
    <message>
        <source>its parentheses do not pair up</source>
        <translation>seine Klammern passen nicht zusammen</translation>
    </message>
    <message>
        <source>jpg</source>
        <translation>jpg</translation>
    </message>
    <message>
        <source>no application could be started to open it</source>
        <translation>kein Programm konnte gestartet werden, um es zu öffnen</translation>
    </message>
    <message>
        <source>no limit</source>
        <translation>unbegrenzt</translation>
    </message>
    <message>
        <source>no packages</source>
        <translation>keine Pakete</translation>
    </message>
    <message>
        <source>only packages</source>
        <translation>nur Pakete</translation>
    </message>
    <message>
        <source>not renamed: the rename was stopped</source>
        <translation>nicht umbenannt: das Umbenennen wurde abgebrochen</translation>
    </message>
    <message>
        <source>somewhere</source>
        <translation>irgendwo</translation>
    </message>
    <message>
        <source>the Trash refused it</source>
        <translation>der Papierkorb hat es abgelehnt</translation>
    </message>
    <message>
        <source>the application &quot;%1&quot; could not be started</source>
        <translation>das Programm „%1“ konnte nicht gestartet werden</translation>
    </message>
    <message>
        <source>the expression engine cannot use it</source>
        <translation>er lässt sich nicht verarbeiten</translation>
    </message>
    <message>
        <source>the path holds a NUL byte</source>
        <translation>der Pfad enthält ein NUL-Byte</translation>
    </message>
    <message>
        <source>the renaming rules gave no new name</source>
        <translation>die Umbenennungsregeln ergaben keinen neuen Namen</translation>
    </message>
    <message>
        <source>the root folder cannot be renamed</source>
        <translation>der Wurzelordner kann nicht umbenannt werden</translation>
    </message>
    <message>
        <source>the text there is not valid expression syntax</source>
        <translation>der Text dort ist kein gültiger Ausdruck</translation>
    </message>
    <message>
        <source>Get Info</source>
        <translation>Informationen</translation>
    </message>
    <message>
        <source>Show Properties</source>
        <translation>Eigenschaften zeigen</translation>
    </message>
    <message>
        <source>Add to List</source>
        <translation>Zur Liste hinzufügen</translation>
    </message>
    <message>
        <source>Copy Codes From</source>
        <translation>Codes übernehmen von</translation>
    </message>
    <message>
        <source>Copy from Modified Date (%1)</source>
        <translation>Änderungsdatum übernehmen (%1)</translation>
    </message>
    <message>
        <source>Copy from Creation Date (%1)</source>
        <translation>Erstellungsdatum übernehmen (%1)</translation>
    </message>
    <message>
        <source>Another item in this folder has or gets this name; this one cannot be renamed to it.</source>
        <translation>Ein anderes Objekt in diesem Ordner hat oder erhält diesen Namen; dieses kann nicht so umbenannt werden.</translation>
    </message>
    <message>
        <source>Names cannot be cut to fewer than %1 characters.</source>
        <translation>Namen können nicht auf weniger als %1 Zeichen gekürzt werden.</translation>
    </message>
    <message>
        <source>The regular expression takes too long on &quot;%1&quot;.</source>
        <translation>Der reguläre Ausdruck braucht für „%1“ zu lange.</translation>
    </message>
    <message>
        <source>The root folder cannot be renamed.</source>
        <translation>Der Wurzelordner kann nicht umbenannt werden.</translation>
    </message>
    <message>
        <source>Type as many characters to put in their places as characters to replace (%1 and %2).</source>
        <translation>Geben Sie so viele Ersatzzeichen ein, wie Zeichen ersetzt werden (%1 und %2).</translation>
    </message>
    <message>
        <source>Type the characters to delete.</source>
        <translation>Geben Sie die zu löschenden Zeichen ein.</translation>
    </message>
    <message>
        <source>Type the characters to put in their places.</source>
        <translation>Geben Sie die Zeichen ein, die an ihre Stelle treten.</translation>
    </message>
    <message>
        <source>Type the characters to replace.</source>
        <translation>Geben Sie die zu ersetzenden Zeichen ein.</translation>
    </message>
    <message>
        <source>Type the text to delete.</source>
        <translation>Geben Sie den zu löschenden Text ein.</translation>
    </message>
    <message>
        <source>Type the text to put in its place.</source>
        <translation>Geben Sie den Text ein, der an seine Stelle tritt.</translation>
    </message>
    <message>
        <source>Type the text to replace.</source>
        <translation>Geben Sie den zu ersetzenden Text ein.</translation>
    </message>
    <message>
        <source>Type what replaces each match (&quot;$1&quot; stands for the first group).</source>
        <translation>Geben Sie ein, was jeden Treffer ersetzt („$1“ steht für die erste Gruppe).</translation>
    </message>
    <message>
        <source>cannot lock the item</source>
        <translation>das Objekt kann nicht geschützt werden</translation>
    </message>
    <message>
        <source>cannot unlock the item</source>
        <translation>der Schutz des Objekts kann nicht aufgehoben werden</translation>
    </message>
    <message>
        <source>cannot read the item</source>
        <translation>das Objekt kann nicht gelesen werden</translation>
    </message>
    <message>
        <source>cannot remove the comment</source>
        <translation>der Kommentar kann nicht entfernt werden</translation>
    </message>
    <message>
        <source>cannot save the Finder flags</source>
        <translation>die Finder-Flags können nicht gesichert werden</translation>
    </message>
    <message>
        <source>cannot set the dates</source>
        <translation>die Datumsangaben können nicht festgelegt werden</translation>
    </message>
    <message>
        <source>cannot set the permissions</source>
        <translation>die Zugriffsrechte können nicht festgelegt werden</translation>
    </message>
    <message>
        <source>creator code</source>
        <translation>Erstellercode</translation>
    </message>
    <message>
        <source>type code</source>
        <translation>Typcode</translation>
    </message>
    <message>
        <source>folders have no %1</source>
        <translation>Ordner haben keinen %1</translation>
    </message>
    <message>
        <source>names that begin with a full stop are always hidden</source>
        <translation>Namen, die mit einem Punkt beginnen, sind immer ausgeblendet</translation>
    </message>
    <message>
        <source>the %1 &quot;%2&quot; cannot be stored as four characters</source>
        <translation>der %1 „%2“ kann nicht als vier Zeichen gesichert werden</translation>
    </message>
    <message>
        <source>the comment cannot be stored</source>
        <translation>der Kommentar kann nicht gesichert werden</translation>
    </message>
    <message>
        <source>the creation date cannot be changed on this system</source>
        <translation>das Erstellungsdatum kann auf diesem System nicht geändert werden</translation>
    </message>
    <message>
        <source>The item's owner cannot be read.</source>
        <translation>Der Eigentümer des Objekts kann nicht gelesen werden.</translation>
    </message>
    <message>
        <source>cannot change the owner or group: %1</source>
        <translation>Eigentümer oder Gruppe können nicht geändert werden: %1</translation>
    </message>
    <message>
        <source>no session bus: %1</source>
        <translation>kein Sitzungsbus: %1</translation>
    </message>
    <message>
        <source>%1 more</source>
        <translation>%1 weitere</translation>
    </message>
    <message>
        <source>A name cannot begin with "._": the item would be read as the Mac metadata of another item.</source>
        <translation>Ein Name darf nicht mit „._“ beginnen: Das Objekt würde als Mac-Metadaten eines anderen Objekts gelesen.</translation>
    </message>
    <message>
        <source>Its folder holds items under temporary names left by a rename that was stopped: %1. The program's log says which item each one was.</source>
        <translation>Sein Ordner enthält Objekte unter vorläufigen Namen, die ein abgebrochenes Umbenennen hinterlassen hat: %1. Welches Objekt jeder davon war, steht im Protokoll des Programms.</translation>
    </message>
    <message>
        <source>Linux cannot set the permissions of a symbolic link.</source>
        <translation>Linux kann die Zugriffsrechte eines symbolischen Links nicht setzen.</translation>
    </message>
    <message>
        <source>Linux keeps no Finder flags on a symbolic link.</source>
        <translation>Linux speichert an einem symbolischen Link keine Finder-Flags.</translation>
    </message>
    <message>
        <source>Linux keeps no backup dates.</source>
        <translation>Linux speichert kein Sicherungsdatum.</translation>
    </message>
    <message>
        <source>Gray</source>
        <translation>Grau</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>Grün</translation>
    </message>
    <message>
        <source>Purple</source>
        <translation>Lila</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>Blau</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>Gelb</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>Rot</translation>
    </message>
    <message>
        <source>Orange</source>
        <translation>Orange</translation>
    </message>
    <message>
        <source>Codes are copied from another file with Copy From…</source>
        <translation>Codes werden mit „Übernehmen von …“ von einer anderen Datei übernommen.</translation>
    </message>
    <message>
        <source>Only files have type and creator codes.</source>
        <translation>Nur Dateien haben Typ- und Ersteller-Codes.</translation>
    </message>
    <message>
        <source>Names that begin with a full stop are always hidden.</source>
        <translation>Namen, die mit einem Punkt beginnen, sind immer unsichtbar.</translation>
    </message>
    <message>
        <source>cannot read the permissions back</source>
        <translation>die Zugriffsrechte können nicht zurückgelesen werden</translation>
    </message>
    <message>
        <source>cannot read the permissions: %1</source>
        <translation>die Zugriffsrechte können nicht gelesen werden: %1</translation>
    </message>
    <message>
        <source>it is in the Trash already</source>
        <translation>es ist bereits im Papierkorb</translation>
    </message>
    <message>
        <source>it stays where it was: %1</source>
        <translation>es bleibt, wo es war: %1</translation>
    </message>
    <message>
        <source>it was left out of the copy: %1</source>
        <translation>es wurde beim Kopieren ausgelassen: %1</translation>
    </message>
    <message>
        <source>the volume did not keep the permissions (the mode stays %1)</source>
        <translation>das Volume hat die Zugriffsrechte nicht übernommen (der Modus bleibt %1)</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 von %2</translation>
    </message>
    <message>
        <source>Moving the items to the Trash…</source>
        <translation>Die Objekte werden in den Papierkorb gelegt …</translation>
    </message>
    <message>
        <source>Moving to the Trash</source>
        <translation>In den Papierkorb legen</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stoppen</translation>
    </message>
    <message>
        <source>Stopping…</source>
        <translation>Wird gestoppt …</translation>
    </message>
    <message>
        <source>It holds the Mac metadata of "%1", and goes only where that item goes.</source>
        <translation>Es enthält die Mac-Metadaten von „%1“ und geht nur dorthin, wohin dieses Objekt geht.</translation>
    </message>
    <message>
        <source>No items found</source>
        <translation>Keine Objekte gefunden</translation>
    </message>
    <message>
        <source>Type a name to search for.</source>
        <translation>Geben Sie einen Namen ein, nach dem gesucht werden soll.</translation>
    </message>
    <message>
        <source>The number of characters is too large.</source>
        <translation>Die Anzahl der Zeichen ist zu groß.</translation>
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
        <source>Places</source>
        <translation>Orte</translation>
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
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>Window</source>
        <translation>Fenster</translation>
    </message>
</context>
</TS>
