// What every list-and-card screen of the registries, articles and services
// does with the row the user chose: "Modifica" and "Salva" change that row,
// a save with nothing changed writes back exactly what was stored, a save
// over another workstation's change is refused with the edit kept, and a
// typed code is stored without the blanks around it.
#include "RegistryFixture.h"

#include "base/articles/ArticlesModule.h"
#include "base/articles/ArticlesScreen.h"
#include "base/articles/PriceListModule.h"
#include "base/articles/PriceListScreen.h"
#include "base/partners/PartnerRegistries.h"
#include "base/registries/Modules.h"
#include "base/registries/Screens.h"
#include "base/registries/Suppliers.h"
#include "base/services/ServiceModules.h"
#include "base/services/ServiceRegistry.h"
#include "framework/records/RowSnapshot.h"
#include "platform/controls/CommonControls.h"
#include "platform/objects/Handles.h"
#include "platform/dialogs/MsgBox.h"
#include "platform/controls/ListView.h"
#include "platform/testing/Ui.h"

#include <QTest>
#include <functional>

using namespace BRT2Base;
using namespace plat::testing;

namespace {

// A screen with a list of coded rows and a card.
struct Registry {
    const char* name;
    const char* table;
    const char* prefix;
    const char* box;    // a text box of the card
    const char* column; // the column it writes
    std::function<QWidget*()> open;
};

const QList<Registry>& registries()
{
    static const QList<Registry> all = {
        {"customers", "clienti", "CL", "Cognome", "Cognome", []() -> QWidget* { return personScreen(customersConfig()); }},
        {"suppliers", "fornitori", "FO", "Cognome", "Cognome", []() -> QWidget* { return personScreen(suppliersConfig()); }},
        {"collaborators", "Collaboratori", "CO", "Cognome", "Cognome",
         []() -> QWidget* { return personScreen(collaboratorsConfig()); }},
        {"affiliated shops", "Affiliati", "AF", "Cognome", "Cognome", []() -> QWidget* { return personScreen(affiliatesConfig()); }},
        {"service centres", "Assistenza", "CA", "Cognome", "Cognome",
         []() -> QWidget* { return personScreen(serviceCentresConfig()); }},
        {"articles", "articoli", "AR", "Modello", "Modello", []() -> QWidget* { return articlesScreen(); }},
        {"services", "prestazioni", "PR", "Descrizione", "Descrizione", []() -> QWidget* { return APrestazioni(); }},
    };
    return all;
}

const Registry& registry(int i)
{
    return registries().at(i);
}

// Every column of a row with its stored type: 5, 5.0, '5' and NULL differ.
QString storedRow(const TestFolder& folder, const QString& table, const QString& where, bool withId = true)
{
    const QString columns = folder.sql(
        QStringLiteral("select group_concat('quote([' || name || '])', ' || ''|'' || ') from pragma_table_info('%1')%2")
            .arg(table, withId ? QString() : QStringLiteral(" where name <> 'ID'")));
    return folder.sql(QStringLiteral("select group_concat(r, char(10)) from (select %1 as r from [%2] where %3 "
                                     "order by rowid)")
                          .arg(columns, table, where));
}

// Every text column (but the code and the ID) filled, numbers with
// decimals, dates as stored.
void fillEveryColumn(const TestFolder& folder, const QString& table)
{
    const QStringList columns = folder.sql(QStringLiteral("select group_concat(name || ':' || upper(type), char(10)) "
                                                          "from pragma_table_info('%1') where name not in "
                                                          "('ID', 'Codice', 'Upg')")
                                               .arg(table))
                                    .split(QLatin1Char('\n'));
    int n = 0;
    for (const QString& c : columns) {
        const QString name = c.section(QLatin1Char(':'), 0, 0);
        const QString type = c.section(QLatin1Char(':'), 1);
        QString value;
        if (type.startsWith(QLatin1String("DOUBLE")) || type.startsWith(QLatin1String("REAL")))
            value = QStringLiteral("12.5");
        else if (type.startsWith(QLatin1String("LONG")) || type.startsWith(QLatin1String("INT")))
            value = QStringLiteral("7");
        else if (type.startsWith(QLatin1String("DATE")))
            value = QStringLiteral("'2026-02-01'");
        else
            value = QStringLiteral("'v%1'").arg(++n);
        folder.sql(QStringLiteral("update [%1] set [%2] = %3").arg(table, name, value));
    }
}

// A price-list screen over its items: the list, its rows and the items.
struct PriceLists {
    const char* name;
    const char* lists;
    const char* rows;
    const char* items;
    std::function<PriceListScreen*()> open;
};

const QList<PriceLists>& priceLists()
{
    static const QList<PriceLists> all = {
        {"price lists", "Listini", "ListiniArticoli", "articoli", [] { return FListini(); }},
        {"tariffs", "tariffe", "tariffeprestazioni", "prestazioni", [] { return FTariffe(); }},
    };
    return all;
}

} // namespace

class TstRegistryRows : public QObject {
    Q_OBJECT

    std::unique_ptr<RegistryFixture> f;
    QWidget* m_screen = nullptr;

    QWidget* open(const Registry& r)
    {
        return m_screen = RegistryFixture::inFront(r.open());
    }
    plat::ListView* list() { return control<plat::ListView>(m_screen, QStringLiteral("ListView1")); }
    void clickTab(int index) { ::clickTab(m_screen, index); }
    void pickCode(const QString& code) { ::pickCode(m_screen, QStringLiteral("ListView1"), code); }
    // Rows <prefix>00000 and <prefix>00001.
    void addTwo(const Registry& r)
    {
        for (int i = 0; i < 2; ++i)
            f->sql(QStringLiteral("insert into [%1] (Codice, [%2]) values ('%3%4', 'prima %4')")
                       .arg(QLatin1String(r.table), QLatin1String(r.column), QLatin1String(r.prefix))
                       .arg(i, 5, 10, QLatin1Char('0')));
    }
    QString stored(const Registry& r, const QString& code)
    {
        return f->sql(QStringLiteral("select [%1] from [%2] where Codice = '%3'")
                          .arg(QLatin1String(r.column), QLatin1String(r.table), code));
    }
    void screens_data()
    {
        QTest::addColumn<int>("screen");
        for (int i = 0; i < registries().size(); ++i)
            QTest::newRow(registry(i).name) << i;
    }

private slots:
    void init() { f = std::make_unique<RegistryFixture>(); }
    void cleanup()
    {
        m_screen = nullptr;
        f.reset();
    }

    // The card holds the first row; the user clicks the second on "Elenco"
    // and presses "Modifica": "Salva" changes the second.
    void editsTheChosenRow_data() { screens_data(); }
    void editsTheChosenRow()
    {
        QFETCH(int, screen);
        const Registry& r = registry(screen);
        addTwo(r);
        open(r);
        const QString first = QLatin1String(r.prefix) + QStringLiteral("00000");
        const QString second = QLatin1String(r.prefix) + QStringLiteral("00001");
        clickTab(2);
        QCOMPARE(text(m_screen, QStringLiteral("Codice")), first);
        clickTab(1);
        pickCode(second);
        click(m_screen, QStringLiteral("BtnModifica"));
        QCOMPARE(text(m_screen, QStringLiteral("Codice")), second);
        type(m_screen, QLatin1String(r.box), QStringLiteral("cambiato"));
        click(m_screen, QStringLiteral("BtnSalva"));
        QCOMPARE(f->boxes.prompts(), QStringList());
        QCOMPARE(stored(r, second), QStringLiteral("cambiato"));
        QCOMPARE(stored(r, first), QStringLiteral("prima 00000"));
    }

    // "Modifica" then "Salva" with nothing changed: the row as it was,
    // value by value and type by type.
    void saveWritesBackWhatWasStored_data() { screens_data(); }
    void saveWritesBackWhatWasStored()
    {
        QFETCH(int, screen);
        const Registry& r = registry(screen);
        addTwo(r);
        fillEveryColumn(f->folder, QLatin1String(r.table));
        const QString code = QLatin1String(r.prefix) + QStringLiteral("00001");
        const QString where = QStringLiteral("Codice = '%1'").arg(code);
        const QString before = storedRow(f->folder, QLatin1String(r.table), where);
        open(r);
        clickTab(1);
        pickCode(code);
        click(m_screen, QStringLiteral("BtnModifica"));
        click(m_screen, QStringLiteral("BtnSalva"));
        QVERIFY(!isEnabled(m_screen, QStringLiteral("BtnSalva")));
        QCOMPARE(storedRow(f->folder, QLatin1String(r.table), where), before);
    }

    // Another workstation changes the row while the card is being
    // edited: "Salva" writes nothing, says why, and keeps what was typed;
    // "Annulla" and the edit again then save over the new values.
    void changedElsewhereIsKept_data() { screens_data(); }
    void changedElsewhereIsKept()
    {
        QFETCH(int, screen);
        const Registry& r = registry(screen);
        addTwo(r);
        const QString code = QLatin1String(r.prefix) + QStringLiteral("00001");
        open(r);
        clickTab(1);
        pickCode(code);
        click(m_screen, QStringLiteral("BtnModifica"));
        type(m_screen, QLatin1String(r.box), QStringLiteral("di A"));
        f->sql(QStringLiteral("update [%1] set Codice = Codice, [%2] = 'di B' where Codice = '%3'")
                   .arg(QLatin1String(r.table), QLatin1String(r.column), code));
        click(m_screen, QStringLiteral("BtnSalva"));
        QCOMPARE(f->boxes.prompts(), QStringList{QString::fromUtf8(Datovia::kRecordChanged)});
        QCOMPARE(f->boxes.last().icon(), int(plat::vbCritical));
        QCOMPARE(f->boxes.last().title, QStringLiteral("Brontesa 2"));
        QVERIFY(isEnabled(m_screen, QStringLiteral("BtnSalva")));
        QCOMPARE(text(m_screen, QLatin1String(r.box)), QStringLiteral("di A"));
        QCOMPARE(stored(r, code), QStringLiteral("di B"));

        click(m_screen, QStringLiteral("BtnAnnulla"));
        QCOMPARE(text(m_screen, QLatin1String(r.box)), QStringLiteral("di B"));
        click(m_screen, QStringLiteral("BtnModifica"));
        type(m_screen, QLatin1String(r.box), QStringLiteral("di A"));
        click(m_screen, QStringLiteral("BtnSalva"));
        QCOMPARE(f->boxes.count(), 1);
        QCOMPARE(stored(r, code), QStringLiteral("di A"));
    }

    void priceLists_data()
    {
        QTest::addColumn<int>("screen");
        for (int i = 0; i < priceLists().size(); ++i)
            QTest::newRow(priceLists().at(i).name) << i;
    }
    // Two items (costs 10 and 20, VAT 22%) and a list with a row for each,
    // its prices stored with more digits than the card shows.
    const PriceLists& addPriceList(int screen)
    {
        const PriceLists& p = priceLists().at(screen);
        const QString cost = qstrcmp(p.items, "articoli") == 0 ? QStringLiteral("[costo base]") : QStringLiteral("Prezzo");
        f->sql(QStringLiteral("insert into [%1] (Codice, Descrizione, %2, Iva) values ('IT1', 'Primo', 10, 22), "
                              "('IT2', 'Secondo', 20, 22)")
                   .arg(QLatin1String(p.items), cost));
        f->sql(QStringLiteral("insert into [%1] (Codice, Descrizione) values ('LI00001', 'Listino')")
                   .arg(QLatin1String(p.lists)));
        f->sql(QStringLiteral("insert into [%1] (codice, codicearticolo, ricarico, sconto, imponibile, prezzofinale) "
                              "values ('LI00001', 'IT1', 12.5, 2.25, 10.996875, 13.4200001), "
                              "('LI00001', 'IT2', 30, 0, 26.0001, 31.72)")
                   .arg(QLatin1String(p.rows)));
        return p;
    }
    QString markups(const PriceLists& p)
    {
        return storedRow(f->folder, QLatin1String(p.rows), QStringLiteral("1 = 1"))
             + storedRow(f->folder, QLatin1String(p.lists), QStringLiteral("1 = 1"), false);
    }
    void pickItem(QWidget* screen, const QString& code)
    {
        auto* grid = control<plat::ListView>(screen, QStringLiteral("ListView2"));
        const int row = int(column(grid, 0).indexOf(code)) + 1;
        QVERIFY2(row > 0, qPrintable(code));
        pickRow(grid, row);
    }

    void priceListWritesBackWhatWasStored_data() { priceLists_data(); }
    void priceListWritesBackWhatWasStored()
    {
        QFETCH(int, screen);
        const PriceLists& p = addPriceList(screen);
        const QString before = markups(p);
        QWidget* s = p.open();
        s->show();
        settle();
        click(s, QStringLiteral("BtnModifica"));
        click(s, QStringLiteral("BtnSalva"));
        QCOMPARE(f->boxes.prompts(), QStringList());
        QCOMPARE(markups(p), before);
    }

    // Another workstation changes the markup of another item meanwhile:
    // nothing is written over it.
    void priceListChangedElsewhereIsKept_data() { priceLists_data(); }
    void priceListChangedElsewhereIsKept()
    {
        QFETCH(int, screen);
        const PriceLists& p = addPriceList(screen);
        QWidget* s = p.open();
        s->show();
        settle();
        click(s, QStringLiteral("BtnModifica"));
        pickItem(s, QStringLiteral("IT1"));
        type(s, QStringLiteral("Ricarico"), QStringLiteral("40"));
        f->sql(QStringLiteral("update [%1] set ricarico = 35 where codicearticolo = 'IT2'").arg(QLatin1String(p.rows)));
        click(s, QStringLiteral("BtnSalva"));
        QCOMPARE(f->boxes.prompts(), QStringList{QString::fromUtf8(Datovia::kRecordChanged)});
        QVERIFY(isEnabled(s, QStringLiteral("BtnSalva")));
        QCOMPARE(text(s, QStringLiteral("Ricarico")), QStringLiteral("40"));
        const QString rows = QStringLiteral("select group_concat(codicearticolo || ':' || ricarico, ' ') from "
                                            "(select * from [%1] order by codicearticolo)")
                                 .arg(QLatin1String(p.rows));
        QCOMPARE(f->sql(rows), QStringLiteral("IT1:12.5 IT2:35.0"));

        click(s, QStringLiteral("BtnAnnulla"));
        click(s, QStringLiteral("BtnModifica"));
        pickItem(s, QStringLiteral("IT1"));
        type(s, QStringLiteral("Ricarico"), QStringLiteral("40"));
        click(s, QStringLiteral("BtnSalva"));
        QCOMPARE(f->boxes.count(), 1);
        QCOMPARE(f->sql(rows), QStringLiteral("IT1:40.0 IT2:35.0"));
    }

    // The card shows the first list; the user clicks the second on
    // "Elenco" and presses "Modifica": "Salva" changes the second. A new
    // list's code typed with blanks is the code without them.
    void priceListChosenAndTrimmed_data() { priceLists_data(); }
    void priceListChosenAndTrimmed()
    {
        QFETCH(int, screen);
        const PriceLists& p = addPriceList(screen);
        f->sql(QStringLiteral("insert into [%1] (Codice, Descrizione) values ('LI00002', 'Secondo')")
                   .arg(QLatin1String(p.lists)));
        QWidget* s = p.open();
        s->show();
        settle();
        m_screen = s;
        QCOMPARE(text(s, QStringLiteral("Codice")), QStringLiteral("LI00001"));
        clickTab(1);
        pickCode(QStringLiteral("LI00002"));
        click(s, QStringLiteral("BtnModifica"));
        QCOMPARE(text(s, QStringLiteral("Codice")), QStringLiteral("LI00002"));
        type(s, QStringLiteral("Descrizione"), QStringLiteral("cambiato"));
        click(s, QStringLiteral("BtnSalva"));
        QCOMPARE(f->boxes.prompts(), QStringList());
        const QString lists = QStringLiteral("select group_concat(Codice || ':' || Descrizione, ' ') from "
                                             "(select * from [%1] order by Codice)")
                                  .arg(QLatin1String(p.lists));
        QCOMPARE(f->sql(lists), QStringLiteral("LI00001:Listino LI00002:cambiato"));

        click(s, QStringLiteral("BtnNuovo"));
        // The code box is locked to the keys: the code arrives as set from code.
        setTextBypassingKeys(s, QStringLiteral("Codice"), QStringLiteral("LI00001 "));
        click(s, QStringLiteral("BtnSalva"));
        QCOMPARE(f->boxes.prompts(), QStringList{QStringLiteral("Il codice inserito è già presente.")});
        setTextBypassingKeys(s, QStringLiteral("Codice"), QStringLiteral(" LI00003 "));
        type(s, QStringLiteral("Descrizione"), QStringLiteral("Terzo"));
        click(s, QStringLiteral("BtnSalva"));
        QCOMPARE(f->boxes.count(), 1);
        QCOMPARE(f->sql(lists), QStringLiteral("LI00001:Listino LI00002:cambiato LI00003:Terzo"));
    }

    // The company's one row: saved with nothing changed it is as it was;
    // changed elsewhere meanwhile it is not written over.
    void companyData()
    {
        fillEveryColumn(f->folder, QStringLiteral("azienda"));
        f->sql(QStringLiteral("update azienda set [logo aziendale] = ''")); // no picture to look for
        const QString before = storedRow(f->folder, QStringLiteral("azienda"), QStringLiteral("1 = 1"));
        const auto open = [] {
            QVariant handle = 0;
            Azienda().Main(handle);
            QWidget* screen = plat::widgetFor(handle.toLongLong());
            screen->show();
            settle();
            return screen;
        };
        QWidget* s = open();
        click(s, QStringLiteral("Command1"));
        QCOMPARE(storedRow(f->folder, QStringLiteral("azienda"), QStringLiteral("1 = 1")), before);
        resetScreens();

        f->boxes.clear();
        s = open();
        type(s, QStringLiteral("Titolare"), QStringLiteral("Titolare di A"));
        f->sql(QStringLiteral("update azienda set Telefono = '02 555 0101'"));
        click(s, QStringLiteral("Command1"));
        QCOMPARE(f->boxes.prompts(), QStringList{QString::fromUtf8(Datovia::kRecordChanged)});
        QVERIFY(s->isVisible());
        QCOMPARE(text(s, QStringLiteral("Titolare")), QStringLiteral("Titolare di A"));
        QCOMPARE(f->sql(QStringLiteral("select titolare || '|' || Telefono from azienda")), QStringLiteral("v2|02 555 0101"));
    }

    // A code typed with blanks around it is the code without them: the
    // same code once more is refused, a new one is stored trimmed.
    void codesAreTrimmed_data() { screens_data(); }
    void codesAreTrimmed()
    {
        QFETCH(int, screen);
        const Registry& r = registry(screen);
        addTwo(r);
        const QString taken = QLatin1String(r.prefix) + QStringLiteral("00001");
        open(r);
        click(m_screen, QStringLiteral("BtnNuovo"));
        type(m_screen, QStringLiteral("Codice"), taken + QStringLiteral(" "));
        click(m_screen, QStringLiteral("BtnSalva"));
        QCOMPARE(f->boxes.prompts(), QStringList{QStringLiteral("Il codice inserito è già presente.")});
        QCOMPARE(f->sql(QStringLiteral("select count(*) from [%1]").arg(QLatin1String(r.table))), QStringLiteral("2"));

        type(m_screen, QStringLiteral("Codice"), QStringLiteral("  NUOVO1 "));
        click(m_screen, QStringLiteral("BtnSalva"));
        QCOMPARE(f->boxes.count(), 1);
        QCOMPARE(f->sql(QStringLiteral("select '[' || Codice || ']' from [%1] where ID = (select max(ID) from [%1])")
                            .arg(QLatin1String(r.table))),
                 QStringLiteral("[NUOVO1]"));
    }
};

QTEST_MAIN(TstRegistryRows)
#include "tst_registry_rows.moc"
