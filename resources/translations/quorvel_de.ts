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
</context>
</TS>
