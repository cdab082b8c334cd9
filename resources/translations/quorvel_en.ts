<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="en_US">
<context>
    <name>Localizable</name>
    <message numerus="yes">
        <source>%Ln bytes</source>
        <translation>
            <numerusform>%Ln byte</numerusform>
            <numerusform>%Ln bytes</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln files</source>
        <translation>
            <numerusform>%Ln file</numerusform>
            <numerusform>%Ln files</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln folders</source>
        <translation>
            <numerusform>%Ln folder</numerusform>
            <numerusform>%Ln folders</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln items</source>
        <translation>
            <numerusform>%Ln item</numerusform>
            <numerusform>%Ln items</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 (%Ln bytes used)</source>
        <translation>
            <numerusform>%1 (%Ln byte used)</numerusform>
            <numerusform>%1 (%Ln bytes used)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>and %Ln more (see the details)</source>
        <translation>
            <numerusform>and %Ln more (see the details)</numerusform>
            <numerusform>and %Ln more (see the details)</numerusform>
        </translation>
    </message>
</context>
</TS>
