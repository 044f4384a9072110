// The association's screens as a user reaches them in the host's frame,
// driven by clicks where their controls are drawn: offices kept, an event
// with three participants, a monthly series of four with the same
// participants, an asset held by a member, and the envelope of a customer
// found by the first letters of the surname.
#include "HostScreens.h"

#include "framework/app/Application.h"
#include "platform/files/Settings.h"

#include "base/shared/SharedModule.h"
#include "functions/association/AssociationModule.h"
#include "platform/controls/CommonControls.h"
#include "platform/controls/Controls.h"
#include "platform/objects/Factory.h"
#include "platform/controls/ListView.h"
#include "platform/printing/ReportPreview.h"
#include "platform/testing/DialogRecorder.h"
#include "platform/testing/MsgBoxRecorder.h"
#include "platform/testing/TestFolder.h"
#include "platform/testing/Ui.h"
#include "platform/testing/Waits.h"

#include <QFile>
#include <QMdiArea>
#include <QPointer>
#include <QTest>

using namespace plat::testing;

// The member picker of the base library, answering with one member.
class MemberPicker : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Codice MEMBER codice)
    Q_PROPERTY(QString Nome MEMBER nome)
    Q_PROPERTY(QString Cognome MEMBER cognome)
public:
    // These values match row S02 of the members that init() inserts, so a screen that stores the
    // pick writes something the database also knows.
    QString codice = QStringLiteral("S02"), nome = QStringLiteral("Bruno"), cognome = QStringLiteral("Bianchi");
    // Answers at once that a member was picked and opens no dialog, so a test that reaches the
    // picker through this class queues no modal handler for it.
    Q_INVOKABLE bool ShowSelectDialog() { return true; }
};

// Qt Test runs init() before and cleanup() after each test function and each data row, so no test
// may count on rows another one saved.
class TstHostAssociation : public QObject, HostScreens {
    Q_OBJECT

    static void everyMember(QWidget* dialog)
    {
        // Used as the handler of the participants dialog. The two clicks run in this order and
        // together put all three members on the event, which the tests see as three rows in
        // EventiSoci.
        clickWhereDrawn(dialog, control(dialog, QStringLiteral("FCommand3")));
        clickWhereDrawn(dialog, control(dialog, QStringLiteral("FCommand1")));
    }

private slots:
    void init()
    {
        // The strings are the keys: open() is later given the same names, so a changed spelling
        // here must be changed in the tests and in the help page table too.
        plat::registerClass(QStringLiteral("BRT2Funzioni.Cariche"), [] { return new BRT2Funzioni::Cariche; });
        plat::registerClass(QStringLiteral("BRT2Funzioni.CEventi"), [] { return new BRT2Funzioni::CEventi; });
        plat::registerClass(QStringLiteral("BRT2Funzioni.Beni"), [] { return new BRT2Funzioni::Beni; });
        plat::registerClass(QStringLiteral("BRT2Funzioni.Buste"), [] { return new BRT2Funzioni::Buste; });
        // Registered under the base library's name, so that pressing "SelSoci" in
        // assetHeldByAMember() gets the fixed answer S02.
        plat::registerClass(QStringLiteral("BRT2Base.SelezionaSoci"), [] { return new MemberPicker; });
        startHost();
        // Only S01 holds an office, which leaves S02 free for keepOffices() to fill. The number of
        // members matters as well: the list count of 3 and the participant counts of 3 and 15 rest
        // on it.
        sql("insert into Soci (Codice, Nome, Cognome, Carica, Importanza) values ('S01','Anna','Verdi','Presidente',1), "
            "('S02','Bruno','Bianchi',NULL,NULL), ('S03','Carla','Neri',NULL,NULL);");
    }
    // Runs even when a check has ended the test function early.
    void cleanup() { closeHost(); }

    // Each screen registers its help page, and the page is delivered.
    void helpPages_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("page");
        // The page needs its own column because it can't be derived from the class name: Beni has
        // ABeni.htm.
        QTest::newRow("offices") << "BRT2Funzioni.Cariche" << "Cariche.htm";
        QTest::newRow("calendar") << "BRT2Funzioni.CEventi" << "CEventi.htm";
        QTest::newRow("assets") << "BRT2Funzioni.Beni" << "ABeni.htm";
    }
    void helpPages()
    {
        QFETCH(QString, module);
        QFETCH(QString, page);
        // The temporary byte array lives until the end of the whole expression, so the pointer
        // passed to open() stays valid during the call.
        QVERIFY(open(module.toLatin1().constData()));
        QString file, shown;
        // Opening the screen has left its help address in the HelpFile setting. Only the page part
        // is compared; the file part is split off and left unchecked.
        QVERIFY(Datovia::Application::SplitHelpAddress(
            plat::GetSetting(plat::kAppName, QStringLiteral("Generale"), QStringLiteral("HelpFile")), file, shown));
        QCOMPARE(shown, page);
        // A correct page name in the setting doesn't prove that the page exists, so its file is
        // looked up in the delivered folder as well.
        QVERIFY(QFile::exists(deliveredFolder() + QStringLiteral("/Guida/") + page));
    }

    void keepOffices()
    {
        QWidget* s = open("BRT2Funzioni.Cariche");
        QVERIFY(s);
        press(s, "FCommand1");
        auto* list = control<plat::ListView>(s, QStringLiteral("ListView1"));
        // Members without an office are listed too: two of the three have NULL there.
        QCOMPARE(list->itemCount(), 3);
        pickRow(list, 1); // Bianchi
        press(s, "BtnModifica");
        typeIn(s, "TxtCarica", QStringLiteral("Segretario"));
        typeIn(s, "TxtImportanza", QStringLiteral("2"));
        press(s, "BtnSalva");
        // In SQL, joining with NULL gives NULL, so this comparison also fails when just one of the
        // two columns was saved.
        QCOMPARE(sql("select Carica || '/' || Importanza from Soci where Codice='S02'"), QStringLiteral("Segretario/2"));
        press(s, "BtnChiudi");
        QVERIFY(m_host->frame()->subWindowList().isEmpty());
        QCOMPARE(m_boxes->count(), 0);
    }

    void eventThenMonthlySeries()
    {
        QWidget* s = open("BRT2Funzioni.CEventi");
        QVERIFY(s);
        press(s, "BtnNuovo");
        typeIn(s, "TxtLuogo", QStringLiteral("Sede"));
        control<DTPicker>(s, QStringLiteral("TxtDataInizio"))->setDate(QDate(2026, 9, 1));
        control<DTPicker>(s, QStringLiteral("TxtDataFine"))->setDate(QDate(2026, 9, 1));
        typeIn(s, "TxtDescrizione", QStringLiteral("Riunione"));
        // The handler is queued before the press, because the dialog is modal and the press
        // doesn't return until it has closed.
        m_modals->onNext(everyMember);
        press(s, "FCommand2");
        QApplication::setActiveWindow(m_host.get());
        press(s, "BtnSalva");
        // One event times three members.
        QCOMPARE(sql("select count(*) from EventiSoci"), QStringLiteral("3"));

        // Handlers are taken in the order they were queued: this one drives the series dialog, and
        // everyMember, queued next, answers the participants dialog opened from within it.
        // FCommand2 is clicked between the entries and once more at the end, so the sequence can't
        // be rearranged.
        m_modals->onNext([](QWidget* w) {
            clickWhereDrawn(w, control(w, QStringLiteral("FCommand2")));
            type(w, QStringLiteral("TxtRpt"), QStringLiteral("4"));
            // Qt counts combo entries from 0, so this is the fourth one.
            control<FCombo>(w, QStringLiteral("CmbRicorrenza"))->setCurrentIndex(3);
            clickWhereDrawn(w, control(w, QStringLiteral("FCommand2")));
            type(w, QStringLiteral("TxtLuogo"), QStringLiteral("Sede"));
            clickWhereDrawn(w, control(w, QStringLiteral("FCommand2")));
            clickWhereDrawn(w, control(w, QStringLiteral("FCommand4")));
            clickWhereDrawn(w, control(w, QStringLiteral("FCommand2")));
        });
        m_modals->onNext(everyMember);
        press(s, "FCommand3");
        // The first event plus a series of 4 makes 5, and with three participants each that is 3 +
        // 4 × 3 = 15 rows.
        QCOMPARE(sql("select count(*) from CalendarioEventi"), QStringLiteral("5"));
        QCOMPARE(sql("select count(*) from EventiSoci"), QStringLiteral("15"));
        QCOMPARE(m_boxes->count(), 0);
    }

    void assetHeldByAMember()
    {
        QWidget* s = open("BRT2Funzioni.Beni");
        QVERIFY(s);
        press(s, "BtnNuovo");
        typeIn(s, "TxtDescrizione", QStringLiteral("Proiettore"));
        press(s, "SelSoci");
        typeIn(s, "TxtPrezzo", QStringLiteral("350"));
        press(s, "BtnSalva");
        // The first asset gets the code BE00000, the holder is written as code and name in one
        // text, and the typed "350" comes back as 350.0, a number with a fraction.
        QCOMPARE(sql("select Codice || '|' || Locazione || '|' || Prezzo from Beni"),
                 QStringLiteral("BE00000|(S02) Bruno Bianchi|350.0"));
    }

    void envelopeForACustomer()
    {
        // The province is stored in lower case in [Numero civico], and the envelope is expected to
        // show it as "MI" after the town.
        sql("insert into clienti (Codice, Nome, Cognome, Indirizzo, cap, località, [Numero civico]) values "
            "('CL00000','Luca','Rossi','Corso Italia 3','20100','Milano','mi'), "
            "('CL00001','Paolo','Bruni','Via Po 1','10100','Torino','to');");
        QWidget* s = open("BRT2Funzioni.Buste");
        QVERIFY(s);
        control<FCombo>(s, QStringLiteral("DBCombo"))->setListIndex(1);
        // "Ro" fits Rossi but not Bruni, so exactly one row must remain.
        typeIn(s, "TxtCognome", QStringLiteral("Ro"));
        // Read once typing pauses.
        BRONTESA_WAIT_COMPARE(control<plat::ListView>(s, QStringLiteral("ListView1"))->itemCount(), 1);
        QStringList texts;
        // The texts are copied inside the handler, while the preview is open. The capture by
        // reference holds because press() returns only after the handler has run.
        m_modals->onNext([&](QWidget* w) { texts = qobject_cast<plat::ReportPreview*>(w)->document().pages.first().texts(); });
        press(s, "FCommand3");
        // Comparing whole lists also checks the order of the lines and that nothing else is
        // printed on the first page.
        QCOMPARE(texts, QStringList({"Luca Rossi", "Corso Italia 3", "20100 Milano MI"}));
    }
};

QTEST_MAIN(TstHostAssociation)
#include "tst_host_association.moc"
