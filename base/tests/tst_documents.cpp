// The document screen driven through its real controls over a private
// database: numbering, saving and loading, lines and totals, the stock
// update, conversions, status flags, deleting, paging, picks and the
// hand-over to the previewer.
#include "base/articles/ArticlePicker.h"
#include "base/documents/DocumentTypes.h"
#include "base/documents/FFatture.h"
#include "base/documents/Fatture.h"
#include "base/documents/ReportData.h"
#include "DocumentScreenTest.h"
#include "base/shared/ScreenBuilder.h"
#include "framework/access/DataAccess.h"

#include "platform/controls/CommonControls.h"
#include "platform/controls/Controls.h"
#include "platform/objects/Factory.h"
#include "platform/objects/Handles.h"
#include "platform/text/Italian.h"
#include "platform/objects/LateBinding.h"
#include "platform/controls/ListView.h"
#include "platform/testing/TestParts.h"
#include "platform/testing/DamagedFile.h"
#include "platform/testing/DatabaseHolder.h"
#include "platform/testing/DesktopRecorder.h"
#include "platform/testing/DialogRecorder.h"
#include "platform/testing/FixedClock.h"
#include "platform/testing/FullDisk.h"
#include "platform/testing/MsgBoxRecorder.h"
#include "platform/testing/PrinterRecorder.h"
#include "platform/testing/TestFolder.h"
#include "platform/testing/Ui.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QPointer>
#include <QDir>
#include <QTest>
#include <sqlite3.h>

using namespace BRT2Base;
using namespace plat::testing;

// These two entry points of the program are declared by hand, with C linkage: one builds a class
// from its name, the other returns the table of exported modules and writes its length to count.
// The tests that open the screen as the host does go through them. C linkage carries no parameter
// types, so a signature changed elsewhere has to be changed here as well: the linker would not
// notice a mismatch.
extern "C" QObject* brontesa_create(const char* className);
extern "C" const plat::ExportedModule* brontesa_modules(int* count);

namespace {

// A picker as the registries and the articles offer it, answering from
// static values.
class PickerStandIn : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Codice READ get_Codice)
    Q_PROPERTY(QString Descrizione READ get_Descrizione)
    Q_PROPERTY(QString UM READ get_UM)
    Q_PROPERTY(QString Imponibile READ get_Imponibile)
    Q_PROPERTY(QString Iva READ get_Iva)
    Q_PROPERTY(QString Sconto READ get_Sconto)
    Q_PROPERTY(QString Nome READ get_Nome)
    Q_PROPERTY(QString Cognome READ get_Cognome)
    Q_PROPERTY(QString RagioneSociale READ get_RagioneSociale)
    Q_PROPERTY(QString Indirizzo READ get_Indirizzo)
    Q_PROPERTY(QString CAP READ get_CAP)
    Q_PROPERTY(QString Provincia READ get_Provincia)
    Q_PROPERTY(QString Localita READ get_Localita)
    Q_PROPERTY(QString CodiceFiscale READ get_CodiceFiscale)
    Q_PROPERTY(QString PartitaIva READ get_PartitaIva)
    Q_PROPERTY(QString Abi READ get_Abi)
    Q_PROPERTY(QString Cab READ get_Cab)
    Q_PROPERTY(QString CC READ get_CC)
    Q_PROPERTY(QString BIC READ get_BIC)
    Q_PROPERTY(QString IBAN READ get_IBAN)
public:
    // The answers are static because the screen creates the picker itself, by its registered name,
    // and a test has no instance to fill in. A test sets this table before the click that opens
    // the picker, and init empties it so that one test's answers do not reach the next.
    static inline QHash<QString, QString> values;
    // The result ShowSelectDialog gives: true stands for a confirmed choice, false for a picker
    // closed without one. init sets it back to true, so a test of the cancelled path has to clear
    // it itself.
    static inline bool confirm = true;
    // Gets one entry per picker built, in order of creation. A test reads last() to learn which of
    // the registered names the screen asked for, for example the suppliers' picker on an order.
    static inline QStringList created;
    explicit PickerStandIn(const QString& progId) { created << progId; }
    // Answers at once without a window, so no modal handler has to be queued before the click.
    // Being invokable, it can be called by name through the meta-object, in the same way the
    // properties are read.
    Q_INVOKABLE QVariant ShowSelectDialog() { return confirm; }
// Defines a getter whose lookup key is the property's own name: GET(Iva) becomes get_Iva(), which
// looks up "Iva" in the table. A key the test did not set reads as an empty string, so a misspelt
// key appears as an empty field on the card and not as an error.
#define GET(n) \
    QString get_##n() const { return values.value(QStringLiteral(#n)); }
    // This list has to stay in step with the Q_PROPERTY lines: the code moc generates calls each
    // READ function, so a property without its getter here does not compile.
    GET(Codice) GET(Descrizione) GET(UM) GET(Imponibile) GET(Iva) GET(Sconto) GET(Nome) GET(Cognome)
        GET(RagioneSociale) GET(Indirizzo) GET(CAP) GET(Provincia) GET(Localita) GET(CodiceFiscale) GET(PartitaIva)
            GET(Abi) GET(Cab) GET(CC) GET(BIC) GET(IBAN)
#undef GET
};

} // namespace

// The test slots share the screen, the message recorder, the modal handler and the private
// database held by the base class. Qt Test calls init before and cleanup after each slot, and once
// per row where a slot has a matching _data function, so each row starts from a new fixture. The
// clock is fixed at 14/12/2026, the date a new document proposes.
class TstDocuments : public DocumentScreenTest {
    Q_OBJECT

    QStringList listEntries(const char* name)
    {
        QStringList out;
        // The name has to belong to a QListWidget of the screen now open, because the widget found
        // is read at once. In these tests List1 holds the VAT rates of the document and List2 the
        // tax of each, in the same order.
        auto* l = m_screen->findChild<QListWidget*>(QLatin1String(name));
        for (int i = 0; i < l->count(); ++i)
            out << l->item(i)->text();
        return out;
    }
    // A free line through the line dialog.
    void addFreeLine(const QString& code, const QString& description, const QString& price, const QString& quantity,
                     const QString& rate, bool note = false)
    {
        // The handler is queued before the button is clicked, because the dialog is modal and is
        // worked from inside that click. It captures by value, so it does not depend on the
        // caller's strings.
        m_modals->onNext([=](QWidget* dialog) {
            // The note box is ticked before anything is typed. On a note only the description
            // reaches the line: the dialog tests type a price, a quantity and a rate as well and
            // find those cells empty.
            if (note)
                click(dialog, QStringLiteral("FCheck1"));
            type(dialog, QStringLiteral("Codice"), code);
            type(dialog, QStringLiteral("Descrizione"), description);
            type(dialog, QStringLiteral("Prezzo"), price);
            type(dialog, QStringLiteral("Quantita"), quantity);
            type(dialog, QStringLiteral("Iva"), rate);
            click(dialog, QStringLiteral("FCommand1"));
        });
        // By the time this click returns the queued handler has filled and confirmed the dialog,
        // so a caller can check the line list straight away.
        clickOn("FCommand3");
    }

private slots:
    void init()
    {
        startFixture();
        PickerStandIn::values.clear();
        PickerStandIn::created.clear();
        PickerStandIn::confirm = true;
        for (const char* progId : {"BRT2Base.SelezionaArticoli", "BRT2Base.SelezionaPrestazioni",
                                   "BRT2Base.SelezionaClienti", "BRT2Base.SelezionaFornitori", "TabelleBRT2.TBanche"})
            plat::registerClass(QLatin1String(progId), [p = QString::fromLatin1(progId)] { return new PickerStandIn(p); });
    }
    // Undoes init from the screen outwards: the screen goes first, while the database and the
    // recorders it uses still exist, and the fixture is ended last.
    void cleanup()
    {
        resetDocumentScreen();
        SelezionaArticoli::resetLoaded();
        for (const char* progId : {"BRT2Base.SelezionaArticoli", "BRT2Base.SelezionaPrestazioni",
                                   "BRT2Base.SelezionaClienti", "BRT2Base.SelezionaFornitori", "TabelleBRT2.TBanche"})
            plat::registerClass(QLatin1String(progId), {});
        endFixture();
    }

    // An empty conversion stands for a hidden button. The last two rows use types the screen does
    // not know: they get neither the conversion nor the stock button, yet still appear as the
    // caption. The quoted one also has to travel through the list query as plain text, as a loose
    // apostrophe would break the statement.
    void mainSetsTypeButtons_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("conversion"); // "" = hidden
        QTest::addColumn<bool>("stock");
        QTest::newRow("Fattura") << "Fattura" << "Compila DDT" << true;
        QTest::newRow("DDT") << "DDT" << "Compila Fattura" << false;
        QTest::newRow("Preventivo") << "Preventivo" << "Compila Fattura" << false;
        QTest::newRow("proforma") << "Fattura proforma" << "" << true;
        QTest::newRow("ricevuta") << "Ricevuta fiscale" << "" << true;
        QTest::newRow("ordine") << "Ordine a fornitore" << "" << true;
        QTest::newRow("unknown") << "Nota di credito" << "" << false;
        QTest::newRow("unknown, quoted") << "Nota d'accredito' or ''='" << "" << false;
    }
    void mainSetsTypeButtons()
    {
        QFETCH(QString, type);
        QFETCH(QString, conversion);
        QFETCH(bool, stock);
        // A single invoice is stored whatever the row's type is. The list must then hold one row
        // for "Fattura" and none for another type, which shows that the list is filtered by the
        // type and not only relabelled.
        addDocument(QStringLiteral("Fattura"), 1, QStringLiteral("2026-01-05"));
        open(QStringLiteral("DDT")); // a second Main relabels the loaded screen
        open(type);
        QCOMPARE(control(m_screen, QStringLiteral("TxtTipo"))->property("Caption").toString(), type);
        QCOMPARE(control(m_screen, QStringLiteral("Label1"))->property("Caption").toString(), type);
        auto* convert = control(m_screen, QStringLiteral("FCommand13"));
        // The test is on the hidden flag and not on visibility, because isVisible is also false
        // when a parent or an unselected tab page is not showing.
        QCOMPARE(!convert->isHidden(), !conversion.isEmpty());
        if (!conversion.isEmpty())
            QCOMPARE(convert->property("Caption").toString(), conversion);
        QCOMPARE(!control(m_screen, QStringLiteral("FCommand12"))->isHidden(), stock);
        QCOMPARE(docs()->itemCount(), type == QLatin1String("Fattura") ? 1 : 0);
    }

    // Follows the host's path in full: the module table has to offer the class once for each of
    // the six types, in this order, and the class created by name has to open the screen on the
    // type it was given.
    void hostOpensEachTypeByName()
    {
        // As the host does: the class by name, TipoDoc, then Main.
        int count = 0;
        const plat::ExportedModule* modules = brontesa_modules(&count);
        QStringList types;
        for (int i = 0; i < count; ++i)
            if (QLatin1String(modules[i].className) == QLatin1String("Fatture"))
                types << QString::fromUtf8(modules[i].tipoDoc);
        // The order is compared too, not only the set of types, so a module added or moved in the
        // table has to be repeated here.
        QCOMPARE(types, (QStringList{"Fattura", "DDT", "Preventivo", "Fattura proforma", "Ricevuta fiscale",
                                     "Ordine a fornitore"}));
        addDocument(QStringLiteral("Ricevuta fiscale"), 1, QStringLiteral("2026-02-01"));
        std::unique_ptr<QObject> module(brontesa_create("Fatture"));
        QVERIFY(module);
        plat::setProperty(module.get(), "TipoDoc", QStringLiteral("Ricevuta fiscale"));
        // Main hands the window back through its argument: it goes in as 0 and comes out as a
        // handle, which widgetFor turns into the widget. The list has to be a named variable so
        // that the value written can be read afterwards.
        QVariantList args{QVariant(qint64(0))};
        plat::callByName(module.get(), "Main", args);
        auto* screen = qobject_cast<FFatture*>(plat::widgetFor(args.at(0).toLongLong()));
        QVERIFY(screen);
        // The window returned must be the very screen the library keeps, and not a second one. The
        // single id that follows shows that the receipts, and not an empty type, were loaded.
        QCOMPARE(screen, documentScreen(false));
        QCOMPARE(screen->listIds().size(), 1);
    }

    // These two classes get no TipoDoc: each brings its own type. The receipt class shows why the
    // type is a separate column, since its class name "Ricevute" differs from the stored type
    // "Ricevuta fiscale".
    void transportAndReceiptClassesOpenTheirType_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("type");
        QTest::newRow("BRT2Base.DDT") << "DDT" << "DDT";
        QTest::newRow("BRT2Base.Ricevute") << "Ricevute" << "Ricevuta fiscale";
    }
    void transportAndReceiptClassesOpenTheirType()
    {
        QFETCH(QString, className);
        QFETCH(QString, type);
        addDocument(type, 1, QStringLiteral("2026-02-01"));
        std::unique_ptr<QObject> module(brontesa_create(className.toLatin1().constData()));
        QVERIFY(module);
        QVariantList args{QVariant(qint64(0))};
        plat::callByName(module.get(), "Main", args);
        auto* screen = qobject_cast<FFatture*>(plat::widgetFor(args.at(0).toLongLong()));
        QVERIFY(screen);
        QCOMPARE(screen, documentScreen(false));
        QCOMPARE(screen->documentType(), type);
        QCOMPARE(screen->listIds().size(), 1);
    }

    // The counter stores the last number used while the box asks for the next one, so what is
    // stored is one less than what is typed: 5 gives 4, and 0 gives -1. Refused input leaves the
    // counter at its former value of 12.
    void numbering_data()
    {
        QTest::addColumn<QString>("counter");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored"); // counter after "OK"
        QTest::addColumn<QString>("message");
        QTest::newRow("set 5") << "12" << "5" << "4" << "";
        QTest::newRow("zero proposes 0") << "12" << "0" << "-1" << "";
        QTest::newRow("highest") << "3" << "999" << "998" << "";
        const QString badIndex = QStringLiteral("Il valore inserito non è valido.\nPremere di nuovo \"Numerazione...\" "
                                                 "e scrivere nel campo \"Nuovo indice\" il numero intero del prossimo "
                                                 "documento, per esempio 125.");
        QTest::newRow("letters") << "12" << "x1" << "12" << badIndex;
        QTest::newRow("empty") << "12" << "" << "12" << badIndex;
        // The decimal comma is refused because the number has to be whole; "2,5" is neither cut to
        // 2 nor rounded to 3.
        QTest::newRow("decimal") << "12" << "2,5" << "12" << badIndex;
    }
    void numbering()
    {
        QFETCH(QString, counter);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(QString, message);
        // DDT gets a different value, 40, so that a write to the wrong column, or to all the
        // columns, shows in the check further down.
        sql(QStringLiteral("update NumerazioneFatture set Fattura=%1, DDT=40").arg(counter));
        open(QStringLiteral("Fattura"));
        clickOn("BtnNumerazione");
        QVERIFY(control(m_screen, QStringLiteral("Picture1"))->isVisible());
        // The first box shows the number due next, the counter plus one: a counter of 12 reads 13.
        // The second starts at "0" and is the one that takes the new value.
        QCOMPARE(t("FText1"), QString::number(counter.toInt() + 1));
        QCOMPARE(t("FText2"), QStringLiteral("0"));
        typeIn("FText2", typed);
        clickOn("FCommand10");
        QVERIFY(!control(m_screen, QStringLiteral("Picture1"))->isVisible());
        QCOMPARE(sql(QStringLiteral("select Fattura from NumerazioneFatture")), stored);
        QCOMPARE(sql(QStringLiteral("select DDT from NumerazioneFatture")), QStringLiteral("40"));
        // An accepted number leaves no message, and the expected text is then empty. One
        // comparison therefore covers both outcomes, and it also catches an unwanted message after
        // a good value.
        QCOMPARE(lastPrompt(), message);
        if (!message.isEmpty()) {
            QCOMPARE(m_boxes->last().title, QStringLiteral("Brontesa 2"));
            QCOMPARE(m_boxes->last().icon(), int(plat::vbCritical));
        }
        // The next new document takes the number set.
        clickOn("BtnNuovo");
        QCOMPARE(t("NDoc"), QString::number(stored.toInt() + 1));
        QCOMPARE(t("TxtData"), QStringLiteral("14/12/2026"));
    }

    // A number is taken when the same type already has it in the same calendar year. The stored
    // invoice is number 7 of 01/01/2026, so 7 is refused on 14/12/2026 and on 01/01/2026 but
    // accepted on 31/12/2025, one day before. The quote with number 5 belongs to another type and
    // blocks nothing.
    void saveChecks_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("message"); // "" = saved
        QTest::newRow("free number") << "8" << "14/12/2026" << "";
        QTest::newRow("taken this year") << "7" << "14/12/2026" << "Il numero di documento inserito è già presente.";
        QTest::newRow("taken 31/12 vs 01/01") << "7" << "31/12/2025" << "";
        QTest::newRow("taken on 01/01 same year") << "7" << "01/01/2026" << "Il numero di documento inserito è già presente.";
        QTest::newRow("same number in a quote") << "5" << "14/12/2026" << "";
        QTest::newRow("no such day") << "8" << "31/02/2024" << "La data inserita non è valida.\nScrivere nel campo \"Data\" una data del calendario nella forma 14/12/2026 (giorno/mese/anno).";
        // Empty, it is asked for as every date box asks it, with a warning.
        QTest::newRow("empty date") << "8" << "" << "Il campo \"Data\" non può restare vuoto.\nScrivere una data del calendario nella forma 14/12/2026 (giorno/mese/anno).";
        // The box must hold a whole number and nothing else: a text that merely begins with digits
        // is not read as 8.
        QTest::newRow("not a number") << "8 or 1=1" << "14/12/2026" << "Il numero di documento inserito non è valido.\nScrivere nel campo \"Numero documento\" un numero intero, senza punti né lettere, per esempio 125.";
        QTest::newRow("empty number") << "" << "14/12/2026" << "Il numero di documento inserito non è valido.\nScrivere nel campo \"Numero documento\" un numero intero, senza punti né lettere, per esempio 125.";
    }
    void saveChecks()
    {
        QFETCH(QString, number);
        QFETCH(QString, date);
        QFETCH(QString, message);
        addDocument(QStringLiteral("Fattura"), 7, QStringLiteral("2026-01-01"));
        addDocument(QStringLiteral("Preventivo"), 5, QStringLiteral("2026-03-01"));
        // The counter is set to 20, above the numbers typed, so the checks can tell the two
        // outcomes apart: a save moves it down to the number used, a refusal leaves it at 20.
        sql(QStringLiteral("update NumerazioneFatture set Fattura=20"));
        open(QStringLiteral("Fattura"));
        clickOn("BtnNuovo");
        typeIn("NDoc", number);
        typeIn("TxtData", date);
        m_boxes->clear();
        clickOn("BtnSalva");
        QCOMPARE(lastPrompt(), message);
        if (message.isEmpty()) {
            QCOMPARE(count(QStringLiteral("fatture where [Tipo di documento]='Fattura'")), 2);
            // The counter takes the saved number, even a lower one.
            QCOMPARE(sql(QStringLiteral("select Fattura from NumerazioneFatture")), number);
            QVERIFY(!on("BtnSalva"));
        } else {
            QCOMPARE(m_boxes->last().title, QStringLiteral("Brontesa 2"));
            // Only the empty date is a warning; the other refusals are not held to an icon here.
            // The number is checked in the condition as well, so that the row with an empty number
            // keeps out of this branch.
            if (!number.isEmpty() && date.isEmpty())
                QCOMPARE(m_boxes->last().icon(), int(plat::vbExclamation));
            // The two rows are the invoice and the quote stored at the start: a refused save adds
            // no header. The edit stays open with the typed number still in its box, so the user
            // can correct it and press "Salva" again.
            QCOMPARE(count(QStringLiteral("fatture")), 2);
            QCOMPARE(sql(QStringLiteral("select Fattura from NumerazioneFatture")), QStringLiteral("20"));
            QVERIFY(on("BtnSalva")); // still editing, values kept
            QCOMPARE(t("NDoc"), number);
        }
    }

    // The texts carry apostrophes, line breaks and a thousands separator on purpose, since each
    // could be lost or changed between the box, the SQL text and the reload. The document is
    // saved, checked in the tables, reopened and saved again.
    void roundTrip()
    {
        open(QStringLiteral("Fattura"));
        clickOn("BtnNuovo");
        typeIn("NDoc", QStringLiteral("3"));
        typeIn("TxtDestinatario", QStringLiteral("L'Officina d'Arte\r\nVia dell'Olmo 3\r\n00100 RM Roma"));
        typeIn("TxtDestinazione", QStringLiteral("Magazzino dell'Est"));
        typeIn("Annotazione", QStringLiteral("Consegna all'ingresso"));
        typeIn("AnnotazioneEstesa", QStringLiteral("Riga uno\r\nRiga dell'altra"));
        addFreeLine(QStringLiteral("L'1"), QStringLiteral("Scheda d'espansione"), QStringLiteral("1.234,50"),
                    QStringLiteral("2"), QStringLiteral("22"));
        addFreeLine({}, QStringLiteral("Nota: garanzia dell'anno"), {}, {}, {}, true);
        QCOMPARE(lines()->itemCount(), 2);
        // The cells are code, description, unit, quantity, price, discount, amount and VAT rate.
        // The amount is worked out by the card: 2 times 1.234,50 is 2.469,00. A note keeps its
        // description and leaves the other cells empty.
        QCOMPARE(lines()->rowTexts(1), (QStringList{"L'1", "Scheda d'espansione", "", "2", "1.234,50", "0", "2.469,00", "22"}));
        QCOMPARE(lines()->rowTexts(2), (QStringList{"", "Nota: garanzia dell'anno", "", "", "", "", "", ""}));
        // The charge of 1,50 joins the only taxed line: 2.469,00 + 1,50 = 2.470,50, of which 22 %
        // is 543,51, and together they make 3.014,01. The note carries no rate and takes no share
        // of it.
        typeIn("TxtSBanca", QStringLiteral("1,50"));
        // The charges are taxed at the rate of the line they go with.
        QCOMPARE(t("TxtTotale"), QStringLiteral("3.014,01"));
        clickOn("BtnSalva");
        QCOMPARE(m_boxes->count(), 0);

        QCOMPARE(sql(QStringLiteral("select Destinatario from fatture")),
                 QStringLiteral("L'Officina d'Arte\r\nVia dell'Olmo 3\r\n00100 RM Roma"));
        // The customer code is "0" because the recipient was typed by hand and not taken from a
        // picker. The date is stored in ISO form, which also makes the text order of dates their
        // calendar order.
        QCOMPARE(sql(QStringLiteral("select data || '|' || NDOC || '|' || totale || '|' || [spese bancarie] || '|' || "
                                    "CodCliente from fatture")),
                 QStringLiteral("2026-12-14|3|3014.01|1.5|0"));
        // A line belongs to its document through the number followed by the year: number 3 of 2026
        // gives 32026. quote() is used because it tells NULL from 0 or an empty text, and the
        // note's price and quantity have to be NULL.
        QCOMPARE(sql(QStringLiteral("select group_concat(quote(prezzo) || '/' || quote(quantita) || '/' || ndoc, ';') "
                                    "from dettaglifatture")),
                 QStringLiteral("1234.5/2.0/32026;NULL/NULL/32026"));
        QCOMPARE(sql(QStringLiteral("select Fattura from NumerazioneFatture")), QStringLiteral("3"));

        // Back from the database.
        QCOMPARE(docs()->itemCount(), 1);
        QCOMPARE(docs()->itemText(1, 1), QStringLiteral("L'Officina d'Arte"));
        clickOn("BtnModifica");
        QCOMPARE(t("TxtDestinatario"), QStringLiteral("L'Officina d'Arte\r\nVia dell'Olmo 3\r\n00100 RM Roma"));
        QCOMPARE(t("Annotazione"), QStringLiteral("Consegna all'ingresso"));
        QCOMPARE(t("TxtData"), QStringLiteral("14/12/2026"));
        QCOMPARE(lines()->rowTexts(1), (QStringList{"L'1", "Scheda d'espansione", "", "2", "1.234,50", "0", "2.469,00", "22"}));
        QCOMPARE(lines()->rowTexts(2).at(1), QStringLiteral("Nota: garanzia dell'anno"));
        QCOMPARE(t("TxtTotale"), QStringLiteral("3.014,01"));
        // Saving the reopened document unchanged has to replace its rows. A save that added
        // instead would leave two headers or four lines.
        clickOn("BtnSalva");
        QCOMPARE(count(QStringLiteral("fatture")), 1);
        QCOMPARE(count(QStringLiteral("dettaglifatture")), 2);
        QCOMPARE(sql(QStringLiteral("select AnnotazioneEstesa from fatture")), QStringLiteral("Riga uno\r\nRiga dell'altra"));
    }

    // The charges are spread over the rates in proportion to their lines, the last rate taking
    // what rounding leaves, and the tax is rounded once per rate. The grand total is the taxable
    // amount plus the sum of those rounded taxes.
    void totals_data()
    {
        QTest::addColumn<QList<Line>>("lines");
        QTest::addColumn<QString>("discount");
        QTest::addColumn<QString>("bank");
        QTest::addColumn<QString>("transport");
        QTest::addColumn<QStringList>("expected"); // total, net, charges, taxable, tax, grand total
        QTest::addColumn<QStringList>("rates");
        QTest::addColumn<QStringList>("taxes");
        // Lines of equal rate are added first: 10 + 20 at 22 % gives 6,60, and 5 at 4 % gives
        // 0,20, in the order in which the rates first appear. 35,00 + 6,80 makes 41,80.
        QTest::newRow("two rates")
            << QList<Line>{{"A", "a", 1, 10, 22}, {"B", "b", 1, 20, 22}, {"C", "c", 1, 5, 4}} << "0" << "0" << "0"
            << QStringList{"35,00", "35,00", "0,00", "35,00", "6,80", "41,80"} << QStringList{"22", "4"}
            << QStringList{"6,60", "0,20"};
        // The tax is the rate of the taxable amount: the discounted lines
        // and the charges that go with them.
        QTest::newRow("discount and charges")
            << QList<Line>{{"A", "a", 2, 50, 22}} << "10" << "2" << "3"
            << QStringList{"100,00", "90,00", "5,00", "95,00", "20,90", "115,90"} << QStringList{"22"}
            << QStringList{"20,90"};
        // Charges of 1,00 split 1:2 over two rates: 0,33 and the 0,67 left.
        QTest::newRow("two rates with charges, a cent left over")
            << QList<Line>{{"A", "a", 1, 10, 22}, {"B", "b", 1, 20, 4}} << "0" << "1" << "0"
            << QStringList{"30,00", "30,00", "1,00", "31,00", "3,10", "34,10"} << QStringList{"22", "4"}
            << QStringList{"2,27", "0,83"};
        QTest::newRow("two rates, discount and charges")
            << QList<Line>{{"A", "a", 2, 50, 22}, {"B", "b", 1, 25, 4}} << "10" << "2" << "3"
            << QStringList{"125,00", "112,50", "5,00", "117,50", "21,62", "139,12"} << QStringList{"22", "4"}
            << QStringList{"20,68", "0,94"};
        // 22 % of 10,01 is 2,2022, shown as 2,20. The total adds the rounded tax, so the figures
        // on the card add up by hand.
        QTest::newRow("rounded per rate")
            << QList<Line>{{"A", "a", 1, 10.01, 22}} << "0" << "0" << "0"
            << QStringList{"10,01", "10,01", "0,00", "10,01", "2,20", "12,21"} << QStringList{"22"}
            << QStringList{"2,20"};
        // An emptied discount box counts as no discount: the net stays at the full 100,00, and the
        // empty text is not reported as a bad number.
        QTest::newRow("no discount typed keeps the net")
            << QList<Line>{{"A", "a", 1, 100, 10}} << "" << "0" << "0"
            << QStringList{"100,00", "100,00", "0,00", "100,00", "10,00", "110,00"} << QStringList{"10"}
            << QStringList{"10,00"};
    }
    void totals()
    {
        QFETCH(QList<Line>, lines);
        QFETCH(QString, discount);
        QFETCH(QString, bank);
        QFETCH(QString, transport);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, rates);
        QFETCH(QStringList, taxes);
        addDocument(QStringLiteral("Fattura"), 1, QStringLiteral("2026-02-01"), lines);
        open(QStringLiteral("Fattura"));
        clickOn("BtnModifica");
        // The three boxes are typed and not stored beforehand, so the figures compared are the
        // ones recalculated by the edit; nothing is saved here. The stored path has its own tests
        // below.
        typeIn("TxtSconto", discount);
        typeIn("TxtSBanca", bank);
        typeIn("TxtSpTrasporto", transport);
        const QStringList shown{t("TxtImportoTotale"), t("TxtINetto"),    t("TxtTotSpese"),
                                t("TxtImponibile"),    t("TxtTotImposta"), t("TxtTotale")};
        QCOMPARE(shown, expected);
        // The rate list and the tax list are parallel: row n of one belongs to row n of the other.
        // That is why both the contents and the order are compared.
        QCOMPARE(listEntries("List1"), rates);
        QCOMPARE(listEntries("List2"), taxes);
    }

    // A stored document's card shows the totals of its charges, discount
    // and lines as it loads, whichever document was shown before: one
    // without lines keeps no rate of the one before (its lines' sum reads
    // "0", as a new document's does).
    void storedTotalsShownWhileBrowsing()
    {
        // Two documents with different charges and discount are set up so that a figure left over
        // from the other one would show. The second has no lines at all, which leaves its charges
        // of 5 + 1,50 = 6,50 without a rate and so without tax.
        const qint64 withLines =
            addDocument(QStringLiteral("Fattura"), 1, QStringLiteral("2026-02-01"), {{"A", "a", 2, 50, 22}, {"B", "b", 1, 25, 4}});
        const qint64 without = addDocument(QStringLiteral("Fattura"), 2, QStringLiteral("2026-02-02"));
        sql(QStringLiteral("update fatture set sconti = 10, [spese bancarie] = 2, trasporto = 3 where ID = %1;"
                           "update fatture set [spese bancarie] = 5, trasporto = 1.5 where ID = %2;")
                .arg(withLines)
                .arg(without));
        open(QStringLiteral("Fattura"));
        // The figures are read from the boxes again at each call, because the same six are
        // compared after each change of row.
        const auto totals = [&] {
            return QStringList{t("TxtImportoTotale"), t("TxtINetto"), t("TxtTotSpese"),
                               t("TxtImponibile"), t("TxtTotImposta"), t("TxtTotale")};
        };
        const QStringList first{"125,00", "112,50", "5,00", "117,50", "21,62", "139,12"};
        // The first pass goes from the document with lines to the one without; the second pass
        // also makes the way back. A list that was only added to, and not emptied, would show
        // doubled rates there.
        for (int pass = 0; pass < 2; ++pass) {
            pickRow(docs(), 1);
            QCOMPARE(totals(), first);
            QCOMPARE(listEntries("List1"), (QStringList{"22", "4"}));
            QCOMPARE(listEntries("List2"), (QStringList{"20,68", "0,94"}));
            pickRow(docs(), 2);
            QCOMPARE(totals(), (QStringList{"0,00", "0,00", "6,50", "6,50", "0,00", "6,50"}));
            QCOMPARE(listEntries("List1"), QStringList());
            QCOMPARE(listEntries("List2"), QStringList());
        }
    }

    // A stored document's figures as its card works them out from the
    // stored lines and charges: an empty (NULL) charge counts as none, the
    // VAT table adds the lines' amounts as shown (each to the cent), and a
    // figure past the largest amount a box holds (9.999.999.999.999,99) is
    // told too large, never wrapped: "Salva" and "Stampa documento" then
    // refuse, naming it.
    void storedFigures_data()
    {
        QTest::addColumn<QString>("charges"); // spese bancarie, trasporto
        QTest::addColumn<QStringList>("lines"); // quantita, prezzo, iva
        QTest::addColumn<QStringList>("shown"); // total, net, charges, taxable, tax, grand total
        QTest::addColumn<QString>("taxes");
        QTest::addColumn<QString>("refusal"); // the figure "Salva" and the print name; empty: none
        const QString large = QStringLiteral("troppo grande");
        // In SQL a sum with NULL is NULL, so an empty charge added as it stands would wipe out the
        // other one as well. Here 1,50 survives: 11,50 at 22 % is 2,53, which makes 14,03.
        QTest::newRow("bank charge empty")
            << QStringLiteral("NULL, 1.5") << QStringList{QStringLiteral("1, 10, 22")}
            << QStringList{"10,00", "10,00", "1,50", "11,50", "2,53", "14,03"} << QStringLiteral("2,53") << QString();
        QTest::newRow("transport empty")
            << QStringLiteral("1.5, NULL") << QStringList{QStringLiteral("1, 10, 22")}
            << QStringList{"10,00", "10,00", "1,50", "11,50", "2,53", "14,03"} << QStringLiteral("2,53") << QString();
        // Ten lines of 0,125 shown 0,13 each: 1,30 at 22 % (VAT 0,29, not
        // the 0,28 of the unrounded 1,25) and 100,00 at 4 %.
        QStringList tenths(10, QStringLiteral("1, 0.125, 22"));
        tenths << QStringLiteral("1, 100, 4");
        QTest::newRow("VAT table of the shown amounts")
            << QStringLiteral("0, 0") << tenths << QStringList{"101,30", "101,30", "0,00", "101,30", "4,29", "105,59"}
            << QStringLiteral("0,29|4,00") << QString();
        // 8.196.721.311.475,40 + 22 % is the largest amount; a cent more
        // takes the total past it.
        QTest::newRow("a total at the largest amount")
            << QStringLiteral("0, 0") << QStringList{QStringLiteral("1, 8196721311475.40, 22")}
            << QStringList{"8.196.721.311.475,40", "8.196.721.311.475,40", "0,00", "8.196.721.311.475,40",
                           "1.803.278.688.524,59", "9.999.999.999.999,99"}
            << QStringLiteral("1.803.278.688.524,59") << QString();
        // The tax is still 1.803.278.688.524,59, since 22 % of one more cent does not change the
        // rounded figure. Only the sum moves, to exactly 10.000.000.000.000,00, one cent over, so
        // only the total is refused.
        QTest::newRow("a total past it")
            << QStringLiteral("0, 0") << QStringList{QStringLiteral("1, 8196721311475.41, 22")}
            << QStringList{"8.196.721.311.475,41", "8.196.721.311.475,41", "0,00", "8.196.721.311.475,41",
                           "1.803.278.688.524,59", large}
            << QStringLiteral("1.803.278.688.524,59") << QStringLiteral("Totale");
        // The price alone just fits a box. The rate, about a hundred million per cent, takes the
        // tax near ten million times a million million, far outside, while the net and taxable
        // figures remain readable.
        QTest::newRow("a rate past it")
            << QStringLiteral("0, 0") << QStringList{QStringLiteral("1, 9999999999999.99, 99999999.999")}
            << QStringList{"9.999.999.999.999,99", "9.999.999.999.999,99", "0,00", "9.999.999.999.999,99", large, large}
            << large << QStringLiteral("Iva %");
        // Twelve lines of 99.999.999,999 x 99.999.999,999 at 22 %.
        QTest::newRow("amounts past it")
            << QStringLiteral("0, 0") << QStringList(12, QStringLiteral("99999999.999, 99999999.999, 22"))
            << QStringList{large, large, "0,00", large, large, large} << large << QStringLiteral("Importo");
        // A line without a quantity keeps its amount as stored: past the
        // largest, told so.
        QTest::newRow("a stored amount past it") << QStringLiteral("0, 0") << QStringList{QStringLiteral("NULL, 1e16, 22")}
                                                 << QStringList{large, large, "0,00", large, large, large} << large
                                                 << QStringLiteral("Importo");
    }
    void storedFigures()
    {
        QFETCH(QString, charges);
        QFETCH(QStringList, lines);
        QFETCH(QStringList, shown);
        QFETCH(QString, taxes);
        QFETCH(QString, refusal);
        // The document is created without lines, and they are inserted by hand below, since these
        // rows need values such as NULL that the line helper has no place for.
        const qint64 id = addDocument(QStringLiteral("Fattura"), 1, QStringLiteral("2026-02-01"));
        const QStringList charge = charges.split(QStringLiteral(", "));
        // The stored total is set to 7, a value that none of the lines would give. The refused
        // save at the end has to leave this 7 in place.
        sql(QStringLiteral("update fatture set [spese bancarie] = %1, trasporto = %2, totale = 7 where ID = %3")
                .arg(charge.value(0), charge.value(1))
                .arg(id));
        for (const QString& line : lines) {
            const QStringList v = line.split(QStringLiteral(", "));
            // The amount is stored as quantity times price, an absent quantity counting as 1: for
            // "NULL, 1e16, 22" that stores 1e16. The line key '12026' is number 1 followed by the
            // year 2026, which ties the lines to the document created above.
            sql(QStringLiteral("insert into dettaglifatture (Codice, Descrizione, UM, quantita, prezzo, sconto, importo, "
                               "iva, ndoc, [Tipo documento]) values ('R', 'riga', 'pz', %1, %2, 0, coalesce(%1, 1) * %2, %3, "
                               "'12026', 'Fattura')")
                    .arg(v.value(0), v.value(1), v.value(2)));
        }
        // It stands in for the starting of programs, so that "Stampa documento" opens no
        // previewer. It is created before the screen is used, and its count of 0 later proves that
        // the refused print started nothing.
        ProcessRecorder processes;
        open(QStringLiteral("Fattura"));
        pickRow(docs(), 1);
        const auto figures = [&] {
            return QStringList{t("TxtImportoTotale"), t("TxtINetto"),    t("TxtTotSpese"),
                               t("TxtImponibile"),    t("TxtTotImposta"), t("TxtTotale")};
        };
        QCOMPARE(figures(), shown);
        QCOMPARE(listEntries("List2").join(u'|'), taxes);
        if (refusal.isEmpty())
            return;
        // A rate is named on its line: it takes the tax past the largest.
        const QString told =
            refusal == QLatin1String("Iva %")
                ? QStringLiteral("Riga 1 del documento. L'aliquota del campo \"Iva %\" porta l'imposta oltre il più "
                                 "grande importo che un campo contiene, 9.999.999.999.999,99.")
                : QStringLiteral("L'importo del campo \"%1\" è troppo grande: un campo contiene importi "
                                 "fino a 9.999.999.999.999,99.")
                      .arg(refusal);
        clickOn("Command4");
        QVERIFY2(lastPrompt().contains(told), qPrintable(lastPrompt()));
        QCOMPARE(processes.count(), 0);
        clickOn("BtnModifica");
        // The number of messages is taken just before the save and must grow by exactly one, so
        // the refusal is said once and not once per figure.
        const int said = m_boxes->count();
        clickOn("BtnSalva");
        QCOMPARE(m_boxes->count(), said + 1);
        QVERIFY2(lastPrompt().contains(told), qPrintable(lastPrompt()));
        QCOMPARE(sql(QStringLiteral("select quote(totale) from fatture where ID = %1").arg(id)), QStringLiteral("7.0"));
    }

    // With its last line gone the document keeps its bank charge of 2,00, which becomes the whole
    // taxable amount. No rate is left to apply, so the tax is 0,00 and the total stays at 2,00.
    void removingLastLine()
    {
        addDocument(QStringLiteral("Fattura"), 1, QStringLiteral("2026-02-01"), {{"A", "a", 1, 10, 22}});
        open(QStringLiteral("Fattura"));
        clickOn("BtnModifica");
        typeIn("TxtSBanca", QStringLiteral("2"));
        clickOn("FCommand4");
        QCOMPARE(lines()->itemCount(), 0);
        QCOMPARE(t("TxtImportoTotale"), QStringLiteral("0,00"));
        QCOMPARE(t("TxtTotImposta"), QStringLiteral("0,00"));
        QCOMPARE(t("TxtImponibile"), QStringLiteral("2,00"));
        QCOMPARE(t("TxtTotale"), QStringLiteral("2,00"));
        QVERIFY(listEntries("List1").isEmpty());
        // The quantity box edits the chosen line. With no line left it has to be empty, or it
        // would go on showing a quantity that belongs to nothing.
        QCOMPARE(t("TxtQT"), QString());
    }

    // The picker supplies the net price and the screen adds a line with quantity 1. An article
    // brings its own unit, while a service gets "Ore", and only the article's quantity is compared
    // with the stock.
    void articleAndServiceLines()
    {
        sql(QStringLiteral("insert into articoli (Codice, Descrizione, giacenza) values ('AR1','Cavo',5)"));
        open(QStringLiteral("Fattura"));
        clickOn("BtnNuovo");
        PickerStandIn::values = {{"Codice", "AR1"}, {"Descrizione", "Cavo"}, {"UM", "pz"},
                                 {"Imponibile", "90"}, {"Iva", "22"}, {"Sconto", "0"}};
        clickOn("FCommand2");
        QCOMPARE(lines()->rowTexts(1), (QStringList{"AR1", "Cavo", "pz", "1", "90,00", "0", "90,00", "22"}));
        QCOMPARE(m_boxes->count(), 0);
        // The stock is checked as the quantity is typed: "1" passes, "12" warns.
        typeStaying(control(m_screen, QStringLiteral("TxtQT")), QStringLiteral("12"));
        QCOMPARE(m_boxes->count(), 1);
        QCOMPARE(lastPrompt(), QStringLiteral("La quantità selezionata è superiore alla giacenza. Giacenza: 5\n"
                                              "La riga dell'articolo \"AR1\" tiene la quantità inserita: correggere "
                                              "il campo \"Quantità:\" se in magazzino non ce n'è abbastanza."));
        QCOMPARE(m_boxes->last().icon(), int(plat::vbExclamation));
        QCOMPARE(m_boxes->last().title, QStringLiteral("Brontesa 2"));
        QCOMPARE(lines()->itemText(1, 6), QStringLiteral("1.080,00"));

        PickerStandIn::values = {{"Codice", "PR1"}, {"Descrizione", "Riparazione"}, {"Imponibile", "35,5"}, {"Iva", "22"}};
        clickOn("FCommand11");
        QCOMPARE(PickerStandIn::created.last(), QStringLiteral("BRT2Base.SelezionaPrestazioni"));
        QCOMPARE(lines()->rowTexts(2), (QStringList{"PR1", "Riparazione", "Ore", "1", "35,50", "0", "35,50", "22"}));
        QCOMPARE(m_boxes->count(), 1); // no stock check for a service

        // A picker closed without a choice must leave the lines alone, even though its properties
        // still answer with the previous service's values.
        PickerStandIn::confirm = false;
        clickOn("FCommand2");
        QCOMPARE(lines()->itemCount(), 2);
    }

    void realArticlePickerPricesByList()
    {
        // The library's own picker, not the stand-in.
        plat::registerClass(QStringLiteral("BRT2Base.SelezionaArticoli"), {});
        sql(QStringLiteral("insert into articoli (Codice, Descrizione, UM, giacenza, [Costo base], "
                           "[costo altri elementi], Iva) values ('AR1','Cavo','pz',5,100,0,22)"));
        sql(QStringLiteral("insert into Listini (Codice, Descrizione) values ('LI1','Rivenditori')"));
        // The price list has no markup and a discount of 10 per cent on a cost of 100. The line
        // therefore gets 90,00 with its own discount already at 0, so the reduction is not taken a
        // second time. With 22 % VAT the total is 109,80.
        sql(QStringLiteral("insert into ListiniArticoli (codice, codicearticolo, ricarico, sconto) "
                           "values ('LI1','AR1',0,10)"));
        open(QStringLiteral("Fattura"));
        clickOn("BtnNuovo");
        // The list has to be chosen before the article: the price that goes back to the document
        // depends on it. The combo index is zero-based, while the rows of the list view count from
        // 1.
        m_modals->onNext([](QWidget* w) {
            control<FCombo>(w, QStringLiteral("FCombo1"))->setListIndex(0);
            pickRow(control<plat::ListView>(w, QStringLiteral("ListView1")), 1);
            click(w, QStringLiteral("BtnChiudi"));
        });
        clickOn("FCommand2");
        QCOMPARE(lines()->rowTexts(1), (QStringList{"AR1", "Cavo", "pz", "1", "90,00", "0", "90,00", "22"}));
        QCOMPARE(t("TxtTotale"), QStringLiteral("109,80"));
        // Cancelled: nothing added.
        m_modals->onNext([](QWidget* w) { click(w, QStringLiteral("FCommand1")); });
        clickOn("FCommand2");
        QCOMPARE(lines()->itemCount(), 1);
    }

    // The recipient block begins with the company name or, when that is empty, with first name and
    // surname. An order to a supplier asks the suppliers' picker and the other types shown ask the
    // customers' one. A cancelled pick keeps what was typed before.
    void recipientPick_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("company");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<QString>("picker");
        QTest::addColumn<QString>("block");
        QTest::newRow("company") << "Fattura" << "Rossi Elettronica" << true << "BRT2Base.SelezionaClienti"
                                 << "Rossi Elettronica\r\nVia Roma 1\r\n00100 RM Roma";
        QTest::newRow("private") << "DDT" << "" << true << "BRT2Base.SelezionaClienti"
                                 << "Mario Rossi\r\nVia Roma 1\r\n00100 RM Roma";
        QTest::newRow("supplier") << "Ordine a fornitore" << "Rossi Elettronica" << true
                                  << "BRT2Base.SelezionaFornitori" << "Rossi Elettronica\r\nVia Roma 1\r\n00100 RM Roma";
        QTest::newRow("cancelled") << "Fattura" << "Rossi Elettronica" << false << "BRT2Base.SelezionaClienti"
                                   << "prima";
    }
    void recipientPick()
    {
        QFETCH(QString, type);
        QFETCH(QString, company);
        QFETCH(bool, confirm);
        QFETCH(QString, picker);
        QFETCH(QString, block);
        PickerStandIn::values = {{"Codice", "C9"},       {"Nome", "Mario"},       {"Cognome", "Rossi"},
                                 {"RagioneSociale", company}, {"Indirizzo", "Via Roma 1"}, {"CAP", "00100"},
                                 {"Provincia", "RM"},     {"Localita", "Roma"},    {"CodiceFiscale", "RSSMRA"},
                                 {"PartitaIva", "0123"}};
        PickerStandIn::confirm = confirm;
        open(type);
        clickOn("BtnNuovo");
        typeIn("TxtDestinatario", QStringLiteral("prima"));
        clickOn("FCommand5");
        QCOMPARE(PickerStandIn::created.last(), picker);
        QCOMPARE(t("TxtDestinatario"), block);
        QCOMPARE(t("TxtPIva"), confirm ? QStringLiteral("0123") : QString());
        clickOn("BtnSalva");
        // The customer code is not shown in the block, so it is read back after a save. It is "C9"
        // after a pick, and "0" when the recipient was only typed.
        QCOMPARE(sql(QStringLiteral("select CodCliente from fatture")), confirm ? QStringLiteral("C9") : QStringLiteral("0"));
    }

    void bankPick_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<QStringList>("shown"); // Banca, ABI, CAB, BIC, IBAN, C/C
        QTest::newRow("picked") << true
                                << QStringList{"Banca d'Italia", "01000", "03200", "BITAITRR", "IT60X0542811101000000123456", "1234"};
        QTest::newRow("cancelled") << false << QStringList{"mia", "", "", "", "", ""};
    }
    void bankPick()
    {
        QFETCH(bool, confirm);
        QFETCH(QStringList, shown);
        PickerStandIn::values = {{"Nome", "Banca d'Italia"}, {"Abi", "01000"},     {"Cab", "03200"},
                                 {"BIC", "BITAITRR"},       {"IBAN", "IT60X0542811101000000123456"}, {"CC", "1234"}};
        PickerStandIn::confirm = confirm;
        open(QStringLiteral("Fattura"));
        clickOn("BtnNuovo");
        typeIn("TxtBanca", QStringLiteral("mia"));
        clickOn("FCommand1");
        QCOMPARE(PickerStandIn::created.last(), QStringLiteral("TabelleBRT2.TBanche"));
        QCOMPARE((QStringList{t("TxtBanca"), t("TxtABI"), t("TxtCAB"), t("TxtBIC"), t("TxtIBAN"), t("TxtCC")}), shown);
        clickOn("BtnSalva");
        // Bank, ABI and IBAN are compared with what the boxes showed. In the cancelled row the
        // expected text is "mia||", which also needs the two empty boxes stored as empty texts: a
        // NULL would turn the whole joined result into NULL.
        QCOMPARE(sql(QStringLiteral("select Banca || '|' || Abi || '|' || IBAN from fatture")),
                 shown.at(0) + QLatin1Char('|') + shown.at(1) + QLatin1Char('|') + shown.at(4));
    }

    void modifyKeepsStatusAndMovesLines()
    {
        const qint64 id = addDocument(QStringLiteral("Fattura"), 4, QStringLiteral("2026-05-01"), {{"A", "a", 1, 10, 22}});
        // These three values have no part in the edit that follows, so a save that rebuilt the
        // header from the typed boxes alone would lose them.
        sql(QStringLiteral("update fatture set Emesso='1', Pagato='1', Percentuale=50 where id=%1").arg(id));
        // The same number of another year keeps its lines.
        addDocument(QStringLiteral("Fattura"), 4, QStringLiteral("2025-05-01"), {{"B", "b", 1, 10, 22}});
        open(QStringLiteral("Fattura"));
        QCOMPARE(docs()->itemCount(), 2);
        // The rows are in date order, so the invoice of 2025 is the first and the one of 2026 the
        // second. The pressed toggle confirms that the issued one was loaded.
        pickRow(docs(), 2);
        QVERIFY(isPressed(control(m_screen, QStringLiteral("FCommand6"))));
        clickOn("BtnModifica");
        QCOMPARE(t("NDoc"), QStringLiteral("4"));
        typeIn("NDoc", QStringLiteral("9"));
        clickOn("BtnSalva");
        QCOMPARE(m_boxes->count(), 0);
        // The columns are joined without separators: after the id come 9 (number), 1 and 1
        // (issued, paid), 50.0 (share) and C1 (customer). The same id at the front shows the row
        // was updated and not replaced.
        QCOMPARE(sql(QStringLiteral("select ID || NDOC || Emesso || Pagato || Percentuale || CodCliente from fatture "
                                    "where data like '2026%'")),
                 QString::number(id) + QStringLiteral("91150.0C1"));
        // The renumbered document's line moves from key 42026 to 92026, while 42025 of the other
        // year keeps its own. A change by number alone would have taken both.
        QCOMPARE(sql(QStringLiteral("select group_concat(ndoc) from dettaglifatture order by ndoc")),
                 QStringLiteral("42025,92026"));
        // Changing the number of an existing document does not touch the counter; only new
        // documents do.
        QCOMPARE(sql(QStringLiteral("select Fattura from NumerazioneFatture")), QStringLiteral("0"));
    }

    // The row clicked is the document modified; "Modifica" then "Salva"
    // with nothing changed writes back exactly what was stored: header,
    // flags and lines.
    void unchangedSaveKeepsTheRow()
    {
        addDocument(QStringLiteral("Fattura"), 1, QStringLiteral("2026-02-01"), {{"A", "a", 1, 10, 22}});
        const qint64 id = addDocument(QStringLiteral("Fattura"), 2, QStringLiteral("2026-03-05"),
                                      {{"R1", "Riparazione dell'unità", 2.5, 12.4, 22}, {"B", "b", 1, 1234.5, 4}},
                                      QStringLiteral("D'Amico Srl\r\nVia Po 1"));
        // Fills columns that the helper leaves alone, with values a careless save could alter:
        // leading zeros in the bank codes, an apostrophe, a line break inside the long note, and
        // the status flags.
        sql(QStringLiteral("update fatture set importo=0, sconti=2.5, [spese bancarie]=1.5, trasporto=10, "
                           "[Condizioni di pagamento]='Bonifico 30 gg', Abi='03069', CAB='01234', IBAN='IT60X', "
                           "Banca='Banca d''Italia', CC='000123', Annotazione='Fragile', AnnotazioneEstesa='a' || "
                           "char(13,10) || 'b', Colli='2', Porto='Franco', DataInizio='05/03/2026', OraInizio='10:30', "
                           "Emesso='1', Pagato='1', Percentuale=50 where ID=%1")
                .arg(id));
        sql(QStringLiteral("insert into dettaglifatture (Descrizione, ndoc, [Tipo documento]) "
                           "values ('Nota: consegna in sede', '22026', 'Fattura');"));
        open(QStringLiteral("Fattura"));
        pickRow(docs(), 2);
        clickOn("BtnModifica");
        QCOMPARE(m_screen->documentId(), id);
        // The stored total does not agree with the lines and charges: it
        // is stored as the card shows it.
        const QString shown = text(m_screen, QStringLiteral("TxtTotale"));
        clickOn("BtnSalva");
        const QString total = sql(QStringLiteral("select quote(totale) from fatture where ID=%1").arg(id));
        // Takes a picture of both headers and of the lines in id order. quote() keeps NULL apart
        // from empty texts and numbers apart from strings, so a change of type is seen as well as
        // a change of value. The first document is included to show that it is not touched.
        const auto state = [&] {
            QStringList out;
            for (qint64 doc : {qint64(1), id})
                out << m_folder->storedRow(QStringLiteral("fatture"), QStringLiteral("ID=%1").arg(doc));
            out << sql("select group_concat(r, '#') from (select quote(Codice) || quote(Descrizione) || quote(UM) || "
                       "quote(quantita) || quote(prezzo) || quote(sconto) || quote(importo) || quote(iva) || "
                       "quote(ndoc) || quote([Tipo documento]) || quote(Upg) as r from dettaglifatture order by ID)");
            return out;
        };
        // The picture is taken after the first save, because that save may legitimately correct
        // the stored total. Only from the second one on does an unchanged save have to leave the
        // rows exactly as they are.
        const QStringList before = state();
        QCOMPARE(m_boxes->count(), 0);
        // The displayed total is turned into the form SQL prints, without thousands dots and with
        // a decimal point. SQL drops trailing zeros, so the figures of this test have to give a
        // total whose last decimal is not zero.
        QCOMPARE(total, QString(shown).remove(u'.').replace(u',', u'.'));

        pickRow(docs(), 2);
        clickOn("BtnModifica");
        clickOn("BtnSalva");
        QCOMPARE(m_boxes->count(), 0);
        QCOMPARE(state(), before);
    }

    // A flag set on the card during its own edit is no change made
    // elsewhere: the save goes through and keeps it.
    void flagDuringTheEditIsNoConflict()
    {
        addDocument(QStringLiteral("Fattura"), 1, QStringLiteral("2026-02-01"), {{"A", "a", 1, 10, 22}});
        open(QStringLiteral("Fattura"));
        pickRow(docs(), 1);
        clickOn("BtnModifica");
        QVERIFY(on("FCommand8"));
        // The flag is written to the database at once, while the edit is still open. The stored
        // row therefore differs from the one the edit began with, and the save has to tell its own
        // change from a foreign one.
        clickOn("FCommand8");
        QCOMPARE(sql(QStringLiteral("select Pagato from fatture")), QStringLiteral("1"));
        typeIn("TxtDestinazione", QStringLiteral("Magazzino"));
        clickOn("BtnSalva");
        QCOMPARE(m_boxes->count(), 0);
        QCOMPARE(sql(QStringLiteral("select Pagato || '|' || [Luogo di destinazione] from fatture")),
                 QStringLiteral("1|Magazzino"));
    }

    // The card's own save is no other workstation's: a second change of
    // the same document, right after the first and after a flag of its
    // own, saves without a word; the card stays on that document.
    void secondSaveOfTheSameDocument()
    {
        addDocument(QStringLiteral("Fattura"), 1, QStringLiteral("2026-02-01"), {{"A", "a", 1, 10, 22}});
        const qint64 id = addDocument(QStringLiteral("Fattura"), 2, QStringLiteral("2026-03-01"), {{"B", "b", 1, 10, 22}});
        addDocument(QStringLiteral("Fattura"), 3, QStringLiteral("2026-04-01"), {{"C", "c", 1, 10, 22}});
        // Three documents are stored and the middle one is used, so a list that jumped to its
        // first or last row after a save would be noticed.
        openInHost(QStringLiteral("Fattura"));
        pickRow(docs(), 2);
        const char* const places[] = {"Magazzino 1", "Magazzino 2", "Magazzino 3"};
        // Round 0 is a plain save, round 1 follows it directly, and round 2 comes after the flag
        // set at the end of round 1. Each save must therefore compare with the row as the card
        // last wrote it, not as it was first loaded.
        for (int round = 0; round < 3; ++round) {
            clickOn("BtnModifica");
            QCOMPARE(m_screen->documentId(), id);
            typeIn("TxtDestinazione", QLatin1String(places[round]));
            clickOn("BtnSalva");
            QCOMPARE(m_boxes->prompts(), QStringList());
            QVERIFY(!on("BtnSalva"));
            QCOMPARE(sql(QStringLiteral("select [Luogo di destinazione] from fatture where ID=%1").arg(id)),
                     QLatin1String(places[round]));
            QCOMPARE(docs()->selectedIndex(), 2);
            if (round == 1)
                clickOn("FCommand6"); // a write of its own between two saves
        }
        // The flag set between the saves has to survive the last one, which would overwrite it if
        // it wrote back the value read earlier.
        QCOMPARE(sql(QStringLiteral("select Emesso from fatture where ID=%1").arg(id)), QStringLiteral("1"));
        // group_concat skips NULL, so an empty answer means that neither neighbour received a
        // destination.
        QCOMPARE(sql(QStringLiteral("select group_concat([Luogo di destinazione]) from fatture where ID<>%1").arg(id)),
                 QString());
    }

    // After "Salva" the list shows the page holding the document just
    // saved, its row selected and the card showing it; a print right
    // after prints that document.
    void savedDocumentStaysInView_data()
    {
        // Pages hold 500 rows. A new or converted invoice dated 14/12/2026 comes after the 1200
        // stored ones, whose last date is 14/04/2026, so it is row 1201: the page starting at
        // 1001, row 201.
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("start");  // first row number of the page shown
        QTest::addColumn<int>("row");    // the saved document's row on it
        QTest::addColumn<QString>("number");
        QTest::newRow("new document") << "new" << 1001 << 201 << "1201";
        QTest::newRow("modified, moved to another page") << "modify" << 501 << 101 << "3";
        QTest::newRow("converted") << "convert" << 1001 << 201 << "1201";
    }
    void savedDocumentStaysInView()
    {
        QFETCH(QString, action);
        QFETCH(int, start);
        QFETCH(int, row);
        QFETCH(QString, number);
        // 1200 invoices a day apart from 01/01/2023; one transport document.
        QStringList values;
        // Each invoice has its own day, so the date alone settles the order and invoice n is row n
        // of the whole list until a date is changed.
        for (int i = 1; i <= 1200; ++i)
            values << QStringLiteral("(date('2023-01-01', '+%1 days'),'Fattura',%2,'Cliente %2')").arg(i - 1).arg(i);
        sql(QStringLiteral("insert into fatture (data, [Tipo di documento], NDOC, Destinatario) values ")
            + values.join(QLatin1Char(',')));
        sql(QStringLiteral("update NumerazioneFatture set Fattura=1200"));
        addDocument(QStringLiteral("DDT"), 4, QStringLiteral("2026-03-03"), {{"A", "Cavo", 2, 10, 22}});
        ProcessRecorder processes;
        if (action == QLatin1String("new")) {
            openInHost(QStringLiteral("Fattura"));
            clickOn("BtnNuovo");
            addFreeLine(QStringLiteral("Z"), QStringLiteral("nuova"), QStringLiteral("1"), QStringLiteral("1"),
                        QStringLiteral("22"));
        } else if (action == QLatin1String("convert")) {
            openInHost(QStringLiteral("DDT"));
            clickOn("FCommand13");
        } else {
            // Invoice 3 (03/01/2023) dated after invoice 600.
            openInHost(QStringLiteral("Fattura"));
            pickRow(docs(), 3);
            clickOn("BtnModifica");
            // Invoice 602 has the same date. The recipient decides, as text, and "Cliente 3" comes
            // before "Cliente 602". Ahead of it stand invoices 1 to 601 without number 3 itself,
            // 600 in all, so it becomes row 601: the page starting at 501, row 101.
            typeIn("TxtData", QStringLiteral("24/08/2024"));
        }
        clickOn("BtnSalva");
        QCOMPARE(m_boxes->count(), 0);
        QCOMPARE(control<TabStrip>(m_screen, QStringLiteral("TabStrip1"))->selectedIndex(), 1);
        QCOMPARE(docs()->selectedIndex(), row);
        // Back is enabled when the page does not start at the first row, and forward when there is
        // a page after it. The last page of 1201 rows starts at 1001, so forward is off there.
        QCOMPARE(on("Command1"), start > 1);
        QCOMPARE(on("Command2"), start < 1001);
        QCOMPARE(t("NDoc"), number);
        const qint64 saved = sql(QStringLiteral("select ID from fatture where [Tipo di documento]='Fattura' and NDOC=%1")
                                     .arg(number))
                                 .toLongLong();
        QCOMPARE(m_screen->documentId(), saved);
        // The ids kept by the screen count from 0 while the rows of the list count from 1, hence
        // row - 1.
        QCOMPARE(m_screen->listIds().value(row - 1), saved);
        // The rows before it on the page are the ones the list order puts there.
        QCOMPARE(docs()->itemCount(), action == QLatin1String("modify") ? 500 : 201);
        clickOn("Command1");
        // The last row of the previous page is row start - 1 of the whole list, which is offset
        // start - 2 counted from 0: for 1001 that is offset 999, the thousandth row. The query
        // repeats the order of the list, down to the id as the last tie-break.
        QCOMPARE(docs()->itemText(500, 1),
                 sql(QStringLiteral("select Destinatario from fatture where [Tipo di documento]='Fattura' order by "
                                    "data, Destinatario, ID limit 1 offset %1")
                         .arg(start - 2)));
        clickOn("Command2");
        // The list shows the first line of the recipient and the table holds the whole block, so
        // the stored text is cut at its first line break. Paging back and forth must land on the
        // same row.
        QCOMPARE(docs()->itemText(row, 1),
                 sql(QStringLiteral("select Destinatario from fatture where ID=%1").arg(saved)).section(QLatin1Char('\r'), 0, 0));

        // "Stampa documento" right after prints the document saved.
        pickRow(docs(), row);
        clickOn("Command4");
        // Column 3 of the printed heading is the document number. It is the simplest proof that
        // the rows handed to the previewer belong to the document just saved.
        QCOMPARE(reportRow(QStringLiteral("[Fattura-Intestazione]")).at(3), number);
        processes.finish();
    }

    // Older lines carry the bare number '6' as their key, without the year. They must still be
    // found for document 6 and counted (5,00 + 22 % = 6,10), and the next save rewrites them under
    // the full key 62026.
    void legacyLineKey()
    {
        const qint64 id = addDocument(QStringLiteral("DDT"), 6, QStringLiteral("2026-05-01"));
        sql(QStringLiteral("insert into dettaglifatture (Codice, Descrizione, quantita, prezzo, importo, iva, ndoc, "
                           "[Tipo documento]) values ('X','vecchia',1,5,5,22,'6','DDT')"));
        open(QStringLiteral("DDT"));
        QCOMPARE(lines()->itemCount(), 1);
        QCOMPARE(t("TxtTotale"), QStringLiteral("6,10"));
        clickOn("BtnModifica");
        clickOn("BtnSalva");
        QCOMPARE(sql(QStringLiteral("select group_concat(ndoc) from dettaglifatture")), QStringLiteral("62026"));
        Q_UNUSED(id);
    }

    // Deleting looks for both forms of the key. If it used only number plus year, the old line
    // would stay behind with no document, and a later document 6 could pick it up.
    void deleteTakesLegacyLines()
    {
        addDocument(QStringLiteral("DDT"), 6, QStringLiteral("2026-05-01"));
        sql(QStringLiteral("insert into dettaglifatture (Codice, Descrizione, quantita, prezzo, importo, iva, ndoc, "
                           "[Tipo documento]) values ('X','vecchia',1,5,5,22,'6','DDT')"));
        open(QStringLiteral("DDT"));
        QCOMPARE(lines()->itemCount(), 1);
        clickOn("BtnElimina");
        QCOMPARE(count(QStringLiteral("fatture")), 0);
        QCOMPARE(count(QStringLiteral("dettaglifatture")), 0);
    }

    void failedSaveWritesNothing()
    {
        addDocument(QStringLiteral("Fattura"), 2, QStringLiteral("2026-05-01"), {{"A", "a", 1, 10, 22}});
        sql(QStringLiteral("update NumerazioneFatture set Fattura=2"));
        // The trigger refuses one particular description, so the failure comes in the middle of a
        // save, after the header and the first line have been written. That is the moment at which
        // an incomplete rollback would show.
        sql(QStringLiteral("create trigger boom before insert on dettaglifatture when new.Descrizione='BOOM' "
                           "begin select raise(abort, 'rifiutata'); end"));
        open(QStringLiteral("Fattura"));
        // A new document: header, lines and counter, or nothing.
        clickOn("BtnNuovo");
        addFreeLine(QStringLiteral("Z"), QStringLiteral("ok"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("22"));
        addFreeLine(QStringLiteral("Z"), QStringLiteral("BOOM"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("22"));
        clickOn("BtnSalva");
        QVERIFY(m_boxes->count() >= 1);
        // The first message is the one checked, since more than one may follow a failed save and
        // only the first has to carry the program's title here.
        QCOMPARE(m_boxes->calls().first().title, QStringLiteral("Brontesa 2"));
        QCOMPARE(count(QStringLiteral("fatture")), 1);
        QCOMPARE(count(QStringLiteral("dettaglifatture")), 1);
        QCOMPARE(sql(QStringLiteral("select Fattura from NumerazioneFatture")), QStringLiteral("2"));
        // The edit stays open with both lines on the card, so nothing typed is lost and "Salva"
        // can be pressed again.
        QVERIFY(on("BtnSalva"));
        QCOMPARE(lines()->itemCount(), 2);
        clickOn("BtnAnnulla");

        // A modified document keeps its stored lines when the rewrite fails.
        m_boxes->clear();
        clickOn("BtnModifica");
        // A changed document has its lines written anew, so the old ones are already gone when the
        // new one is refused. Only undoing the whole save brings line "a" back.
        addFreeLine(QStringLiteral("Z"), QStringLiteral("BOOM"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("22"));
        clickOn("BtnSalva");
        QCOMPARE(sql(QStringLiteral("select group_concat(Descrizione) from dettaglifatture")), QStringLiteral("a"));
        QVERIFY(on("BtnSalva"));
    }

    // The three documents share number 5. One differs in the year (key 52025); the quote has the
    // very same key, 52026, as the invoice deleted. Its line survives only if the delete also
    // looks at the document type.
    void deleteRemovesHeaderAndItsLines()
    {
        addDocument(QStringLiteral("Fattura"), 5, QStringLiteral("2026-05-01"), {{"A", "a", 1, 10, 22}});
        addDocument(QStringLiteral("Fattura"), 5, QStringLiteral("2025-05-01"), {{"B", "b", 1, 10, 22}});
        addDocument(QStringLiteral("Preventivo"), 5, QStringLiteral("2026-05-01"), {{"C", "c", 1, 10, 22}});
        open(QStringLiteral("Fattura"));
        pickRow(docs(), 2); // 2026 comes second in date order
        // The answer is queued for the next question only. The second click finds none queued and
        // goes through, so a question without a queued answer counts as confirmed here.
        m_boxes->answerNext(plat::vbNo);
        clickOn("BtnElimina");
        QCOMPARE(count(QStringLiteral("fatture")), 3);
        clickOn("BtnElimina");
        QCOMPARE(m_boxes->last().prompt, QStringLiteral("Si desidera eliminare il record selezionato?\n01/05/2026 - Rossi Elettronica"));
        QCOMPARE(count(QStringLiteral("fatture")), 2);
        QCOMPARE(sql(QStringLiteral("select group_concat(Codice) from dettaglifatture order by Codice")),
                 QStringLiteral("B,C"));
        QCOMPARE(docs()->itemCount(), 1);
    }

    // The buttons are checked twice: once after opening on no documents, and once after a new
    // document was begun and dropped, since the end of an edit sets them again and must not switch
    // them on for an empty list.
    void emptyPageHasNothingToModify()
    {
        open(QStringLiteral("Fattura"));
        QCOMPARE(docs()->itemCount(), 0);
        QVERIFY(!on("BtnModifica"));
        QVERIFY(!on("BtnElimina"));
        QVERIFY(!on("FCommand12"));
        clickOn("BtnNuovo");
        clickOn("BtnAnnulla");
        QVERIFY(!on("BtnModifica"));
        QVERIFY(!on("BtnElimina"));
    }

    // With one document the buttons start enabled, so their being off at the end comes from the
    // delete itself and not from the way the screen opens.
    void deletingTheLastDocumentLeavesNothingToModify()
    {
        addDocument(QStringLiteral("Fattura"), 1, QStringLiteral("2026-05-01"), {{"A", "a", 1, 10, 22}});
        open(QStringLiteral("Fattura"));
        QVERIFY(on("BtnModifica"));
        QVERIFY(on("BtnElimina"));
        clickOn("BtnElimina");
        QCOMPARE(count(QStringLiteral("fatture")), 0);
        QCOMPARE(docs()->itemCount(), 0);
        QVERIFY(!on("BtnModifica"));
        QVERIFY(!on("BtnElimina"));
    }

    void paging()
    {
        QVERIFY(true);
        QStringList values;
        // The documents share one date, so the recipient's name decides the order. It is padded to
        // four digits because names sort as text: without the zeros "Cliente 10" would come before
        // "Cliente 2".
        for (int i = 1; i <= 501; ++i)
            values << QStringLiteral("('2026-01-01','Fattura',%1,'Cliente %2')").arg(i).arg(i, 4, 10, QLatin1Char('0'));
        sql(QStringLiteral("insert into fatture (data, [Tipo di documento], NDOC, Destinatario) values ") +
            values.join(QLatin1Char(',')));
        open(QStringLiteral("Fattura"));
        // There is one row more than a page holds: 500 on the first page and a single one on the
        // second. This is the smallest case in which the forward button has to be enabled.
        QCOMPARE(docs()->itemCount(), 500);
        QVERIFY(!on("Command1"));
        QVERIFY(on("Command2"));
        clickOn("Command2");
        QCOMPARE(docs()->itemCount(), 1);
        QCOMPARE(docs()->itemText(1, 1), QStringLiteral("Cliente 0501"));
        // Turning the page also loads its first document on the card, so the number shown follows
        // the list.
        QCOMPARE(t("NDoc"), QStringLiteral("501"));
        QVERIFY(!on("Command2"));
        QVERIFY(on("Command1"));
        clickOn("Command1");
        QCOMPARE(docs()->itemCount(), 500);
        QVERIFY(!on("Command1"));
    }

    // A sale takes the quantity from a stock of 10 and an order to a supplier adds it: 8 and 12
    // for a quantity of 2. Two lines of the same article count one after the other, 10 - 2 - 1,5 =
    // 6,5, and write a movement each. Lines that match no article move nothing, yet the document
    // is still marked.
    void stockUpdate_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QList<Line>>("lines");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("stock"); // after
        QTest::addColumn<int>("movements");
        QTest::addColumn<QString>("flag");
        QTest::newRow("invoice unloads") << "Fattura" << QList<Line>{{"AR1", "Cavo", 2, 9, 22}} << int(plat::vbYes)
                                         << "8.0" << 1 << "1";
        QTest::newRow("order loads") << "Ordine a fornitore" << QList<Line>{{"AR1", "Cavo", 2, 9, 22}}
                                     << int(plat::vbYes) << "12.0" << 1 << "1";
        QTest::newRow("two lines, one article") << "Ricevuta fiscale"
                                                << QList<Line>{{"AR1", "Cavo", 2, 9, 22}, {"AR1", "Cavo", 1.5, 9, 22}}
                                                << int(plat::vbYes) << "6.5" << 2 << "1";
        QTest::newRow("services only") << "Fattura" << QList<Line>{{"PR1", "Riparazione", 1, 30, 22}}
                                       << int(plat::vbYes) << "10.0" << 0 << "1";
        QTest::newRow("answered no") << "Fattura" << QList<Line>{{"AR1", "Cavo", 2, 9, 22}} << int(plat::vbNo)
                                     << "10.0" << 0 << "0";
    }
    void stockUpdate()
    {
        QFETCH(QString, type);
        QFETCH(QList<Line>, lines);
        QFETCH(int, answer);
        QFETCH(QString, stock);
        QFETCH(int, movements);
        QFETCH(QString, flag);
        sql(QStringLiteral("insert into articoli (Codice, Descrizione, giacenza, [Costo base], [costo altri elementi], "
                           "Iva) values ('AR1','Cavo',10,4,1.5,22)"));
        addDocument(type, 1, QStringLiteral("2026-06-30"), lines);
        open(type);
        QVERIFY(on("FCommand12"));
        m_boxes->answerNext(answer);
        clickOn("FCommand12");
        QCOMPARE(m_boxes->last().prompt, QStringLiteral("Questa operazione renderà definitivo ed immodificabile il "
                                                        "documento selezionato. Aggiornare lo stato del magazzino?"));
        QCOMPARE(quote(sql(QStringLiteral("select quote(giacenza) from articoli"))), stock);
        QCOMPARE(count(QStringLiteral("MagazzinoC")), movements);
        QCOMPARE(sql(QStringLiteral("select Scaricato from fatture")), flag);
        // The button is off right after the click whatever the answer was. Picking the row again,
        // further down, sets it by the stored flag, and only then do the two answers part.
        QVERIFY(!on("FCommand12"));
        if (movements > 0) {
            // The cause names the direction and the document type, for example "(Scarico)
            // Fattura". Only orders to a supplier are loads.
            const QString cause = QLatin1String(type == QLatin1String("Ordine a fornitore") ? "(Carico) " : "(Scarico) ") + type;
            // The purchase cost is the sum of the article's two costs, 4 + 1,5 = 5,5, and the
            // line's price, 9, is found in the list code column. Only the first movement is read,
            // which is the line with quantity 2 also where there are two.
            QCOMPARE(sql(QStringLiteral("select data || '|' || causale || '|' || codice || '|' || [quantità] || '|' || "
                                        "[costo di acquisto] || '|' || imponibile || '|' || iva || '|' || "
                                        "[codice listino] from MagazzinoC order by ID")),
                     QStringLiteral("2026-06-30|%1|AR1|2.0|5.5|0.0|22.0|9.0").arg(cause));
        }
        // Applied to the stock: read-only from now on.
        pickRow(docs(), 1);
        QCOMPARE(on("BtnModifica"), flag != QLatin1String("1"));
        QCOMPARE(on("FCommand12"), flag != QLatin1String("1"));
    }

    void stockUpdateRefusedOrRolledBack()
    {
        sql(QStringLiteral("insert into articoli (Codice, Descrizione, giacenza) values ('AR1','Cavo',10)"));
        sql(QStringLiteral("insert into articoli (Codice, Descrizione, giacenza) values ('AR2','Spina',10)"));
        addDocument(QStringLiteral("Fattura"), 1, QStringLiteral("2026-06-30"),
                    {{"AR1", "Cavo", 2, 9, 22}, {"AR2", "Spina", 1, 9, 22}});
        // The second movement fails: nothing of the first survives.
        sql(QStringLiteral("create trigger boom before insert on MagazzinoC when new.codice='AR2' "
                           "begin select raise(abort, 'rifiutata'); end"));
        open(QStringLiteral("Fattura"));
        clickOn("FCommand12");
        QCOMPARE(m_boxes->last().title, QStringLiteral("Brontesa 2"));
        QCOMPARE(sql(QStringLiteral("select group_concat(giacenza) from articoli")), QStringLiteral("10.0,10.0"));
        QCOMPARE(count(QStringLiteral("MagazzinoC")), 0);
        QCOMPARE(sql(QStringLiteral("select Scaricato from fatture")), QStringLiteral("0"));
        QVERIFY(on("BtnModifica"));

        // A stored quantity that is no number is refused before anything is
        // written.
        sql(QStringLiteral("drop trigger boom"));
        // The quantity is made NULL on the second line, so the line ahead of it is good. No
        // movement for that first line shows that the quantities are all checked before the first
        // write.
        sql(QStringLiteral("update dettaglifatture set quantita=NULL where Codice='AR2'"));
        pickRow(docs(), 1);
        clickOn("FCommand12");
        QCOMPARE(lastPrompt(), QStringLiteral("La quantità della riga 2 non è valida.\nCorreggere la quantità della riga "
                                              "con \"Modifica\", premere \"Salva\" e aggiornare il magazzino di nuovo."));
        QCOMPARE(count(QStringLiteral("MagazzinoC")), 0);
        QCOMPARE(sql(QStringLiteral("select Scaricato from fatture")), QStringLiteral("0"));
    }

    // Quantities of any sign and size change the stock of their own
    // article only, by their value.
    void stockUpdateNumbers_data()
    {
        QTest::addColumn<double>("quantity");
        QTest::addColumn<QString>("stock");
        // Taking away -3 adds 3 and gives 13. If the number were pasted into the statement after a
        // minus sign, the two signs would begin an SQL comment and cut off the rest, condition
        // included.
        QTest::newRow("negative") << -3.0 << "13.0";
        // At 1e20 a double cannot hold the 10 of the old stock any more, so the result is exactly
        // -1e20. What counts is that an exponent form is taken as a number and not refused.
        QTest::newRow("huge") << 1e20 << "-1.0e+20";
        QTest::newRow("tiny negative exponent") << -2.5e-7 << "10.00000025";
    }
    void stockUpdateNumbers()
    {
        QFETCH(double, quantity);
        QFETCH(QString, stock);
        sql(QStringLiteral("insert into articoli (Codice, Descrizione, giacenza) values ('AR1','Cavo',10)"));
        // A second article without any stock value stands beside the first. It must still be NULL
        // afterwards, so an update that reached it and set a figure would be seen.
        sql(QStringLiteral("insert into articoli (Codice, Descrizione) values ('AR2','Spina')"));
        addDocument(QStringLiteral("Fattura"), 1, QStringLiteral("2026-06-30"), {{"AR1", "Cavo", quantity, 9, 22}});
        open(QStringLiteral("Fattura"));
        clickOn("FCommand12");
        QCOMPARE(sql(QStringLiteral("select quote(giacenza) from articoli where codice='AR1'")), stock);
        QCOMPARE(sql(QStringLiteral("select quote(giacenza) from articoli where codice='AR2'")), QStringLiteral("NULL"));
        QCOMPARE(sql(QStringLiteral("select Scaricato from fatture")), QStringLiteral("1"));
        QCOMPARE(count(QStringLiteral("MagazzinoC")), 1);
    }

    // Another workstation holds the database: each write is told in
    // Italian, nothing is half written, the screen stays as it was and the
    // same action works once the database is free.
    void busyDatabase_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("delete") << "delete";
        QTest::newRow("save a change") << "save";
        QTest::newRow("stock update") << "stock";
    }
    void busyDatabase()
    {
        QFETCH(QString, action);
        // A short wait is set so that the busy database is reported almost at once and not after
        // the usual delay. The setting is shared by all connections, so the last line of the test
        // raises it again for the tests that follow.
        Datovia::DataAccess::setBusyTimeout(50);
        sql(QStringLiteral("insert into articoli (Codice, Descrizione, giacenza) values ('AR1','Cavo',10)"));
        addDocument(QStringLiteral("Fattura"), 1, QStringLiteral("2026-06-30"), {{"AR1", "Cavo", 2, 9, 22}});
        open(QStringLiteral("Fattura"));
        const char* button = action == QLatin1String("delete") ? "BtnElimina"
                             : action == QLatin1String("save") ? "BtnSalva"
                                                               : "FCommand12";
        // Only the save needs an edit prepared first, and this is done before the database is
        // taken, because opening the document has to succeed.
        if (action == QLatin1String("save")) {
            clickOn("BtnModifica");
            typeIn("TxtDestinatario", QStringLiteral("Bianchi"));
        }
        // This hold blocks writing but not reading: the counts below run while it is still in
        // place. It is a pointer so that it can be released in the middle of the test.
        auto other = std::make_unique<DatabaseHolder>(m_folder->mainDatabase());
        m_boxes->clear();
        clickOn(button);
        const QString said = m_boxes->prompts().join(QLatin1Char('|'));
        QVERIFY2(said.contains(QStringLiteral("Il database è in uso da un'altra postazione: riprovare tra qualche "
                                              "istante.\n")),
                 qPrintable(said));
        QCOMPARE(count(QStringLiteral("fatture")), 1);
        QCOMPARE(count(QStringLiteral("dettaglifatture")), 1);
        QCOMPARE(sql(QStringLiteral("select giacenza from articoli")), QStringLiteral("10.0"));
        QCOMPARE(sql(QStringLiteral("select Destinatario from fatture")), QStringLiteral("Rossi Elettronica"));
        // The button must still be enabled, since the same click is repeated once the database is
        // free and has to succeed without anything being reopened.
        QVERIFY(on(button));
        if (action == QLatin1String("save"))
            QCOMPARE(t("TxtDestinatario"), QStringLiteral("Bianchi"));
        other.reset();
        clickOn(button);
        if (action == QLatin1String("delete"))
            QCOMPARE(count(QStringLiteral("fatture")), 0);
        else if (action == QLatin1String("save"))
            QCOMPARE(sql(QStringLiteral("select Destinatario from fatture")), QStringLiteral("Bianchi"));
        else
            QCOMPARE(sql(QStringLiteral("select giacenza from articoli")), QStringLiteral("8.0"));
        Datovia::DataAccess::setBusyTimeout(5000);
    }

    // Another workstation holds the database while "Stampa documento" reads
    // what the document is printed with: told, and no previewer is started
    // on a document without its heading; once free, the print goes.
    void busyDatabaseIsToldBeforePrinting_data()
    {
        // Both forms of printing are covered: a stored document and one with an edit open, where
        // the card is read first. Each of them needs the database.
        QTest::addColumn<bool>("editing");
        QTest::newRow("as stored") << false;
        QTest::newRow("being changed") << true;
    }
    void busyDatabaseIsToldBeforePrinting()
    {
        QFETCH(bool, editing);
        Datovia::DataAccess::setBusyTimeout(50);
        addDocument(QStringLiteral("Fattura"), 1, QStringLiteral("2026-06-30"), {{"AR1", "Cavo", 2, 9, 22}});
        ProcessRecorder processes;
        open(QStringLiteral("Fattura"));
        if (editing)
            clickOn("BtnModifica");
        m_boxes->clear();
        {
            // The exclusive hold stops readers too, which the default one does not; printing fails
            // only if its reading is blocked. The braces end the hold before the second click.
            DatabaseHolder other(m_folder->mainDatabase(), DatabaseHolder::Exclusive);
            clickOn("Command4");
        }
        QCOMPARE(m_boxes->prompts(),
                 QStringList{QStringLiteral("Il database è in uso da un'altra postazione: riprovare tra qualche istante.")});
        QCOMPARE(m_boxes->last().icon(), int(plat::vbExclamation));
        QCOMPARE(processes.count(), 0);
        // The heading is looked for in the report data, a different file that is not held, so 0
        // rows means that the print stopped before writing and not that the write was refused.
        QCOMPARE(reportCount(QStringLiteral("[Fattura-Intestazione]")), 0);
        QVERIFY(m_screen->isEnabled());
        clickOn("Command4");
        // The count is still the one message from the blocked attempt: the second print adds none
        // and starts one previewer.
        QCOMPARE(m_boxes->count(), 1);
        QCOMPARE(processes.count(), 1);
        processes.finish();
        Datovia::DataAccess::setBusyTimeout(5000);
    }

    // Another workstation deleted the document being changed.
    void savingADocumentDeletedElsewhere()
    {
        addDocument(QStringLiteral("Fattura"), 1, QStringLiteral("2026-06-30"), {{"AR1", "Cavo", 2, 9, 22}});
        open(QStringLiteral("Fattura"));
        clickOn("BtnModifica");
        typeIn("TxtDestinatario", QStringLiteral("Bianchi"));
        // The deletion goes straight to the tables while the edit is open, so the screen has no
        // way to know. The save has to notice that its row is gone and must not bring the document
        // back as a new one.
        sql(QStringLiteral("delete from fatture; delete from dettaglifatture;"));
        clickOn("BtnSalva");
        QCOMPARE(lastPrompt(), QStringLiteral("Il record non esiste più: è stato eliminato da un'altra postazione."));
        QCOMPARE(m_boxes->last().title, QStringLiteral("Brontesa 2"));
        QCOMPARE(count(QStringLiteral("fatture")), 0);
        QCOMPARE(count(QStringLiteral("dettaglifatture")), 0);
        QVERIFY(on("BtnSalva"));
        QCOMPARE(t("TxtDestinatario"), QStringLiteral("Bianchi"));
    }

    // Without its database the screen tells so and goes on living.
    // Without its database the screen is not opened half-read: its opening
    // fails with the reason, for the host to say it was not opened.
    void annullaWithoutTheDatabase()
    {
        // The file is removed before the screen is opened, so the failure meets the opening
        // itself.
        QFile::remove(m_folder->mainDatabase());
        bool refused = false;
        // Any standard exception will do, and its text is not checked. A normal return leaves the
        // flag false and fails the test.
        try {
            open(QStringLiteral("Fattura"));
        } catch (const std::exception&) {
            refused = true;
        }
        QVERIFY(refused);
    }

    // The stored flag has to be looked at again at the moment of the update, because the button
    // was enabled from a value read earlier. Trusting the screen would take the 2 pieces twice and
    // leave 6 in place of 8.
    void stockAppliedOnceFromTwoWorkstations()
    {
        sql(QStringLiteral("insert into articoli (Codice, Descrizione, giacenza) values ('AR1','Cavo',10)"));
        addDocument(QStringLiteral("Fattura"), 1, QStringLiteral("2026-06-30"), {{"AR1", "Cavo", 2, 9, 22}});
        open(QStringLiteral("Fattura"));
        QVERIFY(on("FCommand12"));
        // Another workstation applies the same document meanwhile, through
        // its own connection.
        Datovia::DataAccess other;
        other.Connect();
        {
            // Both changes are made in one transaction on a separate connection, as a second
            // workstation would. The braces close it before the click, so the screen meets a
            // finished change and not a lock.
            Datovia::Transaction t(other);
            other.Execute(QStringLiteral("UPDATE articoli set giacenza=giacenza-2 where codice='AR1';"), false);
            other.Execute(QStringLiteral("UPDATE fatture SET Scaricato='1';"), false);
            QVERIFY(t.commit());
        }
        clickOn("FCommand12");
        QCOMPARE(lastPrompt(), QStringLiteral("Il documento selezionato è già stato scaricato in magazzino da "
                                              "un'altra postazione: la giacenza non è stata modificata."));
        QCOMPARE(m_boxes->last().icon(), int(plat::vbCritical));
        QCOMPARE(sql(QStringLiteral("select giacenza from articoli")), QStringLiteral("8.0"));
        // The other connection wrote no movement, so any found here would have come from the
        // refused update.
        QCOMPARE(count(QStringLiteral("MagazzinoC")), 0);
        QVERIFY(!on("FCommand12"));
        QVERIFY(!on("BtnModifica"));

        // A document another workstation deleted is not applied either.
        addDocument(QStringLiteral("Fattura"), 2, QStringLiteral("2026-07-01"), {{"AR1", "Cavo", 1, 9, 22}});
        open(QStringLiteral("Fattura"));
        pickRow(docs(), 2);
        // Only the header is deleted and its line stays in the table. The update therefore has to
        // stop because the document is gone: the line alone would still have moved the stock.
        other.Execute(QStringLiteral("DELETE FROM fatture WHERE NDOC=2;"), false);
        clickOn("FCommand12");
        QCOMPARE(lastPrompt(), QStringLiteral("Il record non esiste più: è stato eliminato da un'altra postazione."));
        QCOMPARE(sql(QStringLiteral("select giacenza from articoli")), QStringLiteral("8.0"));
        QCOMPARE(count(QStringLiteral("MagazzinoC")), 0);
        other.Disconnect();
    }

    // Builds the message given for a box whose text is no number in the Italian form. Only the
    // name of the field changes, so the tests of lines, discount, charges and paid share use the
    // same text.
    static QString notANumber(const QString& field)
    {
        return QStringLiteral("Il campo \"%1\" non contiene un numero valido.\nScrivere il numero nella forma "
                              "1.234,56 (la virgola per i decimali, il punto solo per separare le migliaia).")
            .arg(field);
    }
    void cardRefusesWhatIsNoNumber_data()
    {
        QTest::addColumn<int>("column"); // of the line list; -1 the document discount
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        const QString line2 = QStringLiteral("Riga 2 del documento. ");
        QTest::newRow("quantity") << 3 << "due" << line2 + notANumber(QStringLiteral("Quantità"));
        // Two decimal commas make the text no number at all. It must not be cut at the second one
        // and read as 12,3.
        QTest::newRow("price") << 4 << "12,3,4" << line2 + notANumber(QStringLiteral("Prezzo"));
        QTest::newRow("rate") << 7 << "esente" << line2 + notANumber(QStringLiteral("Iva %"));
        // 150 is a good number outside the range, so it gets a message of its own. The rate is the
        // one column here with a range as well as a form to respect.
        QTest::newRow("rate out of range") << 7 << "150"
                                           << line2 + QStringLiteral("Il campo \"Iva %\" deve essere compreso tra 0 e 100.");
        // A dot can only separate thousands, so "10.5" is refused and not read as 10,5 or as 105.
        // As this box belongs to the document, the message names no line.
        QTest::newRow("document discount") << -1 << "10.5" << notANumber(QStringLiteral("Sconto %"));
    }
    void cardRefusesWhatIsNoNumber()
    {
        QFETCH(int, column);
        QFETCH(QString, value);
        QFETCH(QString, message);
        addDocument(QStringLiteral("Fattura"), 1, QStringLiteral("2026-02-01"),
                    {{"A", "a", 1, 10, 22}, {"B", "b", 2, 5, 22}});
        open(QStringLiteral("Fattura"));
        clickOn("BtnModifica");
        if (column < 0)
            typeIn("TxtSconto", value);
        else
            lines()->setItemText(2, column, value); // as a paste would leave it
        clickOn("BtnSalva");
        QCOMPARE(lastPrompt(), message);
        QCOMPARE(m_boxes->last().title, QStringLiteral("Brontesa 2"));
        // Nothing written, the edit still open.
        QVERIFY(on("BtnSalva"));
        // Both lines must be as they were stored, the good first one too, which shows that the
        // check comes before any line is rewritten.
        QCOMPARE(sql(QStringLiteral("select group_concat(quantita || '/' || prezzo, ';') from dettaglifatture")),
                 QStringLiteral("1.0/10.0;2.0/5.0"));
        QCOMPARE(sql(QStringLiteral("select sconti from fatture")), QStringLiteral("0.0"));
    }

    void paidShareRefusesWhatIsNoNumber()
    {
        addDocument(QStringLiteral("Fattura"), 1, QStringLiteral("2026-02-01"), {{"A", "a", 1, 10, 22}});
        open(QStringLiteral("Fattura"));
        pickRow(docs(), 1);
        auto* paid = control<FText>(m_screen, QStringLiteral("QPagata"));
        auto typePaid = [&](const QString& value) { typeStaying(paid, value); };
        // Letters are not taken; a dot for the comma is refused on "OK".
        typePaid(QStringLiteral("tutto"));
        QCOMPARE(paid->text(), QString());
        typePaid(QStringLiteral("5.50"));
        QVERIFY(on("FCommand9"));
        clickOn("FCommand9");
        QCOMPARE(lastPrompt(), notANumber(QStringLiteral("Quota pagata")));
        // quote() shows the text NULL for a share that was never written. Without it an empty
        // share and an empty answer would look the same.
        QCOMPARE(sql(QStringLiteral("select quote(Percentuale) from fatture")), QStringLiteral("NULL"));
        typePaid(QStringLiteral("5,50"));
        clickOn("FCommand9");
        QCOMPARE(sql(QStringLiteral("select Percentuale from fatture")), QStringLiteral("5.5"));
    }

    // In the line list the columns from the quantity on (index 3 to 7) hold numbers; code,
    // description and unit stay on the left. In the document list the paid share and the total (2
    // and 3) are the numeric ones. Alignment is a set of flags, so the right one is singled out
    // with a mask.
    void numberColumnsAreRightAligned()
    {
        addDocument(QStringLiteral("Fattura"), 1, QStringLiteral("2026-02-01"), {{"A", "a", 1, 10, 22}});
        open(QStringLiteral("Fattura"));
        pickRow(docs(), 1);
        QVERIFY(lines()->itemCount() > 0);
        for (int c = 0; c < 8; ++c)
            QCOMPARE(bool(lines()->columnAlignment(c) & Qt::AlignRight), c >= 3);
        QVERIFY(docs()->itemCount() > 0);
        for (int c = 0; c < 4; ++c)
            QCOMPARE(bool(docs()->columnAlignment(c) & Qt::AlignRight), c >= 2);
        auto* total = m_screen->findChild<QPlainTextEdit*>(QStringLiteral("TxtTotale"));
        QVERIFY(total->document()->defaultTextOption().alignment() & Qt::AlignRight);
    }

    void reportDataKeepsTextAsWritten()
    {
        // Codes, account numbers and rates are texts: nothing turns them
        // into numbers on the way to the previewer.
        const QStringList texts{"01234567890", "00123", "04", "12345678901234567890", "1e5", "0,50", " 7 "};
        QStringList header(reportHeaderColumns().size(), QString());
        QList<QStringList> details;
        for (int i = 0; i < texts.size(); ++i) {
            // Column 8 is the first of seven neighbouring heading columns filled in turn. In the
            // lines the same text goes into the code, the quantity, the price and the rate.
            header[8 + i] = texts[i];
            details << QStringList{texts[i], QStringLiteral("riga"), {}, texts[i], texts[i], {}, {}, texts[i]};
        }
        QCOMPARE(writeReportRows(QStringLiteral("Fattura"), header, details), QString());
        QCOMPARE(reportRow(QStringLiteral("[Fattura-Intestazione]")).mid(8, texts.size()), texts);
        QCOMPARE(reportColumn(QStringLiteral("[Fattura-Dettagli]"), QStringLiteral("Quantità")), texts);
        QCOMPARE(reportColumn(QStringLiteral("[Fattura-Dettagli]"), QStringLiteral("Iva")), texts);
    }

    void olderReportDataIsBroughtToText()
    {
        // A report-data file of the older layout: bare MEMO columns
        // (numeric affinity), no per-rate base.
        const QString file = reportDataFile();
        QVERIFY(QFile::remove(file));
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(file).constData(), &db), SQLITE_OK);
        // A failed comparison inside the lambda leaves only the lambda, but Qt Test has recorded
        // the failure by then and the test still counts as failed.
        auto exec = [&](const QString& sql) {
            QCOMPARE(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        };
        exec(QStringLiteral("PRAGMA synchronous=OFF")); // the scene's own writes
        for (const QString& type : documentTypes()) {
            QStringList head, lines;
            // The older heading has the first 37 columns. The present one has 38, the last being
            // the taxable base of each rate, which the upgrade has to add.
            for (const QString& c : reportHeaderColumns().mid(0, 37))
                head << QStringLiteral("[%1] MEMO").arg(c);
            for (const QString& c : reportDetailColumns())
                lines << QStringLiteral("[%1] MEMO").arg(c);
            exec(QStringLiteral("CREATE TABLE [%1-Intestazione] (%2)").arg(type, head.join(QLatin1Char(','))));
            exec(QStringLiteral("CREATE TABLE [%1-Dettagli] (%2)").arg(type, lines.join(QLatin1Char(','))));
        }
        // The column type MEMO contains none of the words SQLite takes for text, so the column
        // prefers numbers and '007' is stored as 7. "MEMO TEXT" contains "TEXT" and keeps what it
        // is given.
        exec(QStringLiteral("INSERT INTO [DDT-Dettagli] (Codice, Descrizione) VALUES ('007', 'rimasta')"));
        // The version number is what marks the file as the older layout. It has to be set after
        // the tables are made and before the upgrade is called.
        exec(QStringLiteral("PRAGMA user_version = 1"));
        sqlite3_close(db);

        QCOMPARE(upgradeReportData(file), QString());
        QCOMPARE(reportColumn(QStringLiteral("pragma_table_info('Fattura-Intestazione')"), QStringLiteral("type")),
                 QStringList(reportHeaderColumns().size(), QStringLiteral("MEMO TEXT")));
        QCOMPARE(reportColumn(QStringLiteral("pragma_table_info('Fattura-Intestazione')"), QStringLiteral("name")),
                 reportHeaderColumns());
        // A row left in the old file stays, as the text it had become.
        QCOMPARE(reportRow(QStringLiteral("[DDT-Dettagli]")).mid(0, 2), (QStringList{"7", "rimasta"}));
        // From now on the texts go through unchanged.
        QStringList header(reportHeaderColumns().size(), QString());
        header[8] = QStringLiteral("01234567890");
        // Rows may be shorter than the table: two values are given for the line here. The new rows
        // also take the place of the one left from before, which is why a single line is counted
        // at the end.
        QCOMPARE(writeReportRows(QStringLiteral("DDT"), header, {{"007", "nuova"}}), QString());
        QCOMPARE(reportRow(QStringLiteral("[DDT-Intestazione]")).at(8), QStringLiteral("01234567890"));
        QCOMPARE(reportRow(QStringLiteral("[DDT-Dettagli]")).mid(0, 2), (QStringList{"007", "nuova"}));
        // The second run meets a file that is already up to date and must neither fail nor touch
        // the row just written.
        QCOMPARE(upgradeReportData(file), QString()); // a second run changes nothing
        QCOMPARE(reportCount(QStringLiteral("[DDT-Dettagli]")), 1);
    }

    // The conversion button offers one target per type. There is no way back from an invoice to a
    // quote, so the three rows are the whole set.
    void conversion_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("caption");
        QTest::newRow("invoice to DDT") << "Fattura" << "DDT" << "Compila DDT";
        QTest::newRow("DDT to invoice") << "DDT" << "Fattura" << "Compila Fattura";
        QTest::newRow("quote to invoice") << "Preventivo" << "Fattura" << "Compila Fattura";
    }
    void conversion()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, caption);
        // The two counters differ, so a number taken from the wrong one would show: the new
        // document has to get 57 + 1 = 58, while the source counter stays at 12.
        sql(QStringLiteral("update NumerazioneFatture set [%1]=57, [%2]=12").arg(to, from));
        addDocument(from, 12, QStringLiteral("2026-03-03"), {{"A", "Cavo d'alimentazione", 2, 10, 22}});
        open(from);
        QCOMPARE(control(m_screen, QStringLiteral("FCommand13"))->property("Caption").toString(), caption);
        clickOn("FCommand13");
        QCOMPARE(control(m_screen, QStringLiteral("TxtTipo"))->property("Caption").toString(), to);
        // Number and date are new, from the target's counter and today's date, while the customer
        // and the lines are copied. The button is hidden because the converted document is not
        // stored yet and cannot be converted again.
        QCOMPARE(t("NDoc"), QStringLiteral("58"));
        QCOMPARE(t("TxtData"), QStringLiteral("14/12/2026"));
        QVERIFY(control(m_screen, QStringLiteral("FCommand13"))->isHidden());
        clickOn("BtnSalva");
        QCOMPARE(m_boxes->count(), 0);
        QCOMPARE(sql(QStringLiteral("select NDOC || '|' || data || '|' || CodCliente from fatture where [Tipo di documento]='%1'").arg(to)),
                 QStringLiteral("58|2026-12-14|C1"));
        // The copied line gets the key of the new document, 58 followed by 2026. The source keeps
        // its own header, which the next check counts.
        QCOMPARE(sql(QStringLiteral("select Descrizione || '|' || ndoc from dettaglifatture where [Tipo documento]='%1'").arg(to)),
                 QStringLiteral("Cavo d'alimentazione|582026"));
        QCOMPARE(count(QStringLiteral("fatture where [Tipo di documento]='%1'").arg(from)), 1);
        QCOMPARE(sql(QStringLiteral("select [%1] || '/' || [%2] from NumerazioneFatture").arg(to, from)),
                 QStringLiteral("58/12"));
        // The screen now lists the target type.
        QCOMPARE(docs()->itemCount(), 1);
        QCOMPARE(t("NDoc"), QStringLiteral("58"));
    }

    void statusAndPayment()
    {
        addDocument(QStringLiteral("Fattura"), 1, QStringLiteral("2026-03-03"));
        open(QStringLiteral("Fattura"));
        // Each toggle is paired with the column it writes, and each click has to store its flag at
        // once, outside any edit.
        const struct {
            const char* toggle;
            const char* column;
        } flags[] = {{"FCommand6", "Emesso"}, {"FCommand7", "Annullato"}, {"FCommand8", "Pagato"}};
        for (const auto& f : flags) {
            clickOn(f.toggle);
            QCOMPARE(sql(QStringLiteral("select %1 from fatture").arg(QLatin1String(f.column))), QStringLiteral("1"));
        }
        // A document marked as paid has no partial share to enter, so the box is locked. Releasing
        // the toggle gives it back.
        QVERIFY(!on("QPagata"));
        clickOn("FCommand8");
        QCOMPARE(sql(QStringLiteral("select Pagato from fatture")), QStringLiteral("0"));
        QVERIFY(on("QPagata"));
        auto* paid = control<FText>(m_screen, QStringLiteral("QPagata"));
        typeStaying(paid, QStringLiteral("150,00"));
        QVERIFY(on("FCommand9"));
        clickOn("FCommand9");
        QCOMPARE(sql(QStringLiteral("select Percentuale from fatture")), QStringLiteral("150.0"));
        // The share is an amount and not a percentage, in spite of the column's name: 150,00 is
        // accepted and appears in the list in the same form.
        QCOMPARE(docs()->itemText(1, 2), QStringLiteral("150,00"));
        QCOMPARE(t("QPagata"), QStringLiteral("150,00"));
        // Storing the share loads the document again. The first toggle is checked to make sure
        // that the flags set earlier are still shown afterwards.
        QVERIFY(isPressed(control(m_screen, QStringLiteral("FCommand6"))));
    }

    // The paid share and the total as the list and the card's "Quota
    // pagata" box show them: "#,0.00", never in exponent form nor as the
    // hundreds of digits of a stored 1e300, which are told too large as
    // the card's amounts are.
    void storedSharesAndTotals_data()
    {
        QTest::addColumn<QString>("stored"); // Percentuale and Totale
        QTest::addColumn<QString>("shown");
        QTest::newRow("an amount") << "1234.5" << "1.234,50";
        QTest::newRow("a tiny one") << "1e-7" << "0,00";
        // The limit is the same as for the card's totals, 9.999.999.999.999,99, and it belongs to
        // what can be shown. One cent more, or a value as far below zero, is replaced by words.
        QTest::newRow("the largest a box holds") << "9999999999999.99" << "9.999.999.999.999,99";
        QTest::newRow("a cent past it") << "10000000000000" << "troppo grande";
        QTest::newRow("1e300") << "1e300" << "troppo grande";
        QTest::newRow("a negative 1e300") << "-1e300" << "troppo grande";
    }
    void storedSharesAndTotals()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        addDocument(QStringLiteral("Fattura"), 1, QStringLiteral("2026-03-03"), {}, QStringLiteral("Rossi"));
        // The one placeholder stands twice in the statement and both places are filled by the same
        // value, so the share and the total are tried together.
        sql(QStringLiteral("update fatture set Percentuale = %1, totale = %1").arg(stored));
        open(QStringLiteral("Fattura"));
        QCOMPARE(rows(docs()), (QList<QStringList>{{"03/03/2026", "Rossi", shown, shown}}));
        QCOMPARE(t("QPagata"), shown);
    }

    void listAndEmptyType()
    {
        addDocument(QStringLiteral("Fattura"), 1, QStringLiteral("2026-03-03"), {},
                    QStringLiteral("Rossi\r\nVia Po 1"));
        sql(QStringLiteral("update fatture set totale=1234.5"));
        open(QStringLiteral("Fattura"));
        // The list keeps only the first line of the recipient. A share that was never entered
        // stays empty and is not shown as 0,00, so "nothing entered" and "zero paid" remain apart.
        QCOMPARE(rows(docs()), (QList<QStringList>{{"03/03/2026", "Rossi", "", "1.234,50"}}));
        QCOMPARE(docs()->columnHeaderText(0), QStringLiteral("Data"));
        QCOMPARE(docs()->columnHeaderText(2), QStringLiteral("Quota pagata"));
        // A type without documents: nothing to modify or delete.
        open(QStringLiteral("DDT"));
        QCOMPARE(docs()->itemCount(), 0);
        for (const char* off : {"Command1", "Command2", "FCommand6", "FCommand7", "FCommand8", "QPagata"})
            QVERIFY2(!on(off), off);
        // The clicks on disabled buttons have to do nothing: no edit starts and no question is
        // asked. The invoice of the other type must still be there.
        clickOn("BtnModifica");
        QVERIFY(!on("BtnSalva"));
        clickOn("BtnElimina");
        QCOMPARE(m_boxes->count(), 0);
        QCOMPARE(count(QStringLiteral("fatture")), 1);
        // "Elenco" during an edit brings the card back.
        clickOn("BtnNuovo");
        typeIn("TxtDestinatario", QStringLiteral("in corso"));
        // During an edit the list would allow another row to be chosen, so selecting its tab leads
        // straight back to the card (tab 2) with the typed text still in place.
        control<TabStrip>(m_screen, QStringLiteral("TabStrip1"))->selectTab(1);
        QCOMPARE(control<TabStrip>(m_screen, QStringLiteral("TabStrip1"))->selectedIndex(), 2);
        QCOMPARE(t("TxtDestinatario"), QStringLiteral("in corso"));
        // "Chiudi" drops the edit and unloads the screen.
        QPointer<FFatture> screen(m_screen);
        clickOn("BtnChiudi");
        settle();
        QVERIFY(!screen);
        QCOMPARE(count(QStringLiteral("fatture")), 1);
    }

    void chargesTyping()
    {
        addDocument(QStringLiteral("Fattura"), 1, QStringLiteral("2026-02-01"), {{"A", "a", 1, 10, 22}});
        open(QStringLiteral("Fattura"));
        clickOn("BtnModifica");
        auto* bank = control<FText>(m_screen, QStringLiteral("TxtSBanca"));
        // The letter is dropped as it is typed and the rest stays in order, giving 2,5. The sum of
        // the charges follows while the box still has the focus.
        typeStaying(bank, QStringLiteral("2x,5"));
        QCOMPARE(bank->text(), QStringLiteral("2,5"));
        QCOMPARE(t("TxtTotSpese"), QStringLiteral("2,50"));
        // Emptying the box and leaving it puts 0,00 back. The total must return to the line's own
        // 10,00 + 22 % = 12,20, with no trace of the 2,50.
        QTest::keyClick(bank, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(bank, Qt::Key_Backspace);
        leaveByTab(bank);
        QCOMPARE(bank->text(), QStringLiteral("0,00"));
        QCOMPARE(t("TxtTotale"), QStringLiteral("12,20"));
    }

    // A charge box showing its placeholder takes the first key typed in
    // its place, entered by a click or by Tab; "Salva" stores the number.
    void chargesReplaceTheirPlaceholder_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("column");
        QTest::addColumn<bool>("byTab");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("stored");
        QTest::newRow("discount, click") << "TxtSconto" << "sconti" << false << "5" << "5.0";
        QTest::newRow("bank charges, click") << "TxtSBanca" << "[spese bancarie]" << false << "5" << "5.0";
        QTest::newRow("bank charges, decimals") << "TxtSBanca" << "[spese bancarie]" << false << "1,50" << "1.5";
        QTest::newRow("transport, click") << "TxtSpTrasporto" << "trasporto" << false << "5" << "5.0";
        QTest::newRow("transport, Tab") << "TxtSpTrasporto" << "trasporto" << true << "3,00" << "3.0";
    }
    void chargesReplaceTheirPlaceholder()
    {
        QFETCH(QString, box);
        QFETCH(QString, column);
        QFETCH(bool, byTab);
        QFETCH(QString, keys);
        QFETCH(QString, stored);
        addDocument(QStringLiteral("Fattura"), 1, QStringLiteral("2026-02-01"), {{"A", "a", 1, 10, 22}});
        open(QStringLiteral("Fattura"));
        clickOn("BtnModifica");
        QWidget* target = control(m_screen, box);
        const QString shown = text(m_screen, box);
        // The point of the test is the placeholder, so it is checked first: with a real value in
        // the box the typed keys would prove nothing. Both ways of writing zero are accepted.
        QVERIFY2(shown == QLatin1String("0") || shown == QLatin1String("0,00"), qPrintable(shown));
        if (byTab)
            focusByTab(target);
        else
            focusByClick(target);
        // The keys are sent to the box just as it was entered, without selecting anything. If the
        // placeholder were kept, "5" would end up as a number such as 50 or would be refused.
        keyStrokes(target, keys);
        leaveByTab(target);
        clickOn("BtnSalva");
        QCOMPARE(m_boxes->count(), 0);
        QCOMPARE(sql(QStringLiteral("select %1 from fatture").arg(column)), stored);
    }

    // The line dialog's quantity shows "0": a click and "5" make it 5.
    void lineQuantityReplacesItsPlaceholder()
    {
        addDocument(QStringLiteral("Fattura"), 1, QStringLiteral("2026-02-01"), {{"A", "a", 1, 10, 22}});
        open(QStringLiteral("Fattura"));
        clickOn("BtnModifica");
        m_modals->onNext([](QWidget* dialog) {
            type(dialog, QStringLiteral("Descrizione"), QStringLiteral("Cavo"));
            type(dialog, QStringLiteral("Prezzo"), QStringLiteral("2"));
            QWidget* quantity = control(dialog, QStringLiteral("Quantita"));
            QCOMPARE(text(dialog, QStringLiteral("Quantita")), QStringLiteral("0"));
            focusByClick(quantity);
            keyStrokes(quantity, QStringLiteral("5"));
            leaveByTab(quantity);
            click(dialog, QStringLiteral("FCommand1"));
        });
        // The new line is the second of the list, so its quantity is looked up at row 2, column 3.
        clickOn("FCommand3");
        QCOMPARE(lines()->itemText(2, 3), QStringLiteral("5"));
        // On the card the quantity of the line chosen takes the keys the same way.
        pickRow(lines(), 1);
        QWidget* qt = control(m_screen, QStringLiteral("TxtQT"));
        focusByClick(qt);
        // Here the box holds the real quantity of the chosen line and not a placeholder, so its
        // content is selected before the new figure is typed.
        QTest::keyClick(qt, Qt::Key_A, Qt::ControlModifier);
        keyStrokes(qt, QStringLiteral("3"));
        leaveByTab(qt);
        clickOn("BtnSalva");
        QCOMPARE(m_boxes->count(), 0);
        // The inner query fixes the order of the rows before they are joined. The aggregate has no
        // order of its own, and the two quantities could otherwise come out either way round.
        QCOMPARE(sql(QStringLiteral("select group_concat(quantita, ';') from (select quantita from dettaglifatture order by ID)")),
                 QStringLiteral("3.0;5.0"));
    }

    // An amount pasted with its currency sign reads as the amount; one in
    // another form is refused with the reader's message.
    void pastedChargeGoesThroughTheReader()
    {
        addDocument(QStringLiteral("Fattura"), 1, QStringLiteral("2026-02-01"), {{"A", "a", 1, 10, 22}});
        open(QStringLiteral("Fattura"));
        clickOn("BtnModifica");
        QWidget* bank = control(m_screen, QStringLiteral("TxtSBanca"));
        focusByClick(bank);
        // Pasting does not pass through the key filter, so the text is checked as a whole. "12.50"
        // has a dot that separates no group of three digits and is refused; the box keeps its
        // 0,00.
        QApplication::clipboard()->setText(QStringLiteral("12.50"));
        QTest::keyClick(bank, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(bank, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(lastPrompt(), notANumber(QStringLiteral("Spese bancarie")));
        QCOMPARE(t("TxtSBanca"), QStringLiteral("0,00"));
        // The currency sign and the blank before it are dropped and the comma form is accepted.
        // The box then shows the plain amount, which is stored as 12.5.
        QApplication::clipboard()->setText(QStringLiteral("12,50 €"));
        focusByClick(bank);
        QTest::keyClick(bank, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(bank, Qt::Key_V, Qt::ControlModifier);
        leaveByTab(bank);
        QCOMPARE(t("TxtSBanca"), QStringLiteral("12,50"));
        m_boxes->clear();
        clickOn("BtnSalva");
        QCOMPARE(m_boxes->count(), 0);
        QCOMPARE(sql(QStringLiteral("select [spese bancarie] from fatture")), QStringLiteral("12.5"));
    }

    void lineDialogChanges_data()
    {
        QTest::addColumn<bool>("note");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<QStringList>("first");
        // The amount is worked out again from the new values: 3 times 2,00 less 50 % is 3,00.
        QTest::newRow("changed") << false << true
                                 << QStringList{"A", "nuova", "pz", "3", "2,00", "50", "3,00", "10"};
        // Turning a line into a note empties all the cells but the description, although the
        // price, quantity, discount and rate are typed in this row too.
        QTest::newRow("into a note") << true << true << QStringList{"", "nuova", "", "", "", "", "", ""};
        QTest::newRow("cancelled") << false << false
                                   << QStringList{"A", "a", "pz", "1", "10,00", "0", "10,00", "22"};
    }
    void lineDialogChanges()
    {
        QFETCH(bool, note);
        QFETCH(bool, confirm);
        QFETCH(QStringList, first);
        addDocument(QStringLiteral("Fattura"), 1, QStringLiteral("2026-02-01"),
                    {{"A", "a", 1, 10, 22}, {"B", "b", 1, 20, 22}, {"C", "c", 1, 30, 4}});
        open(QStringLiteral("Fattura"));
        clickOn("BtnModifica");
        pickRow(lines(), 1);
        // The first two checks make sure the dialog opened on the chosen line. The rest types the
        // same values in the three cases, so that only the note box and the closing button make
        // the difference.
        m_modals->onNext([=](QWidget* dialog) {
            QCOMPARE(text(dialog, QStringLiteral("Descrizione")), QStringLiteral("a"));
            QCOMPARE(text(dialog, QStringLiteral("Prezzo")), QStringLiteral("10,00"));
            if (note)
                click(dialog, QStringLiteral("FCheck1"));
            type(dialog, QStringLiteral("Descrizione"), QStringLiteral("nuova"));
            type(dialog, QStringLiteral("Prezzo"), QStringLiteral("2"));
            type(dialog, QStringLiteral("Quantita"), QStringLiteral("3"));
            type(dialog, QStringLiteral("Sconto"), QStringLiteral("50"));
            type(dialog, QStringLiteral("Iva"), QStringLiteral("10"));
            click(dialog, QLatin1String(confirm ? "FCommand1" : "FCommand2"));
        });
        clickOn("FCommand14");
        QCOMPARE(lines()->rowTexts(1), first);
        // The neighbouring line must be unchanged and the number of lines the same: the dialog
        // replaces its line in place and adds none. The changed line also stays selected.
        QCOMPARE(lines()->rowTexts(2), (QStringList{"B", "b", "pz", "1", "20,00", "0", "20,00", "22"}));
        QCOMPARE(lines()->itemCount(), 3);
        QCOMPARE(lines()->selectedIndex(), 1);
    }

    // The line dialog confirmed with nothing changed: each value the line
    // held (an empty quantity, a price with more decimals than a price
    // box shows) goes back to it and to the stored line as it was.
    void lineDialogOkWithNothingChanged()
    {
        addDocument(QStringLiteral("Fattura"), 1, QStringLiteral("2026-02-01"));
        // The line is inserted by hand because it needs an empty quantity, an empty discount and a
        // price with three decimals.
        sql(QStringLiteral("insert into dettaglifatture (Codice, Descrizione, UM, quantita, prezzo, sconto, importo, "
                           "iva, ndoc, [Tipo documento]) values ('A', 'a', 'pz', NULL, 5.555, NULL, 0, 22, '12026', "
                           "'Fattura')"));
        const QString stored = QStringLiteral("select quote(quantita) || ' ' || quote(prezzo) || ' ' || quote(sconto) "
                                              "|| ' ' || quote(iva) from dettaglifatture");
        const QString before = sql(stored);
        open(QStringLiteral("Fattura"));
        clickOn("BtnModifica");
        pickRow(lines(), 1);
        const QStringList shown = lines()->rowTexts(1);
        m_modals->onNext([](QWidget* dialog) { click(dialog, QStringLiteral("FCommand1")); });
        clickOn("FCommand14");
        // Two things are checked apart: the cells shown after the dialog, and the stored values
        // after the save. A price taken back from its box would come out with two decimals, and an
        // empty quantity could turn into 0.
        QCOMPARE(lines()->rowTexts(1), shown);
        clickOn("BtnSalva");
        QCOMPARE(m_boxes->count(), 0);
        QCOMPARE(sql(stored), before);
    }

    void olderLinesTableGetsItsMarker()
    {
        // Takes away a column that older databases do not have. Opening the screen has to add it
        // before the lines are read, and the line stored without it must still be listed.
        sql(QStringLiteral("alter table dettaglifatture drop column Upg"));
        addDocument(QStringLiteral("Fattura"), 1, QStringLiteral("2026-02-01"), {{"A", "a", 1, 10, 22}});
        open(QStringLiteral("Fattura"));
        QCOMPARE(sql(QStringLiteral("select count(*) from pragma_table_info('dettaglifatture') where name='Upg'")),
                 QStringLiteral("1"));
        QCOMPARE(lines()->itemCount(), 1);
        // A description of 255 characters is stored whole.
        clickOn("BtnModifica");
        // The length is checked in the database because a limit in the dialog or in the statement
        // would shorten the text without a message.
        const QString longText(255, QLatin1Char('d'));
        addFreeLine(QStringLiteral("L"), longText, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("22"));
        clickOn("BtnSalva");
        QCOMPARE(sql(QStringLiteral("select max(length(Descrizione)) from dettaglifatture")), QStringLiteral("255"));
    }

    void annullaShowsTheFirstDocument()
    {
        for (int i = 1; i <= 3; ++i)
            addDocument(QStringLiteral("Preventivo"), i, QStringLiteral("2026-02-0%1").arg(i));
        open(QStringLiteral("Preventivo"));
        // The third tab and the third document are chosen first, so that the state at the end, tab
        // 2 with document 1, can only come from the cancel.
        control<TabStrip>(m_screen, QStringLiteral("TabStrip1"))->selectTab(3);
        pickRow(docs(), 3);
        clickOn("BtnModifica");
        typeIn("NDoc", QStringLiteral("77"));
        clickOn("BtnAnnulla");
        QCOMPARE(t("NDoc"), QStringLiteral("1"));
        // The box is locked again and "Salva" is off, so the edit is over. The typed 77 must not
        // have reached the table, as the list of numbers shows.
        QVERIFY(control<FText>(m_screen, QStringLiteral("NDoc"))->isLocked());
        QCOMPARE(control<TabStrip>(m_screen, QStringLiteral("TabStrip1"))->selectedIndex(), 2);
        QVERIFY(on("BtnNuovo"));
        QVERIFY(!on("BtnSalva"));
        QCOMPARE(sql(QStringLiteral("select group_concat(NDOC) from fatture")), QStringLiteral("1,2,3"));
    }

    void mainDuringEditKeepsType()
    {
        addDocument(QStringLiteral("Fattura"), 3, QStringLiteral("2026-03-03"), {{"A", "a", 1, 10, 22}});
        open(QStringLiteral("Fattura"));
        clickOn("BtnModifica");
        // A second call of Main arrives while an invoice is being changed. The screen has to go on
        // treating the card as an invoice, or the save would store it, header and lines, as a
        // transport document.
        open(QStringLiteral("DDT"));
        QCOMPARE(control(m_screen, QStringLiteral("TxtTipo"))->property("Caption").toString(), QStringLiteral("Fattura"));
        QVERIFY(on("BtnSalva"));
        clickOn("BtnSalva");
        QCOMPARE(sql(QStringLiteral("select [Tipo di documento] from fatture")), QStringLiteral("Fattura"));
        QCOMPARE(sql(QStringLiteral("select [Tipo documento] from dettaglifatture")), QStringLiteral("Fattura"));
        // The edit over, the type asked for is in force.
        QCOMPARE(control(m_screen, QStringLiteral("TxtTipo"))->property("Caption").toString(), QStringLiteral("DDT"));
        QCOMPARE(docs()->itemCount(), 0);
    }

    void printing()
    {
        // The empty company fields are left so on purpose: the printed block below has to skip
        // what is empty and keep the order of the rest.
        sql(QStringLiteral("update azienda set [Ragione sociale]='Lab d''Elia', titolare='', Indirizzo='Via Po 1', "
                           "cap='10100', comune='Torino', ncivico='TO', Telefono='', Telefono2='011 22', "
                           "Cellulare='', Fax='', [Partita iva]='0999', [Codice fiscale]='', [capitale sociale]='', "
                           "[numero iscrizione tribunale]='', [tribunale di]='', [numero di iscrizione alla cciaa]='', "
                           "[logo aziendale]='/logo.png'"));
        addDocument(QStringLiteral("Fattura proforma"), 8, QStringLiteral("2026-03-03"),
                    {{"A", "a", 1, 10, 22}, {"B", "b", 2, 5, 4}});
        ProcessRecorder processes;
        PrinterRecorder printer;
        open(QStringLiteral("Fattura proforma"));
        // Rows a previous print left behind are replaced.
        QCOMPARE(writeReportRows(QStringLiteral("Fattura proforma"), QStringList(37, QStringLiteral("vecchio")), {}),
                 QString());
        clickOn("Command4");
        QCOMPARE(m_boxes->count(), 0);
        QCOMPARE(processes.count(), 1);
        const QString folder = m_folder->path() + QStringLiteral("/ComponenteStampa");
        QCOMPARE(processes.last().program, folder + QStringLiteral("/Stampiro"));
        // The first argument is left out of the comparison. The model's folder goes to the
        // previewer with a slash at its end, while the designer further down gets the same folder
        // without one.
        QCOMPARE(processes.last().arguments.mid(1),
                 (QStringList{folder + QStringLiteral("/Report/Fattura proforma/"), QStringLiteral("Fattura proforma")}));
        QCOMPARE(processes.last().workingDirectory, folder);
        // The screen stays disabled while the previewer runs, so the document cannot be changed
        // during the print. It is enabled again when the process ends.
        QVERIFY(!m_screen->isEnabled());
        const QStringList header = reportRow(QStringLiteral("[Fattura proforma-Intestazione]"));
        QCOMPARE(header.size(), 38);
        QCOMPARE(header.at(0), QStringLiteral("/logo.png"));
        QCOMPARE(header.at(1), QStringLiteral("Fattura proforma"));
        // Only the second phone number is given: it follows the separator that would stand after
        // the first. Fields that are empty, such as the fax and the tax code, get no line at all.
        QCOMPARE(header.at(2), QStringLiteral("Lab d'Elia\r\nVia Po 1\r\n10100 Torino TO\r\n - 011 22\r\nPartita IVA: 0999\r\n"));
        QCOMPARE(header.at(3), QStringLiteral("8"));
        // Rates, taxes and bases are lists inside one field, one entry per line with a line break
        // after each, the last included. The template sets them side by side, so their order has
        // to agree: 22 with 2,20 and 10,00, then 4 with 0,40 and 10,00.
        QCOMPARE(header.at(33), QStringLiteral("22\r\n4\r\n"));
        QCOMPARE(header.at(34), QStringLiteral("2,20\r\n0,40\r\n"));
        QCOMPARE(header.at(36), QStringLiteral("22,60"));
        // Each rate's taxable base, beside its rate and tax.
        QCOMPARE(header.at(37), QStringLiteral("10,00\r\n10,00\r\n"));
        QCOMPARE(reportCount(QStringLiteral("[Fattura proforma-Intestazione]")), 1);
        QCOMPARE(reportCount(QStringLiteral("[Fattura proforma-Dettagli]")), 2);
        processes.finish();
        QVERIFY(m_screen->isEnabled());

        // "Gestione stampa": the designer on the type's model.
        clickOn("BtnCerca");
        QCOMPARE(processes.last().program, folder + QStringLiteral("/Formaro"));
        QCOMPARE(processes.last().arguments,
                 (QStringList{folder + QStringLiteral("/Report/Fattura proforma"), QStringLiteral("Fattura proforma")}));

        // A previewer that cannot start: told, and its rows go.
        processes.failStarts(true);
        clickOn("Command4");
        QCOMPARE(lastPrompt(), QStringLiteral("Impossibile avviare l'anteprima di stampa \"%1\".\nVerificare che il "
                                              "programma sia installato e premere di nuovo \"Stampa documento\".")
                                   .arg(QDir::toNativeSeparators(folder + QStringLiteral("/Stampiro"))));
        QCOMPARE(reportCount(QStringLiteral("[Fattura proforma-Intestazione]")), 0);
        QVERIFY(m_screen->isEnabled());

        // No printer installed: the document still goes to the previewer,
        // which shows and exports it on A4.
        processes.failStarts(false);
        printer.setNoPrinter(true);
        // The counts are taken at this point because the earlier steps have already left messages
        // and starts behind: only the growth matters.
        const int boxes = m_boxes->count();
        const int started = processes.count();
        clickOn("Command4");
        QCOMPARE(m_boxes->count(), boxes);
        QCOMPARE(processes.count(), started + 1);
        QCOMPARE(reportCount(QStringLiteral("[Fattura proforma-Intestazione]")), 1);
        processes.finish();
    }

    // The report data cannot be written: the message says why, naming the
    // file (its disk is the one to free) and what to do; nothing reaches
    // the previewer and the rows already there stay. Once the cause is
    // gone the same button prints.
    void printWhenTheReportDataCannotBeWritten_data()
    {
        // The two causes meet the write at different points: with a full disk the file opens and
        // refuses the data, with the file moved away it cannot be opened at all.
        QTest::addColumn<QString>("cause");
        QTest::addColumn<QString>("reason");
        QTest::newRow("full disk") << "full" << "Il disco del database è pieno: liberare spazio su disco e riprovare.";
        QTest::newRow("file missing")
            << "missing" << "Impossibile aprire il database: verificare che il file esista e sia accessibile.";
    }
    void printWhenTheReportDataCannotBeWritten()
    {
        QFETCH(QString, cause);
        QFETCH(QString, reason);
        const QString type = QStringLiteral("Fattura proforma");
        addDocument(type, 8, QStringLiteral("2026-03-03"), {{"A", "a", 1, 10, 22}, {"B", "b", 2, 5, 4}});
        ProcessRecorder processes;
        open(type);
        const QString file = reportDataFile();
        // A recognisable old row is put in before the failure. It has to be found again later,
        // which shows that the old rows are not deleted ahead of a write that then fails.
        QCOMPARE(writeReportRows(type, QStringList(37, QStringLiteral("vecchio")), {}), QString());
        const QString saved = file + QStringLiteral(".saved");
        // The fault is limited to paths that contain this text, so the main database goes on
        // working and only the report data refuses.
        std::unique_ptr<FullDisk> full;
        if (cause == QLatin1String("full"))
            full = std::make_unique<FullDisk>(QStringLiteral("ComponenteStampa/RPTDATA"));
        else
            QVERIFY(QFile::rename(file, saved));
        clickOn("Command4");
        QCOMPARE(lastPrompt(), QStringLiteral("Impossibile preparare i dati di stampa del documento \"%1\".\n%2 (%3)")
                                   .arg(type, reason, QDir::toNativeSeparators(file)));
        QCOMPARE(m_boxes->last().style, plat::vbCritical);
        QCOMPARE(processes.count(), 0);
        QVERIFY(m_screen->isEnabled());
        // Makes sure the fault was really met. Without it the test could pass because of some
        // other failure that gives a message.
        if (full)
            QVERIFY(full->refusals() > 0);

        // The cause is removed and the same button is pressed again, with no restart of the
        // screen. Before that, the old row is read to show that the failed attempt left it alone.
        full.reset();
        if (QFile::exists(saved))
            QVERIFY(QFile::rename(saved, file));
        const int boxes = m_boxes->count();
        QCOMPARE(reportRow(QStringLiteral("[Fattura proforma-Intestazione]")).at(3), QStringLiteral("vecchio"));
        clickOn("Command4");
        QCOMPARE(m_boxes->count(), boxes);
        QCOMPARE(processes.count(), 1);
        QCOMPARE(reportRow(QStringLiteral("[Fattura proforma-Intestazione]")).at(3), QStringLiteral("8"));
        QCOMPARE(reportCount(QStringLiteral("[Fattura proforma-Dettagli]")), 2);
        processes.finish();
    }

    // The document's print data a power cut left damaged (or with its
    // tables gone) never stops "Stampa documento": the program makes the
    // file again without a word, and the document reaches the previewer
    // whole. A link in the file's place is refused by name and kept.
    void printMendsDamagedReportData_data()
    {
        // The kinds of damage come from the shared list, so a kind added there is tried here as
        // well. The link is added separately because it is refused while the others are repaired.
        QTest::addColumn<QString>("damage");
        for (const QString& damage : fileDamages())
            QTest::newRow(qPrintable(damage)) << damage;
        QTest::newRow("a link in its place") << "link";
    }
    void printMendsDamagedReportData()
    {
        QFETCH(QString, damage);
        m_folder->addDeliveredScratch();
        const QString type = QStringLiteral("Fattura proforma");
        addDocument(type, 8, QStringLiteral("2026-03-03"), {{"A", "a", 1, 10, 22}, {"B", "b", 2, 5, 4}});
        ProcessRecorder processes;
        const QString file = reportDataFile();
        const QString elsewhere = m_folder->file(QStringLiteral("altrove.db"));
        if (damage == QLatin1String("link")) {
            // The good file is moved aside and a link to it takes its place, so it could be read
            // and written through the link. What is tested is that the program does neither.
            QVERIFY(QFile::rename(file, elsewhere));
            QVERIFY(QFile::link(elsewhere, file));
        } else
            QVERIFY(damageFile(file, damage));
        open(type);
        clickOn("Command4");
        if (damage == QLatin1String("link")) {
            QCOMPARE(processes.count(), 0);
            QVERIFY2(lastPrompt().contains(QDir::toNativeSeparators(file)) &&
                         lastPrompt().contains(QStringLiteral("collegamento")),
                     qPrintable(lastPrompt()));
            QVERIFY(QFileInfo(file).isSymLink());
            // The file behind the link must still have its content. Writing the file anew through
            // the link would have replaced what it points to.
            QVERIFY(QFileInfo(elsewhere).size() > 4096);
            return;
        }
        QCOMPARE(m_boxes->count(), 0);
        QCOMPARE(processes.count(), 1);
        QVERIFY(!QFileInfo(file).isSymLink());
        QCOMPARE(reportRow(QStringLiteral("[Fattura proforma-Intestazione]")).at(3), QStringLiteral("8"));
        QCOMPARE(reportCount(QStringLiteral("[Fattura proforma-Dettagli]")), 2);
        // SQLite's own check has to find nothing wrong in the file made again. Reading the right
        // rows alone would not prove that its whole structure is sound.
        QCOMPARE(reportRow(QStringLiteral("pragma_integrity_check")), QStringList{QStringLiteral("ok")});
        processes.finish();
    }

    // "Stampa documento" during an edit reads the card as "Salva" does:
    // what the save refuses is refused with the same message, and nothing
    // reaches the report data or the previewer.
    void printDuringEditReadsAsSave_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        const QString line1 = QStringLiteral("Riga 1 del documento. ");
        // Typed key by key: each start of the number ("1", "0") is the value
        // the line already has.
        QTest::newRow("line quantity 1.5") << "TxtQT" << "1.5" << line1 + notANumber(QStringLiteral("Quantità"));
        QTest::newRow("line quantity 1.25") << "TxtQT" << "1.25" << line1 + notANumber(QStringLiteral("Quantità"));
        QTest::newRow("line discount") << "TxtSC" << "0.5" << line1 + notANumber(QStringLiteral("Sconto %"));
        QTest::newRow("date") << "TxtData" << "31/02/2026" << "La data inserita non è valida.\nScrivere nel campo \"Data\" una data del calendario nella forma 14/12/2026 (giorno/mese/anno).";
        QTest::newRow("number") << "NDoc" << "7a" << "Il numero di documento inserito non è valido.\nScrivere nel campo \"Numero documento\" un numero intero, senza punti né lettere, per esempio 125.";
    }
    void printDuringEditReadsAsSave()
    {
        QFETCH(QString, box);
        QFETCH(QString, value);
        QFETCH(QString, message);
        addDocument(QStringLiteral("Fattura"), 1, QStringLiteral("2026-02-01"), {{"A", "a", 1, 25, 22}});
        ProcessRecorder processes;
        open(QStringLiteral("Fattura"));
        pickRow(docs(), 1);
        clickOn("BtnModifica");
        pickRow(lines(), 1);
        type(m_screen, box, value);
        // The card computes nothing from a number the save refuses.
        QCOMPARE(lines()->itemText(1, 6), QStringLiteral("25,00"));
        // The quantity "1.5" passes through "1", which is the stored value, and then through texts
        // that are no number. The amount must therefore stay at 25,00 and the total at 25,00 +
        // 5,50 = 30,50, without a jump to some partial reading.
        QCOMPARE(t("TxtTotale"), QStringLiteral("30,50"));

        clickOn("Command4");
        QCOMPARE(lastPrompt(), message);
        QCOMPARE(processes.count(), 0);
        QCOMPARE(reportCount(QStringLiteral("[Fattura-Intestazione]")), 0);
        QCOMPARE(reportCount(QStringLiteral("[Fattura-Dettagli]")), 0);
        QVERIFY(m_screen->isEnabled());
        QVERIFY(on("BtnSalva"));

        // The save is tried right after the refused print and must give the same message, once.
        // This holds the two buttons to one way of reading the card.
        const int boxes = m_boxes->count();
        clickOn("BtnSalva");
        QCOMPARE(m_boxes->count(), boxes + 1);
        QCOMPARE(lastPrompt(), message);
        QCOMPARE(sql(QStringLiteral("select NDOC || '|' || data || '|' || sconti from fatture")),
                 QStringLiteral("1|2026-02-01|0.0"));
        QCOMPARE(sql(QStringLiteral("select quantita || '|' || sconto || '|' || importo from dettaglifatture")),
                 QStringLiteral("1.0|0.0|25.0"));

        // Mended, the card prints.
        type(m_screen, box, box == QLatin1String("TxtData") ? QStringLiteral("01/02/2026")
                            : box == QLatin1String("NDoc")  ? QStringLiteral("1")
                            : box == QLatin1String("TxtSC") ? QStringLiteral("0")
                                                            : QStringLiteral("2"));
        clickOn("Command4");
        QCOMPARE(m_boxes->count(), boxes + 1);
        QCOMPARE(processes.count(), 1);
        QCOMPARE(reportCount(QStringLiteral("[Fattura-Intestazione]")), 1);
        processes.finish();
    }

    // A rate is one rate whatever way it was typed: "4" and "04" make one
    // summary row, before the save and after the reload, with one total.
    void vatRateIsItsNumber_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("4 and 04") << "4" << "04";
        QTest::newRow("04 and 4") << "04" << "4";
    }
    void vatRateIsItsNumber()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        open(QStringLiteral("Fattura"));
        clickOn("BtnNuovo");
        // The prices are chosen so that grouping matters: 6,66 at 4 % is 0,27 when rounded once,
        // while two separate rows of 3,33 would give 0,13 each, 0,26 together.
        addFreeLine(QStringLiteral("A"), QStringLiteral("a"), QStringLiteral("3,33"), QStringLiteral("1"), first);
        addFreeLine(QStringLiteral("B"), QStringLiteral("b"), QStringLiteral("3,33"), QStringLiteral("1"), second);
        // The expected entry is worked out with the program's own reader and writer, so "04" is
        // expected in the list as the number it stands for.
        const QString rate = plat::numberText(plat::parseNumber(first).value());
        QCOMPARE(listEntries("List1"), QStringList{rate});
        QCOMPARE(listEntries("List2").size(), 1);
        const QString tax = t("TxtTotImposta");
        const QString total = t("TxtTotale");
        clickOn("BtnSalva");
        QCOMPARE(m_boxes->count(), 0);
        // The stored total is brought to two decimals with a comma, and the shown one loses its
        // thousands dots, so that the two can be compared as texts.
        QCOMPARE(sql(QStringLiteral("select replace(printf('%.2f', totale), '.', ',') from fatture")),
                 QString(total).remove(QLatin1Char('.')));

        pickRow(docs(), 1);
        clickOn("BtnModifica");
        QCOMPARE(listEntries("List1"), QStringList{rate});
        QCOMPARE(t("TxtTotImposta"), tax);
        QCOMPARE(t("TxtTotale"), total);
    }

    // A line's code is kept without the blanks around it, so the stock
    // update finds its article.
    void lineCodeIsTrimmed()
    {
        open(QStringLiteral("Fattura"));
        clickOn("BtnNuovo");
        // The blanks stand on both sides of the code. They must be gone from the list as soon as
        // the dialog closes and not only in the stored row, since the code is used from the list
        // as well.
        addFreeLine(QStringLiteral(" AR00001  "), QStringLiteral("a"), QStringLiteral("1,00"), QStringLiteral("1"),
                    QStringLiteral("22"));
        QCOMPARE(lines()->itemText(1, 0), QStringLiteral("AR00001"));
        clickOn("BtnSalva");
        QCOMPARE(sql(QStringLiteral("select quote(Codice) from dettaglifatture")), QStringLiteral("'AR00001'"));
    }

    // A note line is no taxable line: no summary row on the card or in
    // the printed document.
    void noteLineHasNoSummaryRow()
    {
        addDocument(QStringLiteral("Fattura"), 1, QStringLiteral("2026-02-01"), {{"A", "a", 1, 10, 22}});
        // A note is stored without quantity, price and rate. Grouping the lines by rate must pass
        // over the empty one, or the summary would show an empty or zero rate beside 22.
        sql(QStringLiteral("insert into dettaglifatture (Descrizione, ndoc, [Tipo documento]) "
                           "values ('Nota: consegna in sede', '12026', 'Fattura');"));
        ProcessRecorder processes;
        open(QStringLiteral("Fattura"));
        pickRow(docs(), 1);
        QCOMPARE(lines()->itemCount(), 2);
        QCOMPARE(listEntries("List1"), QStringList{QStringLiteral("22")});
        QCOMPARE(listEntries("List2"), QStringList{QStringLiteral("2,20")});
        clickOn("Command4");
        const QStringList header = reportRow(QStringLiteral("[Fattura-Intestazione]"));
        // The printed lists have one entry each, so the note adds no empty row that would move
        // rates, taxes and bases out of line with each other.
        QCOMPARE(header.at(33), QStringLiteral("22\r\n"));
        QCOMPARE(header.at(34), QStringLiteral("2,20\r\n"));
        QCOMPARE(header.at(37), QStringLiteral("10,00\r\n"));
        processes.finish();

        // Typed on a new document through the line dialog, likewise.
        clickOn("BtnNuovo");
        addFreeLine({}, QStringLiteral("Nota"), {}, {}, {}, true);
        // The list has to stay empty while the note is the only line. The taxed line that follows
        // gives one rate, and 10,00 + 10 % makes 11,00.
        QVERIFY(listEntries("List1").isEmpty());
        addFreeLine(QStringLiteral("B"), QStringLiteral("b"), QStringLiteral("10,00"), QStringLiteral("1"),
                    QStringLiteral("10"));
        QCOMPARE(listEntries("List1"), QStringList{QStringLiteral("10")});
        QCOMPARE(t("TxtTotale"), QStringLiteral("11,00"));
        clickOn("BtnAnnulla");
    }

private:
    // Returns its text unchanged. The quoting is done in the SQL itself, where quote() writes a
    // real number with its decimal point, for example 8.0.
    static QString quote(const QString& v) { return v; }
};

// The moc include below is needed because the two Q_OBJECT classes are declared in a source file:
// without it their meta-objects would not be defined and the program would not link.
BRONTESA_TEST_MAIN_IN_PARTS(TstDocuments)
#include "tst_documents.moc"
