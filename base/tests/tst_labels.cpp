// The label-sheet dialog and the two label sheets, driven on the real
// dialog: sizes and their bounds, stored formats, which sheet gets what,
// and what the sheets draw on the preview box and on paper.
#include "RegistryFixture.h"

#include "base/printing/LabelDialog.h"
#include "base/printing/LabelLayout.h"
#include "base/printing/LabelSheet.h"
#include "base/printing/LabelSources.h"
#include "base/registries/PersonRegistry.h"
#include "base/registries/Screens.h"
#include "base/registries/Suppliers.h"
#include "platform/controls/Barcode.h"
#include "platform/work/Clock.h"
#include "platform/controls/CommonControls.h"
#include "platform/controls/Controls.h"
#include "platform/text/Italian.h"
#include "platform/objects/LateBinding.h"
#include "platform/dialogs/MsgBox.h"
#include "platform/controls/PictureBox.h"
#include "platform/printing/ReportPreview.h"
#include "platform/testing/PreviewRecorder.h"
#include "platform/testing/PrinterRecorder.h"
#include "platform/testing/PrintSystemRecorder.h"
#include "platform/testing/Ui.h"

#include <QApplication>
#include <QListWidget>
#include <QPointer>
#include <QTest>

using namespace BRT2Base;
using namespace plat::testing;

namespace {

// There are 1440 twips to the inch and 2.54 cm to the inch, so a centimetre is about 566.93 twips.
// Recorded print items are in twips, and dividing by this gives the centimetres the tests reason
// in.
constexpr double kTwipsPerCm = 1440 / 2.54;

// A sheet printed edge to edge: 21 x 29.7 cm printable.
plat::PageSetup fullSheet()
{
    // The paper size is left at the default of PageSetup. With zero margins the printable area
    // starts at the paper's corner, so an item's recorded position is also its position on the
    // paper.
    plat::PageSetup s;
    s.margins = QMarginsF(0, 0, 0, 0);
    return s;
}

// Lengths are in centimetres, start is a row counted from 1, and lines is how many rows to print.
// stepH is added to the height to give the row pitch, and stepV to the width to give the column
// pitch. Width comes before height here, while the dialog's boxes have height first, so a brace
// list built from box values must swap the two.
struct Geometry {
    int start, lines;
    double width, height, stepH, stepV, top, left;
};

// The nine arguments as the dialog hands them over.
void preview(LabelSheet* sheet, const QString& code, const Geometry& g)
{
    // The code travels as a QVariant and the two row numbers are narrowed to qint16, so a Geometry
    // must keep them within that range.
    QVariant codice = code;
    qint16 start = qint16(g.start), lines = qint16(g.lines);
    double w = g.width, h = g.height, sh = g.stepH, sv = g.stepV, t = g.top, l = g.left;
    sheet->Stampiro(codice, start, lines, w, h, sh, sv, t, l);
}

// Top left corners (cm from the paper's corner) of the labels on each
// printed page: the first address line less its inset, or the barcode
// less its centring.
QList<QList<QPointF>> printedLabels(const plat::PrintDocument& doc, bool address, const Geometry& g)
{
    // One inner list per printed page, filled in the order of the page's items. The first entry is
    // therefore the first label drawn on that page, which the callers compare with a known corner.
    QList<QList<QPointF>> pages;
    // The barcode takes nine tenths of the label's width and is half as high as it is wide. On a 6
    // x 4 cm label it is 5.4 x 2.7 cm, so its centring offsets are 0.3 and 0.65 cm.
    const double barcodeWidth = g.width - g.width / 10;
    const double barcodeHeight = barcodeWidth / 2;
    // The printer draws from its printable area, past its border.
    const QPointF border(doc.setup.margins.left(), doc.setup.margins.top());
    // Item positions count from the printable area. The border is added back while both are still
    // in twips, so sheets printed with and without a border give comparable corners.
    for (const plat::PrintPage& page : doc.pages) {
        QList<QPointF> labels;
        for (const plat::PrintItem& item : page.items) {
            const QPointF cm = (item.rect.topLeft() + border) / kTwipsPerCm;
            // The greeting stands once at the head of an address label, so counting it counts
            // labels. The text is inset by a tenth of the label's sides, which on a 7 x 3.6 cm
            // label means subtracting 0.7 and 0.36 cm. A barcode label is found by its picture
            // instead.
            if (address && item.kind == plat::PrintItem::Text && item.text == QLatin1String("Spett. le"))
                labels << cm - QPointF(g.width / 10, g.height / 10);
            else if (!address && item.kind == plat::PrintItem::Picture)
                labels << cm - QPointF((g.width - barcodeWidth) / 2, (g.height - barcodeHeight) / 2);
        }
        // A page with no label adds an empty list, so an unwanted blank page shows up as a count
        // of 0 rather than vanishing. Compare the counts before calling first() on a page.
        pages << labels;
    }
    return pages;
}

// The tolerance is a thousandth of a centimetre, which absorbs rounding in the conversion between
// twips and centimetres.
bool near(double a, double b) { return std::fabs(a - b) < 1e-3; }

// Pixels a centimetre in the preview: the A4 sheet drawn as large as the
// box holds it, one scale both ways, from the box's corner.
double previewScale(const QImage& drawn) { return std::min(drawn.width() / 21.0, drawn.height() / 29.7); }

// The same labels on each page at the same places.
bool samePlaces(const QList<QList<QPointF>>& a, const QList<QList<QPointF>>& b)
{
    // The page count, and then the label count of a page, are compared before any indexing, since
    // the second list is read with the indexes of the first.
    if (a.size() != b.size())
        return false;
    for (int p = 0; p < a.size(); ++p) {
        if (a[p].size() != b[p].size())
            return false;
        for (int i = 0; i < a[p].size(); ++i)
            if (!near(a[p][i].x(), b[p][i].x()) || !near(a[p][i].y(), b[p][i].y()))
                return false;
    }
    return true;
}

// An address whose lines are far wider than a 7 cm label.
CustomerAddress longAddress()
{
    // The fields are first name, surname, street, postcode, town and a last one named
    // NumeroCivico. The labels print that last field after the town, so it holds the province code
    // here.
    return CustomerAddress{"Giovanni Battista Maria Ludovico", "Dell'Acqua Santamaria Bianchi Rossi Verdi",
                           "Via dei Mille Garibaldini d'Italia 123/B scala C interno 14 presso Studio Associato",
                           "40017", "San Giovanni in Persiceto", "BO"};
}

// The rows of an image that hold any dark pixel between x0 and x1.
QList<int> inkedRows(const QImage& image, int x0, int x1)
{
    // The rows come out in ascending order, so first() and last() are the top and bottom of the
    // ink. The list is empty when nothing is dark, and callers must check that before using either
    // end.
    QList<int> rows;
    for (int y = 0; y < image.height(); ++y)
        for (int x = std::max(0, x0); x < std::min(image.width(), x1); ++x)
            if (qGray(image.pixel(x, y)) < 160) {
                // One dark pixel is enough for the row. Leaving the inner loop here keeps a row
                // from being listed twice.
                rows << y;
                break;
            }
    return rows;
}

} // namespace

// Lets a Geometry be stored in a test table by addColumn and read back by QFETCH. It stands
// outside the unnamed namespace because the macro specialises a Qt template, and before the class
// because its tables use it.
Q_DECLARE_METATYPE(Geometry)

class TstLabels : public QObject {
    Q_OBJECT

    std::unique_ptr<RegistryFixture> f;
    // Stands in for the printer while it lives. Tests that need a bordered sheet reset it first
    // and then build a new one, so two recorders are not alive together.
    std::unique_ptr<PrinterRecorder> printer;
    QSize oldScreen;
    // Counts the calls to the barcode source that init() installs. A test that installs its own
    // source leaves this at 0.
    int barcodeReads = 0;

    // Fills and shows the dialog without the modal loop, so a test can go on driving it after the
    // call. The opener is put in RptForm before Form_Load, which makes it known from the load
    // onwards, and settle() lets the pending events run before the boxes are read.
    LabelDialog& open(const QString& kind)
    {
        LabelDialog& d = LabelFrm();
        d.RptForm = kind;
        d.Form_Load();
        d.show();
        settle();
        return d;
    }
    QStringList listItems(LabelDialog& d)
    {
        QStringList out;
        for (int i = 0; i < d.list()->count(); ++i)
            out << d.list()->item(i)->text();
        return out;
    }
    // Sends a real mouse click to the middle of the row instead of setting the current row. A
    // click on the row already chosen is thus still an event, which the reloading check relies on.
    // The row must exist and be in view.
    void clickItem(LabelDialog& d, int row)
    {
        QListWidget* list = d.list();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
        settle();
    }
    // The order is height, width, vertical step, horizontal step, top margin and side margin, the
    // same as the columns of the formats table. The values come without the " cm" that the boxes
    // display.
    QStringList sizes(LabelDialog& d)
    {
        QStringList out;
        for (const char* box : {"Text1", "Text2", "Text3", "Text4", "Text5", "Text6"})
            out << d.text(QLatin1String(box));
        return out;
    }
    // Assigns the boxes from code, where a value outside its range is brought within it at once.
    // Typing the same value would leave it as it stands. A list shorter than six leaves the
    // remaining boxes alone.
    void setSizes(LabelDialog& d, const QStringList& values)
    {
        for (int i = 0; i < values.size(); ++i)
            d.setText(QStringLiteral("Text%1").arg(i + 1), values[i]);
    }
    // Opens the name panel, types the name and confirms. What is stored with it are the sizes
    // standing in the boxes at that moment, so set them beforehand.
    void addFormat(LabelDialog& d, const QString& name)
    {
        click(&d, "Command13");
        type(&d, "Text11", name);
        click(&d, "Command27");
    }

private slots:
    void init()
    {
        // The fixture comes first because it supplies the database and the recorded message boxes
        // that the dialog works with, and it goes last in cleanup().
        f = std::make_unique<RegistryFixture>();
        printer = std::make_unique<PrinterRecorder>(fullSheet());
        // The previous size is kept so that cleanup() can put it back; the screen size is shared
        // state that would otherwise leak into later tests.
        oldScreen = plat::setScreenSize(QSize(840, 640));
        barcodeReads = 0;
        // The source captures this test object and outlives the call, so cleanup() has to clear
        // it.
        LabelSources::setArticleBarcode([this] {
            ++barcodeReads;
            return QStringLiteral("ART-0042");
        });
        // No customer is set by default. Tests that look at address labels install their own
        // source.
        LabelSources::setCustomerAddress({});
    }
    void cleanup()
    {
        // The dialog and the sheets go first, while the sources, printer and database they may use
        // still exist. Unloading the sheets also returns their barcode control to its design
        // state, so a symbology set by one data row does not reach the next.
        resetLabelDialog();
        resetLabelSheets();
        LabelSources::setArticleBarcode({});
        LabelSources::setCustomerAddress({});
        plat::setScreenSize(oldScreen);
        printer.reset();
        f.reset();
    }

    // ---- the dialog ---------------------------------------------------------

    void openingOverEmptyFormats()
    {
        LabelDialog& d = open(QStringLiteral("Articoli"));
        QCOMPARE(d.list()->count(), 0);
        QStringList shown;
        // The displayed text carries one decimal and the unit, while text() gives the bare value.
        // Both are checked because a box can be right in one and wrong in the other: "2,0 cm"
        // against "2".
        for (const char* box : {"Text1", "Text2", "Text3", "Text4", "Text5", "Text6"})
            shown << control<MaskEdBox>(&d, QLatin1String(box))->formattedText();
        QCOMPARE(shown, QStringList({"2,0 cm", "4,0 cm", "1,0 cm", "1,0 cm", "1,0 cm", "1,0 cm"}));
        QCOMPARE(sizes(d), QStringList({"2", "4", "1", "1", "1", "1"}));
        QCOMPARE(d.text("Text7"), QString("1"));
        QCOMPARE(d.text("Text10"), QString("5"));
        auto* combo = control<FCombo>(&d, "FCombo1");
        // The list holds one entry per symbology, and its index is the number handed to the
        // barcode control. Entry 8, Code 128, is the default.
        QCOMPARE(combo->listCount(), Axbarcode::symbologyCount());
        QCOMPARE(combo->listIndex(), 8);
        QCOMPARE(combo->text(), QString("Code 128"));
        QVERIFY(!control(&d, "Picture2")->isVisible());
        // The article sheet was loaded for the names and unloaded again.
        settle();
        // With false, FInv returns the sheet only if one is loaded. Calling it without the
        // argument would load a sheet and defeat the check.
        QVERIFY(!FInv(false));
    }

    void openingWithoutTheFormatsTable()
    {
        // The table has to go before the dialog opens, since the stored formats are read during
        // the load.
        f->sql("drop table etichette");
        LabelDialog& d = open(QStringLiteral("Fornitori"));
        // The formats that cannot be read are told, not listed as none.
        QCOMPARE(f->boxes.count(), 1);
        // The message from the load is cleared so that the next count covers just the printing and
        // the storing. A count of 1 after both then means that printing raised nothing.
        f->boxes.clear();
        QCOMPARE(d.list()->count(), 0);
        QCOMPARE(sizes(d), QStringList({"2", "4", "1", "1", "1", "1"}));
        QCOMPARE(control<FCombo>(&d, "FCombo1")->listIndex(), 8);
        // Preview and print still work; storing reports the database's refusal.
        click(&d, "Command26");
        QCOMPARE(printer->count(), 1);
        addFormat(d, "Senza tabella");
        QCOMPARE(f->boxes.count(), 1);
        QCOMPARE(f->boxes.last().title, QString("Brontesa 2"));
        QCOMPARE(d.list()->count(), 0);
    }

    void everyChangeIsBounded_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        // Height runs from 2 to 21, width from 4 to 21, steps and margins from 0 to 21, and the
        // two row boxes from 1. The ends themselves are accepted, as 21 stays 21, and 21,1 falls
        // back to 21.
        QTest::newRow("height below") << "Text1" << "1,5" << "2";
        QTest::newRow("height at top") << "Text1" << "21" << "21";
        QTest::newRow("height above") << "Text1" << "21,1" << "21";
        QTest::newRow("height empty") << "Text1" << "" << "2";
        QTest::newRow("width above") << "Text2" << "30" << "21";
        QTest::newRow("width inside") << "Text2" << "12,5" << "12,5";
        QTest::newRow("width empty") << "Text2" << "" << "4";
        QTest::newRow("step above") << "Text3" << "22" << "21";
        QTest::newRow("step at zero") << "Text3" << "0" << "0";
        // An empty step ends at the upper bound of 21, and so does a margin that is not a number.
        // An empty height or width ends at its lower bound instead.
        QTest::newRow("step empty") << "Text4" << "" << "21";
        QTest::newRow("margin below") << "Text5" << "-1" << "0";
        QTest::newRow("margin not a number") << "Text6" << "abc" << "21";
        QTest::newRow("start row empty") << "Text7" << "" << "1";
        QTest::newRow("rows zero") << "Text10" << "0" << "1";
        // The row count has no bound at the number of rows a page holds. Forty rows simply run on
        // to further pages.
        QTest::newRow("rows many") << "Text10" << "40" << "40";
    }
    void everyChangeIsBounded()
    {
        QFETCH(QString, box);
        QFETCH(QString, value);
        QFETCH(QString, expected);
        LabelDialog& d = open(QStringLiteral("Articoli"));
        // The value is assigned from code, which is the path that corrects at once. The typed path
        // is covered separately below and behaves differently.
        d.setText(box, value);
        QCOMPARE(d.text(box), expected);
    }

    // What the user types is never brought within bounds at a key: the
    // value stays as typed, and leaving the box names the field and its
    // range, keeping the focus there until it is corrected.
    void typedValuesStayAsTyped()
    {
        LabelDialog& d = open(QStringLiteral("Articoli"));
        d.setText("Text2", "10");
        // Typing 15 passes through 1, which is below the width's minimum of 4. Correcting at each
        // key would replace that 1 before the 5 arrived, and the result would not be 15.
        type(&d, "Text2", "15");
        QCOMPARE(d.text("Text2"), QString("15"));
        QCOMPARE(f->boxes.count(), 0);
        type(&d, "Text1", "1,5");
        QCOMPARE(d.text("Text1"), QString("1,5"));
        QCOMPARE(f->boxes.count(), 1);
        QCOMPARE(f->boxes.last().prompt, QString("Il campo \"Altezza\" deve essere compreso tra 2 e 21."));
        // Pending events run before the focus is read, so the check sees where the focus comes to
        // rest and not where it was while the message was up.
        settle();
        QCOMPARE(QApplication::focusWidget(), control(&d, "Text1"));
        type(&d, "Text1", "2,5");
        QCOMPARE(d.text("Text1"), QString("2,5"));
        // The count is still 1, so leaving the box with a corrected value raised no second
        // message.
        QCOMPARE(f->boxes.count(), 1);
        // A row box left with no digit reads 0, then is refused.
        type(&d, "Text10", "");
        QCOMPARE(d.text("Text10"), QString("0"));
        QCOMPARE(f->boxes.last().prompt, QString("Il campo \"N° righe\" deve essere almeno 1."));
        // "Annulla" closes without a word.
        f->boxes.clear();
        // The row box still holds the refused 0 at this point. Cancelling must get past it without
        // the range message, otherwise a user with a bad value could not leave the dialog.
        click(&d, "Command2");
        QCOMPARE(f->boxes.count(), 0);
        QVERIFY(!d.isVisible());
    }

    void stepButtons_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("presses");
        QTest::addColumn<QString>("expected");
        // Ten steps of a tenth must give exactly 2. Summing 0.1 in binary floating point can leave
        // a residue such as 1.9999999, which would show in the box.
        QTest::newRow("ten tenths make one") << "Text3" << "Command19" << "1" << 10 << "2";
        QTest::newRow("height down") << "Text1" << "Command12" << "3" << 3 << "2,7";
        QTest::newRow("height at top") << "Text1" << "Command11" << "21" << 1 << "21";
        QTest::newRow("width at bottom") << "Text2" << "Command16" << "4" << 1 << "4";
        // The first press brings 0,1 to 0 and the second leaves it there, so a margin does not
        // turn negative.
        QTest::newRow("margin to zero") << "Text5" << "Command22" << "0,1" << 2 << "0";
        QTest::newRow("side margin up") << "Text6" << "Command25" << "1" << 1 << "1,1";
        QTest::newRow("step across down") << "Text4" << "Command20" << "1" << 1 << "0,9";
        // The row boxes move by whole rows, unlike the sizes, which move by a tenth. The starting
        // row stops at 1.
        QTest::newRow("start row at one") << "Text7" << "Command3" << "1" << 1 << "1";
        QTest::newRow("start row up") << "Text7" << "Command4" << "1" << 2 << "3";
        QTest::newRow("rows up past two digits") << "Text10" << "Command6" << "99" << 1 << "100";
        QTest::newRow("rows down") << "Text10" << "Command5" << "5" << 1 << "4";
    }
    void stepButtons()
    {
        QFETCH(QString, box);
        QFETCH(QString, button);
        QFETCH(QString, from);
        QFETCH(int, presses);
        QFETCH(QString, expected);
        LabelDialog& d = open(QStringLiteral("Articoli"));
        // The starting value goes through the bounds as well, so a row of the table must start
        // from a value inside the range.
        d.setText(box, from);
        for (int i = 0; i < presses; ++i)
            click(&d, button);
        QCOMPARE(d.text(box), expected);
    }

    void formatsRoundTrip()
    {
        LabelDialog& d = open(QStringLiteral("Articoli"));
        // Six different values, so that two boxes swapped on the way to the database or back would
        // show.
        setSizes(d, {"3,5", "6,4", "0,2", "0,3", "1,2", "0,7"});
        click(&d, "Command13");
        QVERIFY(control(&d, "Picture2")->isVisible());
        // While the name panel is up the frame behind it is disabled. Storing or cancelling must
        // enable it again, or the dialog would stay unusable.
        QVERIFY(!control(&d, "Frame3")->isEnabled());
        // The apostrophe is there on purpose: it would end an SQL string literal early if the name
        // were pasted unescaped into the statement.
        type(&d, "Text11", "Dell'ufficio 3x8");
        click(&d, "Command27");
        QVERIFY(!control(&d, "Picture2")->isVisible());
        QVERIFY(control(&d, "Frame3")->isEnabled());
        QCOMPARE(listItems(d), QStringList({"Dell'ufficio 3x8"}));
        // Stored as numbers, the name as typed.
        QCOMPARE(f->sql("select Descrizione || '|' || altezza || '|' || larghezza || '|' || [passo verticale] || '|' "
                        "|| [passo orrizzontale] || '|' || [margine superiore] || '|' || [margine laterale] "
                        "|| '|' || typeof(altezza) from etichette"),
                 QString("Dell'ufficio 3x8|3.5|6.4|0.2|0.3|1.2|0.7|real"));

        // A second format under the same name: each item loads its own sizes.
        setSizes(d, {"2", "4", "0", "0", "0", "0"});
        // The same name again is accepted without a message. From here on an item can be told from
        // its twin only by its record, so a lookup by name would load or delete the wrong one.
        addFormat(d, "Dell'ufficio 3x8");
        QCOMPARE(listItems(d), QStringList({"Dell'ufficio 3x8", "Dell'ufficio 3x8"}));
        QCOMPARE(f->boxes.count(), 0);
        clickItem(d, 0);
        QCOMPARE(sizes(d), QStringList({"3,5", "6,4", "0,2", "0,3", "1,2", "0,7"}));
        clickItem(d, 1);
        QCOMPARE(sizes(d), QStringList({"2", "4", "0", "0", "0", "0"}));
        // A click on the chosen item loads it again over edited boxes.
        d.setText("Text3", "5");
        // The row is already the current one, so the selection does not change. The sizes must
        // still be loaded, taking the edited 5 back to the stored 0.
        clickItem(d, 1);
        QCOMPARE(d.text("Text3"), QString("0"));

        // Elimina deletes the selected one; the other still loads.
        click(&d, "Command15");
        // The second item is the chosen one, and its height of 2 identifies its row. The count
        // below proves that the right one of the two equal names was deleted.
        QCOMPARE(listItems(d), QStringList({"Dell'ufficio 3x8"}));
        QCOMPARE(f->sql("select count(*) from etichette where altezza = 2"), QString("0"));
        clickItem(d, 0);
        QCOMPARE(sizes(d), QStringList({"3,5", "6,4", "0,2", "0,3", "1,2", "0,7"}));
        click(&d, "Command15");
        QCOMPARE(d.list()->count(), 0);
        QCOMPARE(f->sql("select count(*) from etichette"), QString("0"));
    }

    void panelCancelStoresNothing()
    {
        LabelDialog& d = open(QStringLiteral("Articoli"));
        click(&d, "Command13");
        type(&d, "Text11", "Da non salvare");
        click(&d, "Command28");
        QVERIFY(!control(&d, "Picture2")->isVisible());
        QVERIFY(control(&d, "Frame3")->isEnabled());
        QCOMPARE(f->sql("select count(*) from etichette"), QString("0"));
        // A new panel starts empty.
        click(&d, "Command13");
        QCOMPARE(d.text("Text11"), QString());
    }

    void deleteWithoutSelectionDoesNothing()
    {
        // The row is inserted before the dialog opens, because the list is filled during the load.
        // It is then listed but not selected.
        f->sql("insert into etichette (Descrizione, altezza, larghezza, [passo verticale], [passo orrizzontale], "
               "[margine superiore], [margine laterale]) values ('A', 3, 5, 0, 0, 1, 1)");
        LabelDialog& d = open(QStringLiteral("Articoli"));
        QCOMPARE(listItems(d), QStringList({"A"}));
        click(&d, "Command15");
        QCOMPARE(listItems(d), QStringList({"A"}));
        QCOMPARE(f->sql("select count(*) from etichette"), QString("1"));
        // No message either: with nothing chosen, the button has no effect at all.
        QCOMPARE(f->boxes.count(), 0);
    }

    void closedUnderItsQuestion_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("\"Elimina\" of a format another workstation removed") << "Command15";
        QTest::newRow("\"OK\" of a format the database refuses") << "Command27";
    }

    // The dialog closed while a question it asked is up, and freed with its
    // window (as when its library goes): it stays whole until the handler
    // that asked has returned, and goes right after.
    void closedUnderItsQuestion()
    {
        QFETCH(QString, command);
        f->sql("insert into etichette (Descrizione, altezza, larghezza, [passo verticale], [passo orrizzontale], "
               "[margine superiore], [margine laterale]) values ('A', 3, 5, 0, 0, 1, 1)");
        LabelDialog& d = open(QStringLiteral("Articoli"));
        // The dialog now frees itself when its window closes, so the reference d may dangle
        // afterwards. The guarded pointer turns null at destruction, and the later steps use it
        // instead.
        d.setAttribute(Qt::WA_DeleteOnClose);
        const QPointer<LabelDialog> held(&d);
        clickItem(d, 0);
        QCOMPARE(sizes(d), QStringList({"3", "5", "0", "0", "1", "1"}));
        if (command == QLatin1String("Command15")) {
            // The row disappears behind the dialog's back, after it has been chosen. The deletion
            // then fails to find it and a message comes up.
            f->sql("delete from etichette");
        } else {
            // The panel is opened and the name typed while the table is still there. It is dropped
            // just before the confirmation, so the storing is the step that fails.
            click(&d, "Command13");
            type(&d, "Text11", "Rifiutato");
            f->sql("drop table etichette");
        }
        int asked = 0;
        bool whole = false;
        // This handler replaces the recorder's and closes the dialog from inside the message. That
        // is the dangerous moment, because the button's handler is still on the stack and will go
        // on using the dialog when the message returns.
        const plat::MsgBoxHandler previous = plat::setMsgBoxHandler([&](const plat::MsgBoxCall&) {
            ++asked;
            whole = closeUnderModal(held);
            return int(plat::vbOK);
        });
        click(held, command);
        // Restored before any check, since a failing QCOMPARE returns from the test at once and
        // would leave installed a handler that refers to dead local variables.
        plat::setMsgBoxHandler(previous);
        QCOMPARE(asked, 1);
        QVERIFY(whole);
        // The deletion waits until the handler has returned, so events must run before the pointer
        // can be seen to be null.
        settle();
        QVERIFY(held.isNull());
    }

    void storedFormatOutsideBoundsIsBroughtWithin()
    {
        // Four of the six values lie outside: height 1 becomes 2, width 25 becomes 21, the step of
        // -2 becomes 0 and the side margin of 30 becomes 21. The 0.5 and the 3 are within range
        // and stay.
        f->sql("insert into etichette (Descrizione, altezza, larghezza, [passo verticale], [passo orrizzontale], "
               "[margine superiore], [margine laterale]) values ('Fuori', 1, 25, 0.5, -2, 3, 30)");
        LabelDialog& d = open(QStringLiteral("Articoli"));
        clickItem(d, 0);
        QCOMPARE(sizes(d), QStringList({"2", "21", "0,5", "0", "3", "21"}));
        // Loading corrects the boxes and not the record. The row keeps its stored numbers until
        // the user does something with them.
        QCOMPARE(f->sql("select count(*) from etichette where altezza = 1 and [margine laterale] = 30"), QString("1"));
    }

    void eachOpeningStartsFromTheDefaults()
    {
        LabelDialog& d = open(QStringLiteral("Articoli"));
        setSizes(d, {"5", "6", "7", "8", "9", "10"});
        d.setText("Text10", "9");
        control<FCombo>(&d, "FCombo1")->setListIndex(2);
        // The dialog is closed with the name panel still open and the frame disabled, the state
        // most likely to survive into the next opening.
        click(&d, "Command13");
        click(&d, "Command2");
        QVERIFY(!d.isVisible());
        LabelDialog& again = open(QStringLiteral("Clienti"));
        QCOMPARE(sizes(again), QStringList({"2", "4", "1", "1", "1", "1"}));
        QCOMPARE(again.text("Text10"), QString("5"));
        QCOMPARE(control<FCombo>(&again, "FCombo1")->listIndex(), 8);
        QVERIFY(!control(&again, "Picture2")->isVisible());
        QCOMPARE(again.RptForm, QString("Clienti"));
    }

    // ---- what each sheet gets --------------------------------------------

    void previewGoesToTheSheetOfTheOpener_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("sheet");
        // Only the exact word Clienti selects the address sheet here. The other openers tried,
        // including the lower-case spelling, get the barcode sheet.
        QTest::newRow("customers") << "Clienti" << "LClienti";
        QTest::newRow("suppliers") << "Fornitori" << "FInv";
        QTest::newRow("articles") << "Articoli" << "FInv";
        QTest::newRow("members") << "Soci" << "FInv";
        QTest::newRow("case matters") << "clienti" << "FInv";
    }
    void previewGoesToTheSheetOfTheOpener()
    {
        QFETCH(QString, kind);
        QFETCH(QString, sheet);
        LabelSources::setCustomerAddress([] { return CustomerAddress{"Anna", "Rossi", "Via Po 1", "10100", "Torino", "TO"}; });
        LabelDialog& d = open(kind);
        control<FCombo>(&d, "FCombo1")->setListIndex(3);
        QString pages, code;
        qint16 symbology = -1;
        // The callback runs while the sheet is open as a modal window. The values are copied out
        // and compared afterwards, because a failing check inside the lambda leaves just the
        // lambda, and the sheet may be gone once the click returns.
        f->modals.onNext([&](QWidget* w) {
            auto* s = qobject_cast<LabelSheet*>(w);
            QVERIFY(s);
            pages = text(w, "Label1");
            code = s->barcode()->code().toString();
            symbology = s->barcode()->symbology();
        });
        click(&d, "Command1");
        QCOMPARE(f->modals.count(), 1);
        QCOMPARE(f->modals.shown().last().objectName, sheet);
        QCOMPARE(f->modals.shown().last().title, QString("Anteprima"));
        QCOMPARE(pages, QString("N. pagine: 1"));
        // The articles' barcode is read for both sheets; only the article
        // sheet encodes it with the chosen symbology.
        QCOMPARE(barcodeReads, 1);
        if (sheet == QLatin1String("FInv")) {
            QCOMPARE(code, QString("ART-0042"));
            QCOMPARE(symbology, qint16(3));
        } else {
            // The address sheet leaves its barcode control untouched: no code, and symbology 0
            // although 3 was chosen in the dialog.
            QCOMPARE(code, QString());
            QCOMPARE(symbology, qint16(0));
        }
        // Back in the dialog, as it was.
        QVERIFY(d.isVisible());
        QCOMPARE(sizes(d), QStringList({"2", "4", "1", "1", "1", "1"}));
    }

    void printLeavesTheDialogOpen()
    {
        LabelDialog& d = open(QStringLiteral("Fornitori"));
        d.setText("Text10", "2");
        click(&d, "Command26");
        QCOMPARE(f->modals.count(), 0);
        QCOMPARE(printer->count(), 1);
        QVERIFY(d.isVisible());
        // Printing loads the sheet without showing it. The recorded modal count of 0 above tells
        // the same from the user's side.
        QVERIFY(FInv(false)); // stays loaded, hidden
        QVERIFY(!FInv(false)->isVisible());
        QCOMPARE(f->boxes.count(), 0);
    }

    void customersButtonOpensAddressLabels()
    {
        f->sql("insert into clienti (Codice, [Ragione sociale], Cognome, Nome, Indirizzo, cap, località, "
               "[Numero civico]) values ('CL00000', 'Ditta', 'Bianchi', 'Luca', 'Via Roma 3', '20100', 'Milano', 'MI')");
        PersonRegistry* customers = f->open(customersConfig());
        // The label takes its address from the record current in the registry, so the customer has
        // to be loaded before the button is pressed.
        customers->GetRecord(QStringLiteral("CL00000"));
        QString rptForm;
        // The dialog is modal here, so the click on Command4 does not return until it closes.
        // Whatever is to be done in the dialog has to be queued before the click.
        f->modals.onNext([&](QWidget* w) {
            QCOMPARE(w->objectName(), QString("LabelFrm"));
            rptForm = LabelFrm().RptForm;
            click(w, "Command26");
        });
        click(customers, "Command4");
        QCOMPARE(rptForm, QString("Clienti"));
        QCOMPARE(printer->count(), 1);
        const QStringList texts = printer->texts();
        // Five lines a label, the empty ones drawn as nothing.
        QCOMPARE(texts.mid(0, 5), QStringList({"Spett. le", "Luca", "Bianchi", "Via Roma 3", "20100 Milano MI"}));
        // The page holds 21 / 5 = 4.2, so four, columns of labels, and five rows is the dialog's
        // default.
        QCOMPARE(texts.count("Spett. le"), 5 * 4); // five rows of four 4 cm labels (4 + 1 cm pitch)
    }

    // No printer: the sheet of labels opens in the preview and is kept as
    // a PDF to print elsewhere.
    void labelsWithoutPrinter()
    {
        printer->setNoPrinter(true);
        f->sql("insert into clienti (Codice, [Ragione sociale], Cognome, Nome, Indirizzo, cap, località, "
               "[Numero civico]) values ('CL00000', 'Ditta', 'Bianchi', 'Luca', 'Via Roma 3', '20100', 'Milano', 'MI')");
        PersonRegistry* customers = f->open(customersConfig());
        customers->GetRecord(QStringLiteral("CL00000"));
        f->modals.onNext([&](QWidget* w) { click(w, "Command26"); });
        // Set up after the label dialog's callback, because the modal windows are answered in
        // order: first the dialog, then the preview that its print button opens.
        PreviewRecorder preview(f->modals, f->folder.file("etichette.pdf"));
        click(customers, "Command4");
        QCOMPARE(f->boxes.count(), 0);
        QCOMPARE(preview.title(), QString("Etichette"));
        QCOMPARE(preview.texts().mid(0, 5), QStringList({"Spett. le", "Luca", "Bianchi", "Via Roma 3", "20100 Milano MI"}));
        const QString pdf = preview.pdfText();
        for (const char* shown : {"Bianchi", "Via Roma 3", "20100 Milano MI"})
            QVERIFY2(pdf.contains(QLatin1String(shown)), shown);
    }

    // The standard A4 sheet of 3 x 8 labels (7 x 3,6 cm, no margins)
    // printed with no printer: the whole sheet goes to the preview and its
    // PDF, no printer's border taking a column or a row.
    void noPrinterSheetIsTheWholePage()
    {
        printer->setNoPrinter(true);
        f->sql("insert into clienti (Codice, [Ragione sociale], Cognome, Nome, Indirizzo, cap, località, "
               "[Numero civico]) values ('CL00000', 'Ditta', 'Bianchi', 'Luca', 'Via Roma 3', '20100', 'Milano', 'MI')");
        PersonRegistry* customers = f->open(customersConfig());
        customers->GetRecord(QStringLiteral("CL00000"));
        f->modals.onNext([&](QWidget* w) {
            const QStringList sizes{"3,6", "7", "0", "0", "0", "0"};
            // The boxes take height before width, so 3,6 comes first and 7 second.
            for (int i = 0; i < sizes.size(); ++i)
                type(w, QStringLiteral("Text%1").arg(i + 1), sizes[i]);
            type(w, "Text7", "1");
            type(w, "Text10", "8");
            click(w, "Command26");
        });
        const QString pdf = f->folder.file("etichette.pdf");
        DialogRecorder dialogs;
        // The answer to the save dialog must be ready before the PDF button is pressed in the
        // preview.
        dialogs.answerSave(pdf, 1);
        plat::PrintDocument shown;
        f->modals.onNext([&](QWidget* w) {
            auto* preview = qobject_cast<plat::ReportPreview*>(w);
            QVERIFY(preview);
            // The document is copied while the preview is open, so it can be examined after the
            // window has closed.
            shown = preview->document();
            clickWhereDrawn(preview, control(preview, "BtnPdf"));
        });
        click(customers, "Command4");
        QCOMPARE(f->boxes.count(), 0);
        QCOMPARE(shown.pageCount(), 1);
        // Zero margins show that no printer's border was assumed. With one, the 21 cm that three 7
        // cm columns need would not fit the printable width.
        QCOMPARE(shown.setup.margins, QMarginsF());
        QSet<int> columns, rows;
        for (const plat::PrintItem& item : shown.pages.first().items)
            if (item.text == QLatin1String("Spett. le")) {
                // Positions are rounded to whole millimetres so that labels of one column or row
                // fall on one integer. The text starts 0.7, 7.7 and 14.7 cm in, giving 7, 77 and
                // 147.
                columns << qRound(item.rect.left() / kTwipsPerCm * 10);
                rows << qRound(item.rect.top() / kTwipsPerCm * 10);
            }
        QCOMPARE(columns, (QSet<int>{7, 77, 147}));    // 0,7 cm in from 0, 7 and 14 cm
        QCOMPARE(rows.size(), 8);
        // Three columns by eight rows make 24 labels, and the town line appears once on each.
        QCOMPARE(pdfText(pdf).count(QStringLiteral("20100 Milano MI")), 24);
    }

    // The preview is the paper sheet drawn small: each label's lines as
    // paper has them, inside the label, whatever the screen's size.
    void previewFitsTheLabelAsPaperDoes_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::newRow("1024 x 768") << QSize(1024, 768);
        QTest::newRow("1366 x 768") << QSize(1366, 768);
        QTest::newRow("1920 x 1200") << QSize(1920, 1200);
        QTest::newRow("840 x 640") << QSize(840, 640);
    }
    void previewFitsTheLabelAsPaperDoes()
    {
        QFETCH(QSize, screen);
        // Set before the dialog and the sheet are created, so that both are laid out for this
        // screen.
        plat::setScreenSize(screen);
        LabelSources::setCustomerAddress(longAddress);
        // One row of 7 x 3,6 cm labels, typed into the dialog as the user does.
        LabelDialog& d = open(QStringLiteral("Clienti"));
        const QStringList sizes{"3,6", "7", "0", "0", "0", "0"};
        for (int i = 0; i < sizes.size(); ++i)
            type(&d, QStringLiteral("Text%1").arg(i + 1), sizes[i]);
        // With a single row of labels, anything dark below 3.6 cm must have spilled out of a
        // label.
        type(&d, "Text10", "1");
        QImage drawn;
        f->modals.onNext([&](QWidget* w) {
            auto* sheet = qobject_cast<LabelSheet*>(w);
            QVERIFY(sheet);
            // The picture is copied out while the sheet is open and measured after it has closed.
            drawn = sheet->sheet()->image();
        });
        click(&d, "Command1");
        QVERIFY(!drawn.isNull());
        // The preview has one scale for both directions. The two names only keep the horizontal
        // and vertical sums readable.
        const double fx = previewScale(drawn), fy = fx;
        // The checks that follow need the lowest row of ink, and also a clean band from 7 to 7.7
        // cm. That band lies between the first label's right edge and the point where the second
        // label's text begins.
        const QList<int> ink = inkedRows(drawn, 0, drawn.width());
        QVERIFY(!ink.isEmpty());
        // Nothing below the label: the next row of labels stays clean.
        QVERIFY2(ink.last() < std::ceil(3.6 * fy), qPrintable(QString("ink down to %1 of %2").arg(ink.last()).arg(3.6 * fy)));
        // Nothing right of the first column's labels but their own text.
        QVERIFY(inkedRows(drawn, int(std::ceil(7 * fx)) + 1, int(std::floor(7.7 * fx))).isEmpty());

        // Paper: the same lines, and the block as deep in its label.
        click(&d, "Command26");
        QCOMPARE(printer->count(), 1);
        // The top starts from a huge value and the bottom from 0, so the first item found replaces
        // both.
        double paperBottom = 0, paperTop = 1e9;
        int paperLines = 0;
        for (const plat::PrintItem& item : printer->last().pages.first().items)
            if (item.kind == plat::PrintItem::Text && item.rect.left() < 7 * kTwipsPerCm) {
                QVERIFY(item.rect.bottom() <= 3.6 * kTwipsPerCm + 1);
                paperTop = std::min(paperTop, item.rect.top());
                paperBottom = std::max(paperBottom, item.rect.bottom());
                ++paperLines;
            }
        // Five address lines at least. A long address may wrap into more.
        QVERIFY(paperLines >= 5);
        // The share of the label's height that the text block covers, worked out from the item
        // rectangles on paper and from dark pixels in the preview. These are two different
        // measures of the same block, hence the tolerance of 0.12 instead of equality.
        const double paperDepth = (paperBottom - paperTop) / kTwipsPerCm / 3.6;
        const double previewDepth = (ink.last() - ink.first()) / fy / 3.6;
        QVERIFY2(std::fabs(previewDepth - paperDepth) < 0.12,
                 qPrintable(QString("preview %1, paper %2").arg(previewDepth).arg(paperDepth)));
    }

    // An address fitted to its label: one size, every line inside the
    // label's width and height; what no size can hold is cut with "…".
    void labelTextFitsItsLabel_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<bool>("smaller");
        QTest::addColumn<bool>("cut");
        QTest::newRow("short address, full size") << QStringList{"Spett. le", "Anna", "Rossi", "Via Po 1", "10100 Torino TO"}
                                               << false << false;
        const CustomerAddress a = longAddress();
        QTest::newRow("long address, smaller and wrapped")
            << QStringList{"Spett. le", a.Nome, a.Cognome, a.Indirizzo, a.CAP + " " + a.Localita + " " + a.NumeroCivico}
            << true << false;
        // A word of 400 letters has no place to wrap. It forces the smallest size and then the
        // cut, the one case here in which text is lost.
        QTest::newRow("a 400-letter value") << QStringList{"Spett. le", QString(400, 'W'), "", "", ""} << true << true;
        QTest::newRow("empty lines kept") << QStringList{"Spett. le", "", "", "", ""} << false << false;
    }
    void labelTextFitsItsLabel()
    {
        QFETCH(QStringList, texts);
        QFETCH(bool, smaller);
        QFETCH(bool, cut);
        // The starting size is four points per centimetre of label height, here 14.4 points. The
        // fitting may shrink it but not below the least printable size.
        const LabelText fitted = fitLabelText(QStringLiteral("Arial"), 3.6 * 4, texts, 7, 3.6);
        QCOMPARE(fitted.points < 3.6 * 4, smaller);
        QVERIFY(fitted.points >= plat::kLeastPrintSize);
        // Wrapping can add lines and empty ones are kept, so without a cut there are at least as
        // many lines as texts. With a cut, only one line is certain.
        QVERIFY(fitted.lines.size() >= (cut ? 1 : texts.size()));
        // The inset at the top takes a tenth of the height, which leaves 3.24 cm of the 3.6 cm for
        // the block.
        QVERIFY(fitted.lines.size() * fitted.lineHeight <= 3.6 * 0.9 + 1e-9);
        // The width is measured again with an independent font of the resulting size. A line may
        // take 7 x 0.8 = 5.6 cm, the label's width less a tenth on either side.
        QFont font(QStringLiteral("Arial"));
        font.setPointSizeF(fitted.points);
        for (const QString& line : fitted.lines)
            QVERIFY2(plat::twipsTextWidth(font, line) <= 7 * 0.8 * kTwipsPerCm + 1e-6, qPrintable(line));
        QCOMPARE(fitted.lines.last().endsWith(QStringLiteral("…")), cut);
        // Spaces are dropped from both sides because a wrap may replace one. What remains must
        // match letter for letter, so nothing was lost or reordered.
        if (!cut)
            QCOMPARE(fitted.lines.join(QString()).remove(' '), texts.join(QString()).remove(' '));
    }

    void suppliersButtonOpensBarcodeLabels()
    {
        PersonRegistry* suppliers = f->open(suppliersConfig());
        QString rptForm;
        f->modals.onNext([&](QWidget*) { rptForm = LabelFrm().RptForm; });
        click(suppliers, "Command4");
        QCOMPARE(f->modals.shown().first().objectName, QString("LabelFrm"));
        QCOMPARE(f->modals.shown().first().title, QString("Stampa etichette"));
        QCOMPARE(rptForm, QString("Fornitori"));
    }

    void etichetteBeniOpensForMembers()
    {
        // The object is called by the name of its method, as a late-bound caller would do. The
        // call gives back no value, opens the dialog for Soci and leaves the caller's argument at
        // 7.
        EtichetteBeni labels;
        QString rptForm;
        f->modals.onNext([&](QWidget*) { rptForm = LabelFrm().RptForm; });
        QVariantList args{QVariant(7)};
        const QVariant result = plat::callByName(&labels, "Show", args);
        QVERIFY(!result.isValid() || result.isNull());
        QCOMPARE(rptForm, QString("Soci"));
        QCOMPARE(args.value(0), QVariant(7));
    }

    // ---- the sheets on paper ------------------------------------------------

    void printedPlaces_data()
    {
        QTest::addColumn<bool>("address");
        QTest::addColumn<Geometry>("g");
        QTest::addColumn<QList<int>>("perPage");
        QTest::addColumn<QList<QPointF>>("firsts"); // first label of each page, cm
        // Labels that leave the sheet are named before printing.
        QTest::addColumn<bool>("named");

        for (bool address : {true, false}) {
            const char* kind = address ? "address" : "barcode";
            // The column pitch is 6 + 1 = 7 cm, so three fit in 21 cm, and two rows of three make
            // 6 labels.
            QTest::addRow("%s: one page", kind)
                << address << Geometry{1, 2, 6, 4, 0.5, 1, 1, 0.5} << QList<int>{6}
                << QList<QPointF>{{0.5, 1}} << false;
            // Row 3 starts at 1 + 2 x 5 = 11 cm. Rows at 11, 16 and 21 fit, and one at 26 would
            // end at 31, past 29.7. The next page starts again at 1 cm and holds five rows, and
            // two are left: 6, 10 and 4 labels.
            QTest::addRow("%s: start row 3, later pages from the top", kind)
                << address << Geometry{3, 10, 9, 5, 0, 1, 1, 1} << QList<int>{6, 10, 4}
                << QList<QPointF>{{1, 11}, {1, 1}, {1, 1}} << false;
            // Row 8 starts at 1 + 7 x 4 = 29 cm and runs off the sheet. It is still printed there
            // once the question is answered, and the second row goes to the top of a new page.
            QTest::addRow("%s: start below the page", kind)
                << address << Geometry{8, 2, 10, 4, 0, 0, 1, 0} << QList<int>{2, 2}
                << QList<QPointF>{{0, 29}, {0, 1}} << true;
            // The seventh row ends at 1 + 7 x 4 = 29 cm, just within the sheet. With no row left,
            // no further page must be started.
            QTest::addRow("%s: last row fills the page, no empty page", kind)
                << address << Geometry{1, 7, 10, 4, 0, 0, 1, 0} << QList<int>{14}
                << QList<QPointF>{{0, 1}} << false;
            // The column count is 21 / 7 = 3 whatever the side margin. Moved 5 cm to the right,
            // the third column starts at 19 cm and leaves the sheet, so the question comes up.
            QTest::addRow("%s: margin not deducted from the columns", kind)
                << address << Geometry{1, 1, 7, 3, 0, 0, 0, 5} << QList<int>{3}
                << QList<QPointF>{{5, 0}} << true;
        }
        // The barcode's centring offset counts in the end-of-page test: a
        // row that still fits for addresses goes to the next page.
        QTest::newRow("address: offset-free bottom")
            << true << Geometry{1, 8, 4, 4, 0, 0, 1.5, 0} << QList<int>{35, 5} << QList<QPointF>{{0, 1.5}, {0, 1.5}}
            << false;
        // The same geometry as the row before. The seventh row ends at 1.5 + 28 = 29.5 cm, which
        // fits for addresses. The barcode is 3.6 x 1.8 cm with an offset of 1.1 cm, and 30.6 is
        // past the sheet, so a page holds six rows of five.
        QTest::newRow("barcode: bottom with the offset")
            << false << Geometry{1, 8, 4, 4, 0, 0, 1.5, 0} << QList<int>{30, 10} << QList<QPointF>{{0, 1.5}, {0, 1.5}}
            << false;
    }
    void printedPlaces()
    {
        QFETCH(bool, address);
        QFETCH(Geometry, g);
        QFETCH(QList<int>, perPage);
        QFETCH(QList<QPointF>, firsts);
        QFETCH(bool, named);
        LabelSources::setCustomerAddress([] { return CustomerAddress{"Anna", "Rossi", "Via Po 1", "10100", "Torino", "TO"}; });
        LabelSheet* sheet = address ? LClienti() : FInv();
        // Set on the freshly loaded sheet in each data row, since its control starts at symbology
        // 0 after cleanup() unloads it.
        sheet->barcode()->setSymbology(8);
        // The arguments are built anew at each call, so the second print, on the printer with a
        // border, starts from exactly the same values as the first.
        const auto print = [&] {
            QVariant codice = QStringLiteral("ART-0042");
            qint16 start = qint16(g.start), lines = qint16(g.lines);
            double w = g.width, h = g.height, sh = g.stepH, sv = g.stepV, t = g.top, l = g.left;
            sheet->PrintLabels(codice, start, lines, w, h, sh, sv, t, l);
        };
        print();
        // A label leaving the sheet raises one yes/no question for the whole job, not one for each
        // label.
        QCOMPARE(f->boxes.count(), named ? 1 : 0);
        if (named)
            QCOMPARE(f->boxes.last().style, plat::vbExclamation | plat::vbYesNo);
        QCOMPARE(printer->count(), 1);
        const QList<QList<QPointF>> pages = printedLabels(printer->last(), address, g);
        QList<int> counts;
        for (const auto& p : pages)
            counts << int(p.size());
        // Compared before the corners, so that the loop below can index firsts and call first() on
        // the pages without running past the end.
        QCOMPARE(counts, perPage);
        for (int p = 0; p < pages.size(); ++p) {
            QVERIFY2(near(pages[p].first().x(), firsts[p].x()) && near(pages[p].first().y(), firsts[p].y()),
                     qPrintable(QString("page %1 starts at %2, %3").arg(p + 1).arg(pages[p].first().x()).arg(pages[p].first().y())));
            // Labels of a row one column pitch apart.
            if (pages[p].size() > 1 && near(pages[p][1].y(), pages[p][0].y()))
                QVERIFY(near(pages[p][1].x() - pages[p][0].x(), g.width + g.stepV));
        }
        if (address) {
            const plat::PrintItem* first = printer->last().pages.first().findText("Spett. le");
            QCOMPARE(first->font.family(), QString("Arial"));
            // As large as the label's height asks, smaller where a line
            // would pass the label's edge; one size for every line.
            QVERIFY(first->font.pointSizeF() <= g.height * 4);
            for (const plat::PrintItem& item : printer->last().pages.first().items)
                if (item.kind == plat::PrintItem::Text) {
                    // One size for the whole label: a long line shrinks its neighbours as well,
                    // instead of standing out as smaller.
                    QCOMPARE(item.font.pointSizeF(), first->font.pointSizeF());
                    QVERIFY2(plat::twipsTextWidth(item.font, item.text) <= g.width * 0.8 * kTwipsPerCm + 1,
                             qPrintable(item.text));
                }
            const plat::PrintItem* name = printer->last().pages.first().findText("Anna");
            QVERIFY(name->rect.top() > first->rect.top());
            QCOMPARE(name->rect.left(), first->rect.left());
        } else {
            const plat::PrintItem& picture = printer->last().pages.first().items.first();
            QVERIFY(!picture.picture.isNull());
            QVERIFY(near(picture.rect.width() / kTwipsPerCm, g.width * 0.9));
            QVERIFY(near(picture.rect.height() / kTwipsPerCm, g.width * 0.9 / 2));
        }

        // A printer with an unprintable border prints the same labels at
        // the same places on the paper: the border takes no column or row
        // and moves nothing.
        printer.reset();
        // The old recorder was released on the line before, so that the new one takes its place
        // with nothing else registered.
        printer = std::make_unique<PrinterRecorder>(sheetWithBorder(0.64));
        print();
        QCOMPARE(printer->count(), 1);
        // The border was added back to these corners, so they are positions on the paper and must
        // equal those of the borderless print.
        QVERIFY(samePlaces(printedLabels(printer->last(), address, g), pages));
    }

    // Clienti, "Stampa etichette": 3,6 x 7 cm, no steps, margins 1,3 and
    // 0,5, from row 2, 9 rows, printed on a printer that cannot print the
    // outer 0,64 cm. Paper holds what the preview shows: 3 across, 18
    // labels on the first page and 9 on the second, at the same places.
    void printedSheetIsThePreviewedSheet()
    {
        printer.reset();
        printer = std::make_unique<PrinterRecorder>(sheetWithBorder(0.64));
        // A short address matters here. The third column spans 14.5 to 21.5 cm, past the edge of
        // the paper, but its text starts at 15.2 cm and ends before the border, so no question is
        // raised.
        LabelSources::setCustomerAddress([] { return CustomerAddress{"Luca", "Bianchi", "Via Roma 3", "20100", "Milano", "MI"}; });
        LabelDialog& d = open(QStringLiteral("Clienti"));
        const QStringList sizes{"3,6", "7", "0", "0", "1,3", "0,5"};
        for (int i = 0; i < sizes.size(); ++i)
            type(&d, QStringLiteral("Text%1").arg(i + 1), sizes[i]);
        type(&d, "Text7", "2");
        type(&d, "Text10", "9");
        QImage drawn;
        QString pageCount;
        f->modals.onNext([&](QWidget* w) {
            auto* sheet = qobject_cast<LabelSheet*>(w);
            QVERIFY(sheet);
            drawn = sheet->sheet()->image();
            pageCount = text(w, "Label1");
        });
        click(&d, "Command1");
        QCOMPARE(pageCount, QString("N. pagine: 2"));

        click(&d, "Command26");
        QCOMPARE(f->boxes.count(), 0);
        QCOMPARE(printer->count(), 1);
        // Width 7 comes before height 3.6 here, the reverse of the order in which they were typed.
        const Geometry g{2, 9, 7, 3.6, 0, 0, 1.3, 0.5};
        const QList<QList<QPointF>> paper = printedLabels(printer->last(), true, g);
        QList<QList<QPointF>> expected(2);
        // Printing starts at row 2, so the first page has room for six rows. The sixth starts at
        // 1.3 + 3.6 x 6 = 22.9 cm and ends at 26.5, and another would end at 30.1. The last three
        // rows start again from the top margin on page two.
        for (int row = 0; row < 9; ++row)
            for (int column = 0; column < 3; ++column)
                expected[row < 6 ? 0 : 1] << QPointF(0.5 + 7 * column, 1.3 + 3.6 * (row < 6 ? row + 1 : row - 6));
        QVERIFY(samePlaces(paper, expected));

        // The preview: ink in every label of the first printed page, and
        // nowhere else.
        const double fx = previewScale(drawn), fy = fx;
        QList<QRect> labels;
        // The rectangle is widened to whole pixels, so ink on a label's edge counts as inside it.
        for (const QPointF& at : paper.first())
            labels << QRectF(at.x() * fx, at.y() * fy, 7 * fx, 3.6 * fy).toAlignedRect();
        QList<int> inkPerLabel(labels.size(), 0);
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x) {
                if (qGray(drawn.pixel(x, y)) >= 160)
                    continue;
                bool inside = false;
                for (int i = 0; i < labels.size(); ++i)
                    if (labels[i].contains(x, y)) {
                        ++inkPerLabel[i];
                        inside = true;
                    }
                // One stray dark pixel fails the test and gives its position, which would reveal a
                // label drawn in the skipped first row or in a fourth column.
                QVERIFY2(inside, qPrintable(QString("ink outside the printed labels at %1, %2").arg(x).arg(y)));
            }
        QVERIFY(!inkPerLabel.contains(0));
    }

    // Labels that the printer's unprintable border would cut are named
    // before anything is printed; answered "Sì" the whole sheet prints,
    // nothing dropped, each label where the sheet has it; "No" prints
    // nothing.
    void labelsInThePrintersBorderAreNamed_data()
    {
        QTest::addColumn<QStringList>("sizes");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("longText");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("named");
        QTest::addColumn<QString>("notNamed");
        // The greeting of row 1 starts 0.36 cm down, inside the 0.64 cm border, while row 2 starts
        // at 3.96. The first column's text starts at 0.7 cm and the third's ends by 20.3 cm,
        // before the border at 20.36, so the top is the only side that cuts.
        QTest::newRow("first row in the top border, printed")
            << QStringList{"3,6", "7", "0", "0", "0", "0"} << 1 << 8 << false << int(plat::vbYes)
            << QStringList{"- colonna 1, riga 1\n", "- colonna 2, riga 1\n", "- colonna 3, riga 1\n"}
            << "riga 2";
        // With the long address the third column's text can reach 14.5 + 0.7 + 5.6 = 20.8 cm,
        // beyond the 20.36 cm the printer reaches. The first page uses rows 2 to 7 and the second
        // rows 1 to 3, which the message joins into rows 1-7.
        QTest::newRow("third column in the right border, not printed")
            << QStringList{"3,6", "7", "0", "0", "1,3", "0,5"} << 2 << 9 << true << int(plat::vbNo)
            << QStringList{"- colonna 3, righe 1-7\n"} << "colonna 1";
    }
    void labelsInThePrintersBorderAreNamed()
    {
        QFETCH(QStringList, sizes);
        QFETCH(int, start);
        QFETCH(int, lines);
        QFETCH(bool, longText);
        QFETCH(int, answer);
        QFETCH(QStringList, named);
        QFETCH(QString, notNamed);
        printer.reset();
        printer = std::make_unique<PrinterRecorder>(sheetWithBorder(0.64));
        if (longText)
            LabelSources::setCustomerAddress(longAddress);
        else
            LabelSources::setCustomerAddress([] { return CustomerAddress{"Anna", "Rossi", "Via Po 1", "10100", "Torino", "TO"}; });
        LabelDialog& d = open(QStringLiteral("Clienti"));
        for (int i = 0; i < sizes.size(); ++i)
            type(&d, QStringLiteral("Text%1").arg(i + 1), sizes[i]);
        type(&d, "Text7", QString::number(start));
        type(&d, "Text10", QString::number(lines));
        // The answer is queued before the click, because the question comes up and is answered
        // while the click is being handled.
        f->boxes.answerNext(answer);
        click(&d, "Command26");
        QCOMPARE(f->boxes.count(), 1);
        const plat::MsgBoxCall& asked = f->boxes.last();
        QCOMPARE(asked.style, plat::vbExclamation | plat::vbYesNo);
        QCOMPARE(asked.title, QString("Brontesa 2"));
        QVERIFY2(asked.prompt.contains("0,64 cm a sinistra, 0,64 cm in alto"), qPrintable(asked.prompt));
        QVERIFY2(asked.prompt.endsWith("Stampare comunque?"), qPrintable(asked.prompt));
        for (const QString& label : named)
            QVERIFY2(asked.prompt.contains(label), qPrintable(asked.prompt));
        QVERIFY2(!asked.prompt.contains(notNamed), qPrintable(asked.prompt));
        if (answer == plat::vbNo) {
            // The question precedes the job, so a refusal leaves no job at all rather than a
            // partial one.
            QCOMPARE(printer->count(), 0);
            return;
        }
        QCOMPARE(printer->count(), 1);
        // The sizes are swapped into width and height, and CDbl reads their decimal comma, so that
        // the corners can be worked out from the same strings that were typed.
        const Geometry g{start, lines, plat::CDbl(sizes[1]), plat::CDbl(sizes[0]), 0, 0, plat::CDbl(sizes[4]),
                         plat::CDbl(sizes[5])};
        const QList<QList<QPointF>> paper = printedLabels(printer->last(), true, g);
        int printed = 0;
        for (const auto& page : paper)
            printed += int(page.size());
        // Three columns for the rows asked: the labels touching the border are printed with the
        // others, not left out.
        QCOMPARE(printed, 3 * lines);
        // This holds for a start at row 1, which is the start of the one data row that is answered
        // with yes.
        QVERIFY(near(paper.first().first().x(), g.left) && near(paper.first().first().y(), g.top));
    }

    void columnWiderThanThePagePrintsNothing()
    {
        LabelSheet* sheet = FInv();
        sheet->barcode()->setSymbology(8); // a code it encodes
        QVariant codice = QStringLiteral("X1");
        qint16 start = 1, lines = 3;
        double w = 21, h = 4, sh = 0, sv = 1, t = 0, l = 0;
        sheet->PrintLabels(codice, start, lines, w, h, sh, sv, t, l);
        QCOMPARE(printer->count(), 0);
        // The pitch is 21 + 1 = 22 cm, wider than the paper, so no column fits. The call ends
        // without a job and without a message.
        QCOMPARE(f->boxes.count(), 0);
    }

    void tallBarcodeStaysCentred()
    {
        LabelSheet* sheet = FInv();
        sheet->barcode()->setSymbology(8);
        QVariant codice = QStringLiteral("X1");
        qint16 start = 1, lines = 1;
        // 20 cm wide, 2 cm high: the barcode is 18 x 9 cm.
        double w = 20, h = 2, sh = 0, sv = 0, t = 10, l = 0;
        sheet->PrintLabels(codice, start, lines, w, h, sh, sv, t, l);
        QCOMPARE(printer->count(), 1);
        const plat::PrintItem& picture = printer->last().pages.first().items.first();
        // The barcode is higher than its label, so its centring offset is negative: 10 + (2 - 9) /
        // 2 = 6.5 cm. The top margin of 10 cm leaves it room to stand above the label.
        QVERIFY(near(picture.rect.top() / kTwipsPerCm, 10 + (2 - 9) / 2.0));
        QVERIFY(near(picture.rect.left() / kTwipsPerCm, 1));
    }

    void printFailureIsReportedOnce_data()
    {
        QTest::addColumn<bool>("noPrinter"); // the job refused
        QTest::addColumn<QString>("code");
        QTest::newRow("job refused") << true << "A1";
    }
    void printFailureIsReportedOnce()
    {
        QFETCH(bool, noPrinter);
        QFETCH(QString, code);
        // A printer that refuses the job is a different case from having no printer, which opens
        // the preview instead of reporting a failure.
        printer->setRefuseJobs(noPrinter);
        LabelSheet* sheet = FInv();
        sheet->barcode()->setSymbology(8);
        QVariant codice = code;
        // Four rows of 21 / 7 = 3 labels would be twelve, yet the refusal concerns the job and
        // must give a single message.
        qint16 start = 1, lines = 4;
        double w = 6, h = 3, sh = 0, sv = 1, t = 1, l = 1;
        sheet->PrintLabels(codice, start, lines, w, h, sh, sv, t, l);
        QCOMPARE(f->boxes.count(), 1);
        QCOMPARE(f->boxes.last().prompt, QString("Impossibile stampare, controllare le impostazioni della stampante..."));
        QCOMPARE(f->boxes.last().title, QString("Brontesa 2"));
        QCOMPARE(f->boxes.last().style, plat::vbCritical | plat::vbOKOnly);
        QCOMPARE(printer->count(), 0);
    }

    // An article without a barcode, or with a code the chosen symbology
    // cannot encode: printing says what is wrong with the code and prints
    // nothing; the preview says it on the sheet.
    void codeProblemsAreNamed_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("symbology");
        QTest::addColumn<QString>("message");
        QTest::newRow("no barcode") << "" << 8
                                    << "L'articolo non ha un codice a barre: non c'è nulla da stampare sulle etichette.";
        // The first twelve digits give a weighted sum of 89, so the check digit that completes it
        // to 90 is 1, and the final 2 is refused. The message tells which digit was expected.
        QTest::newRow("EAN-13, wrong check digit")
            << "4006381333932" << 5
            << "Il codice a barre \"4006381333932\" non è valido per la simbologia EAN-13 / EAN-8: cifra di "
               "controllo errata (dovrebbe essere 1).";
        // This code fails on its letters, and that is the reason given; no check digit can be
        // worked out for it.
        QTest::newRow("EAN-13, letters")
            << "ART-0042" << 5
            << "Il codice a barre \"ART-0042\" non è valido per la simbologia EAN-13 / EAN-8: il codice contiene "
               "caratteri che la simbologia non ammette.";
    }
    void codeProblemsAreNamed()
    {
        QFETCH(QString, code);
        QFETCH(int, symbology);
        QFETCH(QString, message);
        // The code is captured by value because the source is kept by LabelSources and called
        // later, from the dialog's buttons.
        LabelSources::setArticleBarcode([code] { return code; });
        LabelDialog& d = open(QStringLiteral("Articoli"));
        control<FCombo>(&d, "FCombo1")->setListIndex(symbology);
        click(&d, "Command26");
        QCOMPARE(f->boxes.prompts(), QStringList{message});
        QCOMPARE(f->boxes.last().title, QString("Brontesa 2"));
        QCOMPARE(f->boxes.last().style, plat::vbExclamation | plat::vbOKOnly);
        QCOMPARE(printer->count(), 0);
        // The preview is not blank: the reason stands on the sheet.
        int inked = 0;
        // Dark pixels are counted in the upper third of the sheet, where the reason is written.
        // More than 50 of them tell a written message from a blank page without depending on its
        // exact shape.
        f->modals.onNext([&](QWidget* w) {
            const QImage drawn = qobject_cast<LabelSheet*>(w)->sheet()->image();
            for (int y = 0; y < drawn.height() / 3; ++y)
                for (int x = 0; x < drawn.width(); ++x)
                    inked += qGray(drawn.pixel(x, y)) < 128 ? 1 : 0;
        });
        click(&d, "Command1");
        QCOMPARE(f->modals.count(), 1);
        QVERIFY(inked > 50);
        // Still the one message from printing. The preview puts the reason on the sheet and raises
        // no box of its own.
        QCOMPARE(f->boxes.count(), 1);
        // A good code afterwards prints at once.
        LabelSources::setArticleBarcode([] { return QStringLiteral("4006381333931"); });
        // The same dialog prints as soon as the source gives a valid code, so the earlier refusal
        // has left nothing behind. The symbology chosen at the start still applies.
        click(&d, "Command26");
        QCOMPARE(printer->count(), 1);
        QCOMPARE(f->boxes.count(), 1);
    }

    // ---- the preview ---------------------------------------------------------

    void previewPageCount_data()
    {
        QTest::addColumn<Geometry>("g");
        QTest::addColumn<QString>("pages");
        // Rows per page of the A4 sheet the preview stands for, as paper
        // has it: 29,7 / (height + step across).
        QTest::newRow("5 rows, 6 a page") << Geometry{1, 5, 5, 4.45, 0.5, 0, 0, 0} << "1";
        QTest::newRow("8 rows, 7 a page") << Geometry{1, 8, 5, 29.7 / 7, 0, 0, 0, 0} << "2";
        QTest::newRow("12 rows, 11 a page") << Geometry{1, 12, 5, 29.7 / 11, 0, 0, 0, 0} << "1";
        // Row 5 is the first used, so four skipped rows and five printed ones make nine. At six
        // rows a page that takes two pages.
        QTest::newRow("skipped rows count") << Geometry{5, 5, 5, 4.45, 0.5, 0, 0, 0} << "2";
        QTest::newRow("half rounds to even, down") << Geometry{1, 21, 5, 2.97, 0, 0, 0, 0} << "2";
        QTest::newRow("half rounds to even, up") << Geometry{1, 11, 5, 2.97, 0, 0, 0, 0} << "2";
        // The standard A4 sheet of 3 x 8 labels is one page, as on paper.
        QTest::newRow("3 x 8 sheet of 3,6 cm labels") << Geometry{1, 8, 7, 3.6, 0, 0, 0, 0} << "1";
        // The row pitch is 21 + 21 = 42 cm, more than the sheet. A page still counts for one row,
        // so three rows give three pages and there is no division by zero rows.
        QTest::newRow("row taller than the sheet") << Geometry{1, 3, 5, 21, 21, 0, 0, 0} << "3";
    }
    void previewPageCount()
    {
        QFETCH(Geometry, g);
        QFETCH(QString, pages);
        // The sheet is driven directly, without the dialog, so the geometry is not limited by the
        // boxes. Address labels need no barcode, hence the empty code.
        preview(LClienti(), {}, g);
        QCOMPARE(text(LClienti(), "Label1"), "N. pagine: " + pages);
    }

    void previewDrawsTheFirstPageOnly()
    {
        LabelSheet* sheet = FInv();
        sheet->barcode()->setSymbology(8);
        // Two columns of 9 cm; rows of 10 cm: two rows fit the 29,7 cm sheet.
        preview(sheet, QStringLiteral("ART-0042"), Geometry{1, 5, 9, 10, 0, 1, 0, 1});
        // Two columns and two rows fill a page, and five rows need three pages although only the
        // first one is drawn.
        QCOMPARE(text(sheet, "Label1"), QString("N. pagine: 3"));
        const QImage drawn = sheet->sheet()->image();
        const double fx = previewScale(drawn), fy = fx;
        // Looks for a dark pixel in a rectangle given in centimetres from the sheet's corner,
        // stopping at the picture's edge.
        const auto inked = [&](double x0, double y0, double x1, double y1) {
            for (int y = int(y0 * fy); y < int(y1 * fy) && y < drawn.height(); ++y)
                for (int x = int(x0 * fx); x < int(x1 * fx) && x < drawn.width(); ++x)
                    if (qGray(drawn.pixel(x, y)) < 128)
                        return true;
            return false;
        };
        QVERIFY(inked(1, 0, 10, 10));   // first label
        QVERIFY(inked(11, 10, 20, 20)); // fourth label
        // A third row would have its barcode start about 23 cm down. Beginning at 20.5 cm keeps
        // the rounding at the second row's edge out of the check.
        QVERIFY(!inked(0, 20.5, 21, 29.7)); // the third row is not drawn
        // The side margin is 1 cm; stopping at 0.9 leaves a little room for rounding to pixels.
        QVERIFY(!inked(0, 0, 0.9, 29.7)); // nothing in the side margin
    }

    void closingTheSheetUnloadsIt()
    {
        LabelSheet* sheet = FInv();
        // Any value other than the design state would do. It makes a kept sheet distinguishable
        // from a new one.
        sheet->barcode()->setSymbology(2);
        click(sheet, "FCommand1");
        settle();
        QVERIFY(!FInv(false));
        // A fresh sheet: the control starts from its design state.
        QCOMPARE(FInv()->barcode()->symbology(), qint16(0));
    }
};

BRONTESA_GUARDED_TEST_MAIN(TstLabels)
#include "tst_labels.moc"
