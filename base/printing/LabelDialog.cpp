/*
 * Runs the label printing dialog: the user sets sizes and rows or picks a saved format, then
 * previews or prints a sheet. The constructor builds the controls once, and Form_Load resets them
 * and reads the formats before each showing. Values set by code go through setText and validate,
 * which bring them within bounds, while typed values go through checkTyped, which refuses them.
 * The format list and the m_formats recordset are filled together, so that a list row also finds
 * its record. Preview and print meet in runSheet, which checks the boxes and passes their values
 * to the customer or the article sheet, depending on RptForm. One dialog instance is kept and
 * reused between openings.
 */
#include "base/printing/LabelDialog.h"

#include "base/printing/LabelSheet.h"
#include "base/printing/LabelSources.h"
#include "base/shared/BaseLibrary.h"
#include "framework/access/DataAccess.h"
#include "framework/access/DbRecordset.h"
#include "framework/stretch/FormStretch.h"
#include "platform/work/Guard.h"
#include "platform/controls/Barcode.h"
#include "platform/controls/CommonControls.h"
#include "platform/controls/Controls.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/text/Italian.h"
#include "platform/dialogs/MsgBox.h"
#include "platform/controls/FieldChecks.h"
#include "platform/controls/PictureBox.h"
#include "platform/core/RuntimeError.h"
#include "platform/work/Handlers.h"

#include <QFrame>
#include <QListWidget>
#include <QPointer>

namespace BRT2Base {

namespace {

// Pixels, at 15 twips each: 7200 / 15 = 480. build() places the controls in these units and
// Form_Load hands the same size to sizeToScreen.
constexpr int kDesignWidth = 480;  // 7200 twips
constexpr int kDesignHeight = 327; // 4905 twips
// The symbology the dialog selects at every opening.
constexpr int kDefaultSymbology = 8;

// The part after the semicolon formats negative numbers, in brackets.
const QString kSizeFormat = QStringLiteral("#,#0.0 cm;(#,#0.0 cm)");

// A bound of a number box: a value past it (or no number, for the first
// rule) is replaced.
struct Rule {
    enum Side { None, Below, Above };
    Side side = None;
    double bound = 0;
    const char* replacement = "";

    // The comparisons are strict, so the bound itself passes: with Below 2, 1.9 is broken and 2 is
    // not. A rule of side None is never broken.
    bool broken(double v) const { return side == Below ? v < bound : side == Above && v > bound; }
};

// One row of the table that drives the number boxes: build() makes the controls from it,
// validate() uses the two rules, and checkTyped() and boxesInRange() use the range. A changed
// limit has to be changed in both the rules and the range.
struct NumberBox {
    const char* box;
    const char* caption;
    const char* down; // "<"
    const char* up;   // ">"
    double step;
    bool size;        // a masked size box; otherwise a row box
    Rule first;
    Rule second;
    // What a typed value may be, checked when the box is left and before
    // a preview or a print.
    plat::NumberRule range;

    // Drops the caption's final colon for messages: "Altezza:" becomes "Altezza". A caption
    // without one would lose its last letter.
    QString field() const { return QString::fromUtf8(caption).chopped(1); }
};

// Row boxes: whole numbers from 1 (two typed digits at most).
const plat::NumberRule kRows = plat::NumberRule::whole(1, std::numeric_limits<double>::infinity());
// The order counts: size boxes are stacked in it and boxesInRange() checks in it. Which rule comes
// first matters too, because its replacement also stands in for a text that is no number: Text1
// then becomes 2, but Text3 becomes 21.
const NumberBox kBoxes[] = {
    {"Text1", "Altezza:", "Command12", "Command11", 0.1, true, {Rule::Below, 2, "2"}, {Rule::Above, 21, "21"},
     plat::NumberRule::range(2, 21)},
    {"Text2", "Larghezza:", "Command16", "Command17", 0.1, true, {Rule::Below, 4, "4"}, {Rule::Above, 21, "21"},
     plat::NumberRule::range(4, 21)},
    {"Text3", "Passo verticale:", "Command18", "Command19", 0.1, true, {Rule::Above, 21, "21"}, {Rule::Below, 0, "0"},
     plat::NumberRule::range(0, 21)},
    {"Text4", "Passo orizzontale:", "Command20", "Command21", 0.1, true, {Rule::Above, 21, "21"},
     {Rule::Below, 0, "0"}, plat::NumberRule::range(0, 21)},
    {"Text5", "Margine superiore:", "Command22", "Command23", 0.1, true, {Rule::Above, 21, "21"},
     {Rule::Below, 0, "0"}, plat::NumberRule::range(0, 21)},
    {"Text6", "Margine laterale:", "Command24", "Command25", 0.1, true, {Rule::Above, 21, "21"},
     {Rule::Below, 0, "0"}, plat::NumberRule::range(0, 21)},
    {"Text7", "Riga di inizio:", "Command3", "Command4", 1, false, {Rule::Below, 1, "1"}, {}, kRows},
    {"Text10", "N° righe:", "Command5", "Command6", 1, false, {Rule::Below, 1, "1"}, {}, kRows},
};

// Returns null for a name outside the table, such as Text11; validate() then leaves that box
// alone, so setText() can serve the description box as well.
const NumberBox* boxSpec(const QString& name)
{
    for (const NumberBox& b : kBoxes)
        if (name == QLatin1String(b.box))
            return &b;
    return nullptr;
}

// A format's columns, in the order a click loads them into Text1..Text6.
const char* const kFormatColumns[] = {"Altezza", "larghezza", "passo verticale", "passo orrizzontale",
                                      "margine superiore", "margine laterale"};

QWidget* place(QWidget* w, const char* name, int x, int y, int width, int height)
{
    w->setObjectName(QLatin1String(name));
    w->setGeometry(x, y, width, height);
    return w;
}

FCommand* button(QWidget* parent, const char* name, const QString& caption, int x, int y, int w, int h)
{
    auto* b = new FCommand(caption, parent);
    // Qt makes push buttons in a dialog auto-default; without this, Enter in a box could click one
    // of them.
    b->setAutoDefault(false);
    place(b, name, x, y, w, h);
    return b;
}

FFrame* frame(QWidget* parent, const char* name, const QString& caption, int x, int y, int w, int h)
{
    auto* f = new FFrame(parent);
    f->setTitle(caption);
    place(f, name, x, y, w, h);
    return f;
}

QPointer<LabelDialog>& instance()
{
    // The QPointer turns null when the dialog is deleted elsewhere, so LabelFrm() then makes a new
    // one instead of using a dead pointer.
    static QPointer<LabelDialog> dialog;
    return dialog;
}

} // namespace

struct LabelDialog::Arguments {
    QVariant Codice;
    qint16 Start = 1;
    qint16 Lines = 1;
    double LWidth = 0, LHeight = 0, StepH = 0, StepV = 0, TopMargin = 0, LeftMargin = 0;
};

LabelDialog::LabelDialog()
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_formats(std::make_unique<Datovia::DbRecordset>())
{
    build();
}

// Defaulted here, where the recordset, data access and stretch classes are complete types, as a
// unique_ptr needs in order to delete them.
LabelDialog::~LabelDialog() = default;

void LabelDialog::build()
{
    setObjectName(QStringLiteral("LabelFrm"));
    setWindowTitle(QStringLiteral("Stampa etichette"));
    setFont(plat::controlFont());
    resize(kDesignWidth, kDesignHeight);
    // Not shown itself: Form_Load passes it to readAppearance, and resizeEvent passes it to
    // paintHolder to draw the dialog's background.
    auto* background = new Image(this);
    background->setObjectName(QStringLiteral("Image2"));
    background->hide();

    FFrame* settings = frame(this, "Frame1", QStringLiteral("Impostazioni"), 8, 4, 232, 172);
    FFrame* prints = frame(this, "Frame2", QStringLiteral("Stampe"), 8, 180, 232, 100);
    int row = 0;
    for (const NumberBox& b : kBoxes) {
        QWidget* parent = b.size ? settings : prints;
        // Size boxes count up through row, giving y = 18, 43, 68 and so on to 143. The two row
        // boxes sit in the other frame and do not advance it: Text7 is at 18, Text10 at 43.
        const int y = 18 + 25 * (b.size ? row++ : (b.box == QLatin1String("Text7") ? 0 : 1));
        auto* caption = new Label(QString::fromUtf8(b.caption), parent);
        caption->setObjectName(QStringLiteral("Lbl") + QLatin1String(b.box));
        caption->setGeometry(8, y + 2, 100, 17);
        // The handlers below outlive this loop pass, so they capture the name and the step by
        // value.
        const QString name = QLatin1String(b.box);
        // What the user types stays as typed: its range is checked when
        // the box is left, not at each key.
        if (b.size) {
            auto* box = new MaskEdBox(parent);
            box->setFormat(kSizeFormat);
            place(box, b.box, 108, y, 76, 21);
            plat::on(box, &MaskEdBox::Validate, this, [this, name](bool& cancel) { checkTyped(name, cancel); });
        } else {
            auto* box = new FText(parent);
            box->setMaxLength(2);
            box->setNumberInput(b.field(), kMsgTitle);
            place(box, b.box, 108, y, 76, 21);
            plat::on(box, &FText::Validate, this, [this, name](bool& cancel) { checkTyped(name, cancel); });
        }
        const double step = b.step;
        FCommand* down = button(parent, b.down, QStringLiteral("<"), 188, y, 20, 21);
        FCommand* up = button(parent, b.up, QStringLiteral(">"), 208, y, 20, 21);
        plat::on(down, &FCommand::Click, this, [this, name, step] { stepBox(name, -step); });
        plat::on(up, &FCommand::Click, this, [this, name, step] { stepBox(name, step); });
    }
    auto* symbology = new FCombo(prints);
    symbology->setComboStyle(2);
    place(symbology, "FCombo1", 8, 70, 216, 21);

    FFrame* formats = frame(this, "Frame3", QStringLiteral("Etichette predefinite"), 248, 4, 224, 276);
    auto* list = new QListWidget(formats);
    place(list, "List1", 8, 18, 208, 216);
    // A format sets every size anew.
    list->setProperty("CausesValidation", false);
    // A new item by keys or mouse, and a click on the item already chosen.
    connect(list, &QListWidget::currentRowChanged, this, [this](int r) {
        // Clearing the list reports row -1, for which there is no format to load.
        if (r >= 0)
            plat::raiseEvent(this, [&] { List1_Click(); });
    });
    // A click on a new item raises both signals, so List1_Click runs twice; the second run loads
    // the same record again.
    connect(list, &QListWidget::itemClicked, this, [this] { plat::raiseEvent(this, [&] { List1_Click(); }); });
    plat::on(button(formats, "Command13", QStringLiteral("&Aggiungi..."), 8, 240, 100, 25), &FCommand::Click, this,
            &LabelDialog::Command13_Click);
    plat::on(button(formats, "Command15", QStringLiteral("Elimina"), 116, 240, 100, 25), &FCommand::Click, this,
            &LabelDialog::Command15_Click);

    // The description panel lies over the lower part of the list.
    auto* panel = new PictureBox(this);
    panel->setBackColor(panel->palette().color(QPalette::Window));
    place(panel, "Picture2", 256, 160, 208, 78);
    auto* caption = new Label(QStringLiteral("Descrizione:"), panel);
    place(caption, "Label12", 6, 4, 100, 17);
    auto* description = new FText(panel);
    description->setMaxLength(45);
    place(description, "Text11", 6, 22, 196, 21);
    plat::on(button(panel, "Command27", QStringLiteral("&OK"), 42, 48, 76, 25), &FCommand::Click, this,
            &LabelDialog::Command27_Click);
    plat::on(button(panel, "Command28", QStringLiteral("&Annulla"), 126, 48, 76, 25), &FCommand::Click, this,
            &LabelDialog::Command28_Click);
    panel->hide();

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    place(line, "Line1", 8, 286, 464, 4);
    FCommand* preview = button(this, "Command1", QStringLiteral("Anteprima..."), 8, 296, 100, 25);
    FCommand* print = button(this, "Command26", QStringLiteral("Stampa..."), 288, 296, 88, 25);
    FCommand* close = button(this, "Command2", QStringLiteral("Annulla"), 384, 296, 88, 25);
    plat::on(preview, &FCommand::Click, this, &LabelDialog::Command1_Click);
    plat::on(print, &FCommand::Click, this, &LabelDialog::Command26_Click);
    plat::on(close, &FCommand::Click, this, &LabelDialog::Command2_Click);
    // Preview and print check every box themselves; closing checks none.
    for (FCommand* c : {preview, print, close})
        c->setProperty("CausesValidation", false);
}

QListWidget* LabelDialog::list() const { return findChild<QListWidget*>(QStringLiteral("List1")); }

QWidget* LabelDialog::control(const QString& name) const { return m_controls.find(name); }

QString LabelDialog::text(const QString& name) const
{
    const QWidget* c = control(name);
    return c ? c->property("Text").toString() : QString();
}

// Checks the value after setting it, so the box may end up with another text than the one passed.
void LabelDialog::setText(const QString& name, const QString& value)
{
    if (QWidget* c = control(name))
        c->setProperty("Text", value);
    validate(name);
}

Datovia::DataAccess& LabelDialog::db()
{
    // Created at first use and then kept for the life of the dialog.
    if (!m_db)
        m_db = std::make_unique<Datovia::DataAccess>();
    return *m_db;
}

// Returns whether the formats could be read; showLabelDialog() shows the dialog only on true. The
// remaining set-up runs in either case, and its own failures are ignored step by step.
bool LabelDialog::Form_Load()
{
    using plat::ignoreErrors;
    // The controls start afresh at every opening.
    list()->clear();
    control(QStringLiteral("Picture2"))->hide();
    control(QStringLiteral("Frame3"))->setEnabled(true);
    setText(QStringLiteral("Text11"), QString());

    // Formats that cannot be read (another workstation holding the
    // database) are told: never an empty list that reads as none saved.
    // The connection is part of the read: one refused busy is told as
    // busy, never as a database that is not connected.
    const bool read = plat::readOrTell([&] {
        db().Connect();
        reloadFormats();
    });
    // The "1" passes through the rules: Text1 becomes 2 and Text2 becomes 4, their lower bounds,
    // while the other four keep 1.
    for (const char* box : {"Text1", "Text2", "Text3", "Text4", "Text5", "Text6"})
        setText(QLatin1String(box), QStringLiteral("1"));
    setText(QStringLiteral("Text7"), QStringLiteral("1"));
    setText(QStringLiteral("Text10"), QStringLiteral("5"));
    ignoreErrors([&] { m_tile = readAppearance(control(QStringLiteral("Image2")), nullptr); });
    if (!m_stretch)
        m_stretch = std::make_unique<Datovia::FormStretch>();
    // Start sees the form before sizeToScreen changes its size, and Resize runs after it; the
    // order of these three steps has to stay.
    ignoreErrors([&] { m_stretch->Start(this); });
    sizeToScreen(this, QSize(kDesignWidth, kDesignHeight), QSize(800, 600));
    ignoreErrors([&] { m_stretch->Resize(this); });
    auto* combo = findChild<FCombo*>(QStringLiteral("FCombo1"));
    ignoreErrors([&] {
        combo->Clear();
        const Axbarcode* barcode = FInv()->barcode();
        // Names are added from number 0 without gaps, up to the first empty one, so an item's
        // index equals its symbology number. runSheet() relies on this when it passes the list
        // index to setSymbology; sorting or skipping names would break it.
        for (int i = 0; i <= 100; ++i) {
            const QString name = barcode->SymbologyName(i);
            if (name.isEmpty())
                break;
            combo->AddItem(name);
        }
    });
    // Comes after the fill, since index 8 needs at least nine items.
    ignoreErrors([&] { combo->setListIndex(kDefaultSymbology); });
    // Stays after the combo is filled, because that step uses the barcode control of FInv().
    unloadSheet(FInv(false));
    return read;
}

// The formats' list and their rows come from one query, so item i of the
// list is always record i.
void LabelDialog::reloadFormats()
{
    list()->clear();
    Datovia::DataAccess& data = db();
    data.Execute(QStringLiteral("select * from etichette order by ID;"), true);
    // GetData is given the range from 1 to the count, while GetFieldValue below counts from 0:
    // three formats are fetched as 1 to 3 and read as 0 to 2.
    data.GetData(*m_formats, QVariant(1), QVariant(data.RecordsCount()));
    // Keeps the list's signals quiet until the method returns, so that adding items cannot start
    // List1_Click and overwrite the sizes in the boxes.
    QSignalBlocker quiet(list());
    for (int i = 0; i < m_formats->RecordsCount(); ++i)
        list()->addItem(m_formats->GetFieldValue(QVariant(i), QStringLiteral("descrizione")));
}

// Every value the dialog sets in a number box (the defaults, a format, a
// step) is brought within its bounds; a replacement sets the text again
// and so runs the rules anew.
void LabelDialog::validate(const QString& name)
{
    const NumberBox* spec = boxSpec(name);
    if (!spec)
        return;
    // For Text1, "30" passes the first rule (below 2) and breaks the second (above 21), so "21" is
    // set; the nested call finds nothing to replace and ends. Each replacement must itself satisfy
    // both rules of its box, or the calls would not stop.
    const auto value = plat::parseNumber(text(name));
    if (!value || spec->first.broken(*value))
        setText(name, QLatin1String(spec->first.replacement));
    if (spec->second.side == Rule::None)
        return;
    // Read again, because the first rule may just have replaced the text.
    const auto now = plat::parseNumber(text(name));
    if (now && spec->second.broken(*now))
        setText(name, QLatin1String(spec->second.replacement));
}

// A typed value is refused, not replaced: the box keeps it and the focus
// while the message says the field's range. No digit at all reads "0".
void LabelDialog::checkTyped(const QString& name, bool& cancel)
{
    const NumberBox* spec = boxSpec(name);
    QWidget* box = control(name);
    if (!spec || !box)
        return;
    const QString typed = box->property("Text").toString();
    // Set as a property and not through setText(), which would replace the value instead of
    // refusing it. An emptied Text3 thus passes as 0, while an emptied Text1 is refused because 0
    // is below 2.
    if (plat::withoutDigits(typed))
        box->setProperty("Text", QStringLiteral("0"));
    const plat::NumberReading r = plat::readNumber(box->property("Text").toString(), spec->field(), spec->range);
    if (r.ok)
        return;
    plat::MsgBox(r.message, plat::vbCritical, kMsgTitle);
    cancel = true;
}

// Before a sheet is drawn every box must hold a value of its range.
bool LabelDialog::boxesInRange()
{
    // Stops at the first box that fails, so the boxes after it are not checked in this pass.
    for (const NumberBox& b : kBoxes)
        if (!plat::checkNumber(control(QLatin1String(b.box)), b.field(), b.range, kMsgTitle, true))
            return false;
    return true;
}

void LabelDialog::stepBox(const QString& name, double step)
{
    // Going through setText() holds the steps within the bounds: 21 + 0.1 is put back to 21, and
    // row 1 - 1 to 1. If the text cannot be converted, the box stays as it is.
    plat::ignoreErrors([&] { setText(name, plat::numberText(plat::CDbl(text(name)) + step)); });
}

void LabelDialog::List1_Click()
{
    const int row = list()->currentRow();
    plat::ignoreErrors([&] {
        // Column i goes to box Text(i + 1), so kFormatColumns must keep the order of the boxes.
        // Its spellings, "passo orrizzontale" included, are those the insert in Command27_Click
        // uses. A stored size outside the bounds is brought within them by setText(): a height of
        // 25 is loaded as 21.
        for (int i = 0; i < 6; ++i)
            setText(QStringLiteral("Text%1").arg(i + 1),
                    m_formats->GetFieldValue(QVariant(row), QLatin1String(kFormatColumns[i])));
    });
}

void LabelDialog::Command13_Click()
{
    control(QStringLiteral("Picture2"))->show();
    // The panel is a child of the dialog, not of Frame3: it has to be raised above the frame, and
    // it stays usable while the frame's list and buttons are disabled.
    control(QStringLiteral("Picture2"))->raise();
    control(QStringLiteral("Frame3"))->setEnabled(false);
    setText(QStringLiteral("Text11"), QString());
}

void LabelDialog::Command27_Click()
{
    // The panel closes and the frame is enabled before the insert, so a failed insert does not
    // leave the list locked.
    control(QStringLiteral("Picture2"))->hide();
    control(QStringLiteral("Frame3"))->setEnabled(true);
    // The name goes in quoted, the sizes as numbers.
    QString sql = QStringLiteral(
        "INSERT into etichette (Descrizione, [altezza],larghezza,[passo verticale],[passo orrizzontale],"
        "[margine superiore],[margine laterale]) VALUES ('%1'")
                      .arg(Datovia::DataAccess::quote(text(QStringLiteral("Text11"))));
    // Text1 to Text6 must follow the column order of the insert: height, width, vertical step,
    // horizontal step, top margin, side margin.
    for (const char* box : {"Text1", "Text2", "Text3", "Text4", "Text5", "Text6"})
        sql += QLatin1Char(',') + Datovia::DataAccess::numberLiteral(text(QLatin1String(box)));
    sql += QStringLiteral(");");
    plat::reported([&] { db().Execute(sql, false); });
    // The table is read again instead of one item being appended, so that list rows and records
    // still match and the new record's ID is there for a later delete.
    plat::ignoreErrors([&] { reloadFormats(); });
}

void LabelDialog::Command28_Click()
{
    control(QStringLiteral("Picture2"))->hide();
    control(QStringLiteral("Frame3"))->setEnabled(true);
}

void LabelDialog::Command15_Click()
{
    const QList<QListWidgetItem*> selected = list()->selectedItems();
    // Nothing selected: nothing to delete.
    if (selected.isEmpty())
        return;
    const int row = list()->row(selected.first());
    plat::ignoreErrors([&] {
        bool numeric = false;
        // The row's own ID is used, since list positions shift as formats come and go. If it does
        // not read as a whole number, no delete is sent.
        const qint64 id = m_formats->GetFieldValue(QVariant(row), QStringLiteral("ID")).toLongLong(&numeric);
        if (numeric)
            db().ExecuteRecord(QStringLiteral("DELETE from etichette where ID=%1;").arg(id), kMsgTitle);
    });
    // Has a guard of its own, so the list is refreshed even when the delete above failed.
    plat::ignoreErrors([&] { reloadFormats(); });
}

void LabelDialog::runSheet(bool print)
{
    if (!boxesInRange())
        return;
    // "Clienti" selects the customers' sheet; any other value, such as the "Soci" that
    // EtichetteBeni::Show passes, selects the article sheet. Only the latter takes the symbology
    // from the combo.
    const bool customers = RptForm == QLatin1String("Clienti");
    plat::ignoreErrors([&] {
        LabelSheet* sheet = customers ? LClienti() : FInv();
        if (!customers)
            sheet->barcode()->setSymbology(qint16(findChild<FCombo*>(QStringLiteral("FCombo1"))->listIndex()));
        // A fresh copy of every value for the call.
        Arguments a;
        a.Codice = LabelSources::articleBarcode();
        a.Start = plat::CInt(text(QStringLiteral("Text7")));
        a.Lines = plat::CInt(text(QStringLiteral("Text10")));
        // The boxes cross over here: the sheet takes width before height and horizontal before
        // vertical step, while the dialog has height in Text1, width in Text2, vertical step in
        // Text3 and horizontal step in Text4.
        a.LWidth = plat::CDbl(text(QStringLiteral("Text2")));
        a.LHeight = plat::CDbl(text(QStringLiteral("Text1")));
        a.StepH = plat::CDbl(text(QStringLiteral("Text4")));
        a.StepV = plat::CDbl(text(QStringLiteral("Text3")));
        a.TopMargin = plat::CDbl(text(QStringLiteral("Text5")));
        a.LeftMargin = plat::CDbl(text(QStringLiteral("Text6")));
        if (print) {
            sheet->PrintLabels(a.Codice, a.Start, a.Lines, a.LWidth, a.LHeight, a.StepH, a.StepV, a.TopMargin,
                               a.LeftMargin);
        } else {
            // The sheet gets its values before it is shown. Its window flags are passed along with
            // the new parent because Qt's plain setParent would reset them and embed the sheet in
            // the dialog instead of keeping it a window.
            sheet->Stampiro(a.Codice, a.Start, a.Lines, a.LWidth, a.LHeight, a.StepH, a.StepV, a.TopMargin,
                            a.LeftMargin);
            // Owned by the dialog while it shows.
            sheet->setParent(this, sheet->windowFlags());
            plat::showModal(sheet);
        }
    });
}

void LabelDialog::Command1_Click() { runSheet(false); }

void LabelDialog::Command26_Click() { runSheet(true); }

// Ends the modal run without deleting the dialog, which LabelFrm() returns again next time.
void LabelDialog::Command2_Click() { reject(); }

void LabelDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    plat::ignoreErrors([&] { paintHolder(control(QStringLiteral("Image2")), this, m_tile); });
    plat::ignoreErrors([&] {
        // A resize can arrive before Form_Load has created m_stretch. The separate guards let this
        // step run even when painting the background fails.
        if (m_stretch)
            m_stretch->PaintAllTransparent(this);
    });
}

LabelDialog& LabelFrm()
{
    QPointer<LabelDialog>& d = instance();
    // The dialog has no parent to delete it; it lives until resetLabelDialog().
    if (!d)
        d = new LabelDialog;
    return *d;
}

void showLabelDialog(const QString& rptForm)
{
    LabelDialog& dialog = LabelFrm();
    // Set before the dialog shows, because runSheet() reads it when a button is pressed.
    dialog.RptForm = rptForm;
    if (dialog.Form_Load())
        plat::showModal(&dialog);
}

void resetLabelDialog()
{
    // Deleting null is allowed, so this may be called when no dialog was made. A reference
    // obtained earlier from LabelFrm() must not be used afterwards.
    delete instance().data();
    instance() = nullptr;
}

QVariant EtichetteBeni::Show(QVariant&)
{
    // Returns when the modal dialog is closed, or at once when the formats could not be read. The
    // argument is not used.
    showLabelDialog(QStringLiteral("Soci"));
    return {};
}

} // namespace BRT2Base
