// Every list-and-card screen of the library and what it writes from its
// card: its own save is never taken for another workstation's (two saves
// in a row both go through), the record just saved stays in view (its
// page, its row, its card), and "Elimina" deletes only the row the card
// showed, as it showed it: a row changed, deleted or renumbered elsewhere
// is left alone, the user reads why and the card shows what is stored;
// a card printed outside an edit is printed only as stored.
#include "RegistryFixture.h"

#include "base/articles/ArticlesModule.h"
#include "base/articles/ArticlesScreen.h"
#include "base/articles/PriceListModule.h"
#include "base/articles/PriceListScreen.h"
#include "base/partners/PartnerRegistries.h"
#include "base/registries/Modules.h"
#include "base/registries/Screens.h"
#include "base/registries/Suppliers.h"
#include "base/repairs/IntakeScreen.h"
#include "base/repairs/JobScreen.h"
#include "base/repairs/RepairModules.h"
#include "base/services/ServiceModules.h"
#include "base/services/ServiceRegistry.h"
#include "base/shared/SharedModule.h"
#include "framework/access/Texts.h"
#include "framework/records/RowSnapshot.h"
#include "platform/controls/CommonControls.h"
#include "platform/objects/Handles.h"
#include "platform/controls/ListView.h"
#include "platform/testing/PrinterRecorder.h"
#include "platform/testing/Ui.h"

#include <QTest>
#include <functional>

using namespace BRT2Base;
using namespace plat::testing;

namespace {

// A screen with a list of coded rows and a card that edits one of them.
struct Card {
    const char* name;
    const char* table;
    const char* prefix;
    const char* codeBox; // the card's code
    const char* box;     // a text box of the card
    const char* column;  // the column it writes
    // Columns a stored row needs besides the code and the box's column.
    const char* extraColumns;
    const char* extraValues;
    std::function<QWidget*()> open;
};

const char* const kJobColumns = ", data, preventivo, acconto, [importo intervento], ricarico, [totale intervento], "
                                "spese, [netto da pagare], stato";
const char* const kJobValues = ", '2026-12-01', 0, 0, 0, 0, 0, 0, 0, 'Da iniziare'";

const QList<Card>& cards()
{
    static const QList<Card> all = {
        {"customers", "clienti", "CL", "Codice", "Cognome", "Cognome", "", "",
         []() -> QWidget* { return personScreen(customersConfig()); }},
        {"suppliers", "fornitori", "FO", "Codice", "Cognome", "Cognome", "", "",
         []() -> QWidget* { return personScreen(suppliersConfig()); }},
        {"collaborators", "Collaboratori", "CO", "Codice", "Cognome", "Cognome", "", "",
         []() -> QWidget* { return personScreen(collaboratorsConfig()); }},
        {"affiliated shops", "Affiliati", "AF", "Codice", "Cognome", "Cognome", "", "",
         []() -> QWidget* { return personScreen(affiliatesConfig()); }},
        {"service centres", "Assistenza", "AS", "Codice", "Cognome", "Cognome", "", "",
         []() -> QWidget* { return personScreen(serviceCentresConfig()); }},
        {"articles", "articoli", "AR", "Codice", "Modello", "Modello", "", "",
         []() -> QWidget* { return articlesScreen(); }},
        {"services", "prestazioni", "PR", "Codice", "Descrizione", "Descrizione", "", "",
         []() -> QWidget* { return APrestazioni(); }},
        {"price lists", "listini", "LI", "Codice", "Descrizione", "Descrizione", "", "",
         []() -> QWidget* { return FListini(); }},
        {"tariffs", "tariffe", "LI", "Codice", "Descrizione", "Descrizione", "", "",
         []() -> QWidget* { return FTariffe(); }},
        {"jobs", "Lavori", "LA", "TxtCodice", "TxtDescrizione", "Descrizione", kJobColumns, kJobValues,
         []() -> QWidget* { return jobScreen(); }},
        {"received devices", "apparecchiature", "AP", "Codice", "TxtApparecchio", "Apparecchio", "", "",
         []() -> QWidget* { return intakeScreen(); }},
    };
    return all;
}

QString codeOf(const Card& c, int n)
{
    return QLatin1String(c.prefix) + QStringLiteral("%1").arg(n, 5, 10, QLatin1Char('0'));
}

} // namespace

class TstCardWrites : public QObject {
    Q_OBJECT

    std::unique_ptr<RegistryFixture> f;
    QWidget* m_screen = nullptr;

    const Card& card()
    {
        QFETCH(int, screen);
        return cards().at(screen);
    }
    QWidget* open(const Card& c)
    {
        return m_screen = RegistryFixture::inFront(c.open());
    }
    plat::ListView* list() { return control<plat::ListView>(m_screen, QStringLiteral("ListView1")); }
    void clickTab(int index) { ::clickTab(m_screen, index); }
    void pickCode(const QString& code) { ::pickCode(m_screen, QStringLiteral("ListView1"), code); }
    QString selectedCode()
    {
        const int i = list()->selectedIndex();
        return i > 0 ? list()->itemText(i) : QString();
    }
    // Rows numbered first to first + count - 1, the box's column "prima <n>".
    void add(const Card& c, int first, int count)
    {
        f->sql(QStringLiteral("with recursive n(i) as (select %1 union all select i + 1 from n where i < %2) "
                              "insert into [%3] (Codice, [%4]%5) select '%6' || substr('00000' || i, -5), "
                              "'prima ' || i%7 from n")
                   .arg(first)
                   .arg(first + count - 1)
                   .arg(QLatin1String(c.table), QLatin1String(c.column), QLatin1String(c.extraColumns),
                        QLatin1String(c.prefix), QLatin1String(c.extraValues)));
    }
    QString stored(const Card& c, const QString& code)
    {
        return f->sql(QStringLiteral("select group_concat([%1], '|') from [%2] where Codice = '%3'")
                          .arg(QLatin1String(c.column), QLatin1String(c.table), code));
    }
    QString count(const Card& c) { return f->sql(QStringLiteral("select count(*) from [%1]").arg(QLatin1String(c.table))); }
    // The card of a row, chosen on "Elenco" and shown on "Scheda".
    void showCard(const Card& c, const QString& code)
    {
        clickTab(1);
        pickCode(code);
        clickTab(2);
        QCOMPARE(text(m_screen, QLatin1String(c.codeBox)), code);
    }

    void screens_data()
    {
        QTest::addColumn<int>("screen");
        for (int i = 0; i < cards().size(); ++i)
            QTest::newRow(cards().at(i).name) << i;
    }

private slots:
    void init() { f = std::make_unique<RegistryFixture>(); }
    void cleanup()
    {
        m_screen = nullptr;
        f.reset();
    }

    // "Modifica", "Salva", then "Modifica", "Salva" again on the first
    // row: both saves write, nobody else being there; the saved row stays
    // chosen.
    void savesTwiceInARow_data() { screens_data(); }
    void savesTwiceInARow()
    {
        const Card& c = card();
        add(c, 1, 2);
        const QString code = codeOf(c, 1);
        open(c);
        clickTab(1);
        pickCode(code);
        for (const QString& typed : {QStringLiteral("uno"), QStringLiteral("due")}) {
            click(m_screen, QStringLiteral("BtnModifica"));
            QCOMPARE(text(m_screen, QLatin1String(c.codeBox)), code);
            type(m_screen, QLatin1String(c.box), typed);
            click(m_screen, QStringLiteral("BtnSalva"));
            QCOMPARE(f->boxes.prompts(), QStringList());
            QVERIFY(!isEnabled(m_screen, QStringLiteral("BtnSalva")));
            QCOMPARE(stored(c, code), typed);
            QCOMPARE(selectedCode(), code);
        }
        QCOMPARE(stored(c, codeOf(c, 2)), QStringLiteral("prima 2"));
    }

    // A new record past the first page: after "Salva" the list shows the
    // page that holds it, its row selected, and the card shows it; a
    // second save of it goes through.
    void savedStaysInView_data() { screens_data(); }
    void savedStaysInView()
    {
        const Card& c = card();
        add(c, 1, 620);
        open(c);
        click(m_screen, QStringLiteral("BtnNuovo"));
        const QString code = text(m_screen, QLatin1String(c.codeBox));
        QCOMPARE(code, codeOf(c, 621));
        type(m_screen, QLatin1String(c.box), QStringLiteral("nuovo"));
        click(m_screen, QStringLiteral("BtnSalva"));
        QCOMPARE(f->boxes.prompts(), QStringList());
        QCOMPARE(stored(c, code), QStringLiteral("nuovo"));
        QCOMPARE(selectedCode(), code);
        QCOMPARE(list()->itemText(1), codeOf(c, 501));
        QVERIFY(isEnabled(m_screen, QStringLiteral("Command1")));
        clickTab(2);
        QCOMPARE(text(m_screen, QLatin1String(c.codeBox)), code);
        QCOMPARE(text(m_screen, QLatin1String(c.box)), QStringLiteral("nuovo"));

        click(m_screen, QStringLiteral("BtnModifica"));
        type(m_screen, QLatin1String(c.box), QStringLiteral("di nuovo"));
        click(m_screen, QStringLiteral("BtnSalva"));
        QCOMPARE(f->boxes.prompts(), QStringList());
        QCOMPARE(stored(c, code), QStringLiteral("di nuovo"));
        QCOMPARE(selectedCode(), code);
    }

    // "Elimina" on the card of a row another workstation has changed,
    // deleted, or renumbered with a new row under the old code: nothing
    // is deleted, the same message as on save, and the card shows the row
    // as stored; "Elimina" then deletes exactly that row.
    void deleteFromStaleCard_data()
    {
        QTest::addColumn<int>("screen");
        QTest::addColumn<QString>("elsewhere");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shownCode"); // the card then ("" for the first row left)
        QTest::addColumn<QString>("shownBox");
        const QString changed = QString::fromUtf8(Datovia::kRecordChanged);
        const QString gone = QString::fromUtf8(Datovia::kRecordGone);
        for (int i = 0; i < cards().size(); ++i) {
            const Card& c = cards().at(i);
            const QString code = codeOf(c, 2);
            const QString table = QLatin1String(c.table), column = QLatin1String(c.column);
            QTest::addRow("%s, changed", c.name)
                << i << QStringLiteral("update [%1] set [%2] = 'di B' where Codice = '%3'").arg(table, column, code)
                << changed << code << QStringLiteral("di B");
            QTest::addRow("%s, deleted", c.name)
                << i << QStringLiteral("delete from [%1] where Codice = '%2'").arg(table, code) << gone
                << codeOf(c, 1) << QStringLiteral("prima 1");
            QTest::addRow("%s, renumbered", c.name)
                << i
                << QStringLiteral("update [%1] set Codice = '%2' where Codice = '%3'; "
                                  "insert into [%1] (Codice, [%4]%5) select '%3', 'nuovo di B'%6")
                       .arg(table, codeOf(c, 9), code, column, QLatin1String(c.extraColumns),
                            QLatin1String(c.extraValues))
                << changed << codeOf(c, 9) << QStringLiteral("prima 2");
        }
    }
    void deleteFromStaleCard()
    {
        const Card& c = card();
        QFETCH(QString, elsewhere);
        QFETCH(QString, message);
        QFETCH(QString, shownCode);
        QFETCH(QString, shownBox);
        add(c, 1, 2);
        open(c);
        showCard(c, codeOf(c, 2));
        const QString before = count(c);
        for (const QString& statement : elsewhere.split(QStringLiteral("; ")))
            f->sql(statement);
        const QString after = count(c);
        const QString question = QStringLiteral("Si desidera eliminare il record selezionato?");

        click(m_screen, QStringLiteral("BtnElimina"));
        QCOMPARE(f->boxes.prompts(), (QStringList{question + QLatin1Char('\n') + codeOf(c, 2), message}));
        QCOMPARE(f->boxes.last().icon(), int(plat::vbCritical));
        QCOMPARE(count(c), after);
        QCOMPARE(text(m_screen, QLatin1String(c.codeBox)), shownCode);
        QCOMPARE(text(m_screen, QLatin1String(c.box)), shownBox);
        if (message == QString::fromUtf8(Datovia::kRecordGone))
            QCOMPARE(before, QString::number(after.toInt() + 1));

        // The row now shown, as stored, goes; nothing else.
        f->boxes.clear();
        click(m_screen, QStringLiteral("BtnElimina"));
        QCOMPARE(f->boxes.prompts(), QStringList{question + QLatin1Char('\n') + shownCode});
        QCOMPARE(count(c), QString::number(after.toInt() - 1));
        QCOMPARE(f->sql(QStringLiteral("select count(*) from [%1] where Codice = '%2'")
                            .arg(QLatin1String(c.table), shownCode)),
                 QStringLiteral("0"));
        if (elsewhere.contains(QLatin1String("nuovo di B")))
            QCOMPARE(stored(c, codeOf(c, 2)), QStringLiteral("nuovo di B"));
    }

    // The printed card of a record another workstation changed since the
    // card was filled: nothing printed, the message of a save, the card
    // as stored; printed again, the record as stored.
    void printFromStaleCard_data()
    {
        QTest::addColumn<int>("screen");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("line");
        for (int i = 0; i < cards().size(); ++i) {
            if (QLatin1String(cards().at(i).table) == QLatin1String("Lavori"))
                QTest::newRow("jobs") << i << "FCommand6" << "Descrizione: di B";
            if (QLatin1String(cards().at(i).table) == QLatin1String("apparecchiature"))
                QTest::newRow("received devices") << i << "Command3" << "Apparecchio: di B";
        }
    }
    void printFromStaleCard()
    {
        const Card& c = card();
        QFETCH(QString, button);
        QFETCH(QString, line);
        add(c, 1, 2);
        open(c);
        showCard(c, codeOf(c, 2));
        f->sql(QStringLiteral("update [%1] set [%2] = 'di B' where Codice = '%3'")
                   .arg(QLatin1String(c.table), QLatin1String(c.column), codeOf(c, 2)));
        PrinterRecorder printer;
        click(m_screen, button);
        QCOMPARE(f->boxes.prompts(), QStringList{QString::fromUtf8(Datovia::kRecordChanged)});
        QCOMPARE(printer.count(), 0);
        QCOMPARE(text(m_screen, QLatin1String(c.box)), QStringLiteral("di B"));
        click(m_screen, button);
        QCOMPARE(f->boxes.count(), 1);
        QCOMPARE(printer.count(), 1);
        QVERIFY(printer.texts().contains(line));
    }

    // On "Elenco", a row another workstation deleted after the list was
    // filled: nothing is deleted, the user is told, and the list shows
    // the rows as stored.
    void deleteFromListOfGoneRow_data() { screens_data(); }
    void deleteFromListOfGoneRow()
    {
        const Card& c = card();
        add(c, 1, 3);
        open(c);
        clickTab(1);
        pickCode(codeOf(c, 2));
        f->sql(QStringLiteral("delete from [%1] where Codice = '%2'").arg(QLatin1String(c.table), codeOf(c, 2)));
        click(m_screen, QStringLiteral("BtnElimina"));
        QCOMPARE(f->boxes.prompts(), (QStringList{QStringLiteral("Si desidera eliminare il record selezionato?\n") + codeOf(c, 2),
                                                  QString::fromUtf8(Datovia::kRecordGone)}));
        QCOMPARE(count(c), QStringLiteral("2"));
        QCOMPARE(column(list(), 0), (QStringList{codeOf(c, 1), codeOf(c, 3)}));
    }
};

QTEST_MAIN(TstCardWrites)
#include "tst_card_writes.moc"
