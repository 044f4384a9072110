// A date is never bent, as a user meets it in the host's frame: a day its
// month does not have, pasted (the box's menu "Incolla", Ctrl+V) or typed
// into a card's date box, is refused naming the field. A refused paste
// leaves the box as it was, and "Salva" stores that; a typed one stays
// shown for correction and "Salva" stores nothing, never the month's last
// day, until the date corrected is stored as typed.
// A typed date is what the box holds until it is read: typed whole over
// the box's text (Ctrl+A, with or without slashes), left hidden while the
// user goes to another screen, minimises the window, changes tab or
// wizard page. Read by "Salva", "Esegui..." or "Avanti >", it is stored
// exactly as typed or refused with one message naming the field, and
// nothing is stored. Cancelling is no reading: "Annulla", pressed and
// released with a real message box's loop ready to run, ends the edit
// without a word and the card shows what is stored.
#include "HostScreens.h"

#include "base/registries/Screens.h"
#include "base/repairs/RepairModules.h"
#include "functions/association/AssociationModule.h"
#include "functions/budget/BudgetModule.h"
#include "functions/cash/CashModule.h"
#include "platform/work/Clock.h"
#include "platform/controls/CommonControls.h"
#include "platform/controls/Controls.h"
#include "platform/objects/Factory.h"
#include "platform/text/Italian.h"
#include "platform/system/ItalianApplication.h"
#include "platform/controls/ListView.h"
#include "platform/dialogs/MsgBox.h"
#include "platform/printing/ReportPreview.h"
#include "platform/testing/PrinterRecorder.h"
#include "platform/testing/TestParts.h"
#include "platform/testing/ToolkitFrames.h"
#include "platform/testing/Ui.h"
#include "statistics/Modules.h"
#include "tools/deadlines/Scadenzario.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QRegularExpression>
#include <QTabBar>
#include <QTest>
#include <QTimer>

using namespace plat::testing;

namespace {

enum Path { Menu, CtrlV, Typed };

// What happens to a typed date before it is read.
enum Hiding { NotHidden, WindowSwitch, Minimised, TabChange, NextPage };

// The screens, and what each stores its date in.
enum Screen {
    Deadline, Job, Cash, EventStart, EventEnd, Statistics, DeadlineWindow, WizardStart, WizardEnd,
    StatisticsTo, DeadlineWindowEnd, CashBookFrom, CashBookTo, BudgetFrom, BudgetTo, IntakeReceived, IntakeDelivery,
    // The time boxes.
    EventStartTime, EventEndTime, WizardStartTime, WizardEndTime
};

bool isTime(int screen) { return screen >= EventStartTime; }
bool isWizard(int screen)
{
    return screen == WizardStart || screen == WizardEnd || screen == WizardStartTime || screen == WizardEndTime;
}
bool isStatistics(int screen) { return screen == Statistics || screen == StatisticsTo; }
bool isCashBook(int screen) { return screen == CashBookFrom || screen == CashBookTo; }
bool isBudget(int screen) { return screen == BudgetFrom || screen == BudgetTo; }

struct ScreenInfo {
    const char* module;
    const char* box;
    const char* field; // as the message names it
    const char* stored; // the statement reading what is stored
    const char* before; // what it reads before anything is saved
};

const ScreenInfo kScreens[] = {
    {"BRT2Strumenti.Scadenzario", "RicScadenza", "Scadenza", "select group_concat(Scadenza) from Scadenzario", ""},
    {"BRT2Base.MagazzinoS", "TxtDIntervento", "Data di consegna", "select [data intervento] from Lavori", "2026-03-02"},
    {"BRT2Funzioni.Cassa", "TxtData", "Data registrazione", "select Data from OperazioniCassa", "2026-03-02"},
    {"BRT2Funzioni.CEventi", "TxtDataInizio", "Data inizio", "select [data inizio] from CalendarioEventi", "2026-03-02"},
    {"BRT2Funzioni.CEventi", "TxtDataFine", "Data fine", "select [data fine] from CalendarioEventi", "2026-03-02"},
    // What the run counted: the customer's documents in the period.
    {"BRT2Statistiche.Clienti", "DTPicker1", "Data iniziale", "", ""},
    // The deadlines listed in the window.
    {"BRT2Strumenti.Scadenzario", "DTPicker1", "Inizio", "", ""},
    {"BRT2Funzioni.CEventi", "DataInizio", "Data inizio",
     "select group_concat([data inizio]) from CalendarioEventi where luogo = 'Serie'", ""},
    {"BRT2Funzioni.CEventi", "DataFine", "Data fine",
     "select group_concat([data fine]) from CalendarioEventi where luogo = 'Serie'", ""},
    {"BRT2Statistiche.Clienti", "DTPicker2", "Data finale", "", ""},
    {"BRT2Strumenti.Scadenzario", "DTPicker2", "Fine", "", ""},
    // What "Stampa..." and the budget's print put on paper.
    {"BRT2Funzioni.LibroCassa", "Dal", "Movimenti dal", "", ""},
    {"BRT2Funzioni.LibroCassa", "Al", "al", "", ""},
    {"BRT2Funzioni.Bilancio", "Dal", "Movimenti dal", "", ""},
    {"BRT2Funzioni.Bilancio", "Al", "al", "", ""},
    {"BRT2Base.Apparecchiature", "DRicezione", "Data ricezione", "select [data ricezione] from Apparecchiature",
     "2026-03-02"},
    {"BRT2Base.Apparecchiature", "DConsegna", "Data consegna", "select [data consegna] from Apparecchiature",
     "2026-03-02"},
    {"BRT2Funzioni.CEventi", "TxtOraInizio", "Ora inizio", "select [ora inizio] from CalendarioEventi", ""},
    {"BRT2Funzioni.CEventi", "TxtOraFine", "Ora fine", "select [ora fine] from CalendarioEventi", ""},
    {"BRT2Funzioni.CEventi", "OraInizio", "Ora inizio",
     "select group_concat([ora inizio]) from CalendarioEventi where luogo = 'Serie'", ""},
    {"BRT2Funzioni.CEventi", "OraFine", "Ora fine",
     "select group_concat([ora fine]) from CalendarioEventi where luogo = 'Serie'", ""},
};

QString iso(const QString& shown)
{
    return shown.mid(6, 4) + QLatin1Char('-') + shown.mid(3, 2) + QLatin1Char('-') + shown.left(2);
}

// What a box stores for what it shows: a date, or a time on the day given.
QString storedAs(int screen, const QString& shown, const QString& day)
{
    return isTime(screen) ? day + QLatin1Char(' ') + shown + QStringLiteral(":00") : iso(shown);
}

// Message boxes shown for real while it lives, each running its own loop
// until a click on its first button ends it; what they said is kept.
class RealBoxes {
public:
    RealBoxes()
        : m_previous(plat::setMsgBoxHandler([this](const plat::MsgBoxCall& call) {
            shown << call.prompt;
            QMessageBox real;
            const QList<int> results = plat::detail::prepareMessageBox(real, call);
            QTimer::singleShot(0, &real, [&real] {
                if (QAbstractButton* b = real.buttons().value(0))
                    QTest::mouseClick(b, Qt::LeftButton);
            });
            real.exec();
            const auto* clicked = real.clickedButton();
            return clicked ? clicked->property("vbResult").toInt() : results.value(0, plat::vbOK);
        }))
    {
    }
    ~RealBoxes() { plat::setMsgBoxHandler(m_previous); }
    RealBoxes(const RealBoxes&) = delete;
    RealBoxes& operator=(const RealBoxes&) = delete;

    QStringList shown;

private:
    plat::MsgBoxHandler m_previous;
};

// The wizard from its second page to its end: one event, at "Serie".
void finishSeries(QWidget* wizard)
{
    type(wizard, QStringLiteral("TxtRpt"), QStringLiteral("1"));
    clickWhereDrawn(wizard, control(wizard, QStringLiteral("FCommand2")));
    type(wizard, QStringLiteral("TxtLuogo"), QStringLiteral("Serie"));
    for (int page = 2; page <= 3; ++page)
        clickWhereDrawn(wizard, control(wizard, QStringLiteral("FCommand2")));
}

// Pressed and released where it is drawn, a loop turned between: the
// press moves the focus, the release clicks.
void pressAndRelease(QWidget* target, QPoint at = {-1, -1})
{
    if (at.x() < 0)
        at = target->rect().center();
    QTest::mousePress(target, Qt::LeftButton, {}, at);
    settle();
    QTest::mouseRelease(target, Qt::LeftButton, {}, at);
    settle();
}

// The rows of a typed date: of the boxes that store it (stored), or of those
// whose date is read for a period or a window.
void typedDateRows(bool stored)
{
    QTest::addColumn<int>("screen");
    QTest::addColumn<int>("hiding");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("shown"); // what the box shows, before and after it is read
    QTest::addColumn<bool>("exists");
    const char* names[] = {"deadline",        "job",           "cash",           "event start", "event end",
                           "statistics from", "deadline window", "wizard start", "wizard end",
                           "statistics to",   "deadline window end", "cash book from", "cash book to",
                           "budget from",     "budget to",     "intake received", "intake delivery",     "event start time", "event end time",
                           "wizard start time", "wizard end time"};
    struct Typed {
        const char* keys;
        const char* shown;
        bool exists;
    };
    // An hour the day lacks is no time (a date's keys are refused as
    // typed: keyIsPlacedOrRefusedAtOnce).
    const Typed dates[] = {{"31/02/2026", "31/02/2026", false}, {"15/03/2026", "15/03/2026", true}};
    const Typed times[] = {{"24:00", "24:00", false}, {"21:30", "21:30", true}};
    static const QRegularExpression separators(QStringLiteral("[/:]"));
    for (int screen = Deadline; screen <= WizardEndTime; ++screen) {
        if ((*kScreens[screen].stored != 0) != stored)
            continue;
        // Select-all, then the whole value typed, with and without separators.
        for (const auto& [keys, shown, exists] : isTime(screen) ? times : dates)
            for (const bool slashes : {true, false}) {
                const QString typed = QString::fromLatin1(keys);
                QTest::addRow("%s, Ctrl+A %s%s", names[screen], keys, slashes ? "" : " without separators")
                    << screen << int(NotHidden) << (slashes ? typed : QString(typed).remove(separators))
                    << QString::fromLatin1(shown) << exists;
            }
        // A day its month lacks (an hour the day lacks), then the box
        // hidden before it is read.
        using Hidings = QList<std::pair<const char*, Hiding>>;
        const Hidings hidings = screen == DeadlineWindow || screen == DeadlineWindowEnd
                                  ? Hidings{{"tab change", TabChange}}
                              : isWizard(screen) ? Hidings{{"next page", NextPage}}
                                                 : Hidings{{"window switch", WindowSwitch}, {"minimised", Minimised}};
        for (const auto& [how, hidden] : hidings)
            if (isTime(screen))
                QTest::addRow("%s, 25:60 then %s", names[screen], how)
                    << screen << int(hidden) << "2560" << "25:60" << false;
            else
                QTest::addRow("%s, 31/04/2026 then %s", names[screen], how)
                    << screen << int(hidden) << "31042026" << "31/04/2026" << false;
    }
}

} // namespace

class TstDates : public QObject, HostScreens {
    Q_OBJECT

    QString said() const { return m_boxes->prompts().join(QStringLiteral(" | ")); }

    // The date put into box the way given: pasted over its whole text, or
    // its digits typed from the day on.
    void enter(DTPicker* box, Path path, const QString& date)
    {
        focusByClick(box);
        QWidget* keys = QApplication::focusWidget();
        if (path == Typed) {
            QTest::keyClick(keys, Qt::Key_Home);
            QTest::keyClick(keys, Qt::Key_Right, Qt::ShiftModifier);
            QTest::keyClick(keys, Qt::Key_Right, Qt::ShiftModifier);
            keyStrokes(box, QString(date).remove(QLatin1Char('/')));
            return;
        }
        QTest::keyClick(keys, Qt::Key_A, Qt::ControlModifier);
        QApplication::clipboard()->setText(date);
        if (path == Menu)
            pickFromContextMenu(box, QStringLiteral("Incolla"));
        else
            QTest::keyClick(keys, Qt::Key_V, Qt::ControlModifier);
        settle();
    }

    // Ctrl+A in the box, then the keys.
    static void typeOver(QWidget* box, const QString& keys)
    {
        focusByClick(box);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        keyStrokes(box, keys);
    }

    QMdiSubWindow* frameOf(QWidget* screen) const
    {
        for (QMdiSubWindow* sub : m_host->frame()->subWindowList())
            if (sub->widget() == screen)
                return sub;
        return nullptr;
    }

    // One deadline, due today: in the window the screen opens on.
    void oneDeadlineToday()
    {
        sql(QStringLiteral("delete from Scadenzario; insert into Scadenzario (Cliente, Scadenza, "
                           "[Tipo di documento], Importo, Tipo) values ('P1', '%1', 'Fattura', 10, 'Ric')")
                .arg(plat::today().toString(Qt::ISODate)));
    }

    void seed()
    {
        sql("insert into Clienti (Codice, Cognome, [Ragione sociale]) values ('CL00001', 'P1', 'P1');"
            "insert into Lavori (codice, data, [data intervento], Descrizione) values "
            "('LA00001', '2026-03-01', '2026-03-02', 'Riparazione');"
            "insert into apparecchiature (Codice, [data ricezione], [data consegna], Apparecchio, cNome) values "
            "('AP00001', '2026-03-02', '2026-03-02', 'Radio', 'P1');"
            "insert into casse (Codice, Descrizione) values ('01','Cassa contanti');"
            "insert into OperazioniCassa (Data, Descrizione, Operazione, Importo, PrimoConto, SelConto) values "
            "('2026-03-02', 'Versamento', 'Entrata', 5, '(Cod. 01) Cassa contanti', 'Cassa');"
            "insert into CalendarioEventi (luogo, [data inizio], [data fine], descrizione) values "
            "('Sede', '2026-03-02', '2026-03-02', 'Assemblea');"
            "insert into fatture (data, [Tipo di documento], NDOC, Destinatario, CodCliente, totale) values "
            "('2026-03-15', 'Fattura', 1, 'P1', 'CL00001', 100);"
            "insert into Scadenzario (Cliente, Scadenza, [Tipo di documento], Importo, Tipo) values "
            "('P1', '2026-03-15', 'Fattura', 10, 'Ric'), ('P2', '2026-03-01', 'Fattura', 20, 'Ric')");
        // One in the window the deadlines open on: a window bent to the
        // year's end would leave it out.
        sql(QStringLiteral("insert into Scadenzario (Cliente, Scadenza, [Tipo di documento], Importo, Tipo) values "
                           "('P4', '%1', 'Fattura', 40, 'Ric')")
                .arg(plat::today().addDays(4).toString(Qt::ISODate)));
    }

private slots:
    void initTestCase()
    {
        // The menus read as the user reads them.
        plat::runInItalian(*QCoreApplication::instance());
        offer<BRT2Strumenti::Scadenzario>("BRT2Strumenti.Scadenzario");
        offer<BRT2Base::MagazzinoS>("BRT2Base.MagazzinoS");
        offer<BRT2Base::Apparecchiature>("BRT2Base.Apparecchiature");
        offer<BRT2Funzioni::Cassa>("BRT2Funzioni.Cassa");
        offer<BRT2Funzioni::CEventi>("BRT2Funzioni.CEventi");
        offer<BRT2Statistiche::Clienti>("BRT2Statistiche.Clienti");
        offer<BRT2Funzioni::LibroCassa>("BRT2Funzioni.LibroCassa");
        offer<BRT2Funzioni::Bilancio>("BRT2Funzioni.Bilancio");
        offer<BRT2Funzioni::RicevutaV>("BRT2Funzioni.RicevutaV");
    }
    void init() { startHost(); }
    void cleanup()
    {
        // No refusal crossed the toolkit's frames on its way to the guard.
        const QStringList crossed = plat::testing::errorsThroughToolkit();
        QVERIFY2(crossed.isEmpty(), qPrintable(crossed.join(u'\n')));
        closeHost([] {
            BRT2Base::resetScreens();
            BRT2Base::resetRepairScreens();
            BRT2Statistiche::resetScreens();
        });
    }

    void impossibleDayIsNeverStored_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("path");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("stored"); // the date column of every row
        QTest::addColumn<QString>("before"); // what it holds before the save
        const QString deadline = QStringLiteral("select group_concat(quote(Scadenza)) from Scadenzario");
        const QString job = QStringLiteral("select group_concat(quote([data intervento])) from Lavori");
        const QString cash = QStringLiteral("select group_concat(quote(Data)) from OperazioniCassa");
        const char* paths[] = {"menu", "Ctrl+V", "typed"};
        for (const int path : {Menu, CtrlV, Typed}) {
            QTest::addRow("deadline, 31/02/2026, %s", paths[path])
                << "BRT2Strumenti.Scadenzario" << "RicScadenza" << "Scadenza" << path << "31/02/2026" << deadline
                << "";
            QTest::addRow("deadline, 29/02/2026, %s", paths[path])
                << "BRT2Strumenti.Scadenzario" << "RicScadenza" << "Scadenza" << path << "29/02/2026" << deadline
                << "";
            QTest::addRow("job, 31/04/2026, %s", paths[path])
                << "BRT2Base.MagazzinoS" << "TxtDIntervento" << "Data di consegna" << path << "31/04/2026" << job
                << "'2026-03-02'";
            QTest::addRow("cash, 31/02/2026, %s", paths[path])
                << "BRT2Funzioni.Cassa" << "TxtData" << "Data registrazione" << path << "31/02/2026" << cash << "'2026-03-02'";
        }
    }
    void impossibleDayIsNeverStored()
    {
        QFETCH(QString, module);
        QFETCH(QString, box);
        QFETCH(QString, field);
        QFETCH(int, path);
        QFETCH(QString, date);
        QFETCH(QString, stored);
        QFETCH(QString, before);
        sql("insert into Clienti (Codice, Cognome) values ('CL00001', 'P1');"
            "insert into Lavori (codice, data, [data intervento], Descrizione) values "
            "('LA00001', '2026-03-01', '2026-03-02', 'Riparazione');"
            "insert into casse (Codice, Descrizione) values ('01','Cassa contanti');"
            "insert into OperazioniCassa (Data, Descrizione, Operazione, Importo, PrimoConto, SelConto) values "
            "('2026-03-02', 'Versamento', 'Entrata', 5, '(Cod. 01) Cassa contanti', 'Cassa')");
        QWidget* screen = open(module);
        QVERIFY(screen);
        if (module == QLatin1String("BRT2Strumenti.Scadenzario")) {
            press(screen, QStringLiteral("BtnNuovo"));
            typeIn(screen, QStringLiteral("RicCliente"), QStringLiteral("P1"));
            typeIn(screen, QStringLiteral("RicTDoc"), QStringLiteral("Fattura"));
            typeIn(screen, QStringLiteral("RicImporto"), QStringLiteral("10"));
        } else {
            editFirst(screen);
        }
        auto* date_ = control<DTPicker>(screen, box);
        QVERIFY(date_);
        const QString shownBefore = date_->text();
        m_boxes->clear();
        enter(date_, Path(path), date);
        if (path != Typed) {
            // Refused at once, the box as it was.
            QCOMPARE(m_boxes->count(), 1);
            QCOMPARE(date_->text(), shownBefore);
        } else {
            QCOMPARE(date_->text(), date);
            QCOMPARE(m_boxes->count(), 0);
        }
        QVERIFY2(path == Typed || said().contains(QStringLiteral("\"%1\"").arg(field)), qPrintable(said()));
        press(screen, QStringLiteral("BtnSalva"));
        if (path == Typed) {
            // Refused once, leaving the box for "Salva"; shown as typed for correction.
            QCOMPARE(m_boxes->count(), 1);
            QVERIFY2(said().contains(QStringLiteral("\"%1\"").arg(field)) && said().contains(date), qPrintable(said()));
            QCOMPARE(m_boxes->last().icon(), int(plat::vbExclamation));
            QCOMPARE(date_->text(), date);
        }
        // A refused paste left the box as it was, and that is what is saved.
        const QString kept = QStringLiteral("'%1-%2-%3'").arg(shownBefore.mid(6), shownBefore.mid(3, 2), shownBefore.left(2));
        QCOMPARE(sql(stored), path == Typed ? before : kept);
        QVERIFY(!sql(stored).contains(date.mid(6) + QLatin1Char('-') + date.mid(3, 2) + QStringLiteral("-28")));
        QVERIFY(!sql(stored).contains(date.mid(6) + QLatin1Char('-') + date.mid(3, 2) + QStringLiteral("-30")));

        if (path != Typed)
            return;
        // The day corrected, the date is stored as typed.
        m_boxes->clear();
        const QString corrected = QStringLiteral("28") + date.mid(2);
        enter(date_, Typed, corrected);
        leaveByTab(date_);
        press(screen, QStringLiteral("BtnSalva"));
        QCOMPARE(said(), QString());
        const QString iso = QLatin1Char('\'') + date.mid(6) + QLatin1Char('-') + date.mid(3, 2) + QStringLiteral("-28'");
        QCOMPARE(sql(stored), iso);
    }

    // A box whose date is stored (a card, the wizard's series).
    void typedDateIsStoredOrRefused_data() { typedDateRows(true); }
    void typedDateIsStoredOrRefused()
    {
        QFETCH(int, screen);
        QFETCH(int, hiding);
        QFETCH(QString, keys);
        QFETCH(QString, shown);
        QFETCH(bool, exists);
        const ScreenInfo& info = kScreens[screen];
        seed();
        const QString field = QString::fromLatin1(info.field);
        const QString before = QString::fromUtf8(info.before);
        // Another screen open in the frame, for the user to go to.
        QWidget* other = screen == Cash || isStatistics(screen) ? open(QStringLiteral("BRT2Base.MagazzinoS"))
                                                                 : open(QStringLiteral("BRT2Funzioni.Cassa"));
        QVERIFY(other);
        QWidget* s = open(QString::fromLatin1(info.module));
        QVERIFY(s);
        m_boxes->clear();

        const auto checkRefused = [&](const QString& box) {
            QVERIFY2(m_boxes->count() == 1, qPrintable(said()));
            QVERIFY2(said().contains(QStringLiteral("\"%1\"").arg(field)) && (isTime(screen) || said().contains(shown)),
                     qPrintable(said()));
            QCOMPARE(m_boxes->last().icon(), int(plat::vbExclamation));
            QCOMPARE(control<plat::detail::TypedWhen>(s, box)->text(), shown);
        };

        if (isWizard(screen)) {
            bool ran = false;
            m_modals->onNext([&](QWidget* w) {
                ran = true;
                // A series that starts no later than the end typed.
                if (screen == WizardEnd)
                    typeOver(control(w, QStringLiteral("DataInizio")), QStringLiteral("01032026"));
                auto* box = control<plat::detail::TypedWhen>(w, QString::fromLatin1(info.box));
                typeOver(box, keys);
                QCOMPARE(box->text(), shown);
                clickWhereDrawn(w, control(w, QStringLiteral("FCommand2")));
                if (!exists) {
                    // The page stays, the date as typed, one message naming it.
                    QVERIFY(control(w, QStringLiteral("FFrame1(0)"))->isVisible());
                    QVERIFY2(m_boxes->count() == 1, qPrintable(said()));
                    QVERIFY2(said().contains(QStringLiteral("\"%1\"").arg(field)) &&
                                 (isTime(screen) || said().contains(shown)),
                             qPrintable(said()));
                    QCOMPARE(box->text(), shown);
                    clickWhereDrawn(w, control(w, QStringLiteral("FCommand3")));
                    return;
                }
                QVERIFY(control(w, QStringLiteral("FFrame1(1)"))->isVisible());
                finishSeries(w);
            });
            press(s, QStringLiteral("FCommand3"));
            QVERIFY(ran);
            if (exists)
                QCOMPARE(said(), QString());
            const QString day = plat::today().toString(Qt::ISODate);
            QCOMPARE(sql(QString::fromLatin1(info.stored)), exists ? storedAs(screen, shown, day) : QString());
            return;
        }

        const QString boxName = QString::fromLatin1(info.box);
        QString listedBefore;
        if (screen == Deadline) {
            press(s, QStringLiteral("BtnNuovo"));
            typeIn(s, QStringLiteral("RicCliente"), QStringLiteral("P3"));
            typeIn(s, QStringLiteral("RicTDoc"), QStringLiteral("Fattura"));
            typeIn(s, QStringLiteral("RicImporto"), QStringLiteral("10"));
            sql("delete from Scadenzario");
        } else if (screen == Job || screen == Cash || screen == EventStart || screen == EventEnd ||
                   screen == IntakeReceived || screen == IntakeDelivery || screen == EventStartTime ||
                   screen == EventEndTime) {
            editFirst(s);
        } else if (screen == DeadlineWindow || screen == DeadlineWindowEnd) {
            // The window's other end far off, so that only the box typed decides.
            const bool start = screen == DeadlineWindow;
            typeOver(control(s, QLatin1String(start ? "DTPicker2" : "DTPicker1")),
                     QLatin1String(start ? "31122030" : "01012020"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            settle();
            listedBefore = text(s, QStringLiteral("RicTotale"));
            QCOMPARE(listedBefore, QLatin1String(start ? "40,00" : "70,00"));
        } else if (isCashBook(screen) || isBudget(screen)) {
            // The period from 01/03 to the year's end: the book holds the
            // movement of 02/03 until a date typed is read.
            if (isCashBook(screen))
                for (const auto& [combo, entry] : {std::pair{"Conto", "Cassa"}, std::pair{"Tipo", "(Cod. 01) Cassa contanti"}})
                    chooseEntry(control<QComboBox>(s, QLatin1String(combo)), QLatin1String(entry));
            typeOver(control(s, QStringLiteral("Dal")), QStringLiteral("01032026"));
            typeOver(control(s, QStringLiteral("Al")), QStringLiteral("31122026"));
            leaveByTab(control(s, QStringLiteral("Al")));
        }
        const int listedItems = screen == DeadlineWindow || screen == DeadlineWindowEnd
                                  ? control<plat::ListView>(s, QStringLiteral("ListView1"))->itemCount()
                                  : 0;
        m_boxes->clear();
        auto* box = control<plat::detail::TypedWhen>(s, boxName);
        typeOver(box, keys);
        QCOMPARE(box->text(), shown);
        QCOMPARE(m_boxes->count(), 0);

        switch (Hiding(hiding)) {
        case NotHidden:
            break;
        case WindowSwitch: {
            // To the other screen and back, as a click on its frame does.
            QMdiSubWindow* mine = frameOf(s);
            QVERIFY(mine && frameOf(other));
            m_host->frame()->setActiveSubWindow(frameOf(other));
            settle();
            m_host->frame()->setActiveSubWindow(mine);
            settle();
            break;
        }
        case Minimised:
            frameOf(s)->showMinimized();
            settle();
            m_host->showMinimized();
            settle();
            m_host->showNormal();
            frameOf(s)->showMaximized();
            m_host->frame()->setActiveSubWindow(frameOf(s));
            settle();
            break;
        case TabChange: {
            auto* tabs = control<QTabBar>(s, QStringLiteral("TabStrip1"));
            clickWhereDrawn(m_host.get(), tabs, tabs->tabRect(1).center());
            settle();
            QCOMPARE(m_boxes->count(), 0);
            clickWhereDrawn(m_host.get(), tabs, tabs->tabRect(0).center());
            settle();
            // Back on its tab the window is read: refused, the list kept.
            checkRefused(boxName);
            QCOMPARE(control<plat::ListView>(s, QStringLiteral("ListView1"))->itemCount(), listedItems);
            return;
        }
        case NextPage:
            QFAIL("a wizard's path");
        }
        QCOMPARE(box->text(), shown);
        QCOMPARE(m_boxes->count(), 0);

        if (screen == DeadlineWindow || screen == DeadlineWindowEnd) {
            // Confirmed with Enter, the window is read.
            focusByClick(box);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            settle();
            if (!exists) {
                checkRefused(boxName);
                QCOMPARE(text(s, QStringLiteral("RicTotale")), listedBefore);
            } else {
                QCOMPARE(said(), QString());
                // From 15/03 on: P1's 10 and P4's 40, not P2's of 01/03;
                // up to 15/03: P2's 20 and P1's 10.
                QCOMPARE(text(s, QStringLiteral("RicTotale")), QLatin1String(screen == DeadlineWindow ? "50,00" : "30,00"));
            }
            return;
        }
        if (isStatistics(screen)) {
            typeOver(control(s, QLatin1String(screen == Statistics ? "DTPicker2" : "DTPicker1")), QStringLiteral("15032026"));
            m_boxes->clear();
            press(s, QStringLiteral("Command1"));
            const QString report = text(s, QStringLiteral("Text1"));
            if (!exists) {
                checkRefused(boxName);
                QCOMPARE(report, QString());
            } else {
                QCOMPARE(said(), QString());
                // The document of 15/03 counted, in a period of that day alone.
                QVERIFY2(report.contains(QRegularExpression(QStringLiteral("CL00001\\s+P1\\s+1\\s+100,00"))),
                         qPrintable(report));
            }
            return;
        }
        if (isCashBook(screen) || isBudget(screen)) {
            // Printed: the period typed, or nothing and one message.
            m_boxes->clear();
            QStringList printed;
            PrinterRecorder printer;
            if (isCashBook(screen)) {
                m_modals->onNext([&](QWidget* w) {
                    if (auto* preview = qobject_cast<plat::ReportPreview*>(w))
                        for (const plat::PrintPage& page : preview->document().pages)
                            printed << page.texts();
                });
                press(s, QStringLiteral("BtnStampa"));
            } else {
                press(s, QStringLiteral("FCommand1"));
                if (printer.count() > 0)
                    printed = printer.texts();
            }
            const QString all = printed.join(QLatin1Char('\n'));
            if (!exists) {
                checkRefused(boxName);
                QCOMPARE(all, QString());
            } else {
                QCOMPARE(said(), QString());
                QVERIFY2(!all.isEmpty(), "nothing printed");
                if (isBudget(screen))
                    QVERIFY2(all.contains(screen == BudgetFrom ? QStringLiteral("Movimenti dal 15/03/2026 al 31/12/2026")
                                                               : QStringLiteral("Movimenti dal 01/03/2026 al 15/03/2026")),
                             qPrintable(all));
                else
                    // The movement of 02/03 is in the period up to 15/03, not in the one from it.
                    QVERIFY2(all.contains(QStringLiteral("Versamento")) == (screen == CashBookTo), qPrintable(all));
            }
            return;
        }
        press(s, QStringLiteral("BtnSalva"));
        if (!exists) {
            checkRefused(boxName);
            QCOMPARE(sql(QString::fromLatin1(info.stored)), before);
            QVERIFY(control(s, QStringLiteral("BtnSalva"))->isEnabled());
        } else {
            QCOMPARE(said(), QString());
            QCOMPARE(sql(QString::fromLatin1(info.stored)), storedAs(screen, shown, QStringLiteral("2026-03-02")));
        }
    }

    // The same for a box whose date is read, never stored: a period run or
    // printed, the deadlines' window.
    void typedDateIsReadOrRefused_data() { typedDateRows(false); }
    void typedDateIsReadOrRefused() { typedDateIsStoredOrRefused(); }

    // A key is placed where the box shows it or refused as it is typed,
    // with one message naming the field and asking the form; the box keeps
    // no note of it, so what it shows is what "Salva" stores or refuses.
    // The separators a date or a time is written with read as typed.
    void keyIsPlacedOrRefusedAtOnce_data()
    {
        QTest::addColumn<int>("screen");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("refused"); // how the message names the key refused, if any
        QTest::addColumn<QString>("stored");  // "" when "Salva" refuses what is shown
        QTest::newRow("date, then /") << int(Cash) << "15/03/2026/" << "15/03/2026" << "\"/\"" << "2026-03-15";
        QTest::newRow("date, then two /") << int(Cash) << "15/03/2026//" << "15/03/2026" << "\"/\"" << "2026-03-15";
        QTest::newRow("date, then a space") << int(Cash) << "15/03/2026 " << "15/03/2026" << "Lo spazio"
                                            << "2026-03-15";
        QTest::newRow("date, then a letter") << int(Cash) << "15/03/2026x" << "15/03/2026" << "\"x\""
                                             << "2026-03-15";
        QTest::newRow("date, then a digit") << int(Cash) << "150320261" << "15/03/2026" << "\"1\"" << "2026-03-15";
        QTest::newRow("a letter for a digit") << int(Cash) << "20/O" << "20/  /    " << "\"O\"" << "";
        QTest::newRow("a letter over the whole date") << int(Cash) << "x" << "02/03/2026" << "\"x\""
                                                      << "2026-03-02";
        QTest::newRow("dashes") << int(Cash) << "1-3-2026" << "1 /3 /2026" << "" << "2026-03-01";
        QTest::newRow("dots") << int(Cash) << "15.03.2026" << "15/03/2026" << "" << "2026-03-15";
        QTest::newRow("time with a dot") << int(EventStartTime) << "9.30" << "9 :30" << "" << "2026-03-02 09:30:00";
        QTest::newRow("time, then /") << int(EventStartTime) << "21:30/" << "21:30" << "\"/\""
                                      << "2026-03-02 21:30:00";
        // A date into a time box: dateInTimeBoxIsRefusedWhole.
    }
    void keyIsPlacedOrRefusedAtOnce()
    {
        QFETCH(int, screen);
        QFETCH(QString, keys);
        QFETCH(QString, shown);
        QFETCH(QString, refused);
        QFETCH(QString, stored);
        const ScreenInfo& info = kScreens[screen];
        seed();
        QWidget* s = open(QString::fromLatin1(info.module));
        QVERIFY(s);
        editFirst(s);
        auto* box = control<plat::detail::TypedWhen>(s, QString::fromLatin1(info.box));
        m_boxes->clear();
        typeOver(box, keys);
        QCOMPARE(box->displayText(), shown);
        if (refused.isEmpty()) {
            QCOMPARE(said(), QString());
        } else {
            QVERIFY2(m_boxes->count() == 1, qPrintable(said()));
            QVERIFY2(said().contains(refused) && said().contains(QStringLiteral("\"%1\"").arg(QLatin1String(info.field)))
                         && said().contains(QLatin1String(isTime(screen) ? "21:30" : "14/12/2026")),
                     qPrintable(said()));
            QCOMPARE(m_boxes->last().icon(), int(plat::vbExclamation));
        }
        m_boxes->clear();
        press(s, QStringLiteral("BtnSalva"));
        if (stored.isEmpty()) {
            QVERIFY2(m_boxes->count() == 1 && said().contains(QStringLiteral("\"%1\"").arg(QLatin1String(info.field))),
                     qPrintable(said()));
            QCOMPARE(sql(QString::fromLatin1(info.stored)), QString::fromUtf8(info.before));
        } else {
            QCOMPARE(said(), QString());
            QCOMPARE(sql(QString::fromLatin1(info.stored)), stored);
        }
    }

    // A card shown and not being edited locks its date and time boxes as
    // it locks its other fields: typing changes nothing, the calendar
    // shows the date and a day picked in it changes nothing. "Modifica"
    // opens them.
    void dateBoxLockedOutsideEdit_data()
    {
        QTest::addColumn<int>("screen");
        QTest::newRow("cash") << int(Cash);
        QTest::newRow("event start") << int(EventStart);
        QTest::newRow("event end time") << int(EventEndTime);
        QTest::newRow("job") << int(Job);
        QTest::newRow("intake") << int(IntakeReceived);
        QTest::newRow("deadline") << int(Deadline);
    }
    void dateBoxLockedOutsideEdit()
    {
        QFETCH(int, screen);
        const ScreenInfo& info = kScreens[screen];
        seed();
        if (screen == Deadline)
            oneDeadlineToday();
        QWidget* s = open(QString::fromLatin1(info.module));
        QVERIFY(s);
        if (screen == Deadline)
            pickRow(control<plat::ListView>(s, QStringLiteral("ListView1")), 1);
        else
            showCardOf(s, 1);
        auto* box = control<plat::detail::TypedWhen>(s, QString::fromLatin1(info.box));
        const QString shown = box->text();
        // Locked, or disabled as the intake's card has its boxes.
        QVERIFY(box->property("Locked").toBool() || !box->isEnabled());
        m_boxes->clear();
        typeOver(box, QString::fromLatin1(isTime(screen) ? "1111" : "01012020"));
        QCOMPARE(box->text(), shown);
        auto* date = qobject_cast<DTPicker*>(box);
        // The next day picked in the calendar, which opens on the date shown.
        const auto pickNextDay = [&](const QString& opensOn) {
            clickWhereDrawn(m_host.get(), date->findChild<QWidget*>(QStringLiteral("qt_calendar_drop")));
            settle();
            QCalendarWidget* calendar = date->calendarWidget();
            QVERIFY(calendar->isVisible());
            QCOMPARE(calendar->selectedDate(), QDate::fromString(opensOn, QStringLiteral("dd/MM/yyyy")));
            auto* days = calendar->findChild<QAbstractItemView*>();
            QTest::keyClick(days, Qt::Key_Right);
            QTest::keyClick(days, Qt::Key_Return);
            settle();
            QVERIFY(!calendar->isVisible());
        };
        if (date && date->isEnabled()) {
            pickNextDay(shown);
            QCOMPARE(box->text(), shown);
        }
        QCOMPARE(said(), QString());

        press(s, QStringLiteral("BtnModifica"));
        typeOver(box, QString::fromLatin1(isTime(screen) ? "1111" : "01012020"));
        QCOMPARE(box->text(), QLatin1String(isTime(screen) ? "11:11" : "01/01/2020"));
        if (date) {
            pickNextDay(QStringLiteral("01/01/2020"));
            QCOMPARE(box->text(), QStringLiteral("02/01/2020"));
        }
        QCOMPARE(said(), QString());
    }

    // "Annulla" pressed and released as a mouse does, a real message box
    // ready to run its own loop should anything say something: the edit
    // ends without a word, whatever the date box shows, and the card shows
    // the date stored. Nothing is written.
    void annullaIsNeverRefused_data()
    {
        QTest::addColumn<int>("screen");
        QTest::newRow("deadline") << int(Deadline);
        QTest::newRow("job") << int(Job);
        QTest::newRow("cash") << int(Cash);
        QTest::newRow("event") << int(EventEnd);
        QTest::newRow("intake") << int(IntakeDelivery);
        QTest::newRow("event time") << int(EventStartTime);
    }
    void annullaIsNeverRefused()
    {
        QFETCH(int, screen);
        const ScreenInfo& info = kScreens[screen];
        seed();
        // Real boxes, each with its own loop; a click on its button ends it.
        auto real = std::make_unique<RealBoxes>();
        // One deadline, in the window the screen opens on.
        if (screen == Deadline)
            oneDeadlineToday();
        QWidget* s = open(QString::fromLatin1(info.module));
        QVERIFY(s);
        const QString boxName = QString::fromLatin1(info.box);
        QString storedShown;
        if (screen == Deadline) {
            pickRow(control<plat::ListView>(s, QStringLiteral("ListView1")), 1);
            storedShown = plat::dateText(plat::today());
            press(s, QStringLiteral("BtnModifica"));
        } else {
            editFirst(s);
            storedShown = QStringLiteral("02/03/2026");
        }
        auto* box = control<plat::detail::TypedWhen>(s, boxName);
        if (isTime(screen))
            storedShown = box->text();
        QCOMPARE(box->text(), storedShown);
        const QString stored = screen == Deadline ? plat::today().toString(Qt::ISODate) : QString::fromUtf8(info.before);
        const QString query = screen == Deadline ? QStringLiteral("select Scadenza from Scadenzario")
                                                 : QString::fromLatin1(info.stored);
        // A day its month lacks; an hour the day lacks.
        typeOver(box, QString::fromLatin1(isTime(screen) ? "2560" : "31022026"));
        QCOMPARE(box->text(), QLatin1String(isTime(screen) ? "25:60" : "31/02/2026"));
        // The press moves the focus out of the box; the release clicks.
        pressAndRelease(control(s, QStringLiteral("BtnAnnulla")));
        const QStringList shownBoxes = real->shown;
        real.reset();
        QCOMPARE(shownBoxes, QStringList());
        QVERIFY(!control(s, QStringLiteral("BtnSalva"))->isEnabled());
        QCOMPARE(box->text(), storedShown);
        QCOMPARE(sql(query), stored);
        // Nothing cancelled comes back: the next click says nothing.
        m_boxes->clear();
        press(s, QStringLiteral("BtnNuovo"));
        QCOMPARE(said(), QString());
    }

    // A value its record needs, emptied (Ctrl+A, Delete) and saved: one
    // message naming the field, the focus back in it, nothing stored. An
    // optional one is stored empty without a word.
    void requiredValueIsNeverStoredEmpty_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("required");
        QTest::newRow("deadline, Scadenza") << "BRT2Strumenti.Scadenzario" << "RicScadenza" << "Scadenza"
                                            << "select group_concat(quote(Scadenza)) from Scadenzario" << "" << true;
        QTest::newRow("cash, Data registrazione") << "BRT2Funzioni.Cassa" << "TxtData" << "Data registrazione"
                                                  << "select quote(Data) from OperazioniCassa" << "'2026-03-02'"
                                                  << true;
        QTest::newRow("intake, Data ricezione") << "BRT2Base.Apparecchiature" << "DRicezione" << "Data ricezione"
                                                << "select quote([data ricezione]) from Apparecchiature"
                                                << "'2026-03-02'" << true;
        // Its time would be rewritten without its day.
        QTest::newRow("event, Data inizio") << "BRT2Funzioni.CEventi" << "TxtDataInizio" << "Data inizio"
                                            << "select quote([data inizio]) || '|' || quote([ora inizio]) from "
                                               "CalendarioEventi"
                                            << "'2026-03-02'|'2026-03-02 09:30:00'" << true;
        QTest::newRow("event, Data fine") << "BRT2Funzioni.CEventi" << "TxtDataFine" << "Data fine"
                                          << "select quote([data fine]) from CalendarioEventi" << "NULL" << false;
        QTest::newRow("intake, Data consegna") << "BRT2Base.Apparecchiature" << "DConsegna" << "Data consegna"
                                               << "select quote([data consegna]) from Apparecchiature" << "NULL"
                                               << false;
        QTest::newRow("job, Data di consegna") << "BRT2Base.MagazzinoS" << "TxtDIntervento" << "Data di consegna"
                                               << "select quote([data intervento]) from Lavori" << "NULL" << false;
        QTest::newRow("event, Ora inizio") << "BRT2Funzioni.CEventi" << "TxtOraInizio" << "Ora inizio"
                                           << "select quote([ora inizio]) from CalendarioEventi" << "NULL" << false;
    }
    void requiredValueIsNeverStoredEmpty()
    {
        QFETCH(QString, module);
        QFETCH(QString, box);
        QFETCH(QString, field);
        QFETCH(QString, stored);
        QFETCH(QString, before);
        QFETCH(bool, required);
        seed();
        sql("update CalendarioEventi set [ora inizio] = '2026-03-02 09:30:00'");
        QWidget* s = open(module);
        QVERIFY(s);
        if (box == QLatin1String("RicScadenza")) {
            press(s, QStringLiteral("BtnNuovo"));
            typeIn(s, QStringLiteral("RicCliente"), QStringLiteral("P3"));
            typeIn(s, QStringLiteral("RicTDoc"), QStringLiteral("Fattura"));
            typeIn(s, QStringLiteral("RicImporto"), QStringLiteral("10"));
            sql("delete from Scadenzario");
        } else {
            editFirst(s);
        }
        auto* emptied = control<plat::detail::TypedWhen>(s, box);
        focusByClick(emptied);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
        QCOMPARE(emptied->text(), QString());
        m_boxes->clear();
        press(s, QStringLiteral("BtnSalva"));
        if (!required) {
            QCOMPARE(said(), QString());
            QCOMPARE(sql(stored), before);
            QVERIFY(!control(s, QStringLiteral("BtnSalva"))->isEnabled());
            return;
        }
        QVERIFY2(m_boxes->count() == 1, qPrintable(said()));
        QVERIFY2(said().contains(QStringLiteral("\"%1\"").arg(field)), qPrintable(said()));
        QCOMPARE(m_boxes->last().icon(), int(plat::vbExclamation));
        QCOMPARE(sql(stored), before);
        QVERIFY(control(s, QStringLiteral("BtnSalva"))->isEnabled());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(emptied));

        // A date given, the record is stored with it.
        m_boxes->clear();
        keyStrokes(emptied, QStringLiteral("15032026"));
        press(s, QStringLiteral("BtnSalva"));
        QCOMPARE(said(), QString());
        QVERIFY2(sql(stored).startsWith(QStringLiteral("'2026-03-15'")), qPrintable(sql(stored)));
    }

    // A deadline stored without a due date, or with a value that is no
    // date the boxes can hold (a text, a day its month lacks, a year
    // before their first, blanks around it), is listed in every window,
    // in the total, opens on the card and can be deleted; one stored with
    // a time is in the window ending on its day. Saved back unchanged it
    // stays byte for byte as stored, without a word.
    void storedDeadlineIsListedAndDeletable_data()
    {
        QTest::addColumn<QString>("stored"); // as a literal
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("saved"); // quoted, as "Salva" leaves it
        QTest::newRow("NULL") << "NULL" << "" << "NULL";
        QTest::newRow("empty text") << "''" << "" << "''";
        QTest::newRow("a text that is no date") << "'presto'" << "" << "'presto'";
        QTest::newRow("a day its month lacks") << "'2026-02-31'" << "" << "'2026-02-31'";
        QTest::newRow("a year before the boxes' first") << "'1000-01-01'" << "" << "'1000-01-01'";
        QTest::newRow("a year of two digits") << "'0026-03-02'" << "" << "'0026-03-02'";
        QTest::newRow("a blank before it") << "' 2026-03-02'" << "" << "' 2026-03-02'";
        QTest::newRow("a blank after it") << "'2026-03-02 '" << "" << "'2026-03-02 '";
        QTest::newRow("with a time, on the window's last day")
            << "'2026-03-02 00:00:00'" << "02/03/2026" << "'2026-03-02 00:00:00'";
    }
    void storedDeadlineIsListedAndDeletable()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QFETCH(QString, saved);
        seed();
        sql(QStringLiteral("insert into Scadenzario (Cliente, Scadenza, [Tipo di documento], Importo, Tipo) values "
                           "('P9', %1, 'Fattura', 7, 'Ric')")
                .arg(stored));
        QWidget* s = open(QStringLiteral("BRT2Strumenti.Scadenzario"));
        QVERIFY(s);
        // The window of 01/03 and 02/03: P2's 20 and P9's 7.
        typeOver(control(s, QStringLiteral("DTPicker1")), QStringLiteral("01032026"));
        typeOver(control(s, QStringLiteral("DTPicker2")), QStringLiteral("02032026"));
        m_boxes->clear();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        settle();
        QCOMPARE(said(), QString());
        auto* list = control<plat::ListView>(s, QStringLiteral("ListView1"));
        const QStringList clients = column(list, 0);
        QVERIFY2(clients.contains(QStringLiteral("P9")), qPrintable(clients.join(u',')));
        QCOMPARE(text(s, QStringLiteral("RicTotale")), QStringLiteral("27,00"));
        pickRow(list, int(clients.indexOf(QStringLiteral("P9"))) + 1);
        QCOMPARE(text(s, QStringLiteral("RicCliente")), QStringLiteral("P9"));
        QCOMPARE(control<DTPicker>(s, QStringLiteral("RicScadenza"))->text(), shown);
        m_boxes->clear();
        press(s, QStringLiteral("BtnModifica"));
        press(s, QStringLiteral("BtnSalva"));
        QCOMPARE(said(), QString());
        QCOMPARE(sql("select quote(Scadenza) from Scadenzario where Cliente = 'P9'"), saved);
        pickRow(list, int(column(list, 0).indexOf(QStringLiteral("P9"))) + 1);
        QCOMPARE(text(s, QStringLiteral("RicCliente")), QStringLiteral("P9"));
        m_boxes->answerNext(plat::vbYes);
        press(s, QStringLiteral("BtnElimina"));
        QCOMPARE(sql("select count(*) from Scadenzario where Cliente = 'P9'"), QStringLiteral("0"));
        QVERIFY(!column(list, 0).contains(QStringLiteral("P9")));
        QCOMPARE(text(s, QStringLiteral("RicTotale")), QStringLiteral("20,00"));
    }

    // A day its month lacks typed into the window's "Inizio", then
    // "Chiudi", "Nuovo..." or another screen's tab, pressed and released
    // with real message boxes ready to run their loops: nothing is said
    // and the action is done. The window is read when it is used.
    void windowDateNeverTrapsTheScreen_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("Chiudi") << "BtnChiudi";
        QTest::newRow("Nuovo...") << "BtnNuovo";
        QTest::newRow("another screen's tab") << "";
    }
    void windowDateNeverTrapsTheScreen()
    {
        QFETCH(QString, action);
        seed();
        QWidget* other = open(QStringLiteral("BRT2Funzioni.Cassa"));
        QPointer<QWidget> s = open(QStringLiteral("BRT2Strumenti.Scadenzario"));
        QVERIFY(other && s);
        QMdiSubWindow* mine = frameOf(s);
        QMdiSubWindow* others = frameOf(other);
        auto* box = control<DTPicker>(s, QStringLiteral("DTPicker1"));
        typeOver(box, QStringLiteral("31042026"));
        QCOMPARE(box->text(), QStringLiteral("31/04/2026"));
        RealBoxes real;
        if (!action.isEmpty()) {
            pressAndRelease(control(s, action));
            QCOMPARE(real.shown, QStringList());
            if (action == QLatin1String("BtnChiudi")) {
                QVERIFY(!s || !s->isVisible());
                QVERIFY(!m_host->frame()->subWindowList().contains(mine));
                return;
            }
            QVERIFY(isEnabled(s, QStringLiteral("BtnSalva")));
            // Cancelled, the list follows the window listed: still nothing said.
            pressAndRelease(control(s, QStringLiteral("BtnAnnulla")));
            QCOMPARE(real.shown, QStringList());
            QVERIFY(!isEnabled(s, QStringLiteral("BtnSalva")));
            QCOMPARE(box->text(), QStringLiteral("31/04/2026"));
            return;
        }
        QTabBar* tabs = nullptr;
        for (QTabBar* t : m_host->frame()->findChildren<QTabBar*>(QString(), Qt::FindDirectChildrenOnly))
            tabs = t;
        QVERIFY(tabs);
        const auto tabOf = [&](QMdiSubWindow* sub) {
            return tabs->tabRect(int(m_host->frame()->subWindowList().indexOf(sub))).center();
        };
        pressAndRelease(tabs, tabOf(others));
        QCOMPARE(real.shown, QStringList());
        QCOMPARE(m_host->frame()->activeSubWindow(), others);
        pressAndRelease(tabs, tabOf(mine));
        QCOMPARE(real.shown, QStringList());
        QCOMPARE(m_host->frame()->activeSubWindow(), mine);
        QCOMPARE(box->text(), QStringLiteral("31/04/2026"));
        // Confirmed with Enter, the window is read: refused once.
        focusByClick(box);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        settle();
        QCOMPARE(real.shown.size(), 1);
        QVERIFY2(real.shown.value(0).contains(QStringLiteral("\"Inizio\"")), qPrintable(real.shown.join(u'|')));
    }

    // Calendario eventi opens on its first event as stored, the dates and
    // times included; a new event starts from the screen's own values.
    void eventCardShowsWhatIsStored()
    {
        sql("insert into CalendarioEventi (luogo, [data inizio], [data fine], [ora inizio], [ora fine], descrizione) "
            "values ('Sede', '2026-03-10', '2026-03-11', '2026-03-10 09:30:00', '2026-03-11 18:00:00', 'Congresso')");
        QWidget* s = open(QStringLiteral("BRT2Funzioni.CEventi"));
        QVERIFY(s);
        const auto shown = [&] {
            QStringList out;
            for (const char* box : {"TxtDataInizio", "TxtDataFine", "TxtOraInizio", "TxtOraFine"})
                out << control<plat::detail::TypedWhen>(s, QLatin1String(box))->text();
            return out;
        };
        QCOMPARE(text(s, QStringLiteral("TxtLuogo")), QStringLiteral("Sede"));
        QCOMPARE(shown(), (QStringList{"10/03/2026", "11/03/2026", "09:30", "18:00"}));
        press(s, QStringLiteral("BtnNuovo"));
        const QString today = plat::dateText(plat::today());
        QCOMPARE(shown(), (QStringList{today, today, "00:00", "00:00"}));
        press(s, QStringLiteral("BtnAnnulla"));
        QCOMPARE(shown(), (QStringList{"10/03/2026", "11/03/2026", "09:30", "18:00"}));
    }

    // A stored text that is no date shows no date, never the date of the
    // record shown before; saved unchanged, it is written back as stored,
    // needed or not, without a word.
    void unreadableStoredDateShowsNone()
    {
        sql("insert into CalendarioEventi (luogo, [data inizio], [data fine], [ora inizio], descrizione) values "
            "('Sede', '2026-03-10', '2026-03-11', '2026-03-10 09:30:00', 'Congresso'), "
            "('Altrove', 'presto', 'poi', 'sera', 'Gita')");
        QWidget* s = open(QStringLiteral("BRT2Funzioni.CEventi"));
        QVERIFY(s);
        QCOMPARE(control<DTPicker>(s, QStringLiteral("TxtDataInizio"))->text(), QStringLiteral("10/03/2026"));
        showCardOf(s, 2);
        QCOMPARE(text(s, QStringLiteral("TxtLuogo")), QStringLiteral("Altrove"));
        for (const char* box : {"TxtDataInizio", "TxtDataFine", "TxtOraInizio"})
            QCOMPARE(control<plat::detail::TypedWhen>(s, QLatin1String(box))->text(), QString());
        m_boxes->clear();
        press(s, QStringLiteral("BtnModifica"));
        press(s, QStringLiteral("BtnSalva"));
        QCOMPARE(said(), QString());
        QCOMPARE(sql("select quote([data inizio]) || quote([data fine]) || quote([ora inizio]) from CalendarioEventi "
                     "where luogo = 'Altrove'"),
                 QStringLiteral("'presto''poi''sera'"));
    }

    // A card saved as loaded writes back what it could not show; emptying
    // a date leaves the time stored with it as it was, and a date moved to
    // another day takes its time along.
    void eventSavedKeepsWhatItCannotShow_data()
    {
        QTest::addColumn<QString>("endDate"); // as stored
        QTest::addColumn<QString>("endTime");
        QTest::addColumn<QString>("typed"); // into "Data fine": "" leaves it, "-" empties it
        QTest::addColumn<QString>("saved"); // [data fine] | [ora fine]
        QTest::newRow("texts that are no date, unchanged") << "poi" << "sera" << "" << "'poi'|'sera'";
        QTest::newRow("a day its month lacks, unchanged") << "2026-02-31" << "2026-02-31 25:00:00" << ""
                                                          << "'2026-02-31'|'2026-02-31 25:00:00'";
        QTest::newRow("a year before the boxes' first, unchanged") << "1000-01-01" << "1000-01-01 10:00:00" << ""
                                                                   << "'1000-01-01'|'1000-01-01 10:00:00'";
        QTest::newRow("a year of two digits, unchanged") << "0026-03-02" << "0026-03-02 10:00:00" << ""
                                                         << "'0026-03-02'|'0026-03-02 10:00:00'";
        QTest::newRow("a date with its time, unchanged") << "2026-03-11 10:30:00" << "2026-03-11 18:00:00" << ""
                                                         << "'2026-03-11 10:30:00'|'2026-03-11 18:00:00'";
        QTest::newRow("the date emptied") << "2026-03-11" << "2026-03-11 18:00:00" << "-"
                                          << "NULL|'2026-03-11 18:00:00'";
        QTest::newRow("the date emptied, the time at midnight") << "2026-03-11" << "2026-03-11" << "-"
                                                                << "NULL|'2026-03-11'";
        QTest::newRow("the date moved") << "2026-03-11" << "2026-03-11 18:00:00" << "12032026"
                                        << "'2026-03-12'|'2026-03-12 18:00:00'";
    }
    void eventSavedKeepsWhatItCannotShow()
    {
        QFETCH(QString, endDate);
        QFETCH(QString, endTime);
        QFETCH(QString, typed);
        QFETCH(QString, saved);
        sql(QStringLiteral("insert into CalendarioEventi (luogo, [data inizio], [data fine], [ora inizio], [ora fine], "
                           "descrizione) values ('Sede', '2026-03-10', '%1', '2026-03-10 09:30:00', '%2', 'Congresso')")
                .arg(endDate, endTime));
        QWidget* s = open(QStringLiteral("BRT2Funzioni.CEventi"));
        QVERIFY(s);
        press(s, QStringLiteral("BtnModifica"));
        auto* box = control<DTPicker>(s, QStringLiteral("TxtDataFine"));
        if (typed == QLatin1String("-")) {
            focusByClick(box);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
        } else if (!typed.isEmpty()) {
            typeOver(box, typed);
        }
        m_boxes->clear();
        press(s, QStringLiteral("BtnSalva"));
        QCOMPARE(said(), QString());
        QCOMPARE(sql("select quote([data fine]) || '|' || quote([ora fine]) from CalendarioEventi"), saved);
        QCOMPARE(sql("select quote([data inizio]) || '|' || quote([ora inizio]) from CalendarioEventi"),
                 QStringLiteral("'2026-03-10'|'2026-03-10 09:30:00'"));
    }

    // A date typed into a time box is refused as a whole, once, naming the
    // field and the form: the box shows what it showed, and "Salva" stores
    // the time as it was.
    void dateInTimeBoxIsRefusedWhole_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::newRow("15/03/2026") << "15/03/2026";
        QTest::newRow("15/03") << "15/03";
        QTest::newRow("15-03") << "15-03";
        QTest::newRow("1/3/2026") << "1/3/2026";
        QTest::newRow("15.03.2026") << "15.03.2026";
        QTest::newRow("1.3.2026") << "1.3.2026";
        QTest::newRow("15032026") << "15032026";
        QTest::newRow("2026-03-15") << "2026-03-15";
        QTest::newRow("2026.03.15") << "2026.03.15";
        QTest::newRow("20260315") << "20260315";
    }
    void dateInTimeBoxIsRefusedWhole()
    {
        QFETCH(QString, keys);
        seed();
        sql("update CalendarioEventi set [ora inizio] = '2026-03-02 09:30:00'");
        QWidget* s = open(QStringLiteral("BRT2Funzioni.CEventi"));
        QVERIFY(s);
        editFirst(s);
        auto* box = control<DTTimePicker>(s, QStringLiteral("TxtOraInizio"));
        QCOMPARE(box->text(), QStringLiteral("09:30"));
        m_boxes->clear();
        typeOver(box, keys);
        QVERIFY2(m_boxes->count() == 1, qPrintable(said()));
        QVERIFY2(said().contains(QStringLiteral("\"Ora inizio\"")) && said().contains(QStringLiteral("hh:mm")),
                 qPrintable(said()));
        QCOMPARE(m_boxes->last().icon(), int(plat::vbExclamation));
        QCOMPARE(box->text(), QStringLiteral("09:30"));
        m_boxes->clear();
        press(s, QStringLiteral("BtnSalva"));
        QCOMPARE(said(), QString());
        QCOMPARE(sql("select [ora inizio] from CalendarioEventi"), QStringLiteral("2026-03-02 09:30:00"));
        // Typed again, a time is taken.
        press(s, QStringLiteral("BtnModifica"));
        typeOver(control(s, QStringLiteral("TxtOraInizio")), QStringLiteral("1015"));
        QCOMPARE(box->text(), QStringLiteral("10:15"));
        QCOMPARE(said(), QString());
    }

    // A separator typed over every digit of a time or date box (a lone
    // ":") is refused once, naming the field: the box keeps its value and
    // "Salva" stores what was stored, never NULL without a word.
    void separatorAloneKeepsTheValue_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("column");
        QTest::newRow("time, ':'") << "TxtOraInizio" << ":" << "Ora inizio" << "[ora inizio]";
        QTest::newRow("time, '.'") << "TxtOraFine" << "." << "Ora fine" << "[ora fine]";
        QTest::newRow("date, '/'") << "TxtDataFine" << "/" << "Data fine" << "[data fine]";
    }
    void separatorAloneKeepsTheValue()
    {
        QFETCH(QString, box);
        QFETCH(QString, keys);
        QFETCH(QString, field);
        QFETCH(QString, column);
        seed();
        sql("update CalendarioEventi set [ora inizio] = '2026-03-02 09:30:00', [ora fine] = '2026-03-02 11:00:00', "
            "[data fine] = '2026-03-02'");
        const QString stored = QStringLiteral("select quote(%1) from CalendarioEventi").arg(column);
        const QString before = sql(stored);
        QWidget* s = open(QStringLiteral("BRT2Funzioni.CEventi"));
        QVERIFY(s);
        editFirst(s);
        auto* b = control<plat::detail::TypedWhen>(s, box);
        const QString shown = b->text();
        QVERIFY(!shown.isEmpty());
        m_boxes->clear();
        typeOver(b, keys);
        QVERIFY2(m_boxes->count() == 1 && said().contains(QLatin1Char('"') + field + QLatin1Char('"')),
                 qPrintable(said()));
        QCOMPARE(b->text(), shown);
        m_boxes->clear();
        press(s, QStringLiteral("BtnSalva"));
        QCOMPARE(said(), QString());
        QCOMPARE(sql(stored), before);
    }

    // A period box says nothing while it is typed or emptied: what it
    // holds is read when it is used. Enter in it reads the period: a box
    // emptied, or a day its month lacks, is refused once naming its field,
    // and the list stays on the period listed.
    void periodBoxIsReadWhenUsed_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("keys"); // "delete" and "backspace": emptied so
        const std::tuple<const char*, const char*, const char*> boxes[] = {
            {"BRT2Funzioni.LibroCassa", "Dal", "Movimenti dal"}, {"BRT2Funzioni.LibroCassa", "Al", "al"},
            {"BRT2Funzioni.Bilancio", "Dal", "Movimenti dal"},   {"BRT2Funzioni.RicevutaV", "Dal", "Movimenti dal"},
            {"BRT2Funzioni.RicevutaV", "Al", "al"}};
        for (const auto& [module, box, field] : boxes)
            for (const char* keys : {"delete", "backspace", "31022026"})
                QTest::addRow("%s %s, %s", module, box, keys) << module << box << field << keys;
    }
    void periodBoxIsReadWhenUsed()
    {
        QFETCH(QString, module);
        QFETCH(QString, box);
        QFETCH(QString, field);
        QFETCH(QString, keys);
        seed();
        QWidget* s = open(module);
        QVERIFY(s);
        auto* list = control<plat::ListView>(s, QStringLiteral("ListView1"));
        if (module != QLatin1String("BRT2Funzioni.Bilancio"))
            for (const auto& [combo, entry] : {std::pair{"Conto", "Cassa"}, std::pair{"Tipo", "(Cod. 01) Cassa contanti"}})
                chooseEntry(control<QComboBox>(s, QLatin1String(combo)), QLatin1String(entry));
        typeOver(control(s, QStringLiteral("Dal")), QStringLiteral("01032026"));
        typeOver(control(s, QStringLiteral("Al")), QStringLiteral("31032026"));
        const int listed = list->itemCount();
        auto* typedIn = control<DTPicker>(s, box);
        m_boxes->clear();
        focusByClick(typedIn);
        QWidget* keysTo = QApplication::focusWidget();
        QTest::keyClick(keysTo, Qt::Key_A, Qt::ControlModifier);
        if (keys == QLatin1String("delete"))
            QTest::keyClick(keysTo, Qt::Key_Delete);
        else if (keys == QLatin1String("backspace"))
            QTest::keyClick(keysTo, Qt::Key_Backspace);
        else
            keyStrokes(typedIn, keys);
        settle();
        QCOMPARE(said(), QString());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        settle();
        QVERIFY2(m_boxes->count() == 1, qPrintable(said()));
        QVERIFY2(said().contains(QStringLiteral("\"%1\"").arg(field)), qPrintable(said()));
        QCOMPARE(m_boxes->last().icon(), int(plat::vbExclamation));
        // Nothing of the period listed before stays as if it were this one's.
        QVERIFY(listed >= 0);
        QCOMPARE(list->itemCount(), 0);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(typedIn));
    }

    // A day picked in one box's calendar reads the period: a day its month
    // lacks in the other box is refused once, and the focus goes to it.
    void calendarPickRefusalFocusesTheBoxNamed()
    {
        seed();
        QWidget* s = open(QStringLiteral("BRT2Funzioni.LibroCassa"));
        QVERIFY(s);
        auto* from = control<DTPicker>(s, QStringLiteral("Dal"));
        auto* to = control<DTPicker>(s, QStringLiteral("Al"));
        typeOver(from, QStringLiteral("31022026"));
        m_boxes->clear();
        clickWhereDrawn(m_host.get(), to->findChild<QWidget*>(QStringLiteral("qt_calendar_drop")));
        settle();
        QCalendarWidget* calendar = to->calendarWidget();
        QVERIFY(calendar->isVisible());
        auto* days = calendar->findChild<QAbstractItemView*>();
        QTest::keyClick(days, Qt::Key_Right);
        QTest::keyClick(days, Qt::Key_Return);
        settle();
        QVERIFY(!calendar->isVisible());
        QVERIFY2(m_boxes->count() == 1 && said().contains(QStringLiteral("\"Movimenti dal\"")), qPrintable(said()));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(from));
        QCOMPARE(from->text(), QStringLiteral("31/02/2026"));
    }

    // A space pasted into a date box is refused as a space typed: one
    // message naming the field, the box as it was.
    void pastedSpaceIsRefusedAsTyped_data()
    {
        QTest::addColumn<int>("path");
        QTest::addColumn<QString>("pasted");
        QTest::newRow("a space, Ctrl+V") << int(CtrlV) << " ";
        QTest::newRow("a space, menu") << int(Menu) << " ";
        QTest::newRow("spaces") << int(CtrlV) << "   ";
        QTest::newRow("a part of a date and a space") << int(CtrlV) << "15 ";
    }
    void pastedSpaceIsRefusedAsTyped()
    {
        QFETCH(int, path);
        QFETCH(QString, pasted);
        seed();
        QWidget* s = open(QStringLiteral("BRT2Funzioni.Cassa"));
        QVERIFY(s);
        editFirst(s);
        auto* box = control<DTPicker>(s, QStringLiteral("TxtData"));
        m_boxes->clear();
        enter(box, Path(path), pasted);
        QVERIFY2(m_boxes->count() == 1, qPrintable(said()));
        QVERIFY2(said().contains(QStringLiteral("Lo spazio")) && said().contains(QStringLiteral("\"Data registrazione\"")),
                 qPrintable(said()));
        QCOMPARE(box->text(), QStringLiteral("02/03/2026"));
        m_boxes->clear();
        press(s, QStringLiteral("BtnSalva"));
        QCOMPARE(said(), QString());
        QCOMPARE(sql("select Data from OperazioniCassa"), QStringLiteral("2026-03-02"));
    }

    // A plain-text date emptied is asked for as a date box asks it: the
    // field named, a warning, nothing stored.
    void emptiedPlainDateIsAskedFor()
    {
        seed();
        QWidget* s = open(QStringLiteral("BRT2Base.MagazzinoS"));
        QVERIFY(s);
        editFirst(s);
        QWidget* box = control(s, QStringLiteral("Data"));
        focusByClick(box);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
        m_boxes->clear();
        press(s, QStringLiteral("BtnSalva"));
        QVERIFY2(m_boxes->count() == 1, qPrintable(said()));
        QCOMPARE(said(), QStringLiteral("Il campo \"Data\" non può restare vuoto.\nScrivere una data del calendario "
                                        "nella forma 14/12/2026 (giorno/mese/anno)."));
        QCOMPARE(m_boxes->last().icon(), int(plat::vbExclamation));
        QCOMPARE(sql("select data from Lavori"), QStringLiteral("2026-03-01"));
    }

    // The series wizard with typed into its boxes: "Avanti" refused once,
    // naming each of named, on the page of the dates with the focus in
    // focus; with focus typed over by corrected, the series goes on. What
    // the series stored (column of its events).
    QString wizardRefusedThenCorrected(const QList<QPair<QString, QString>>& typed, const QStringList& named,
                                       const QString& focus, const QString& corrected, const QString& column)
    {
        seed();
        QWidget* s = open(QStringLiteral("BRT2Funzioni.CEventi"));
        if (!s)
            return QStringLiteral("(not opened)");
        bool ran = false;
        m_modals->onNext([&](QWidget* w) {
            ran = true;
            for (const auto& [box, keys] : typed)
                typeOver(control(w, box), keys);
            m_boxes->clear();
            clickWhereDrawn(w, control(w, QStringLiteral("FCommand2")));
            QVERIFY2(m_boxes->count() == 1, qPrintable(said()));
            for (const QString& name : named)
                QVERIFY2(said().contains(name), qPrintable(said()));
            QVERIFY(control(w, QStringLiteral("FFrame1(0)"))->isVisible());
            QCOMPARE(QApplication::focusWidget(), control(w, focus));
            m_boxes->clear();
            typeOver(control(w, focus), corrected);
            clickWhereDrawn(w, control(w, QStringLiteral("FCommand2")));
            QCOMPARE(said(), QString());
            finishSeries(w);
        });
        press(s, QStringLiteral("FCommand3"));
        if (!ran)
            return QStringLiteral("(no wizard)");
        return sql(QStringLiteral("select group_concat(%1) from CalendarioEventi where luogo = 'Serie'").arg(column));
    }

    // A series whose end comes before its start is refused naming both
    // dates, on the page of the dates; the same day is a series of
    // one-day events. Nothing is stored until the dates agree.
    void wizardEndBeforeStartIsRefused()
    {
        QCOMPARE(wizardRefusedThenCorrected({{QStringLiteral("DataInizio"), QStringLiteral("20032026")},
                                             {QStringLiteral("DataFine"), QStringLiteral("10032026")}},
                                            {QStringLiteral("\"Data fine\""), QStringLiteral("\"Data inizio\""),
                                             QStringLiteral("10/03/2026"), QStringLiteral("20/03/2026")},
                                            QStringLiteral("DataFine"), QStringLiteral("20032026"),
                                            QStringLiteral("[data inizio] || '|' || [data fine]")),
                 QStringLiteral("2026-03-20|2026-03-20"));
    }

    // On one day, a series whose end time comes before its start time is
    // refused naming both times; an end at or after the start goes on.
    void wizardOnOneDayComparesTimes()
    {
        QCOMPARE(wizardRefusedThenCorrected({{QStringLiteral("DataInizio"), QStringLiteral("20032026")},
                                             {QStringLiteral("DataFine"), QStringLiteral("20032026")},
                                             {QStringLiteral("OraInizio"), QStringLiteral("1800")},
                                             {QStringLiteral("OraFine"), QStringLiteral("0900")}},
                                            {QStringLiteral("\"Ora fine\""), QStringLiteral("\"Ora inizio\""),
                                             QStringLiteral("09:00"), QStringLiteral("18:00")},
                                            QStringLiteral("OraFine"), QStringLiteral("1800"),
                                            QStringLiteral("[ora inizio] || '|' || [ora fine]")),
                 QStringLiteral("2026-03-20 18:00:00|2026-03-20 18:00:00"));
    }

    // A period up to the calendar's last day, 31/12/9999, reads the rows
    // of the period as any other.
    void periodToTheCalendarsLastDay_data()
    {
        QTest::addColumn<QString>("module");
        QTest::newRow("cash book") << "BRT2Funzioni.LibroCassa";
        QTest::newRow("sales per customer") << "BRT2Statistiche.Clienti";
    }
    void periodToTheCalendarsLastDay()
    {
        QFETCH(QString, module);
        seed();
        QWidget* s = open(module);
        QVERIFY(s);
        const bool book = module == QLatin1String("BRT2Funzioni.LibroCassa");
        if (book)
            for (const auto& [combo, entry] : {std::pair{"Conto", "Cassa"}, std::pair{"Tipo", "(Cod. 01) Cassa contanti"}})
                chooseEntry(control<QComboBox>(s, QLatin1String(combo)), QLatin1String(entry));
        typeOver(control(s, QLatin1String(book ? "Dal" : "DTPicker1")), QStringLiteral("01032026"));
        typeOver(control(s, QLatin1String(book ? "Al" : "DTPicker2")), QStringLiteral("31129999"));
        m_boxes->clear();
        if (book) {
            leaveByTab(control(s, QStringLiteral("Al")));
            QCOMPARE(said(), QString());
            QCOMPARE(column(control<plat::ListView>(s, QStringLiteral("ListView1")), 1),
                     QStringList{QStringLiteral("Versamento")});
            return;
        }
        press(s, QStringLiteral("Command1"));
        QCOMPARE(said(), QString());
        const QString report = text(s, QStringLiteral("Text1"));
        QVERIFY2(report.contains(QRegularExpression(QStringLiteral("CL00001\\s+P1\\s+1\\s+100,00"))), qPrintable(report));
    }

    // A run refused for its period leaves no report of the period before.
    void refusedRunLeavesNoReport()
    {
        seed();
        QWidget* s = open(QStringLiteral("BRT2Statistiche.Clienti"));
        QVERIFY(s);
        typeOver(control(s, QStringLiteral("DTPicker1")), QStringLiteral("01032026"));
        typeOver(control(s, QStringLiteral("DTPicker2")), QStringLiteral("31032026"));
        press(s, QStringLiteral("Command1"));
        QVERIFY2(text(s, QStringLiteral("Text1")).contains(QStringLiteral("CL00001")), qPrintable(text(s, "Text1")));
        m_boxes->clear();
        typeOver(control(s, QStringLiteral("DTPicker1")), QStringLiteral("31022026"));
        press(s, QStringLiteral("Command1"));
        QVERIFY2(m_boxes->count() == 1 && said().contains(QStringLiteral("\"Data iniziale\"")), qPrintable(said()));
        QCOMPARE(text(s, QStringLiteral("Text1")), QString());
    }
};

BRONTESA_TEST_MAIN_IN_PARTS(TstDates)
#include "tst_dates.moc"
