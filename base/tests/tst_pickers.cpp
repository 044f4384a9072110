// The customer, supplier and member pickers and the selection record they
// share, driven through the classes created by programmatic name.
#include "base/registries/PersonPickers.h"
#include "base/shared/PickerDialog.h"
#include "base/shared/SharedModule.h"

#include "framework/access/DbRecordset.h"
#include "platform/objects/Factory.h"
#include "platform/objects/LateBinding.h"
#include "platform/controls/ListView.h"
#include "platform/testing/DialogRecorder.h"
#include "platform/testing/FixedClock.h"
#include "platform/testing/MsgBoxRecorder.h"
#include "platform/testing/TestFolder.h"
#include "platform/testing/Ui.h"

#include <QMetaProperty>
#include <QTest>
#include <memory>
#include <optional>

using namespace plat::testing;
using BRT2Base::SelectResult;

namespace {

// The order is part of the contract: classesKeepTheirMemberOrder compares this list entry by entry
// with the properties of the customer and supplier classes. The first seven, Codice to Indirizzo,
// are also the whole list expected of the member class, so an insertion near the front changes
// that check too.
const QStringList kPersonProps = {"Codice", "Nome", "Cognome", "RagioneSociale", "PartitaIva", "CodiceFiscale",
                                  "Indirizzo", "CAP", "Localita", "Provincia", "Nazione", "Telefono",
                                  "Fax", "Cellulare", "EMail", "Web"};

// The columns behind each property, as the registries store them.
const QStringList kPersonColumns = {"Codice", "[Ragione sociale]", "Cognome", "Nome", "[Codice fiscale]",
                                    "[Partita Iva]", "Indirizzo", "cap", "località", "[Numero civico]",
                                    "Nazione", "telefono", "fax", "cellulare", "[e-mail]", "[Pagina web]"};
// Runs parallel to kPersonColumns, index by index: entry 1 pairs RagioneSociale with [Ragione
// sociale], and entry 9 pairs Provincia with [Numero civico]. Adding or moving an entry in just
// one list shifts every later value into the wrong column. The order differs from kPersonProps, so
// the two property lists are not interchangeable.
const QStringList kColumnProps = {"Codice", "RagioneSociale", "Cognome", "Nome", "CodiceFiscale", "PartitaIva",
                                  "Indirizzo", "CAP", "Localita", "Provincia", "Nazione", "Telefono",
                                  "Fax", "Cellulare", "EMail", "Web"};

// The caller owns the object, which goes away with the unique_ptr at the end of its scope. A test
// can hold several pickers at once to compare what they read.
std::unique_ptr<QObject> create(const char* progId)
{
    return std::unique_ptr<QObject>(plat::createObject(QString::fromLatin1(progId)));
}

// Reads by name and compares as text, so a null value and an empty string both come back as empty
// here.
QString prop(QObject* o, const char* name)
{
    return plat::getProperty(o, name).toString();
}

// A person row whose every column reads "<tag> <property>" (the province
// kept short for its column), with the code given.
void insertPerson(const TestFolder& folder, const QString& table, const QString& code, const QString& tag)
{
    // Built in the order of kColumnProps, because the statement joins kPersonColumns and these
    // values position by position. Codice has to stay at index 0: that is how the loop knows where
    // to put the code instead of the tagged text.
    QStringList values;
    for (int i = 0; i < kColumnProps.size(); ++i) {
        QString v = i == 0 ? code : tag + QLatin1Char(' ') + kColumnProps.at(i);
        // The first two characters of the tag in upper case: "uno" gives "UN" and "d'Amico" gives
        // "D'". expectPerson repeats this rule, so the two must change together.
        if (kColumnProps.at(i) == QLatin1String("Provincia"))
            v = tag.left(2).toUpper();
        // Doubling the apostrophe keeps it inside the SQL literal: "d'Amico Nome" is written as
        // 'd''Amico Nome' and is stored with a single apostrophe.
        values << QLatin1Char('\'') + QString(v).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
    }
    // The three-argument arg() substitutes in one pass, so a percent sign and digit inside a value
    // would not be taken for a placeholder.
    folder.sql(QStringLiteral("insert into %1 (%2) values (%3);")
                   .arg(table, kPersonColumns.join(QLatin1Char(',')), values.join(QLatin1Char(','))));
}

// Rebuilds the text that insertPerson stored for the same code and tag, and checks all sixteen
// properties. A failed QCOMPARE returns from this helper only: the failure is recorded, but the
// calling test goes on to its next statement.
void expectPerson(QObject* picker, const QString& code, const QString& tag)
{
    for (const QString& p : kColumnProps) {
        QString expected = p == QLatin1String("Codice") ? code : tag + QLatin1Char(' ') + p;
        if (p == QLatin1String("Provincia"))
            expected = tag.left(2).toUpper();
        QCOMPARE(prop(picker, p.toLatin1().constData()), expected);
    }
}

plat::ListView* listOf(QWidget* w)
{
    return control<plat::ListView>(w, QStringLiteral("ListView1"));
}

// Shows a picker through its class; action drives the dialog.
bool showPicker(QObject* picker, const ModalDriver::Action& action)
{
    // The action is queued before the call, because the call hands back its result only once the
    // dialog is done with. Clicks placed after callByName would come too late.
    ModalDriver modal;
    modal.onNext(action);
    const QVariant result = plat::callByName(picker, "ShowSelectDialog");
    return result.toBool();
}

} // namespace

class TestPickers : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and before each row of a data-driven one, so
    // every case starts with its own folder.
    void init()
    {
        m_folder = std::make_unique<TestFolder>();
        // The selection record outlives the pickers that fill it. Without this reset a pick made
        // in one test would still be readable in the next, and checks for empty properties would
        // depend on the order of the tests.
        BRT2Base::resetSharedModule();
    }
    // Runs after a failed test as well. Dropping the folder here means the old one is gone before
    // init builds the next; the assignment in init alone would create the new folder first and
    // destroy the old one after.
    void cleanup() { m_folder.reset(); }

    void slotText_data();
    void slotText();
    void emptyRecordReadsEmpty();
    void classesKeepTheirMemberOrder();

    void customerPickCopiesEveryColumn();
    void customerFilterPicksTheChosenRow();
    void customerFilterMatchingNothingPicksNothing();
    void customerEmptyTableDisablesSelect();
    void customerEmptyFilterListsNullRows();
    void filterBoxLimits_data();
    void filterBoxLimits();
    void onlyTheButtonsClose();
    void customerCancelKeepsThePreviousPick();
    void dialogScalesToTheScreen_data();
    void dialogScalesToTheScreen();

    void supplierSelectAtOnceTakesFirstInCodeOrder();
    void supplierRowBeyondFiveHundred();
    void supplierDoubleClickAndDetailPane();
    void supplierEmptyTable();
    void supplierTableUnreadable();

    void memberPickUsesTheBoxesAndTheRow();
    void memberPickKeepsOtherSlots();

    void articleStylePickSharesTheRecord();

private:
    // Set from init to cleanup, so the test bodies dereference it without a null check.
    std::unique_ptr<TestFolder> m_folder;
};

void TestPickers::slotText_data()
{
    QTest::addColumn<QVariant>("slot");
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QVariant() << "";
    QTest::newRow("text") << QVariant(QStringLiteral("Rossi & C.")) << "Rossi & C.";
    QTest::newRow("decimal comma") << QVariant(12.5) << "12,5";
    // Seven digits before the comma also rule out a format limited to six significant digits,
    // which would switch to an exponent.
    QTest::newRow("no grouping") << QVariant(1234567.25) << "1234567,25";
    QTest::newRow("no rounding") << QVariant(13.75) << "13,75";
    // The sum is stored as 0.30000000000000004, so the text must drop the binary noise and not
    // print every digit needed to restore the double.
    QTest::newRow("binary sum") << QVariant(0.1 + 0.2) << "0,3";
    // A numeric zero is a value and reads "0"; only an unset slot reads as empty.
    QTest::newRow("whole") << QVariant(0.0) << "0";
    QTest::newRow("negative") << QVariant(-1.25) << "-1,25";
    QTest::newRow("integer") << QVariant(42) << "42";
}

void TestPickers::slotText()
{
    QFETCH(QVariant, slot);
    QFETCH(QString, text);
    QCOMPARE(BRT2Base::SelectText(slot), text);
    // A slot read through a class gives the same text.
    SelectResult().Costo = slot;
    // Written before the picker exists, yet the picker reads it: the properties look at the shared
    // record, not at a copy kept by each object. Codice serves for numbers here because a slot
    // holds any variant.
    SelectResult().Codice = slot;
    auto picker = create("BRT2Base.SelezionaClienti");
    QCOMPARE(prop(picker.get(), "Codice"), text);
}

void TestPickers::emptyRecordReadsEmpty()
{
    for (const char* id : {"BRT2Base.SelezionaClienti", "BRT2Base.SelezionaFornitori", "BRT2Base.SelezionaSoci"}) {
        auto picker = create(id);
        // Stops with the class name in the message before the null pointer would be dereferenced
        // below.
        QVERIFY2(picker, id);
        const QMetaObject* mo = picker->metaObject();
        // Inherited properties come first in the index, so starting at QObject's own count skips
        // objectName and leaves those the class adds.
        for (int i = QObject::staticMetaObject.propertyCount(); i < mo->propertyCount(); ++i)
            QCOMPARE(mo->property(i).read(picker.get()).toString(), QString());
    }
}

// The lambda turns a class into a list of names that can be compared in one step. A writable
// property gets "=" appended, so a setter added to Nome would show as "Nome=" and fail the
// comparison.
void TestPickers::classesKeepTheirMemberOrder()
{
    // Read-only properties in order, after ShowSelectDialog.
    auto names = [](const char* id) -> QStringList {
        auto picker = create(id);
        QStringList out;
        const QMetaObject* mo = picker->metaObject();
        // Qt looks a method up by its normalised signature, so the parentheses are required. A
        // class without the method gives an empty list, which matches none of the expected ones.
        if (mo->indexOfMethod("ShowSelectDialog()") < 0)
            return {};
        for (int i = QObject::staticMetaObject.propertyCount(); i < mo->propertyCount(); ++i)
            out << QString::fromLatin1(mo->property(i).name()) + (mo->property(i).isWritable() ? "=" : "");
        return out;
    };
    QCOMPARE(names("BRT2Base.SelezionaClienti"), kPersonProps);
    QCOMPARE(names("BRT2Base.SelezionaFornitori"), kPersonProps);
    QCOMPARE(names("BRT2Base.SelezionaSoci"), kPersonProps.mid(0, 7));
}

void TestPickers::customerPickCopiesEveryColumn()
{
    insertPerson(*m_folder, "clienti", "CL00001", "uno");
    insertPerson(*m_folder, "clienti", "CL00002", "d'Amico");
    auto picker = create("BRT2Base.SelezionaClienti");
    QStringList title;
    // The checks inside the action run while the dialog is open. A failing one leaves the lambda,
    // not the test, and so skips the clicks after it.
    const bool confirmed = showPicker(picker.get(), [&](QWidget* w) {
        title << w->objectName() << w->windowTitle();
        QCOMPARE(rows(listOf(w)).size(), 2);
        QCOMPARE(listOf(w)->columnHeaderCount(), 4);
        QCOMPARE(listOf(w)->columnHeaderText(1), QStringLiteral("Ragione sociale"));
        // pickRow counts from 1, so this is the second row, CL00002. Its tag carries an
        // apostrophe, which must survive the trip from the table to the record.
        pickRow(listOf(w), 2);
        click(w, "BtnChiudi");
    });
    QVERIFY(confirmed);
    QCOMPARE(title, (QStringList{"SelClienti", "Selezione clienti"}));
    expectPerson(picker.get(), "CL00002", "d'Amico");
    // Provincia comes from [Numero civico].
    QCOMPARE(prop(picker.get(), "Provincia"), QStringLiteral("D'"));
}

void TestPickers::customerFilterPicksTheChosenRow()
{
    // Inserted out of code order; several share the filtered prefix.
    insertPerson(*m_folder, "clienti", "CL00009", "zeta");
    insertPerson(*m_folder, "clienti", "CL00003", "d'Angelo");
    insertPerson(*m_folder, "clienti", "CL00001", "alfa");
    insertPerson(*m_folder, "clienti", "CL00007", "d'Amico");
    insertPerson(*m_folder, "clienti", "CL00005", "beta");
    auto picker = create("BRT2Base.SelezionaClienti");
    QString chosen;
    const bool confirmed = showPicker(picker.get(), [&](QWidget* w) {
        QCOMPARE(rows(listOf(w)).size(), 5);
        // The apostrophe is part of the filter, so it must not end the SQL literal early. Of the
        // five surnames only "d'Angelo Cognome" and "d'Amico Cognome" begin with this text.
        type(w, "TxtCognome", "d'A");
        click(w, "FCommand2");
        const QList<QStringList> shown = rows(listOf(w));
        QCOMPARE(shown.size(), 2);
        pickRow(listOf(w), 2);
        // The code is read from the row on screen, since the test does not fix the order of the
        // two matches. shown counts from 0 while pickRow counts from 1, so at(1) is the row just
        // picked.
        chosen = shown.at(1).at(0);
        click(w, "BtnChiudi");
    });
    QVERIFY(confirmed);
    const QString tag = chosen == QLatin1String("CL00007") ? QStringLiteral("d'Amico") : QStringLiteral("d'Angelo");
    expectPerson(picker.get(), chosen, tag);
}

void TestPickers::customerFilterMatchingNothingPicksNothing()
{
    insertPerson(*m_folder, "clienti", "CL00001", "alfa");
    // A marker in the record: it is still there at the end only if the confirm button wrote
    // nothing.
    SelectResult().Codice = QStringLiteral("prima");
    auto picker = create("BRT2Base.SelezionaClienti");
    const bool confirmed = showPicker(picker.get(), [&](QWidget* w) {
        type(w, "Codice", "XX");
        click(w, "FCommand2");
        QCOMPARE(listOf(w)->itemCount(), 0);
        // A filter that empties the list leaves the button enabled, unlike a table that is empty
        // when the dialog opens. The click then closes the dialog, but ShowSelectDialog returns
        // false because there is no row to take.
        QVERIFY(isEnabled(w, "BtnChiudi"));
        click(w, "BtnChiudi");
        QVERIFY(!w->isVisible());
    });
    QVERIFY(!confirmed);
    QCOMPARE(prop(picker.get(), "Codice"), QStringLiteral("prima"));
}

void TestPickers::customerEmptyTableDisablesSelect()
{
    auto picker = create("BRT2Base.SelezionaClienti");
    const bool confirmed = showPicker(picker.get(), [&](QWidget* w) {
        QCOMPARE(listOf(w)->itemCount(), 0);
        // With no rows at opening the confirm button is off, which leaves FCommand1, the customer
        // dialog's cancel button, as the way out.
        QVERIFY(!isEnabled(w, "BtnChiudi"));
        click(w, "FCommand1");
        QVERIFY(!w->isVisible());
    });
    QVERIFY(!confirmed);
}

void TestPickers::customerEmptyFilterListsNullRows()
{
    insertPerson(*m_folder, "clienti", "CL00001", "uno");
    m_folder->sql(QStringLiteral("insert into clienti (Codice, Cognome) values ('CL00002', 'Senza nome');"));
    auto picker = create("BRT2Base.SelezionaClienti");
    // Only the list matters here, so the result is ignored. In SQL a comparison with NULL is not
    // true, so a filter applied directly to the unset columns of CL00002 would drop that row.
    showPicker(picker.get(), [](QWidget* w) {
        QCOMPARE(listOf(w)->itemCount(), 2);
        // Empty boxes filter nothing out: a NULL reads as ''.
        click(w, "FCommand2");
        QCOMPARE(column(listOf(w), 0), (QStringList{"CL00001", "CL00002"}));
    });
}

void TestPickers::filterBoxLimits_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("limit");
    QTest::newRow("code") << "Codice" << 15;
    QTest::newRow("company name") << "TxtRSociale" << 15;
    QTest::newRow("surname") << "TxtCognome" << 40;
    QTest::newRow("name") << "TxtNome" << 60;
}

void TestPickers::filterBoxLimits()
{
    QFETCH(QString, box);
    QFETCH(int, limit);
    auto picker = create("BRT2Base.SelezionaClienti");
    showPicker(picker.get(), [&](QWidget* w) {
        // Sixty characters match the largest limit in the table, so a row with a higher limit
        // would need longer text here. The 15 and 40 boxes must cut the input.
        type(w, box, QString(60, QLatin1Char('x')));
        QCOMPARE(text(w, box).size(), limit);
    });
}

void TestPickers::onlyTheButtonsClose()
{
    insertPerson(*m_folder, "fornitori", "FO00001", "uno");
    auto picker = create("BRT2Base.SelezionaFornitori");
    QVERIFY(!showPicker(picker.get(), [](QWidget* w) {
        // Escape normally rejects a QDialog. Here it must leave the dialog open, so that a cancel
        // comes from its button.
        QTest::keyClick(w, Qt::Key_Escape);
        QVERIFY(w->isVisible());
        QVERIFY(!(w->windowFlags() & Qt::WindowCloseButtonHint));
        click(w, "BtnAnnulla");
        QVERIFY(!w->isVisible());
    }));
    QCOMPARE(prop(picker.get(), "Codice"), QString());
}

void TestPickers::customerCancelKeepsThePreviousPick()
{
    insertPerson(*m_folder, "clienti", "CL00001", "uno");
    insertPerson(*m_folder, "clienti", "CL00002", "due");
    auto first = create("BRT2Base.SelezionaClienti");
    QVERIFY(showPicker(first.get(), [](QWidget* w) {
        pickRow(listOf(w), 1);
        click(w, "BtnChiudi");
    }));
    auto second = create("BRT2Base.SelezionaClienti");
    // Row 2 is selected and then cancelled, so selecting alone must not touch the record. Both
    // objects must still read row 1, the first one's confirmed pick.
    QVERIFY(!showPicker(second.get(), [](QWidget* w) {
        pickRow(listOf(w), 2);
        click(w, "FCommand1");
    }));
    expectPerson(first.get(), "CL00001", "uno");
    expectPerson(second.get(), "CL00001", "uno");
    // The supplier class reads the same record.
    auto supplier = create("BRT2Base.SelezionaFornitori");
    expectPerson(supplier.get(), "CL00001", "uno");
}

// Width and height scale separately against a design screen of 840 by 640. For suppliers at
// 1024x768 the factors are about 1.219 and 1.2, which take a 548 by 382 dialog to 668 by 458.
void TestPickers::dialogScalesToTheScreen_data()
{
    QTest::addColumn<QByteArray>("progId");
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QSize>("size");
    QTest::newRow("customers at 2x") << QByteArray("BRT2Base.SelezionaClienti") << QSize(1680, 1280) << QSize(978, 688);
    QTest::newRow("customers at design") << QByteArray("BRT2Base.SelezionaClienti") << QSize(840, 640) << QSize(489, 344);
    QTest::newRow("suppliers 1024x768") << QByteArray("BRT2Base.SelezionaFornitori") << QSize(1024, 768)
                                        << QSize(668, 458);
    QTest::newRow("members at 2x") << QByteArray("BRT2Base.SelezionaSoci") << QSize(1680, 1280) << QSize(1096, 764);
}

void TestPickers::dialogScalesToTheScreen()
{
    QFETCH(QByteArray, progId);
    QFETCH(QSize, screen);
    QFETCH(QSize, size);
    // Has to be in place before the dialog is shown and stay alive until it closes, since the size
    // depends on the screen.
    FixedScreen fixed(screen);
    auto picker = create(progId.constData());
    QSize shown;
    QRect list;
    showPicker(picker.get(), [&](QWidget* w) {
        // Copied out while the dialog is open; w is not used once showPicker has returned.
        shown = w->size();
        list = listOf(w)->geometry();
    });
    QCOMPARE(shown, size);
    // The controls follow in proportion: the list keeps its share of the width.
    QVERIFY(qAbs(list.width() - size.width() * (progId.contains("Clienti") ? 473.0 / 489 : 532.0 / 548)) <= 2);
}

void TestPickers::supplierSelectAtOnceTakesFirstInCodeOrder()
{
    insertPerson(*m_folder, "fornitori", "FO00003", "tre");
    insertPerson(*m_folder, "fornitori", "FO00001", "uno");
    insertPerson(*m_folder, "fornitori", "FO00002", "due");
    auto picker = create("BRT2Base.SelezionaFornitori");
    QString caption;
    QVERIFY(showPicker(picker.get(), [&](QWidget* w) {
        caption = w->windowTitle();
        QCOMPARE(column(listOf(w), 0), (QStringList{"FO00001", "FO00002", "FO00003"}));
        // The first row is already current when the dialog opens and fills the detail boxes, which
        // is why the button works without a row being picked.
        QCOMPARE(text(w, "TxtCodice"), QStringLiteral("FO00001"));
        QCOMPARE(text(w, "TxtRagioneSociale"), QStringLiteral("uno RagioneSociale"));
        click(w, "BtnSeleziona");
    }));
    QCOMPARE(caption, QStringLiteral("Seleziona fornitori"));
    expectPerson(picker.get(), "FO00001", "uno");
}

// The descending insert sets list position apart from storage position. In code order row 750 is
// FO00750; the 750th row inserted is 801 - 750 = 51, FO00051. A pick that confused the two orders
// would return the wrong supplier.
void TestPickers::supplierRowBeyondFiveHundred()
{
    // 800 suppliers inserted in descending code order.
    m_folder->sql(QStringLiteral(
        "with recursive n(i) as (select 1 union all select i + 1 from n where i < 800) "
        "insert into fornitori (Codice, [Ragione sociale], telefono) "
        "select printf('FO%05d', 801 - i), 'Ditta ' || (801 - i), 'tel ' || (801 - i) from n;"));
    auto picker = create("BRT2Base.SelezionaFornitori");
    QVERIFY(showPicker(picker.get(), [&](QWidget* w) {
        QCOMPARE(listOf(w)->itemCount(), 500); // a page, the rest as the user scrolls
        scrollToLastRow(listOf(w));
        QCOMPARE(listOf(w)->itemCount(), 800);
        // Row 750 lies past the first page of 500, so it can be picked only after the scroll has
        // loaded the rest.
        pickRow(listOf(w), 750);
        QCOMPARE(text(w, "TxtCodice"), QStringLiteral("FO00750"));
        click(w, "BtnSeleziona");
    }));
    QCOMPARE(prop(picker.get(), "Codice"), QStringLiteral("FO00750"));
    QCOMPARE(prop(picker.get(), "RagioneSociale"), QStringLiteral("Ditta 750"));
    QCOMPARE(prop(picker.get(), "Telefono"), QStringLiteral("tel 750"));
}

void TestPickers::supplierDoubleClickAndDetailPane()
{
    insertPerson(*m_folder, "fornitori", "FO00001", "uno");
    insertPerson(*m_folder, "fornitori", "FO00002", "due");
    auto picker = create("BRT2Base.SelezionaFornitori");
    QVERIFY(showPicker(picker.get(), [&](QWidget* w) {
        pickRow(listOf(w), 2);
        QCOMPARE(text(w, "TxtNome"), QStringLiteral("due Nome"));
        QCOMPARE(text(w, "TxtCognome"), QStringLiteral("due Cognome"));
        // Typing into the pane does not change the pick.
        type(w, "TxtCodice", "ALTRO");
        type(w, "TxtRagioneSociale", "Altra ditta");
        // A double click confirms just as BtnSeleziona does. The result is read from the row, so
        // the text typed into the boxes is ignored; the member picker behaves differently.
        doubleClickRow(listOf(w), 2);
        QVERIFY(!w->isVisible());
    }));
    expectPerson(picker.get(), "FO00002", "due");
}

void TestPickers::supplierEmptyTable()
{
    // A customer code left in the record shows that a supplier dialog closed without a row keeps
    // even another picker's value.
    SelectResult().Codice = QStringLiteral("CL00001");
    auto picker = create("BRT2Base.SelezionaFornitori");
    QVERIFY(!showPicker(picker.get(), [&](QWidget* w) {
        QCOMPARE(listOf(w)->itemCount(), 0);
        QVERIFY(!isEnabled(w, "BtnSeleziona"));
        QCOMPARE(text(w, "TxtCodice"), QString());
        // A double click on the empty list still closes it.
        QTest::mouseDClick(listOf(w)->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
        settle();
        QVERIFY(!w->isVisible());
    }));
    QCOMPARE(prop(picker.get(), "Codice"), QStringLiteral("CL00001"));
}

void TestPickers::supplierTableUnreadable()
{
    // Told, and no picker shown empty as if there were no suppliers.
    m_folder->sql(QStringLiteral("drop table fornitori;"));
    SelectResult().Codice = QStringLiteral("prima");
    // Created before the picker runs, so that it is there to catch the message raised while the
    // dialog is being opened.
    MsgBoxRecorder boxes;
    auto picker = create("BRT2Base.SelezionaFornitori");
    bool shown = false;
    QVERIFY(!showPicker(picker.get(), [&](QWidget* w) {
        // If the dialog did appear, this records it and the cancel closes it, so the test ends in
        // a failed check on the flag.
        shown = true;
        click(w, "BtnAnnulla");
    }));
    QVERIFY(!shown);
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(prop(picker.get(), "Codice"), QStringLiteral("prima"));
}

// Two sources feed one pick: code and names are taken from the boxes, so an edit counts, while the
// tax code and VAT number have no such path and come from the table. The apostrophe in the first
// surname also checks that the text reaches the box unchanged.
void TestPickers::memberPickUsesTheBoxesAndTheRow()
{
    m_folder->sql(QStringLiteral(
        "insert into Soci (Codice, Nome, Cognome, [codice fiscale], [partita iva]) values "
        "('AS00002', 'Anna', 'Neri', 'NRANNA', '222'), ('AS00001', 'Luca', 'D''Urso', 'DRSLCU', '111');"));
    auto picker = create("BRT2Base.SelezionaSoci");
    QVERIFY(showPicker(picker.get(), [&](QWidget* w) {
        QCOMPARE(w->windowTitle(), QStringLiteral("Seleziona soci"));
        QCOMPARE(column(listOf(w), 0), (QStringList{"AS00001", "AS00002"}));
        QCOMPARE(listOf(w)->columnHeaderCount(), 3);
        QCOMPARE(text(w, "TxtCognome"), QStringLiteral("D'Urso"));
        // With no company name box in this dialog, a member pick has no value to give for that
        // slot.
        QVERIFY(!hasControl(w, "TxtRagioneSociale"));
        pickRow(listOf(w), 2);
        QCOMPARE(text(w, "TxtNome"), QStringLiteral("Anna"));
        // Code and names come from the boxes as typed...
        type(w, "TxtNome", "Anna Maria");
        click(w, "BtnSeleziona");
    }));
    QCOMPARE(prop(picker.get(), "Codice"), QStringLiteral("AS00002"));
    QCOMPARE(prop(picker.get(), "Nome"), QStringLiteral("Anna Maria"));
    QCOMPARE(prop(picker.get(), "Cognome"), QStringLiteral("Neri"));
    // ...the tax code and VAT number from the stored row.
    QCOMPARE(prop(picker.get(), "CodiceFiscale"), QStringLiteral("NRANNA"));
    QCOMPARE(prop(picker.get(), "PartitaIva"), QStringLiteral("222"));
}

void TestPickers::memberPickKeepsOtherSlots()
{
    insertPerson(*m_folder, "fornitori", "FO00001", "uno");
    m_folder->sql(QStringLiteral("insert into Soci (Codice, Nome, Cognome) values ('AS00001', 'Luca', 'Bianchi');"));
    auto supplier = create("BRT2Base.SelezionaFornitori");
    // Fills the person slots first, so that the later checks can tell a slot the member pick
    // cleared from one it left alone.
    QVERIFY(showPicker(supplier.get(), [](QWidget* w) { click(w, "BtnSeleziona"); }));
    auto member = create("BRT2Base.SelezionaSoci");
    // A cancelled member pick reads the supplier.
    QVERIFY(!showPicker(member.get(), [](QWidget* w) { click(w, "BtnAnnulla"); }));
    QCOMPARE(prop(member.get(), "Codice"), QStringLiteral("FO00001"));
    QCOMPARE(prop(member.get(), "Nome"), QStringLiteral("uno Nome"));
    // A member pick (by double click) empties the company name everywhere
    // and leaves the address and contact slots as the supplier left them.
    QVERIFY(showPicker(member.get(), [](QWidget* w) { doubleClickRow(listOf(w), 1); }));
    QCOMPARE(prop(member.get(), "Codice"), QStringLiteral("AS00001"));
    QCOMPARE(prop(member.get(), "RagioneSociale"), QString());
    QCOMPARE(prop(supplier.get(), "RagioneSociale"), QString());
    // The member row has no tax code, and the pick writes that emptiness over "uno CodiceFiscale".
    // A slot the picker owns is replaced even when the source is NULL.
    QCOMPARE(prop(member.get(), "CodiceFiscale"), QString());
    QCOMPARE(prop(member.get(), "Indirizzo"), QStringLiteral("uno Indirizzo"));
    QCOMPARE(prop(supplier.get(), "Telefono"), QStringLiteral("uno Telefono"));
    // Read through the supplier object, which took no part in the second pick: its surname is now
    // the member's, while its phone number is still the supplier's.
    QCOMPARE(prop(supplier.get(), "Cognome"), QStringLiteral("Bianchi"));
}

// A picker of another kind built on the same dialog, as the article picker
// is: it writes its own slots and marks a cancel by an empty code.
void TestPickers::articleStylePickSharesTheRecord()
{
    m_folder->sql(QStringLiteral(
        "create table prova_articoli (ID INTEGER PRIMARY KEY AUTOINCREMENT, Codice TEXT, Descrizione TEXT, "
        "costo DOUBLE);"
        "insert into prova_articoli (Codice, Descrizione, costo) values ('AR00001', 'Vite', 12.5);"));
    using S = BRT2Base::SelectResultRecord;
    using P = BRT2Base::PickerSlot;
    // Starts from the customer settings and replaces what differs, so the buttons keep their
    // customer names, BtnChiudi and FCommand1.
    BRT2Base::PickerConfig config = BRT2Base::customerPickerConfig();
    config.formName = QStringLiteral("SelProva");
    config.table = QStringLiteral("prova_articoli");
    config.listColumns = QStringLiteral("Codice,Descrizione");
    config.filters = {{"Codice", "codice"}};
    // Each entry ties a slot of the record, given as a member pointer, to a column of the chosen
    // row. Slots not listed are left as they were, which is why Nome still reads "uno Nome" after
    // the article pick.
    config.results = {{&S::Codice, P::Column, "Codice"}, {&S::Descrizione, P::Column, "descrizione"}};
    // Costo is not among the results, so this hook is what fills it on a confirm.
    config.onConfirm = [](BRT2Base::PickerDialog&, Datovia::DbRecordset&) { SelectResult().Costo = 12.5; };
    // Clears the code and nothing else. After a cancel the description and cost of the earlier
    // pick are still in the record, so the empty code is the sign that nothing was chosen.
    config.onCancel = [](BRT2Base::PickerDialog&) { SelectResult().Codice = QString(); };

    insertPerson(*m_folder, "clienti", "CL00001", "uno");
    auto customer = create("BRT2Base.SelezionaClienti");
    QVERIFY(showPicker(customer.get(), [](QWidget* w) { click(w, "BtnChiudi"); }));

    {
        // Each pick gets its own scope, so this driver is destroyed before the next one is set up.
        ModalDriver modal;
        modal.onNext([](QWidget* w) { click(w, "BtnChiudi"); });
        QVERIFY(BRT2Base::PickerDialog::pick(config));
    }
    // The customer class sees the article's code; the person slots the
    // article did not write keep the customer.
    QCOMPARE(prop(customer.get(), "Codice"), QStringLiteral("AR00001"));
    QCOMPARE(prop(customer.get(), "Nome"), QStringLiteral("uno Nome"));
    QCOMPARE(BRT2Base::SelectText(SelectResult().Costo), QStringLiteral("12,5"));
    {
        ModalDriver modal;
        modal.onNext([](QWidget* w) { click(w, "FCommand1"); });
        QVERIFY(!BRT2Base::PickerDialog::pick(config));
    }
    QCOMPARE(prop(customer.get(), "Codice"), QString());
    QCOMPARE(BRT2Base::SelectText(SelectResult().Descrizione), QStringLiteral("Vite"));
    QCOMPARE(BRT2Base::SelectText(SelectResult().Costo), QStringLiteral("12,5"));
}

// Supplies main() with a QApplication, which the widgets need. The moc file is included below
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestPickers)
#include "tst_pickers.moc"
