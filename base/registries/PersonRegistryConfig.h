#pragma once
// What tells one person registry from another (customers, suppliers,
// collaborators, affiliated shops, service centres): its table, codes,
// captions, card, statements' column orders, filter fields and print.
// The screen itself (PersonRegistry) is written once.
#include <QList>
#include <QString>
#include <QStringList>

namespace BRT2Base {

// One control of the screen, placed in twips as drawn (pixels = twips / 15)
// inside its parent ("" = the screen). The kind says the role a control
// plays, which decides its look: Column is the left button column (its
// buttons are toolbar buttons), Band the title band in the active title
// bar's colour and Title the screen's title on it; Holder a hidden image
// that holds a picture.
struct ControlSpec {
    enum Kind {
        Box, Combo, Memo, Button, Toggle, Frame, Label, Link, Picture, Image, List, Tabs, Container, Date, Time,
        Column, Band, Title, Holder
    };
    Kind kind;
    QString name;
    QString parent;
    int left, top, width, height;
    QString caption;
    int maxLength = 0; // boxes: 0 = unbounded
};

// A card field: the control that shows it and the column that stores it.
struct CardField {
    QString control;
    QString column; // as the statements write it ("[Ragione sociale]")
};

struct FilterField {
    QString caption;
    QString column;
    QString choices = {}; // "a,b,c" offers only those values; "" free input
    int type = 0;    // plat::FilterBuilder::FieldType
};

struct PersonRegistryConfig {
    QString screenName;    // object name of the screen ("Form2", "AFornitori")
    QString title;         // title band ("Anagrafica clienti")
    QString table;         // table in queries ("clienti")
    QString updateTable;   // table as the update names it ("Clienti")
    QString listColumns;   // list query up to the table ("select Codice,... from clienti")
    QString firstTail;     // list tail when the screen opens
    QStringList listHeaders; // headers over the list's columns ("" keeps the field's name)
    QString codePrefix;    // "CL"
    bool firstCodeFallback = false; // no qualifying code: derive from the first one
    QString groupKind;     // ClienteFornitore of its groups; empty: no group combo
    QString labelKind;     // LabelFrm.RptForm; empty: no label button
    QString helpPage;      // "AClienti" (the page, without ".htm")
    QString reportTitle;   // "Elenco clienti"
    QList<CardField> fields;   // card controls and their columns
    QStringList insertOrder;   // controls in the INSERT's column order
    QStringList updateOrder;   // controls in the UPDATE's SET order
    QList<FilterField> filterFields;
    QList<ControlSpec> layout;

    QString columnOf(const QString& control) const;
};

// The customers registry ("BRT2Base.Clienti", screen Form2).
const PersonRegistryConfig& customersConfig();

} // namespace BRT2Base
