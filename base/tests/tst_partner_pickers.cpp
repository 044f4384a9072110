// The collaborator, affiliated-shop and service-centre pickers, driven
// through the classes created by programmatic name, and the selection
// record they share with the customer picker.
#include "base/shared/SharedModule.h"

#include "platform/objects/Factory.h"
#include "platform/objects/LateBinding.h"
#include "platform/controls/ListView.h"
#include "platform/testing/DialogRecorder.h"
#include "platform/testing/TestFolder.h"
#include "platform/testing/Ui.h"

#include <QLineEdit>
#include <QMetaProperty>
#include <QTest>
#include <memory>

using namespace plat::testing;

namespace {

// One row holds what differs between the three pickers: the class to create, the table it reads,
// the code prefix and what its dialog must show. The test bodies take it through kind(), so each
// is written once and run for three classes.
struct Kind {
    const char* tag;
    const char* progId;
    const char* table;
    const char* prefix;
    const char* dialog;
    const char* caption;
    const char* nameLabel; // caption of the third filter box
    bool nomeFilter;       // a fourth box over Nome
};

// The order matters: listColumns_data and filterBoxLimits_data name entries by the literal indexes
// 0, 1 and 2, and the loops that build data rows stop at 3. A reordered or longer table needs
// those places changed with it.
const Kind kKinds[] = {
    {"collaborators", "BRT2Base.SelezionaCollaboratori", "Collaboratori", "CO", "SelCollaboratori",
     "Selezione collaboratori", "Cognome:", true},
    {"affiliated shops", "BRT2Base.SelezionaAffiliati", "Affiliati", "AF", "SelAffiliati", "Selezione affiliati",
     "Denominazione", false},
    {"service centres", "BRT2Base.SelezionaAssistenza", "Assistenza", "AS", "SelAssistenza", "Selezione assistenza",
     "Cognome:", false},
};

// The order is part of the check: memberOrderAndEmptyRecord compares it name by name with the
// meta-object, and props() reads in it, so at(0) of its result is the code.
const QStringList kProps = {"Codice", "Nome", "Cognome", "RagioneSociale", "PartitaIva", "CodiceFiscale",
                            "Indirizzo", "CAP", "Localita", "Provincia", "Nazione", "Telefono",
                            "Fax", "Cellulare", "EMail", "Web"};
// The four a partner dialog writes.
const QStringList kWritten = {"Codice", "Nome", "Cognome", "RagioneSociale"};

// The caller owns the object. Destroying it does not clear the record: pickCustomer() lets its
// picker go and the values are still read through another one.
std::unique_ptr<QObject> create(const char* progId)
{
    return std::unique_ptr<QObject>(plat::createObject(QString::fromLatin1(progId)));
}

// Reads through late binding, by name, and turns the value into text. A null and an empty string
// compare equal in Qt, so the tests' comparisons with QString() accept either.
QString prop(QObject* o, const QString& name)
{
    return plat::getProperty(o, name.toLatin1().constData()).toString();
}

QStringList props(QObject* o)
{
    QStringList out;
    for (const QString& p : kProps)
        out << prop(o, p);
    return out;
}

plat::ListView* listOf(QWidget* w)
{
    return control<plat::ListView>(w, QStringLiteral("ListView1"));
}

// Columns are counted from 0 here, while the list's rows are counted from 1: pickRow(list, 2)
// takes the row that rows(list) returns at index 1.
QStringList headers(QWidget* w)
{
    QStringList out;
    for (int c = 0; c < listOf(w)->columnHeaderCount(); ++c)
        out << listOf(w)->columnHeaderText(c);
    return out;
}

// Shows a picker through its class; action drives the dialog. Returns
// what ShowSelectDialog returned.
bool showPicker(QObject* picker, const ModalDriver::Action& action)
{
    // The action is registered before the call because ShowSelectDialog gives its answer only when
    // the dialog is done. Each action therefore has to click a button that closes the dialog,
    // BtnChiudi to take a row or FCommand1 to cancel.
    ModalDriver modal;
    modal.onNext(action);
    return plat::callByName(picker, "ShowSelectDialog").toBool();
}

} // namespace

// Each test pairs with a _data function that supplies kindIndex. The usual path is to insert rows,
// drive the dialog inside a lambda, copy what it shows into locals, and compare those and the
// picker's properties once the dialog has closed.
class TstPartnerPickers : public QObject {
    Q_OBJECT

    std::unique_ptr<TestFolder> m_folder;

    // QFETCH reads the data row now running, so this works only inside a test whose _data function
    // added the kindIndex column. The reference points into the static table and stays valid.
    const Kind& kind()
    {
        QFETCH(int, kindIndex);
        return kKinds[kindIndex];
    }
    static void kindRows()
    {
        QTest::addColumn<int>("kindIndex");
        // The bound is the number of entries in kKinds; an entry added there is not run until it
        // is raised.
        for (int i = 0; i < 3; ++i)
            QTest::newRow(kKinds[i].tag) << i;
    }
    // A partner: code, company "RS <tag>", name "<tag>", first name "N <tag>".
    void insert(const Kind& k, int number, const QString& tag)
    {
        // An apostrophe is doubled before the text goes between SQL quotes: d'Angelo is written as
        // 'd''Angelo' and stored as d'Angelo.
        const QString t = QString(tag).replace(QLatin1Char('\''), QLatin1String("''"));
        // For the collaborators insert(k, 7, "Sette") stores CO00007, RS Sette, Sette and N Sette.
        // The tag is filled in by the last arg(), so no later call can mistake a percent sign in
        // it for a place marker.
        m_folder->sql(QStringLiteral("insert into %1 (Codice, [Ragione sociale], Cognome, Nome) values "
                                     "('%2%3', 'RS %4', '%4', 'N %4')")
                          .arg(k.table, k.prefix)
                          .arg(number, 5, 10, QLatin1Char('0'))
                          .arg(t));
    }
    // Must pad to five digits just as insert() does, since the tests use it to find and to expect
    // the rows stored there.
    QString code(const Kind& k, int number)
    {
        return QStringLiteral("%1%2").arg(QLatin1String(k.prefix)).arg(number, 5, 10, QLatin1Char('0'));
    }
    // Every slot filled by a customer pick: "cliente <property>".
    void pickCustomer()
    {
        // The values are made in the same order as the column list of the insert below; a column
        // added to one must be added at the same place in the other. Brackets stay in the text, as
        // in 'cliente [Partita Iva]'.
        QStringList values;
        for (const char* column : {"Codice", "[Ragione sociale]", "Cognome", "Nome", "[Codice fiscale]",
                                   "[Partita Iva]", "Indirizzo", "cap", "località", "Nazione", "telefono", "fax",
                                   "cellulare", "[e-mail]", "[Pagina web]"})
            values << QStringLiteral("'cliente %1'").arg(QString::fromUtf8(column));
        // The house number column gets 'PV' instead of a "cliente" text;
        // selectAtOnceTakesTheFirstRow reads it back as Provincia.
        m_folder->sql(QStringLiteral("insert into clienti (Codice, [Ragione sociale], Cognome, Nome, "
                                     "[Codice fiscale], [Partita Iva], Indirizzo, cap, località, Nazione, telefono, "
                                     "fax, cellulare, [e-mail], [Pagina web], [Numero civico]) values (%1, 'PV')")
                          .arg(values.join(u',')));
        // A failed QVERIFY here leaves only this helper. The calling test is marked as failed but
        // goes on, with slots that may be empty.
        auto customers = create("BRT2Base.SelezionaClienti");
        QVERIFY(showPicker(customers.get(), [](QWidget* w) { click(w, "BtnChiudi"); }));
    }

private slots:
    // Runs before every data row. The record is shared between picker objects, so without the
    // reset a pick from an earlier row would show up in tests that expect empty slots.
    void init()
    {
        m_folder = std::make_unique<TestFolder>();
        BRT2Base::resetSharedModule();
    }
    // Also runs after a failed test. Releasing the folder here means the old one is gone before
    // init() builds the next; assigning over it in init() would build the new one first.
    void cleanup() { m_folder.reset(); }

    // ShowSelectDialog, then the sixteen read-only properties in their
    // published order, all empty before any pick.
    void memberOrderAndEmptyRecord_data() { kindRows(); }
    void memberOrderAndEmptyRecord()
    {
        const Kind& k = kind();
        auto picker = create(k.progId);
        QVERIFY(picker);
        const QMetaObject* mo = picker->metaObject();
        QVERIFY(mo->indexOfMethod("ShowSelectDialog()") >= 0);
        QStringList names;
        // Starting at QObject's own property count leaves out objectName, so only the properties
        // added below QObject are compared.
        for (int i = QObject::staticMetaObject.propertyCount(); i < mo->propertyCount(); ++i) {
            QVERIFY(!mo->property(i).isWritable());
            names << QString::fromLatin1(mo->property(i).name());
        }
        QCOMPARE(names, kProps);
        QCOMPARE(props(picker.get()), QStringList(16, QString()));
    }

    // The dialog as it opens: every row in the table's own order, the
    // first selected; "Seleziona" at once takes it. The other twelve
    // slots keep the customer's values.
    void selectAtOnceTakesTheFirstRow_data() { kindRows(); }
    // Code 7 goes in before code 2, so a list sorted by code would put 2 first and the test would
    // fail. Row 7 is also the one whose first name is set to NULL.
    void selectAtOnceTakesTheFirstRow()
    {
        const Kind& k = kind();
        // The customer pick comes first so that each slot already holds something. A slot the
        // partner dialog overwrites, or one it should have left alone, can then be told apart.
        pickCustomer();
        insert(k, 7, "Sette");
        insert(k, 2, "Due");
        m_folder->sql(QStringLiteral("update %1 set Nome = NULL where Codice = '%2'").arg(k.table, code(k, 7)));
        auto picker = create(k.progId);
        QStringList shownHeaders, filterBoxes;
        int rowsShown = 0;
        // A failed check inside the lambda returns from the lambda only, before the click on
        // BtnChiudi.
        const bool confirmed = showPicker(picker.get(), [&](QWidget* w) {
            QCOMPARE(w->objectName(), QString(k.dialog));
            QCOMPARE(w->windowTitle(), QString(k.caption));
            QCOMPARE(text(w, "Label4"), QString(k.nameLabel));
            QCOMPARE(hasControl(w, "TxtNome"), k.nomeFilter);
            rowsShown = listOf(w)->itemCount();
            shownHeaders = headers(w);
            QCOMPARE(listOf(w)->selectedIndex(), 1);
            click(w, "BtnChiudi");
        });
        QVERIFY(confirmed);
        QCOMPARE(rowsShown, 2);
        QCOMPARE(prop(picker.get(), "Codice"), code(k, 7));
        QCOMPARE(prop(picker.get(), "RagioneSociale"), QString("RS Sette"));
        QCOMPARE(prop(picker.get(), "Cognome"), QString("Sette"));
        // A NULL first name is an empty text, not the customer's.
        QCOMPARE(prop(picker.get(), "Nome"), QString());
        // Twelve names are left once the four written ones are skipped. Provincia holds PV and not
        // a "cliente" text, so it is let through here and compared on its own below.
        for (const QString& p : kProps)
            if (!kWritten.contains(p))
                QVERIFY2(prop(picker.get(), p).startsWith("cliente ") || p == "Provincia", qPrintable(p));
        QCOMPARE(prop(picker.get(), "Provincia"), QString("PV"));
        QCOMPARE(prop(picker.get(), "Indirizzo"), QString("cliente Indirizzo"));
    }

    // Rows inserted out of order; a filter with an apostrophe; the second
    // row of the filtered list is the one copied.
    void filteredPickIsTheChosenRow_data() { kindRows(); }
    // "d'A" is a prefix of d'Amico and d'Angelo but not of Dama, which has no apostrophe, nor of
    // zeta or alfa. Five rows therefore become two, and a pick that counted in the unfiltered list
    // would copy another row.
    void filteredPickIsTheChosenRow()
    {
        const Kind& k = kind();
        insert(k, 9, "zeta");
        insert(k, 3, "d'Angelo");
        insert(k, 1, "alfa");
        insert(k, 7, "d'Amico");
        insert(k, 5, "Dama");
        auto picker = create(k.progId);
        QList<QStringList> filtered;
        const bool confirmed = showPicker(picker.get(), [&](QWidget* w) {
            QCOMPARE(listOf(w)->itemCount(), 5);
            type(w, "TxtCognome", "d'A");
            click(w, "FCommand2");
            // The rows are copied out while the dialog is open, for comparison after it has
            // closed.
            filtered = rows(listOf(w));
            pickRow(listOf(w), 2);
            click(w, "BtnChiudi");
        });
        QVERIFY(confirmed);
        QCOMPARE(filtered.size(), 2);
        const QString chosen = filtered.at(1).at(0);
        // The test does not fix the order of the two matches, so the expected name follows from
        // the code in the second row. Any code but 7 falls to d'Angelo, which is sound only
        // together with the check on the next line.
        const QString tag = chosen == code(k, 7) ? QStringLiteral("d'Amico") : QStringLiteral("d'Angelo");
        QVERIFY(chosen == code(k, 7) || chosen == code(k, 3));
        // Index 2 is the third column, Cognome or Denominazione, after the code and the company
        // name.
        QCOMPARE(filtered.at(1).at(2), tag);
        QCOMPARE(prop(picker.get(), "Codice"), chosen);
        QCOMPARE(prop(picker.get(), "Cognome"), tag);
        QCOMPARE(prop(picker.get(), "RagioneSociale"), "RS " + tag);
        QCOMPARE(prop(picker.get(), "Nome"), "N " + tag);
    }

    // The company-name box filters by prefix too, an apostrophe included;
    // every box is a prefix of its own column.
    void filterBoxesCombine_data() { kindRows(); }
    void filterBoxesCombine()
    {
        const Kind& k = kind();
        insert(k, 1, "l'Orologio");
        insert(k, 2, "l'Orafo");
        insert(k, 3, "Lorenzo");
        // This row has only a code and NULL in the other columns, so a prefix condition applied
        // for an empty box would lose it.
        m_folder->sql(QStringLiteral("insert into %1 (Codice) values ('%2')").arg(k.table, code(k, 4)));
        auto picker = create(k.progId);
        QStringList all, byCompany, byCodeAndCompany;
        showPicker(picker.get(), [&](QWidget* w) {
            // All boxes empty: every row, those without company or name too.
            click(w, "FCommand2");
            all = column(listOf(w), 0);
            type(w, "TxtRSociale", "RS l'Or");
            click(w, "FCommand2");
            byCompany = column(listOf(w), 0);
            // The company box keeps its text, so both conditions hold: rows 1 and 2 match "RS
            // l'Or", and the code narrows them to row 2. Typing it in small letters, co00002 for
            // CO00002, shows that case is ignored.
            type(w, "Codice", code(k, 2).toLower());
            click(w, "FCommand2");
            byCodeAndCompany = column(listOf(w), 0);
            click(w, "FCommand1");
        });
        // Sorted because only the set of rows matters here, not their order.
        all.sort();
        byCompany.sort();
        QCOMPARE(all, (QStringList{code(k, 1), code(k, 2), code(k, 3), code(k, 4)}));
        QCOMPARE(byCompany, (QStringList{code(k, 1), code(k, 2)}));
        QCOMPARE(byCodeAndCompany, QStringList{code(k, 2)});
    }

    // "Annulla", and "Seleziona" after a filter that matched nothing, say
    // no pick and leave every slot as the previous pick left it.
    void cancelKeepsThePreviousPick_data()
    {
        QTest::addColumn<int>("kindIndex");
        QTest::addColumn<bool>("viaEmptyFilter");
        for (int i = 0; i < 3; ++i) {
            QTest::newRow(qPrintable(QString("%1, Annulla").arg(kKinds[i].tag))) << i << false;
            QTest::newRow(qPrintable(QString("%1, nothing matched").arg(kKinds[i].tag))) << i << true;
        }
    }
    // The second dialog first selects row 1, while the record holds row 2. If either way out
    // copied the selection, the code would change from 2 to 1 and the comparison with the earlier
    // values would fail.
    void cancelKeepsThePreviousPick()
    {
        const Kind& k = kind();
        QFETCH(bool, viaEmptyFilter);
        pickCustomer();
        insert(k, 1, "Primo");
        insert(k, 2, "Secondo");
        auto picker = create(k.progId);
        QVERIFY(showPicker(picker.get(), [&](QWidget* w) {
            pickRow(listOf(w), 2);
            click(w, "BtnChiudi");
        }));
        const QStringList before = props(picker.get());
        QCOMPARE(before.at(0), code(k, 2));
        bool closed = false;
        // A second object is used on purpose: both it and the first must read the same values, as
        // the record does not belong to one picker.
        auto again = create(k.progId);
        const bool confirmed = showPicker(again.get(), [&](QWidget* w) {
            pickRow(listOf(w), 1);
            if (viaEmptyFilter) {
                // No prefix in kKinds begins with ZZ, so the list is emptied. BtnChiudi still
                // closes the dialog then, but the answer is false.
                type(w, "Codice", "ZZ");
                click(w, "FCommand2");
                QCOMPARE(listOf(w)->itemCount(), 0);
                click(w, "BtnChiudi");
            } else {
                click(w, "FCommand1");
            }
            closed = !w->isVisible();
        });
        QVERIFY(closed);
        QVERIFY(!confirmed);
        QCOMPARE(props(again.get()), before);
        QCOMPARE(props(picker.get()), before);
    }

    // More rows than the in-memory table of the original could hold
    // (rows x columns past 32767): the last row is still the one copied.
    void largeTablePicksTheRightRow_data() { kindRows(); }
    void largeTablePicksTheRightRow()
    {
        const Kind& k = kind();
        // The recursive query makes rows 1 to 2000. To arg() the %05 in '%05d' looks like marker
        // 5; both arguments are passed in one call and go to the lowest markers, %1 and %2, which
        // leaves %05d for SQL's printf. A third argument would be put into it.
        m_folder->sql(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                                     "INSERT INTO %1 (Codice, [Ragione sociale], Cognome, Nome) "
                                     "SELECT printf('%2%05d', i), 'RS ' || i, 'C' || i, 'N' || i FROM n;")
                          .arg(k.table, k.prefix));
        auto picker = create(k.progId);
        int shown = 0;
        QString last;
        const bool confirmed = showPicker(picker.get(), [&](QWidget* w) {
            scrollToLastRow(listOf(w)); // the list reads a page at a time
            shown = listOf(w)->itemCount();
            // Rows count from 1, so the number of rows is also the number of the last one.
            pickRow(listOf(w), shown);
            last = listOf(w)->itemText(shown);
            click(w, "BtnChiudi");
        });
        QVERIFY(confirmed);
        QCOMPARE(shown, 2000);
        QCOMPARE(last, code(k, 2000));
        QCOMPARE(prop(picker.get(), "Codice"), code(k, 2000));
        // Only the code is padded: row 2000 has the code CO02000 for collaborators, but the names
        // C2000 and N2000.
        QCOMPARE(prop(picker.get(), "Cognome"), QString("C2000"));
        QCOMPARE(prop(picker.get(), "Nome"), QString("N2000"));
    }

    void emptyTableDisablesSelect_data() { kindRows(); }
    // On an empty table the select button is disabled from the start, unlike after a filter that
    // matches nothing, so FCommand1 is the way out used here.
    void emptyTableDisablesSelect()
    {
        const Kind& k = kind();
        auto picker = create(k.progId);
        const bool confirmed = showPicker(picker.get(), [&](QWidget* w) {
            QCOMPARE(listOf(w)->itemCount(), 0);
            QVERIFY(!isEnabled(w, "BtnChiudi"));
            click(w, "FCommand1");
        });
        QVERIFY(!confirmed);
        QCOMPARE(props(picker.get()), QStringList(16, QString()));
    }

    // The list's columns on opening and after "Applica filtro".
    void listColumns_data()
    {
        QTest::addColumn<int>("kindIndex");
        QTest::addColumn<QStringList>("opening");
        QTest::addColumn<QStringList>("filtered");
        const QStringList collaborators{"Codice", "Ragione sociale", "Cognome", "Nome"};
        QTest::newRow("collaborators") << 0 << collaborators << collaborators;
        const QStringList shops{"Codice", "Ragione sociale", "Denominazione"};
        QTest::newRow("affiliated shops") << 1 << shops << shops;
        // The service centres open with four columns and drop Nome once the filter is applied; the
        // other two keep their columns. That is why opening and filtered are separate data.
        QTest::newRow("service centres") << 2 << QStringList{"Codice", "Ragione sociale", "Cognome", "Nome"}
                                         << QStringList{"Codice", "Ragione sociale", "Cognome"};
    }
    void listColumns()
    {
        const Kind& k = kind();
        QFETCH(QStringList, opening);
        QFETCH(QStringList, filtered);
        insert(k, 1, "Uno");
        auto picker = create(k.progId);
        QStringList atOpening, afterFilter;
        showPicker(picker.get(), [&](QWidget* w) {
            atOpening = headers(w);
            // The boxes are empty, so the filter keeps the one row and only the columns can
            // change.
            click(w, "FCommand2");
            afterFilter = headers(w);
            QCOMPARE(listOf(w)->itemCount(), 1);
            click(w, "FCommand1");
        });
        QCOMPARE(atOpening, opening);
        QCOMPARE(afterFilter, filtered);
    }

    // Ten rows: three boxes for each picker and TxtNome for the collaborators, the only ones that
    // have it. A limit of 0 means the box does not cut the text.
    void filterBoxLimits_data()
    {
        QTest::addColumn<int>("kindIndex");
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("limit");
        for (int i = 0; i < 3; ++i) {
            QTest::newRow(qPrintable(QString("%1 Codice").arg(kKinds[i].tag))) << i << "Codice" << 15;
            QTest::newRow(qPrintable(QString("%1 TxtRSociale").arg(kKinds[i].tag))) << i << "TxtRSociale" << 15;
            QTest::newRow(qPrintable(QString("%1 TxtCognome").arg(kKinds[i].tag))) << i << "TxtCognome" << 40;
        }
        QTest::newRow("collaborators TxtNome") << 0 << "TxtNome" << 0;
    }
    void filterBoxLimits()
    {
        const Kind& k = kind();
        QFETCH(QString, box);
        QFETCH(int, limit);
        auto picker = create(k.progId);
        QString typed;
        showPicker(picker.get(), [&](QWidget* w) {
            // Sixty characters exceed both limits: a box of 15 keeps 15, one of 40 keeps 40, and
            // the box without a limit keeps all 60.
            type(w, box, QString(60, QLatin1Char('x')));
            typed = text(w, box);
            click(w, "FCommand1");
        });
        QCOMPARE(typed.size(), limit > 0 ? limit : 60);
    }
};

// Supplies main() with the application object that widgets need. The moc file is included below
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TstPartnerPickers)
#include "tst_partner_pickers.moc"
