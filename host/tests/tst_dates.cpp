// A date is never bent, as a user meets it in the host's frame: a day its
// month does not have, pasted (the box's menu "Incolla", Ctrl+V) or typed
// into a card's date box, is refused naming the field. A refused paste
// leaves the box as it was, and "Salva" stores that; a typed one stays
// shown for correction and "Salva" stores nothing, never the month's last
// day, until the date corrected is stored as typed.
#include "HostScreens.h"

#include "base/registries/Screens.h"
#include "base/repairs/RepairModules.h"
#include "functions/cash/CashModule.h"
#include "platform/CommonControls.h"
#include "platform/Controls.h"
#include "platform/Factory.h"
#include "platform/ItalianApplication.h"
#include "platform/ListView.h"
#include "platform/testing/Ui.h"
#include "tools/deadlines/Scadenzario.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>

using namespace plat::testing;

namespace {

enum Path { Menu, CtrlV, Typed };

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

private slots:
    void initTestCase()
    {
        // The menus read as the user reads them.
        plat::runInItalian(*QCoreApplication::instance());
        offer<BRT2Strumenti::Scadenzario>("BRT2Strumenti.Scadenzario");
        offer<BRT2Base::MagazzinoS>("BRT2Base.MagazzinoS");
        offer<BRT2Funzioni::Cassa>("BRT2Funzioni.Cassa");
    }
    void init() { startHost(); }
    void cleanup()
    {
        closeHost([] {
            BRT2Base::resetScreens();
            BRT2Base::resetRepairScreens();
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
};

QTEST_MAIN(TstDates)
#include "tst_dates.moc"
