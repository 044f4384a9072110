// The picker dialogs driven as a caller uses them: create the class by
// name, ShowSelectDialog, read the properties; the one set of slots that
// every picker class of the library shares.
#include "EditorFixture.h"

#include "platform/objects/Factory.h"
#include "platform/objects/LateBinding.h"
#include "platform/controls/ListView.h"
#include "platform/testing/DialogRecorder.h"
#include "platform/testing/Ui.h"
#include "tables/PickerDialog.h"

#include <QtTest>

using namespace TabelleBRT2;
using namespace plat::testing;
using tabletest::Fixture;

namespace {

// The caller owns a fresh object on each call, so nothing a picker keeps in the object itself can
// reach the next read.
std::unique_ptr<QObject> create(const QString& className)
{
    return std::unique_ptr<QObject>(plat::createObject(QStringLiteral("TabelleBRT2.") + className));
}

// Reads through a new object each time, never the one that showed the dialog: a value found here
// must have outlived its picker. QObject::property gives an invalid variant for a name it does not
// know, which also reads as an empty string, so a comparison with QString() cannot tell an absent
// property from an empty slot; memberOrder checks the names.
QString prop(const QString& className, const char* name)
{
    return create(className)->property(name).toString();
}

// Shows the picker of a class; action drives the open dialog.
bool show(const QString& className, const std::function<void(QWidget*)>& action)
{
    // The action is handed over before the call: ShowSelectDialog gives its answer when the dialog
    // is done, so afterwards there is no dialog left to drive.
    ModalDriver driver;
    driver.onNext(action);
    // The temporary picker lives to the end of this statement, hence through the whole dialog.
    // True stands for a confirmed pick, false for a cancel or for nothing chosen.
    return plat::callByName(create(className).get(), "ShowSelectDialog").toBool();
}

// The tests run this on the nations, VAT, bank and cash desk pickers alike, so the list must keep
// this object name in each of them.
plat::ListView* list(QWidget* dialog)
{
    return control<plat::ListView>(dialog, QStringLiteral("ListView1"));
}

// One bank and one cash desk, but two nations and two VAT rates, so that the order of the rows can
// be told in those two lists.
void seed(const TestFolder& folder)
{
    // IT goes in before CI, against the order of the codes: a list in order of insertion would
    // open on IT and fail pickThenCancel. The doubled apostrophe is SQL's form of a single one.
    folder.sql(QStringLiteral("insert into Nazioni (Codice, Nome) values ('IT', 'Italia'), ('CI', 'Costa d''Avorio')"));
    // The values differ from column to column, so two slots swapped would show, and the leading
    // zero of 01005 would be lost if the code were ever read as a number.
    folder.sql(QStringLiteral("insert into banche (Codice, [Ragione sociale], Abi, Cab, CC, BIC, IBAN) values "
                              "('B1', 'Banca Uno', '01005', '20100', '123', 'BUNOIT2B', 'IT60X0542811101000000123456')"));
    folder.sql(QStringLiteral("insert into Casse (Codice, Descrizione) values ('C1', 'Cassa negozio')"));
    // Again against code order: 10 must come up first although 22 was inserted first, as
    // slotsAreShared expects.
    folder.sql(QStringLiteral("insert into AliquoteIva (Codice, Descrizione, Iva) values ('22', 'Ordinaria', 22), "
                              "('10', 'Ridotta', 10)"));
}

// Clicks no row first: what is confirmed is the row the dialog shows on opening, the first by
// code, or nothing when the table is empty.
const auto pickShown = [](QWidget* d) { click(d, QStringLiteral("BtnSeleziona")); };
const auto cancel = [](QWidget* d) { click(d, QStringLiteral("BtnAnnulla")); };

} // namespace

// QtTest runs the private slots in the order declared, and a function ending in _data supplies the
// rows for the test of the same name. The picked values outlive a picker, so the tests count on a
// new Fixture starting with empty slots: emptyTable expects an empty Codice although doubleClick,
// before it, has picked a bank.
class Pickers : public QObject {
    Q_OBJECT
private slots:
    void firstCancelLeavesEmptySlots();
    void pickThenCancel();
    void slotsAreShared();
    void typedCodeIsReturned();
    void noRowHandsBackNothing();
    void readOnlyBoxes_data();
    void readOnlyBoxes();
    void doubleClick_data();
    void doubleClick();
    void emptyTable();
    void sizing_data();
    void sizing();
    void resizedVatPicker();
    void taskbarEntry_data();
    void taskbarEntry();
    void memberOrder_data();
    void memberOrder();
    void lastOfManyRows_data();
    void lastOfManyRows();
};

// The dialog opens with the first nation in its boxes, yet a cancel must copy none of it to the
// slots.
void Pickers::firstCancelLeavesEmptySlots()
{
    Fixture f;
    seed(f.folder);
    QVERIFY(!show(QStringLiteral("TNazioni"), cancel));
    QCOMPARE(prop(QStringLiteral("TNazioni"), "Codice"), QString());
    QCOMPARE(prop(QStringLiteral("TNazioni"), "Nome"), QString());
}

// A cancel must leave the earlier pick as it was, even when another row was chosen in the dialog
// before cancelling.
void Pickers::pickThenCancel()
{
    Fixture f;
    seed(f.folder);
    // A QCOMPARE that fails in here returns from the lambda alone: the remaining steps, the
    // closing click among them, are skipped, and the test itself goes on after show.
    QVERIFY(show(QStringLiteral("TNazioni"), [](QWidget* d) {
        QCOMPARE(d->objectName(), QStringLiteral("SNazioni"));
        QCOMPARE(d->windowTitle(), QStringLiteral("Nazioni"));
        // Listed by code: CI, then IT.
        QCOMPARE(text(d, QStringLiteral("TxtCodice")), QStringLiteral("CI"));
        // Rows count from 1, so 2 is IT, the second by code.
        pickRow(list(d), 2);
        click(d, QStringLiteral("BtnSeleziona"));
    }));
    QCOMPARE(prop(QStringLiteral("TNazioni"), "Nome"), QStringLiteral("Italia"));
    // Row 1 puts CI in the boxes before the cancel; IT and Italia read afterwards prove that
    // choosing a row does not yet write the slots.
    QVERIFY(!show(QStringLiteral("TNazioni"), [](QWidget* d) {
        pickRow(list(d), 1);
        click(d, QStringLiteral("BtnAnnulla"));
    }));
    QCOMPARE(prop(QStringLiteral("TNazioni"), "Codice"), QStringLiteral("IT"));
    QCOMPARE(prop(QStringLiteral("TNazioni"), "Nome"), QStringLiteral("Italia"));
}

// The order of the picks matters: bank, cancelled nation, cash desk, VAT rate. Each step checks
// what the earlier ones left behind, so moving one changes the values expected after it.
void Pickers::slotsAreShared()
{
    Fixture f;
    seed(f.folder);
    QVERIFY(show(QStringLiteral("TBanche"), pickShown));
    QCOMPARE(prop(QStringLiteral("TBanche"), "Abi"), QStringLiteral("01005"));
    QCOMPARE(prop(QStringLiteral("TBanche"), "Cab"), QStringLiteral("20100"));
    QCOMPARE(prop(QStringLiteral("TBanche"), "CC"), QStringLiteral("123"));
    QCOMPARE(prop(QStringLiteral("TBanche"), "BIC"), QStringLiteral("BUNOIT2B"));
    QCOMPARE(prop(QStringLiteral("TBanche"), "IBAN"), QStringLiteral("IT60X0542811101000000123456"));
    // A cancelled nation pick: the nations class returns the bank.
    QVERIFY(!show(QStringLiteral("TNazioni"), cancel));
    // The bank's [Ragione sociale] went into the slot called Nome, the same one the nations class
    // reads.
    QCOMPARE(prop(QStringLiteral("TNazioni"), "Nome"), QStringLiteral("Banca Uno"));
    QCOMPARE(prop(QStringLiteral("TNazioni"), "Codice"), QStringLiteral("B1"));

    // A cash desk: its code through the banks' class, the bank's codes emptied.
    QVERIFY(show(QStringLiteral("TCasse"), pickShown));
    QCOMPARE(prop(QStringLiteral("TBanche"), "Codice"), QStringLiteral("C1"));
    QCOMPARE(prop(QStringLiteral("TCasse"), "Descrizione"), QStringLiteral("Cassa negozio"));
    QCOMPARE(prop(QStringLiteral("TBanche"), "Abi"), QString());
    QCOMPARE(prop(QStringLiteral("TBanche"), "Cab"), QString());
    QCOMPARE(prop(QStringLiteral("TBanche"), "CC"), QString());
    // Nome and BIC are not among the slots a cash desk empties, and its Descrizione has a slot
    // apart from Nome: the bank's name now stands beside the cash desk's code C1.
    QCOMPARE(prop(QStringLiteral("TBanche"), "Nome"), QStringLiteral("Banca Uno"));
    QCOMPARE(prop(QStringLiteral("TBanche"), "BIC"), QStringLiteral("BUNOIT2B"));

    // The VAT picker puts its Descrizione column into Nome, not into the Descrizione slot: rate 10
    // gives Nome "Ridotta", and its code is then what the cash desk class returns too.
    QVERIFY(show(QStringLiteral("AliquoteIva"), pickShown));
    QCOMPARE(prop(QStringLiteral("AliquoteIva"), "Codice"), QStringLiteral("10"));
    QCOMPARE(prop(QStringLiteral("AliquoteIva"), "Nome"), QStringLiteral("Ridotta"));
    QCOMPARE(prop(QStringLiteral("TCasse"), "Codice"), QStringLiteral("10"));
}

// "Seleziona" returns the texts of the boxes, not the row selected in the list: XX is in no row
// and still counts as a pick. It takes boxes that can be typed in, which readOnlyBoxes expects of
// nations and VAT rates.
void Pickers::typedCodeIsReturned()
{
    Fixture f;
    seed(f.folder);
    QVERIFY(show(QStringLiteral("TNazioni"), [](QWidget* d) {
        type(d, QStringLiteral("TxtCodice"), QStringLiteral("XX"));
        type(d, QStringLiteral("TxtNome"), QStringLiteral("Nessuna"));
        click(d, QStringLiteral("BtnSeleziona"));
    }));
    QCOMPARE(prop(QStringLiteral("TNazioni"), "Codice"), QStringLiteral("XX"));
    QCOMPARE(prop(QStringLiteral("TNazioni"), "Nome"), QStringLiteral("Nessuna"));
}

void Pickers::noRowHandsBackNothing()
{
    Fixture f;
    seed(f.folder);
    QVERIFY(show(QStringLiteral("TBanche"), pickShown));
    // The rows go between two dialogs under the same Fixture, so the slots still hold the first
    // pick when the second dialog opens on an empty list.
    f.folder.sql(QStringLiteral("delete from banche"));
    // An empty table: "Seleziona" confirms nothing and the last pick stays.
    QVERIFY(!show(QStringLiteral("TBanche"), pickShown));
    QCOMPARE(prop(QStringLiteral("TBanche"), "Nome"), QStringLiteral("Banca Uno"));
    QCOMPARE(prop(QStringLiteral("TBanche"), "IBAN"), QStringLiteral("IT60X0542811101000000123456"));
    QCOMPARE(prop(QStringLiteral("TBanche"), "Abi"), QStringLiteral("01005"));
}

void Pickers::readOnlyBoxes_data()
{
    // The column names and types must match the QFETCH lines of the test, or the fetch fails when
    // the test runs.
    QTest::addColumn<QString>("className");
    QTest::addColumn<bool>("readOnly");
    QTest::newRow("nations") << "TNazioni" << false;
    QTest::newRow("VAT rates") << "AliquoteIva" << false;
    QTest::newRow("banks") << "TBanche" << true;
    QTest::newRow("cash desks") << "TCasse" << true;
}

void Pickers::readOnlyBoxes()
{
    QFETCH(QString, className);
    QFETCH(bool, readOnly);
    Fixture f;
    seed(f.folder);
    // The answer of show is not looked at: the action always cancels, and what counts are the
    // checks made while the dialog is open.
    show(className, [&](QWidget* d) {
        QCOMPARE(control(d, QStringLiteral("TxtCodice"))->property("Locked").toBool(), readOnly);
        // A locked box must still be filled from the row shown; the lock concerns typing, not the
        // program's own writes.
        QVERIFY(!text(d, QStringLiteral("TxtCodice")).isEmpty());
        click(d, QStringLiteral("BtnAnnulla"));
    });
}

void Pickers::doubleClick_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<bool>("offRows");
    QTest::addColumn<bool>("confirms");
    // Two places by four classes make eight rows. The VAT picker is the one that a double-click
    // does not confirm, wherever it lands.
    for (bool offRows : {false, true}) {
        const char* where = offRows ? " off the rows" : " on a row";
        QTest::addRow("nations%s", where) << "TNazioni" << offRows << true;
        QTest::addRow("VAT rates%s", where) << "AliquoteIva" << offRows << false;
        QTest::addRow("banks%s", where) << "TBanche" << offRows << true;
        QTest::addRow("cash desks%s", where) << "TCasse" << offRows << true;
    }
}

// A double-click off the rows acts on the row the boxes show.
void Pickers::doubleClick()
{
    QFETCH(QString, className);
    QFETCH(bool, offRows);
    QFETCH(bool, confirms);
    Fixture f;
    seed(f.folder);
    // Kept outside the lambda because the box text is needed for the comparison after show has
    // returned.
    QString shown;
    const bool picked = show(className, [&](QWidget* d) {
        if (offRows) {
            QWidget* viewport = list(d)->viewport();
            // Half way across and two pixels above the lower edge. The seeded tables hold two rows
            // at most, which leaves this spot blank; the check below fails the test if a row ever
            // reaches it.
            const QPoint blank(viewport->width() / 2, viewport->height() - 2);
            QVERIFY(!list(d)->indexAt(blank).isValid());
            QVERIFY(!text(d, QStringLiteral("TxtCodice")).isEmpty());
            QTest::mouseDClick(viewport, Qt::LeftButton, {}, blank);
        } else {
            doubleClickRow(list(d), 1);
        }
        // Read straight after the double-click, while the dialog object still exists even if the
        // click has already hidden it.
        shown = text(d, QStringLiteral("TxtCodice"));
        QCOMPARE(d->isVisible(), !confirms);
    });
    QCOMPARE(picked, confirms);
    // For a nation the slot must equal the code in the box, such as CI. For a VAT rate nothing was
    // confirmed, so the slot must be as empty as the Fixture left it.
    QCOMPARE(prop(className, "Codice"), confirms ? shown : QString());
}

// No seed here, so the table has no banks. Unlike noRowHandsBackNothing there is no earlier pick
// under this Fixture, and the slots must read empty.
void Pickers::emptyTable()
{
    Fixture f;
    // Nothing to choose: "Seleziona" closes the dialog without a pick.
    QVERIFY(!show(QStringLiteral("TBanche"), [](QWidget* d) {
        QCOMPARE(list(d)->itemCount(), 0);
        QCOMPARE(text(d, QStringLiteral("TxtCodice")), QString());
        click(d, QStringLiteral("BtnSeleziona"));
    }));
    QCOMPARE(prop(QStringLiteral("TBanche"), "Codice"), QString());
    QCOMPARE(prop(QStringLiteral("TBanche"), "IBAN"), QString());
}

void Pickers::sizing_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("centred");
    // The nations picker is 531 by 366 on an 840 by 640 screen; its width grows with the screen's
    // width and its height with the screen's height. At 1024 by 768 that gives 647 by 439.
    QTest::newRow("nations 840x640") << "TNazioni" << QSize(840, 640) << QSize(531, 366) << false;
    QTest::newRow("nations 1024x768") << "TNazioni" << QSize(1024, 768)
                                      << QSize(qRound(531 * 1024 / 840.0), qRound(366 * 768 / 640.0)) << false;
    // Cash desks and banks are measured against 800 by 600 instead. At 1024 by 768 both ratios are
    // 1.28, so 503 by 349 becomes 644 by 447.
    QTest::newRow("cash desks 800x600") << "TCasse" << QSize(800, 600) << QSize(503, 349) << true;
    QTest::newRow("banks 1024x768") << "TBanche" << QSize(1024, 768)
                                    << QSize(qRound(503 * 1.28), qRound(349 * 1.28)) << true;
}

void Pickers::sizing()
{
    QFETCH(QString, className);
    QFETCH(QSize, screen);
    QFETCH(QSize, size);
    QFETCH(bool, centred);
    Fixture f;
    // Must stand before show: the size expected is derived from the screen the dialog finds on
    // opening.
    FixedScreen fixed(screen);
    show(className, [&](QWidget* d) {
        QCOMPARE(d->size(), size);
        // The halves are whole-number divisions: 503 by 349 on 800 by 600 belongs at 148, 125.
        // Where centred is false the position is simply not checked.
        if (centred)
            QCOMPARE(d->pos(), QPoint((screen.width() - size.width()) / 2, (screen.height() - size.height()) / 2));
        // The list fills the dialog above the card, the card sits above the buttons' strip.
        auto* frame = control(d, QStringLiteral("Frame1"));
        auto* spacer = control(d, QStringLiteral("Picture1"));
        // QRect::bottom() is the last row of pixels inside, so 1 is added to get the edge. The
        // card ends 5 pixels above a strip as high as Picture1, and the list ends 5 pixels above
        // the card.
        QCOMPARE(frame->geometry().bottom() + 1, size.height() - 5 - spacer->height());
        QCOMPARE(list(d)->geometry().bottom() + 1, frame->y() - 5);
        click(d, QStringLiteral("BtnAnnulla"));
    });
}

// The user may resize the VAT picker: list, card and buttons keep their
// places relative to the new size.
void Pickers::resizedVatPicker()
{
    Fixture f;
    seed(f.folder);
    FixedScreen fixed(QSize(840, 640));
    show(QStringLiteral("AliquoteIva"), [&](QWidget* d) {
        // Width and height grow by different amounts, so a layout using one for the other would
        // not pass.
        d->resize(d->width() + 150, d->height() + 200);
        // Lets resize and layout events still queued run before the positions are read.
        QCoreApplication::processEvents();
        auto* frame = control(d, QStringLiteral("Frame1"));
        QCOMPARE(frame->geometry().bottom() + 1, d->height() - 5 - control(d, QStringLiteral("Picture1"))->height());
        QCOMPARE(list(d)->geometry().bottom() + 1, frame->y() - 5);
        // The message names the button that failed. A button must start below the card and end
        // inside the dialog, or growing the window would cover it or push it out.
        for (const char* name : {"BtnSeleziona", "BtnAnnulla"}) {
            QWidget* button = control(d, QString::fromLatin1(name));
            QVERIFY2(button->y() > frame->geometry().bottom(), name);
            QVERIFY2(button->geometry().bottom() < d->height(), name);
        }
        click(d, QStringLiteral("BtnAnnulla"));
    });
}

// Only the VAT picker has a taskbar entry of its own: a plain window,
// where the others are dialogs kept with the application's window. Each
// is without a system menu or minimise button.
void Pickers::taskbarEntry_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<bool>("taskbar");
    QTest::newRow("VAT rates") << "AliquoteIva" << true;
    QTest::newRow("nations") << "TNazioni" << false;
    QTest::newRow("banks") << "TBanche" << false;
    QTest::newRow("cash desks") << "TCasse" << false;
}

void Pickers::taskbarEntry()
{
    QFETCH(QString, className);
    QFETCH(bool, taskbar);
    Fixture f;
    // Set by the action and checked after show: a dialog that never opened would also answer false
    // and skip every check inside.
    bool shown = false;
    show(className, [&](QWidget* d) {
        shown = true;
        // windowType() is the type part of the flags alone, so the hints tested next do not
        // disturb this comparison.
        QCOMPARE(d->windowType(), taskbar ? Qt::Window : Qt::Dialog);
        QVERIFY(!(d->windowFlags() & Qt::WindowSystemMenuHint));
        QVERIFY(!(d->windowFlags() & Qt::WindowMinimizeButtonHint));
        click(d, QStringLiteral("BtnAnnulla"));
    });
    QVERIFY(shown);
}

// The lists are in order of declaration, which is the order Qt's meta-object reports; moving a
// property in its class fails the row. CatSoci is expected to have none.
void Pickers::memberOrder_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<QStringList>("properties");
    QTest::newRow("TNazioni") << "TNazioni" << QStringList{"Codice", "Nome"};
    QTest::newRow("AliquoteIva") << "AliquoteIva" << QStringList{"Codice", "Nome"};
    QTest::newRow("TBanche") << "TBanche" << QStringList{"Codice", "Nome", "Abi", "Cab", "CC", "BIC", "IBAN"};
    QTest::newRow("TCasse") << "TCasse" << QStringList{"Codice", "Descrizione"};
    QTest::newRow("TVettori") << "TVettori" << QStringList{"Codice", "RagioneSociale"};
    QTest::newRow("CatSoci") << "CatSoci" << QStringList{};
}

void Pickers::memberOrder()
{
    QFETCH(QString, className);
    QFETCH(QStringList, properties);
    const auto object = create(className);
    QVERIFY(object);
    const QMetaObject* mo = object->metaObject();
    QStringList found;
    // Starting at QObject's own count leaves out objectName and keeps whatever the classes below
    // QObject declare.
    for (int i = QObject::staticMetaObject.propertyCount(); i < mo->propertyCount(); ++i)
        found << QString::fromLatin1(mo->property(i).name());
    QCOMPARE(found, properties);
    QVERIFY(plat::hasMethod(object.get(), "Main"));
    // The method and the picker configuration must go together: a class with one and not the other
    // fails, in either direction.
    QCOMPARE(plat::hasMethod(object.get(), "ShowSelectDialog"), pickerConfig(className) != nullptr);
}

// Each count is above the 500 rows first read, so the last row is reached by further reads alone.
// The column name goes into the SQL as written, hence the brackets around the one with a space;
// nameSlot is the property it comes back through.
void Pickers::lastOfManyRows_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("nameColumn");
    QTest::addColumn<QString>("nameSlot");
    QTest::addColumn<int>("rows");
    QTest::newRow("banks") << "TBanche" << "banche" << "[Ragione sociale]" << "Nome" << 50000;
    QTest::newRow("nations") << "TNazioni" << "Nazioni" << "Nome" << "Nome" << 1200;
    QTest::newRow("VAT rates") << "AliquoteIva" << "AliquoteIva" << "Descrizione" << "Nome" << 1200;
    QTest::newRow("cash desks") << "TCasse" << "Casse" << "Descrizione" << "Descrizione" << 1200;
}

// A table far longer than a page: the list reads on as the user scrolls,
// and the last row, chosen by a click, is the one returned.
void Pickers::lastOfManyRows()
{
    QFETCH(QString, className);
    QFETCH(QString, table);
    QFETCH(QString, nameColumn);
    QFETCH(QString, nameSlot);
    QFETCH(int, rows);
    Fixture f;
    // Numbers the rows from 1 up and pads the codes to six digits so that text order is number
    // order: unpadded, K999 would sort after K1200. QString::arg reads %06 as a marker as well,
    // number 6; it survives because the three arguments fill 1, 2 and 3.
    f.folder.sql(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) "
                                "insert into %2 (Codice, %3) select printf('K%06d', i), 'Riga ' || i from n")
                     .arg(rows)
                     .arg(table, nameColumn));
    // The table starts without banks and is filled in order, so ID equals the row's number and the
    // last row must return IT50000 and A50000. Calling seed first would shift both the IDs and the
    // row count.
    if (table == QLatin1String("banche"))
        f.folder.sql(QStringLiteral("update banche set IBAN = 'IT' || ID, Abi = 'A' || ID"));
    const QString last = QStringLiteral("K%1").arg(rows, 6, 10, QLatin1Char('0'));
    QVERIFY(show(className, [&](QWidget* d) {
        plat::ListView* lv = list(d);
        // Counted before any scrolling: the first page and no more, so opening a long table does
        // not read it whole.
        QCOMPARE(lv->itemCount(), 500);
        scrollToLastRow(lv);
        QCOMPARE(lv->itemCount(), rows);
        QCOMPARE(lv->itemText(rows), last);
        pickRow(lv, rows);
        // The box must already hold the clicked row before "Seleziona", since it is the box that
        // is returned.
        QCOMPARE(text(d, QStringLiteral("TxtCodice")), last);
        click(d, QStringLiteral("BtnSeleziona"));
    }));
    QCOMPARE(prop(className, "Codice"), last);
    QCOMPARE(prop(className, nameSlot.toLatin1()), QStringLiteral("Riga %1").arg(rows));
    // These columns show that the whole record comes from the last row, not just the code and name
    // checked above.
    if (table == QLatin1String("banche")) {
        QCOMPARE(prop(className, "IBAN"), QStringLiteral("IT%1").arg(rows));
        QCOMPARE(prop(className, "Abi"), QStringLiteral("A%1").arg(rows));
    }
}

// Dialogs need a full QApplication, which this main creates. The moc file is included because the
// Q_OBJECT class is declared in a .cpp.
QTEST_MAIN(Pickers)
#include "tst_pickers.moc"
