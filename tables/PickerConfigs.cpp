// The picker dialogs of the library as data.
#include "tables/EditorConfig.h"

namespace TabelleBRT2 {

// For TNazioni the column list becomes Codice,Nome,ID.
QString PickerConfig::listQuery() const
{
    // The ID last, kept with each row and not shown.
    return listQueryText(listColumns + QStringLiteral(",ID"), table, orderBy);
}

// Selects every column, because a slot can take a field that no box shows, as BIC and IBAN do. For
// TNazioni and ID 7 the text is Select * from Nazioni where ID=7;
QString PickerConfig::recordQuery(qint64 id) const
{
    return QStringLiteral("Select * from %1 where ID=%2;").arg(table).arg(id);
}

namespace {

// Label and box share the same y, and every box is 19 high. The positions are relative to the
// card's frame, which is the parent the dialog gives both of them.
CardBox field(const QString& name, const QString& label, int labelX, int x, int y, int width, int max,
              const QString& source)
{
    CardBox b;
    b.name = name;
    b.label = label;
    b.labelAt = {labelX, y};
    b.geometry = {x, y, width, 19};
    b.maxLength = max;
    b.field = source;
    return b;
}

// The order is origin, slot, source. The source is a box name for From::Box and a column name for
// From::Field; From::Empty needs none.
SlotWrite fromBox(const QString& slot, const QString& box)
{
    return {SlotWrite::From::Box, slot, box};
}

// The common starting point of the pickers. Each one overrides what differs afterwards, so a
// change here reaches every picker that does not set the same member itself.
PickerConfig base(const QString& className, const QString& dialog, const QString& caption, const QString& table,
                  const QString& listColumns)
{
    PickerConfig p;
    p.className = className;
    p.dialog = dialog;
    p.caption = caption;
    p.inner = QSize(503, 349);
    p.table = table;
    p.listColumns = listColumns;
    p.orderBy = QStringLiteral("codice");
    p.select = QRect(8, 328, 241, 17);
    p.cancel = QRect(256, 328, 241, 17);
    // The spacer is hidden in the dialog and only its height matters: it is the room kept free
    // under the card, where the buttons lie.
    p.spacer = QRect(352, 48, 81, 25);
    return p;
}

PickerConfig nazioni()
{
    PickerConfig p = base(QStringLiteral("TNazioni"), QStringLiteral("SNazioni"), QStringLiteral("Nazioni"),
                          QStringLiteral("Nazioni"), QStringLiteral("Codice,Nome"));
    p.inner = QSize(531, 366);
    p.frame = QRect(8, 200, 353, 65);
    p.boxes = {field(QStringLiteral("TxtCodice"), QStringLiteral("Codice:"), 16, 80, 16, 89, 15, QStringLiteral("Codice")),
               field(QStringLiteral("TxtNome"), QStringLiteral("Nome:"), 16, 80, 40, 281, 45, QStringLiteral("Nome"))};
    // With the height of 366, a card of 65 and this 33, the layout puts the card at 366 - 65 - 5 -
    // 33 = 263. It ends at 328, above the buttons at 344, before any scaling.
    p.spacer = QRect(264, 112, 171, 33);
    p.select = QRect(8, 344, 265, 17);
    p.cancel = QRect(280, 344, 241, 17);
    p.writes = {fromBox(QStringLiteral("Codice"), QStringLiteral("TxtCodice")),
                fromBox(QStringLiteral("Nome"), QStringLiteral("TxtNome"))};
    // Cancelling empties these boxes only; the shared slots keep what an earlier pick wrote.
    p.cancelClears = {QStringLiteral("TxtCodice"), QStringLiteral("TxtNome")};
    return p;
}

// The second box is called TxtNome but shows the Descrizione column, so the Nome slot receives the
// description.
PickerConfig aliquoteIva()
{
    PickerConfig p = base(QStringLiteral("AliquoteIva"), QStringLiteral("SAIva"), QStringLiteral("Iva"),
                          QStringLiteral("AliquoteIva"), QStringLiteral("Codice,Descrizione"));
    p.frame = QRect(8, 200, 353, 65);
    p.boxes = {field(QStringLiteral("TxtCodice"), QStringLiteral("Codice:"), 16, 80, 16, 89, 15, QStringLiteral("Codice")),
               field(QStringLiteral("TxtNome"), QStringLiteral("Descrizione:"), 16, 80, 40, 281, 45,
                     QStringLiteral("Descrizione"))};
    p.spacer = QRect(336, 40, 111, 29);
    p.cancel = QRect(256, 328, 233, 17);
    p.font = QStringLiteral("MS Sans Serif");
    // The dialog lifts its fixed size after scaling, and the user can then resize it.
    p.sizable = true;
    p.taskbar = true;
    // A double-click only refreshes the card here; the row is confirmed with the "Seleziona"
    // button.
    p.doubleClickConfirms = false;
    p.writes = {fromBox(QStringLiteral("Codice"), QStringLiteral("TxtCodice")),
                fromBox(QStringLiteral("Nome"), QStringLiteral("TxtNome"))};
    p.cancelClears = {QStringLiteral("TxtCodice"), QStringLiteral("TxtNome")};
    return p;
}

PickerConfig banche()
{
    // The brackets belong to the SQL text, where the column name holds a space. The box below
    // names the same column without them, because there the name is used to read a field of the
    // record.
    PickerConfig p = base(QStringLiteral("TBanche"), QStringLiteral("SBanche"), QStringLiteral("Banche"),
                          QStringLiteral("banche"), QStringLiteral("Codice,[Ragione sociale]"));
    p.listSize = QSize(161, 73);
    p.frame = QRect(8, 152, 401, 145);
    p.boxes = {
        field(QStringLiteral("TxtCodice"), QStringLiteral("Codice:"), 16, 104, 16, 89, 15, QStringLiteral("Codice")),
        field(QStringLiteral("TxtNome"), QStringLiteral("Denominazione:"), 16, 104, 40, 281, 45,
              QStringLiteral("Ragione sociale")),
        field(QStringLiteral("TxtABI"), QStringLiteral("ABI:"), 16, 104, 64, 145, 15, QStringLiteral("abi")),
        field(QStringLiteral("TxtCAB"), QStringLiteral("CAB:"), 16, 104, 88, 145, 15, QStringLiteral("cab")),
        field(QStringLiteral("TxtCC"), QStringLiteral("C/C:"), 16, 104, 112, 249, 45, QStringLiteral("cc")),
    };
    // Locks the boxes, so the user cannot type over the text that the slots take from them.
    p.readOnly = true;
    p.sizing = PickerSizing::Client800x600;
    // BIC and IBAN have no box and come from the record read again at the confirmation. When that
    // read finds no row, both slots stay as they were.
    p.writes = {fromBox(QStringLiteral("Codice"), QStringLiteral("TxtCodice")),
                fromBox(QStringLiteral("Nome"), QStringLiteral("TxtNome")),
                fromBox(QStringLiteral("CC"), QStringLiteral("TxtCC")),
                fromBox(QStringLiteral("Abi"), QStringLiteral("TxtABI")),
                fromBox(QStringLiteral("Cab"), QStringLiteral("TxtCAB")),
                {SlotWrite::From::Field, QStringLiteral("BIC"), QStringLiteral("BIC")},
                {SlotWrite::From::Field, QStringLiteral("IBAN"), QStringLiteral("IBAN")}};
    p.cancelClears = {QStringLiteral("TxtCodice"), QStringLiteral("TxtNome")};
    return p;
}

PickerConfig casse()
{
    PickerConfig p = base(QStringLiteral("TCasse"), QStringLiteral("SCasse"), QStringLiteral("Casse"),
                          QStringLiteral("casse"), QStringLiteral("Codice,Descrizione"));
    p.frame = QRect(8, 232, 401, 65);
    p.boxes = {field(QStringLiteral("TxtCodice"), QStringLiteral("Codice:"), 16, 80, 16, 89, 15, QStringLiteral("Codice")),
               field(QStringLiteral("TxtDescrizione"), QStringLiteral("Descrizione:"), 16, 80, 40, 281, 45,
                     QStringLiteral("Descrizione"))};
    p.readOnly = true;
    p.sizing = PickerSizing::Client800x600;
    // Abi, Cab and CC are emptied, so values left by an earlier bank pick do not remain beside the
    // chosen row.
    p.writes = {fromBox(QStringLiteral("Codice"), QStringLiteral("TxtCodice")),
                fromBox(QStringLiteral("Descrizione"), QStringLiteral("TxtDescrizione")),
                {SlotWrite::From::Empty, QStringLiteral("Abi"), {}},
                {SlotWrite::From::Empty, QStringLiteral("Cab"), {}},
                {SlotWrite::From::Empty, QStringLiteral("CC"), {}}};
    p.cancelClears = {QStringLiteral("TxtCodice"), QStringLiteral("TxtDescrizione")};
    return p;
}

} // namespace

// Built on the first call and never changed, so the pointers that pickerConfig hands out stay
// valid while the program runs.
const QList<PickerConfig>& pickerConfigs()
{
    static const QList<PickerConfig> all = {nazioni(), aliquoteIva(), banche(), casse()};
    return all;
}

const PickerConfig* pickerConfig(const QString& className)
{
    return findByClass(pickerConfigs(), className);
}

} // namespace TabelleBRT2
