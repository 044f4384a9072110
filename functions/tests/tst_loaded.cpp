// Every write from a loaded card acts on what is stored, on the cash,
// association, declarations and deadline screens, as a user meets them
// in the host's frame:
// a screen's own second save is never taken for another workstation's
// change, the record just saved stays in view, and a delete or a print
// from a card (or list row) that another workstation changed meanwhile, a
// second program on the same database, writes and prints nothing.
#include "host/HostWindow.h"

#include "functions/association/AssociationModule.h"
#include "functions/cash/CashModule.h"
#include "functions/cash/ReceiptScreen.h"
#include "functions/conformity/ConformityModule.h"
#include "functions/tests/AssociationTesting.h"
#include "tools/deadlines/Scadenzario.h"

#include "base/shared/IdList.h"
#include "base/shared/SharedModule.h"
#include "framework/access/DataAccess.h"
#include "framework/access/Texts.h"
#include "framework/records/RowSnapshot.h"
#include "platform/controls/CommonControls.h"
#include "platform/controls/Controls.h"
#include "platform/objects/Factory.h"
#include "platform/controls/ListView.h"
#include "platform/dialogs/MsgBox.h"
#include "platform/printing/ReportPreview.h"
#include "platform/testing/DialogRecorder.h"
#include "platform/testing/MsgBoxRecorder.h"
#include "platform/testing/OtherWorkstation.h"
#include "platform/testing/PrinterRecorder.h"
#include "platform/testing/TestFolder.h"
#include "platform/testing/TestParts.h"
#include "platform/testing/Ui.h"

#include <QApplication>
#include <QComboBox>
#include <QTabBar>
#include <QTest>
#include <memory>

using namespace plat::testing;
using assoc_testing::clickTab;

namespace {

template <class Module>
QWidget* openWith()
{
    return assoc_testing::openScreen<QWidget, Module>();
}

template <class Module>
QObject* make()
{
    return new Module;
}

// An editing screen of the sweep: its module, what it holds, where its
// list shows a record's key and which box an edit types into.
struct Screen {
    const char* module; // opened from the host's menu by this name
    QObject* (*make)();
    bool tabs;         // list on "Elenco", card on "Scheda"
    const char* seed;  // two records, the second one edited
    int keyColumn;     // the list column showing the key
    const char* key;   // the second record's key
    const char* box;   // the box an edit types into
    const char* typed; // the column of what is typed, every row in ID order
    bool creates;      // has "Nuovo..."
};

const Screen& screenNamed(const QString& name)
{
    static const QHash<QString, Screen> screens{
        {QStringLiteral("cash"),
         {"BRT2Funzioni.Cassa", make<BRT2Funzioni::Cassa>, true,
          "insert into OperazioniCassa (Data, Descrizione, Operazione, Importo, PrimoConto, SelConto) values "
          "('2026-01-01','primo','Uscita',1,'(Cod. B1) Banca','Banca'), "
          "('2026-01-02','secondo','Uscita',2,'(Cod. B1) Banca','Banca')",
          1, "secondo", "TxtDescrizione", "select group_concat(Descrizione, '|') from (select Descrizione from "
                                          "OperazioniCassa order by ID)",
          true}},
        {QStringLiteral("assets"),
         {"BRT2Funzioni.Beni", make<BRT2Funzioni::Beni>, true,
          "insert into beni (Codice, Descrizione) values ('BE00001','primo'), ('BE00002','secondo')", 0, "BE00002",
          "TxtDescrizione", "select group_concat(Descrizione, '|') from (select Descrizione from beni order by ID)",
          true}},
        {QStringLiteral("events"),
         {"BRT2Funzioni.CEventi", make<BRT2Funzioni::CEventi>, true,
          "insert into CalendarioEventi (luogo, [data inizio], [data fine], descrizione) values "
          "('Roma','2026-01-01','2026-01-01','primo'), ('Milano','2026-01-02','2026-01-02','secondo')",
          1, "Milano", "TxtDescrizione",
          "select group_concat(Descrizione, '|') from (select Descrizione from CalendarioEventi order by ID)", true}},
        {QStringLiteral("declarations"),
         {"BRT2Funzioni.Dichiarazione", make<BRT2Funzioni::Dichiarazione>, true,
          "insert into DConformita (Commissionato, Sottoscritto) values ('Alfa','primo'), ('Beta','secondo')", 1,
          "Beta", "TxtSottoscritto",
          "select group_concat(Sottoscritto, '|') from (select Sottoscritto from DConformita order by ID)", true}},
        {QStringLiteral("offices"),
         {"BRT2Funzioni.Cariche", make<BRT2Funzioni::Cariche>, false,
          "insert into Soci (Codice, Nome, Cognome, Carica, Importanza) values ('S1','Anna','Verdi','primo',1), "
          "('S2','Bruno','Bianchi','secondo',2)",
          0, "S2", "TxtCarica", "select group_concat(Carica, '|') from (select Carica from Soci order by ID)",
          false}},
        {QStringLiteral("deadlines"),
         {"BRT2Strumenti.Scadenzario", make<BRT2Strumenti::Scadenzario>, false,
          "insert into Scadenzario (Cliente, Scadenza, [Tipo di documento], Importo, Tipo) values "
          "('primo', date('now','localtime'), 'Fattura', 1, 'Ric'), "
          "('secondo', date('now','localtime'), 'Fattura', 2, 'Ric')",
          0, "secondo", "RicCliente",
          "select group_concat(Cliente, '|') from (select Cliente from Scadenzario order by ID)", true}},
    };
    return screens.find(name).value();
}

} // namespace

// The banks' picker, answering with one bank: a movement names its account.
class BankPicker : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Codice MEMBER codice)
    Q_PROPERTY(QString Nome MEMBER nome)
public:
    QString codice = QStringLiteral("B1"), nome = QStringLiteral("Banca");
    Q_INVOKABLE bool ShowSelectDialog() { return true; }
};

class TstLoaded : public QObject {
    Q_OBJECT

    std::unique_ptr<TestFolder> m_folder;
    std::unique_ptr<MsgBoxRecorder> m_boxes;
    std::unique_ptr<ModalDriver> m_modals;
    std::unique_ptr<host::HostWindow> m_host;
    QWidget* m_screen = nullptr;

    QString sql(const QString& statement) { return m_folder->sql(statement); }
    plat::ListView* list(const QString& name = QStringLiteral("ListView1"))
    {
        return control<plat::ListView>(m_screen, name);
    }
    // The screen as the user opens it: from the host's menu, in its frame.
    void open(const Screen& s)
    {
        plat::registerClass(QLatin1String(s.module), s.make);
        plat::registerClass(QStringLiteral("TabelleBRT2.TBanche"), [] { return new BankPicker; });
        m_screen = m_host->openModule(QLatin1String(s.module));
        settle();
        QVERIFY(m_screen);
        if (s.tabs)
            clickTab(m_screen, 1);
    }
    // The list row showing text in column, clicked where it is drawn.
    void pick(int col, const QString& key)
    {
        const int row = int(column(list(), col).indexOf(key)) + 1;
        QVERIFY2(row > 0, qPrintable(key));
        pickRow(list(), row);
    }
    QString selectedText(int col) { return list()->itemText(list()->selectedIndex(), col); }
    void edit(const Screen& s, const QString& typed)
    {
        click(m_screen, QStringLiteral("BtnModifica"));
        type(m_screen, QLatin1String(s.box), typed);
        click(m_screen, QStringLiteral("BtnSalva"));
    }
    // The other workstation's change, saved before it ends.
    static void otherWorkstation(const QString& mode, const QString& key)
    {
        plat::testing::otherWorkstation(QStringLiteral(FUNCTION_WRITER), {mode, key});
    }
    void refused(const char* text)
    {
        QCOMPARE(m_boxes->prompts(), QStringList{QString::fromUtf8(text)});
        QCOMPARE(m_boxes->last().icon(), int(plat::vbCritical));
    }

private slots:
    void init()
    {
        m_folder = std::make_unique<TestFolder>();
        m_boxes = std::make_unique<MsgBoxRecorder>(plat::vbYes);
        m_modals = std::make_unique<ModalDriver>();
        BRT2Base::resetSharedModule();
        m_host = std::make_unique<host::HostWindow>();
        m_host->resize(1024, 768);
        m_host->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
    }
    void cleanup()
    {
        if (m_screen) {
            if (isEnabled(m_screen, QStringLiteral("BtnSalva")))
                click(m_screen, QStringLiteral("BtnAnnulla"));
            m_screen->close();
            settle();
        }
        m_screen = nullptr;
        m_host.reset();
        settle();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<plat::ReportPreview*>(w))
                delete p;
        BRT2Funzioni::resetReceiptScreens();
        m_modals.reset();
        m_boxes.reset();
        m_folder.reset();
    }

    // Where a record stands in a list statement, whatever its order and
    // filter; 0 when the statement does not list it.
    void rowNumber_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<qint64>("row");
        const QString columns = QStringLiteral("select Codice,Descrizione,ID from beni");
        QTest::newRow("table order") << columns + " order by ID" << qint64(4) << qint64(4);
        QTest::newRow("descending text, ties by ID")
            << columns + " order by Descrizione desc, ID" << qint64(2) << qint64(3);
        QTest::newRow("filtered") << columns + " where Descrizione <> 'b' order by Descrizione, ID" << qint64(5)
                                  << qint64(3);
        QTest::newRow("filtered out") << columns + " where Descrizione <> 'b' order by Descrizione, ID" << qint64(2)
                                      << qint64(0);
        QTest::newRow("by an expression")
            << "select Codice, length(Note) || Descrizione as k, ID from beni order by length(Note) || Descrizione, ID"
            << qint64(1) << qint64(5);
        QTest::newRow("no such record") << columns + " order by ID" << qint64(99) << qint64(0);
    }
    void rowNumber()
    {
        QFETCH(QString, statement);
        QFETCH(qint64, id);
        QFETCH(qint64, row);
        sql("insert into beni (Codice, Descrizione, Note) values ('B1','c','xx'), ('B2','b','x'), ('B3','a','x'), "
            "('B4','b','x'), ('B5','c','x')");
        Datovia::DataAccess db;
        db.Connect();
        QCOMPARE(BRT2Base::rowNumberOf(db, statement, id), row);
    }

    // Modifica, Salva, then Modifica, Salva again on the record just saved
    // (stored, or new): both saves are the user's own, both are written,
    // to that record, and nothing is said.
    void saveTwice_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<bool>("fromNew");
        QTest::addColumn<QString>("stored");
        const std::pair<const char*, const char*> edited[] = {
            {"cash", "primo|due"},      {"assets", "primo|due"},  {"events", "primo|due"},
            {"declarations", "primo|due"}, {"offices", "primo|due"}, {"deadlines", "primo|due"}};
        for (const auto& [name, stored] : edited)
            QTest::addRow("%s, stored record", name) << QString::fromLatin1(name) << false << QString::fromLatin1(stored);
        for (const char* name : {"cash", "assets", "events", "declarations", "deadlines"})
            QTest::addRow("%s, new record", name) << QString::fromLatin1(name) << true
                                                  << QStringLiteral("primo|secondo|due");
    }
    void saveTwice()
    {
        QFETCH(QString, screen);
        QFETCH(bool, fromNew);
        QFETCH(QString, stored);
        const Screen& s = screenNamed(screen);
        sql(QLatin1String(s.seed));
        open(s);
        if (fromNew) {
            click(m_screen, QStringLiteral("BtnNuovo"));
            if (screen == QLatin1String("cash"))
                click(m_screen, QStringLiteral("FCommand1")); // the account
            type(m_screen, QLatin1String(s.box), QStringLiteral("uno"));
            click(m_screen, QStringLiteral("BtnSalva"));
        } else {
            pick(s.keyColumn, QLatin1String(s.key));
            edit(s, QStringLiteral("uno"));
        }
        QCOMPARE(m_boxes->prompts(), QStringList());
        QVERIFY(!isEnabled(m_screen, QStringLiteral("BtnSalva")));
        // The record just saved is the one chosen: its second edit needs
        // no click.
        edit(s, QStringLiteral("due"));
        QCOMPARE(m_boxes->prompts(), QStringList());
        QVERIFY(!isEnabled(m_screen, QStringLiteral("BtnSalva")));
        QCOMPARE(sql(QLatin1String(s.typed)), stored);
        QCOMPARE(text(m_screen, QLatin1String(s.box)), QStringLiteral("due"));
    }

    // A record saved on a later page of a long list: the list shows that
    // page with the record's row chosen, and the card shows it.
    void savedStaysInView_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("seed");
        QTest::addColumn<QString>("editKey"); // empty: a new record
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("keyColumn");
        QTest::addColumn<QString>("shownKey");
        QTest::addColumn<int>("pageRows");
        const QString numbers = QStringLiteral("with recursive n(i) as (select 1 union all select i+1 from n where i<600) ");
        QTest::newRow("cash, new movement")
            << "cash"
            << numbers + "insert into OperazioniCassa (Data, Descrizione, Operazione, Importo) "
                         "select '2026-01-01', printf('mov %03d', i), 'Uscita', i from n"
            << QString() << "TxtDescrizione"
            << "nuovo movimento" << 1 << "nuovo movimento" << 101;
        QTest::newRow("assets, new asset")
            << "assets"
            << numbers + "insert into beni (Codice, Descrizione) select printf('BE%05d', i), 'bene' from n"
            << QString() << "TxtDescrizione"
            << "nuovo bene" << 1 << "nuovo bene" << 101;
        QTest::newRow("events, new event")
            << "events"
            << numbers + "insert into CalendarioEventi (luogo, [data inizio], [data fine], descrizione) "
                         "select printf('luogo %03d', i), '2020-01-01', '2020-01-01', 'evento' from n"
            << QString() << "TxtDescrizione"
            << "nuovo evento" << 2 << "nuovo evento" << 101;
        QTest::newRow("declarations, new declaration")
            << "declarations"
            << numbers + "insert into DConformita (Commissionato) select printf('Cliente %03d', i) from n"
            << QString() << "TxtCommissionato"
            << "Nuovo cliente" << 1 << "Nuovo cliente" << 101;
        QTest::newRow("offices, member raised")
            << "offices"
            << numbers + "insert into Soci (Codice, Nome, Cognome, Carica, Importanza) "
                         "select printf('S%03d', i), 'Nome', 'Cognome', 'Consigliere', i from n"
            << "S001"
            << "TxtImportanza"
            << "700" << 0 << "S001" << 100;
    }
    void savedStaysInView()
    {
        QFETCH(QString, screen);
        QFETCH(QString, seed);
        QFETCH(QString, editKey);
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(int, keyColumn);
        QFETCH(QString, shownKey);
        QFETCH(int, pageRows);
        const Screen& s = screenNamed(screen);
        sql(seed);
        open(s);
        if (editKey.isEmpty()) {
            click(m_screen, QStringLiteral("BtnNuovo"));
            if (screen == QLatin1String("cash"))
                click(m_screen, QStringLiteral("FCommand1")); // the account
        } else {
            pick(0, editKey);
            click(m_screen, QStringLiteral("BtnModifica"));
        }
        type(m_screen, box, typed);
        click(m_screen, QStringLiteral("BtnSalva"));
        QCOMPARE(m_boxes->prompts(), QStringList());
        QCOMPARE(list()->itemCount(), pageRows);
        QCOMPARE(selectedText(keyColumn), shownKey);
        QVERIFY(isEnabled(m_screen, QStringLiteral("Command1")));
        if (s.tabs && control<QTabBar>(m_screen, QStringLiteral("TabStrip1"))->currentIndex() == 0)
            clickTab(m_screen, 2);
        QCOMPARE(text(m_screen, box), typed);
    }

    // A delete from a card, or a list row, that another workstation has
    // changed since, in a column the list shows or not: nothing is
    // deleted, the user reads why and the screen shows the record as
    // stored; asked again, from where the user stood, the delete goes.
    void staleDelete_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("fromCard");
        QTest::addColumn<QString>("left"); // the record as stored afterwards
        QTest::addColumn<QString>("box");  // a box of the card, and the
        QTest::addColumn<QString>("value"); // stored value it offers
        QTest::newRow("event card") << "events" << "event" << true << "primo|Descrizione di B" << "TxtDescrizione"
                                    << "Descrizione di B";
        QTest::newRow("event list row") << "events" << "event" << false << "primo|Descrizione di B" << "" << "";
        QTest::newRow("event list row, amount not listed")
            << "events" << "event-amount" << false << "primo|secondo" << "TxtImporto" << "12,50";
        QTest::newRow("event list row, a participant's presence")
            << "events" << "event-presence" << false << "primo|secondo" << "" << "";
        QTest::newRow("asset card") << "assets" << "asset" << true << "primo|Descrizione di B" << "TxtDescrizione"
                                    << "Descrizione di B";
        QTest::newRow("asset list row") << "assets" << "asset" << false << "primo|Descrizione di B" << "" << "";
        QTest::newRow("asset list row, holder not listed")
            << "assets" << "asset-place" << false << "primo|secondo" << "TxtLocazione" << "Sede di B";
        QTest::newRow("movement card") << "cash" << "movement" << true << "primo|secondo" << "TxtImporto" << "99,50";
        QTest::newRow("movement list row, amount not listed")
            << "cash" << "movement" << false << "primo|secondo" << "TxtImporto" << "99,50";
        QTest::newRow("declaration list row") << "declarations" << "declaration" << false << "primo|Sottoscritto di B"
                                              << "" << "";
        QTest::newRow("declaration list row, signatory not listed")
            << "declarations" << "declaration-signatory" << false << "primo|Sottoscritto di B" << "TxtSottoscritto"
            << "Sottoscritto di B";
        QTest::newRow("declaration card") << "declarations" << "declaration" << true << "primo|Sottoscritto di B"
                                          << "TxtSottoscritto" << "Sottoscritto di B";
        QTest::newRow("deadline card") << "deadlines" << "deadline" << true << "primo|secondo" << "RicImporto" << "77,00";
    }
    void staleDelete()
    {
        QFETCH(QString, screen);
        QFETCH(QString, mode);
        QFETCH(bool, fromCard);
        QFETCH(QString, left);
        QFETCH(QString, box);
        QFETCH(QString, value);
        const Screen& s = screenNamed(screen);
        sql(QLatin1String(s.seed));
        sql("insert into Soci (Codice, Nome, Cognome) values ('P1', 'Anna', 'Verdi')");
        sql("insert into EventiSoci (Codice, Nome, Cognome, Presente, IDE) select 'P1', 'Anna', 'Verdi', 1, ID "
            "from CalendarioEventi");
        const QString before = sql("select count(*) from EventiSoci");
        open(s);
        pick(s.keyColumn, QLatin1String(s.key));
        if (fromCard && s.tabs)
            clickTab(m_screen, 2);
        otherWorkstation(mode, QLatin1String(s.key));
        click(m_screen, QStringLiteral("BtnElimina"));
        QCOMPARE(m_boxes->count(), 2);
        // The question names the record chosen.
        QVERIFY2(m_boxes->calls().first().prompt.startsWith(QStringLiteral("Si desidera eliminare il record selezionato?\n"))
                     && m_boxes->calls().first().prompt.contains(QLatin1String(s.key)),
                 qPrintable(m_boxes->calls().first().prompt));
        QCOMPARE(m_boxes->last().prompt, QString::fromUtf8(Datovia::kRecordChanged));
        QCOMPARE(m_boxes->last().icon(), int(plat::vbCritical));
        QCOMPARE(sql(QLatin1String(s.typed)), left);
        QCOMPARE(sql("select count(*) from EventiSoci"), before);
        // The record as stored is what the screen offers now: on the card,
        // or as the list's chosen row, whose card shows it.
        const QString shownKey =
            mode == QLatin1String("declaration") ? QStringLiteral("Commissionato da B") : QLatin1String(s.key);
        if (!fromCard)
            QCOMPARE(selectedText(s.keyColumn), shownKey);
        if (!box.isEmpty()) {
            if (!fromCard)
                clickTab(m_screen, 2);
            QCOMPARE(text(m_screen, box), value);
            if (!fromCard) {
                clickTab(m_screen, 1);
                pick(s.keyColumn, shownKey);
            }
        }
        // Asked again, with what is stored in view, the delete goes ahead.
        m_boxes->clear();
        click(m_screen, QStringLiteral("BtnElimina"));
        QCOMPARE(m_boxes->count(), 1);
        QVERIFY2(m_boxes->last().prompt.startsWith(QStringLiteral("Si desidera eliminare il record selezionato?\n")), qPrintable(m_boxes->last().prompt));
        QCOMPARE(sql(QLatin1String(s.typed)), QStringLiteral("primo"));
    }

    // The record another workstation deleted meanwhile: the user is told,
    // nothing else goes.
    void goneDelete_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("fromCard");
        QTest::newRow("event card") << "events" << "event" << true;
        QTest::newRow("event list row") << "events" << "event" << false;
        QTest::newRow("asset list row") << "assets" << "asset" << false;
        QTest::newRow("movement list row") << "cash" << "movement" << false;
        QTest::newRow("movement card") << "cash" << "movement" << true;
        QTest::newRow("declaration card") << "declarations" << "declaration" << true;
        QTest::newRow("deadline card") << "deadlines" << "deadline" << true;
    }
    void goneDelete()
    {
        QFETCH(QString, screen);
        QFETCH(QString, mode);
        QFETCH(bool, fromCard);
        const Screen& s = screenNamed(screen);
        sql(QLatin1String(s.seed));
        open(s);
        pick(s.keyColumn, QLatin1String(s.key));
        if (fromCard && s.tabs)
            clickTab(m_screen, 2);
        otherWorkstation(QStringLiteral("delete-") + mode, QLatin1String(s.key));
        QCOMPARE(sql(QLatin1String(s.typed)), QStringLiteral("primo"));
        sql(QString::fromLatin1(s.seed).replace(QLatin1String("'primo'"), QLatin1String("'terzo'")));
        click(m_screen, QStringLiteral("BtnElimina"));
        QCOMPARE(m_boxes->last().prompt, QString::fromUtf8(Datovia::kRecordGone));
        QCOMPARE(m_boxes->last().icon(), int(plat::vbCritical));
        QCOMPARE(sql(QLatin1String(s.typed)).split(QLatin1Char('|')).first(), QStringLiteral("primo"));
        QCOMPARE(sql(QLatin1String(s.typed)).count(QLatin1Char('|')), 2);
    }

    // Another workstation gives the asset another code and saves a new
    // asset under the old one. "Elimina" from the card, or from the list
    // row, that still shows the old code: nothing is deleted, the new
    // asset least of all; the screen shows the renumbered asset, which a
    // second "Elimina" deletes.
    void renumberedElsewhere_data()
    {
        QTest::addColumn<bool>("fromCard");
        QTest::newRow("card") << true;
        QTest::newRow("list row") << false;
    }
    void renumberedElsewhere()
    {
        QFETCH(bool, fromCard);
        const Screen& s = screenNamed(QStringLiteral("assets"));
        sql(QLatin1String(s.seed));
        open(s);
        pick(0, QStringLiteral("BE00002"));
        if (fromCard)
            clickTab(m_screen, 2);
        otherWorkstation(QStringLiteral("asset-renumber"), QStringLiteral("BE00002"));
        const QString stored = QStringLiteral("select group_concat(Codice || ':' || Descrizione, '|') from "
                                              "(select * from beni order by ID)");
        QCOMPARE(sql(stored), QStringLiteral("BE00001:primo|BE00009:secondo|BE00002:nuovo di B"));
        click(m_screen, QStringLiteral("BtnElimina"));
        QCOMPARE(m_boxes->prompts(), (QStringList{QStringLiteral("Si desidera eliminare il record selezionato?\nBE00002"),
                                                  QString::fromUtf8(Datovia::kRecordChanged)}));
        QCOMPARE(sql(stored), QStringLiteral("BE00001:primo|BE00009:secondo|BE00002:nuovo di B"));
        if (fromCard) {
            QCOMPARE(text(m_screen, QStringLiteral("TxtCodice")), QStringLiteral("BE00009"));
            QCOMPARE(text(m_screen, QStringLiteral("TxtDescrizione")), QStringLiteral("secondo"));
        } else {
            QCOMPARE(selectedText(0), QStringLiteral("BE00009"));
        }
        m_boxes->clear();
        click(m_screen, QStringLiteral("BtnElimina"));
        QCOMPARE(m_boxes->prompts(), QStringList{QStringLiteral("Si desidera eliminare il record selezionato?\nBE00009")});
        QCOMPARE(sql(stored), QStringLiteral("BE00001:primo|BE00002:nuovo di B"));
    }

    // Printing a declaration's card outside an edit prints it as stored:
    // one another workstation changed is not printed, and the card then
    // shows the stored one.
    void staleDeclarationPrint()
    {
        PrinterRecorder printer;
        const Screen& s = screenNamed(QStringLiteral("declarations"));
        sql(QLatin1String(s.seed));
        open(s);
        pick(s.keyColumn, QLatin1String(s.key));
        clickTab(m_screen, 2);
        otherWorkstation(QStringLiteral("declaration"), QLatin1String(s.key));
        click(m_screen, QStringLiteral("Command3"));
        refused(Datovia::kRecordChanged);
        QCOMPARE(printer.count(), 0);
        QCOMPARE(text(m_screen, QStringLiteral("TxtSottoscritto")), QStringLiteral("Sottoscritto di B"));
        m_boxes->clear();
        click(m_screen, QStringLiteral("Command3"));
        QCOMPARE(m_boxes->count(), 0);
        QCOMPARE(printer.count(), 1);
        QVERIFY(printer.texts().contains(QStringLiteral("Il sottoscritto Sottoscritto di B")));
    }

    // The participants of an event another workstation changed are not
    // printed from the old card.
    void staleParticipantsPrint()
    {
        const Screen& s = screenNamed(QStringLiteral("events"));
        sql(QLatin1String(s.seed));
        open(s);
        pick(s.keyColumn, QLatin1String(s.key));
        clickTab(m_screen, 2);
        otherWorkstation(QStringLiteral("event"), QLatin1String(s.key));
        click(m_screen, QStringLiteral("FCommand5"));
        refused(Datovia::kRecordChanged);
        QCOMPARE(m_modals->count(), 0);
        QCOMPARE(text(m_screen, QStringLiteral("TxtDescrizione")), QStringLiteral("Descrizione di B"));
        m_boxes->clear();
        m_modals->onNext([](QWidget* preview) {
            QVERIFY(text(preview, QStringLiteral("Text1")).contains(QStringLiteral("Descrizione di B a Milano")));
            preview->close();
        });
        click(m_screen, QStringLiteral("FCommand5"));
        QCOMPARE(m_boxes->count(), 0);
        QCOMPARE(m_modals->count(), 1);
    }

    // An envelope for a person another workstation deleted since the list
    // showed him: none, the user is told and the list shows who is left.
    void goneEnvelope()
    {
        sql("insert into Soci (Codice, Nome, Cognome, Indirizzo) values ('S1', 'Anna', 'Verdi', 'Via Roma 1')");
        m_screen = openWith<BRT2Funzioni::Buste>();
        QVERIFY(m_screen);
        pickRow(list(), 1);
        sql("delete from Soci");
        click(m_screen, QStringLiteral("FCommand3"));
        refused(Datovia::kRecordGone);
        QCOMPARE(list()->itemCount(), 0);
        int shown = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            shown += qobject_cast<plat::ReportPreview*>(w) && w->isVisible();
        QCOMPARE(shown, 0);
    }

    // A receipt for a movement whose amount another workstation changed
    // since the list showed it: not printed; the list shows the stored
    // amount, and the next print carries it.
    void staleReceipt()
    {
        sql("insert into banche (Codice, [Ragione sociale]) values ('B1', 'Banca')");
        sql("insert into OperazioniCassa (Data, Descrizione, Operazione, Importo, PrimoConto, SelConto) values "
            "(date('now','localtime'), 'versamento', 'Entrata', 10, '(Cod. B1) Banca', 'Banca')");
        BRT2Funzioni::RicevutaV module;
        QVariant handle;
        module.Main(handle);
        auto* receipt = BRT2Funzioni::RVersamento(false);
        QVERIFY(receipt);
        receipt->show();
        settle();
        m_screen = receipt;
        auto* account = control<QComboBox>(receipt, QStringLiteral("Tipo"));
        account->setCurrentIndex(account->findText(QStringLiteral("(Cod. B1) Banca")));
        settle();
        QCOMPARE(list()->itemCount(), 1);
        pickRow(list(), 1);
        const QString shownAmount = list()->itemText(1, 5);
        otherWorkstation(QStringLiteral("movement"), QStringLiteral("versamento"));
        click(receipt, QStringLiteral("BtnStampa"));
        refused(Datovia::kRecordChanged);
        int shown = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            shown += qobject_cast<plat::ReportPreview*>(w) && w->isVisible();
        QCOMPARE(shown, 0);
        QVERIFY(list()->itemText(1, 5) != shownAmount);
        m_boxes->clear();
        click(receipt, QStringLiteral("BtnStampa"));
        QCOMPARE(m_boxes->prompts().join(QLatin1Char('|')), QString());
        m_screen = nullptr;
        receipt->close();
    }
};

BRONTESA_TEST_MAIN_IN_PARTS(TstLoaded)
#include "tst_loaded.moc"
