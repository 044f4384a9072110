#pragma once
// What makes one lookup-table editor different from another: its table,
// card, statements, layout and the few behaviours that vary. One generic
// screen (LookupEditor) is built from a row of this table.
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>

namespace TabelleBRT2 {

// Design units: the screens are laid out in pixels; the twips of some
// layouts are converted once, here.
constexpr int kTwipsPerPixel = 15;
constexpr QRect twips(int x, int y, int w, int h)
{
    return QRect(x / kTwipsPerPixel, y / kTwipsPerPixel, w / kTwipsPerPixel, h / kTwipsPerPixel);
}
constexpr QPoint twips(int x, int y)
{
    return QPoint(x / kTwipsPerPixel, y / kTwipsPerPixel);
}

enum class BoxKind {
    Flat,   // FText: cleared, locked and unlocked with the card
    Plain,  // the toolkit's own text box: outside the card routines
};

// One box of the card: where it sits, what it shows and where it is written.
struct CardBox {
    QString name;
    QString label;        // caption beside it (empty: none)
    QPoint labelAt;       // caption's place inside the card
    QRect geometry;       // inside the card (or on the screen, see onScreen)
    int maxLength = 45;
    QString field;        // read from the loaded rows under this name
    QString column;       // written to this column (empty: never written)
    BoxKind kind = BoxKind::Flat;
    bool visible = true;
    bool onScreen = false;
};

// Flat buttons on the card that choose a record's kind among fixed texts;
// the kind lives in a hidden box of the card.
struct KindButton {
    QString name;
    QString caption;
    QRect geometry;       // inside the card
};

struct KindSet {
    QString holder;               // the hidden box holding the kind
    QList<KindButton> buttons;    // the first is the kind of a new record
    // A loaded text that names no button: the last or the first button's
    // kind is taken, or the text is kept and the buttons left alone.
    enum class Unknown { Last, First, Keep } unknown = Unknown::Keep;
    QString label;                // caption before the buttons (empty: none)
    QPoint labelAt;
    QString font;                 // empty: the screen's
};

// Which column buttons carry the toolbar shading.
enum class ToolbarMarks { All, AllButClose, None };

enum class ColumnWidths {
    CodeAndRest,   // 100, then the rest less 30
    Groups,        // width / 8, width / 2, the third as added
};

enum class PrintList { None, Banks, BudgetItems };

struct EditorConfig {
    QString className;    // the module class ("TNazioni")
    QString menu;         // the host's menu entry
    QString screen;       // the screen's name ("Nazioni")
    QString title;
    QRect titleLabel{0, 8, 144, 19};
    QSize size{792, 530};
    QRect list{152, 8, 633, 449};
    QRect frame{152, 464, 633, 65};

    QString table;        // as the statements write it
    QString listColumns;  // the list's fields
    QString orderBy;      // the list's order; ID is appended for a total order
    QList<CardBox> card;  // in the order the statements write them
    std::optional<KindSet> kinds;

    QString duplicateColumn;   // empty: no check
    QString duplicateBox;
    QString duplicateMessage = QStringLiteral("Il codice inserito è già presente.");

    // The boxes a row is not saved without: its code and the name the
    // other screens pick it by ("Compilare tutti i campi." when every box
    // written is one).
    QStringList required{QStringLiteral("TxtCodice"), QStringLiteral("TxtDescrizione")};

    QString lockTable;    // empty: no record lock
    bool confirmDelete = true;
    bool lockCardOnLoad = true;
    bool newStaysEnabled = false;
    bool itemClick = false;         // the card follows the item click, not the list click
    bool paintBeforeResize = false;
    bool shadowButtons = false;     // the flat buttons' own shadow
    bool frameFollowsEdit = false;  // the card frame is enabled only while editing
    bool flatHeaders = false;
    ToolbarMarks toolbar = ToolbarMarks::All;
    ColumnWidths widths = ColumnWidths::CodeAndRest;
    QStringList headers;  // new header texts by column; an empty entry keeps the field's name

    PrintList print = PrintList::None;
    QString printButton;  // "Stampa..." button's name
    QRect printBuffer;    // the hidden multi-line box of the printed list
    int closeY = 296;     // the "Chiudi" button's top
    int printY = 0;

    bool hasLock() const { return !lockTable.isEmpty(); }
    bool isRequired(const QString& box) const { return required.contains(box); }
    QString listQuery() const;
    QString recordQuery() const;
    const CardBox* box(const QString& name) const;
};

// Every editor of the library, in menu order.
const QList<EditorConfig>& editorConfigs();
// The editor of a module class; nullptr when none.
const EditorConfig* editorConfig(const QString& className);

// ---- Pickers ----------------------------------------------------------------

enum class PickerSizing {
    Window840x640,      // whole window times screen / 840 and / 640, placed by the system
    Client800x600,      // inner area times screen / 800 and / 600, centred
};

// Where "Seleziona" takes a slot's text from.
struct SlotWrite {
    enum class From { Box, Field, Empty } from = From::Box;
    QString slot;         // the SelectResult slot's name
    QString source;       // the box's or the record field's name
};

struct PickerConfig {
    QString className;    // the picker class ("TNazioni")
    QString dialog;       // "SNazioni"
    QString caption;
    QSize inner;
    QSize listSize;       // design size of the list (it is laid out on resize)
    QRect frame;
    QList<CardBox> boxes; // fields read from the loaded rows into the boxes
    QRect spacer;
    QRect select, cancel;
    QString font = QStringLiteral("Microsoft Sans Serif");
    bool sizable = false;
    bool taskbar = false;
    bool readOnly = false;
    bool doubleClickConfirms = true;
    PickerSizing sizing = PickerSizing::Window840x640;
    QList<SlotWrite> writes;
    QStringList cancelClears;  // boxes "Annulla" empties
    QString table;        // the lists of the picker are the editor's
    QString listColumns;
    QString orderBy;

    QString listQuery() const;
    QString recordQuery(qint64 id) const;
};

const QList<PickerConfig>& pickerConfigs();
const PickerConfig* pickerConfig(const QString& className);

// The row of a class in a table of configurations; nullptr when none.
template <class T>
const T* findByClass(const QList<T>& rows, const QString& className)
{
    for (const T& row : rows)
        if (row.className == className)
            return &row;
    return nullptr;
}

// The shared texts of the statements (used by editors and pickers).
QString listQueryText(const QString& columns, const QString& table, const QString& orderBy);

} // namespace TabelleBRT2
