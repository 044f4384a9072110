// Every text box of every screen and dialog the host offers takes no more
// characters than the column it writes keeps: a box that writes a text
// column is bounded by that column, and a box without a bound writes no
// text column (a number, a note, a filter).
#include "host/HostWindow.h"
#include "host/ScreenTour.h"

#include "framework/records/ColumnBounds.h"
#include "platform/controls/Controls.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/testing/MsgBoxRecorder.h"
#include "platform/testing/TestFolder.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <memory>

using namespace host;

namespace {

// The box's limit; 0 when it has none.
int limitOf(const QWidget* box)
{
    if (const auto* t = qobject_cast<const plat::TextBoxBase*>(box))
        return t->maxLength();
    if (const auto* e = qobject_cast<const QLineEdit*>(box))
        return e->maxLength() >= 32767 ? 0 : e->maxLength();
    return -1;
}

bool editable(const QWidget* box)
{
    if (const auto* t = qobject_cast<const plat::TextBoxBase*>(box))
        return !t->isReadOnly();
    if (const auto* e = qobject_cast<const QLineEdit*>(box))
        return !e->isReadOnly() && !qobject_cast<const QAbstractSpinBox*>(box->parentWidget());
    return false;
}

// The limit of a box or of a combo's edit line; 0 when it has none.
int typedLimit(QWidget* w)
{
    if (auto* combo = qobject_cast<QComboBox*>(w))
        return combo->lineEdit() ? limitOf(combo->lineEdit()) : -1;
    return limitOf(w);
}

// A box by its name; the edit line of a combo by the combo's.
QString boxName(const QWidget* box)
{
    if (box->objectName().isEmpty() && box->parentWidget())
        return box->parentWidget()->objectName();
    return box->objectName();
}

// Boxes that write no text column, and so need no bound.
struct Unwritten {
    const char* screen; // the tour stop's name begins with it
    const char* box;
    const char* why;
};
const Unwritten kUnwritten[] = {
    {"BRT2Base.Prestazioni", "CmbIva", "the VAT rate, read as a number"},
    {"BRT2Funzioni.LibroCassa", "Conto", "chooses the account of the book"},
    {"BRT2Funzioni.LibroCassa", "Tipo", "chooses the kind of account"},
    {"BRT2Funzioni.RicevutaV", "Conto", "chooses the account of the receipt"},
    {"BRT2Funzioni.RicevutaV", "Tipo", "chooses the kind of account"},
    {"BRT2Funzioni.AttPrev", "Conto", "chooses the account of the certificate"},
    {"BRT2Funzioni.AttPrev", "Tipo", "chooses the kind of account"},
    {"BRT2Funzioni.Bilancio", "TxtEntrate", "shows a total"},
    {"BRT2Funzioni.Bilancio", "TxtUscite", "shows a total"},
    {"BRT2Strumenti.Scadenzario", "RicFDoc", "filters the list"},
    {"BRT2Statistiche.", "Text1", "shows the report"},
    {"BRT2Statistiche.Fatturato", "Combo2", "chooses the year"},
    {"BRT2Base.Seleziona", "TxtNome", "filters the list"},
    {"BRT2Base.Seleziona", "DescrizioneEstesa", "shows the chosen row"},
    {"BRT2Base.Fatture", "AnnotazioneEstesa", "writes a note, a column without a length"},
};

bool unwritten(const QString& stop, const QString& box)
{
    for (const Unwritten& u : kUnwritten)
        if (stop.startsWith(QLatin1String(u.screen)) && box == QLatin1String(u.box))
            return true;
    return false;
}

// Number boxes with a limit, and the largest value each takes as typed,
// separators and sign included: amounts to the cent under a billion,
// rates to 100, stock levels and quantities under a billion.
struct NumberRoom {
    const char* screen; // the tour stop's name begins with it
    const char* box;
    const char* largest;
};
constexpr const char* kAmount = "-999.999.999,99";
constexpr const char* kRate = "100,00";
constexpr const char* kStock = "-999.999.999";
const NumberRoom kNumberRooms[] = {
    {"TabelleBRT2.AliquoteIva", "TxtIva", kRate},
    {"BRT2Base.Articoli", "ScortaMassima", kStock},
    {"BRT2Base.Articoli", "ScortaMinima", kStock},
    {"BRT2Base.Articoli", "Giacenza", kStock},
    {"BRT2Base.Articoli", "Riordino", kStock},
    {"BRT2Base.Articoli", "CostoBase", kAmount},
    {"BRT2Base.Articoli", "CostoAltriElementi", kAmount},
    {"BRT2Base.Listini", "Costo", kAmount},
    {"BRT2Base.Listini", "Ricarico", kAmount},
    {"BRT2Base.Listini", "Sconto", kRate},
    {"BRT2Base.Listini", "Imponibile", kAmount},
    {"BRT2Base.Listini", "Prezzofinale", kAmount},
    {"BRT2Base.Tariffe", "Costo", kAmount},
    {"BRT2Base.Tariffe", "Ricarico", kAmount},
    {"BRT2Base.Tariffe", "Sconto", kRate},
    {"BRT2Base.Tariffe", "Imponibile", kAmount},
    {"BRT2Base.Tariffe", "Prezzofinale", kAmount},
    {"BRT2Base.Prestazioni", "Prezzo", kAmount},
    {"BRT2Base.Fatture", "QPagata", kAmount},
    {"BRT2Base.Fatture", "TxtQT", kAmount},
    {"BRT2Base.Fatture", "TxtSC", kAmount},
    {"BRT2Base.Fatture", "TxtSconto", kRate},
    {"BRT2Base.Fatture", "TxtSBanca", kAmount},
    {"BRT2Base.Fatture", "TxtSpTrasporto", kAmount},
    {"BRT2Base.Fatture", "Quantita", kStock},
    {"BRT2Base.Fatture", "Iva", kRate},
    {"BRT2Base.Fatture", "Sconto", kRate},
    {"BRT2Base.Fatture", "Prezzo", kAmount},
    {"BRT2Funzioni.Cassa", "TxtImporto", kAmount},
    {"BRT2Funzioni.Cariche", "TxtImportanza", "9.999"},
    {"BRT2Funzioni.CEventi > FWizard", "TxtRpt", "999"},
    {"BRT2Funzioni.CEventi > FWizard", "TxtImporto", kAmount},
    {"BRT2Funzioni.CEventi", "TxtImporto", kAmount},
    {"BRT2Funzioni.CEventi", "TxtImportoDovuto", kAmount},
    {"BRT2Funzioni.Beni", "TxtPrezzo", kAmount},
    {"BRT2Strumenti.Scadenzario", "VerImporto", kAmount},
    {"BRT2Strumenti.Scadenzario", "RicImporto", kAmount},
};

const NumberRoom* numberRoom(const QString& stop, const QString& box)
{
    for (const NumberRoom& r : kNumberRooms)
        if (stop.startsWith(QLatin1String(r.screen)) && box == QLatin1String(r.box))
            return &r;
    return nullptr;
}

} // namespace

class TstBoundedBoxes : public QObject {
    Q_OBJECT

    std::unique_ptr<plat::testing::TestFolder> m_folder;
    std::unique_ptr<HostWindow> m_host;

private slots:
    void initTestCase()
    {
        m_folder = std::make_unique<plat::testing::TestFolder>();
        HostWindow::registerInstalledModules();
        m_host = std::make_unique<HostWindow>();
        m_host->resize(1280, 1024);
        m_host->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
        m_host->buildMenus();
    }
    void cleanupTestCase()
    {
        m_host.reset();
        m_folder.reset();
    }

    // Each box the user can type into has a bound, or writes no text.
    void everyBoxIsBounded()
    {
        plat::testing::MsgBoxRecorder boxes;
        QStringList found;
        tourScreens(*m_host, [&](const TourStop& stop) {
            for (QWidget* w : stop.screen->findChildren<QWidget*>()) {
                // A box hidden itself is a holder the code fills, never typed into.
                if (limitOf(w) != 0 || !editable(w) || w->isHidden() || unwritten(stop.name, boxName(w)))
                    continue;
                found << stop.name + QStringLiteral(" ") + boxName(w);
            }
        });
        for (const QString& f : found)
            qWarning("%s", qPrintable(f));
        QVERIFY2(found.isEmpty(), qPrintable(QStringLiteral("%1 unbounded boxes, listed above").arg(found.size())));
    }

    // A number box never cuts a number: each one with a limit takes the
    // largest value of its field with its separators, typed key by key.
    void numberBoxesTakeTheirLargestValue()
    {
        plat::testing::MsgBoxRecorder boxes;
        QStringList found;
        int met = 0;
        const auto visit = [&](const TourStop& stop) {
            for (auto* box : stop.screen->findChildren<plat::TextBoxBase*>()) {
                if (!box->isNumberInput() || box->maxLength() <= 0)
                    continue;
                ++met;
                const NumberRoom* room = numberRoom(stop.name, boxName(box));
                if (!room) {
                    found << QStringLiteral("%1 %2: a number box of %3 characters without its largest value")
                                 .arg(stop.name, boxName(box)).arg(box->maxLength());
                    continue;
                }
                const QString largest = QString::fromUtf8(room->largest);
                if (box->maxLength() < largest.size())
                    found << QStringLiteral("%1 %2 takes %3 characters: \"%4\" does not fit")
                                 .arg(stop.name, boxName(box)).arg(box->maxLength()).arg(largest);
            }
        };
        tourScreens(*m_host, visit);
        // Dialogs a screen opens only by a button: the events' series wizard.
        QWidget* events = m_host->openModule(QStringLiteral("BRT2Funzioni.CEventi"));
        QVERIFY(events);
        settleEvents();
        QStringList dialogs;
        const plat::ModalHandler previous = plat::setModalHandler([&](QWidget* dialog) {
            dialog->show();
            settleEvents();
            dialogs << dialog->objectName();
            visit({QStringLiteral("BRT2Funzioni.CEventi > ") + dialog->objectName(), dialog, {}, {}, true});
            dialog->hide();
            return 0;
        });
        auto* wizard = events->findChild<QAbstractButton*>(QStringLiteral("FCommand3"));
        QVERIFY(wizard);
        wizard->click();
        settleEvents();
        plat::setModalHandler(previous);
        QCOMPARE(dialogs, QStringList{QStringLiteral("FWizard")});
        events->close();
        settleEvents();
        for (const QString& f : found)
            qWarning("%s", qPrintable(f));
        QVERIFY(met > 0);
        QVERIFY2(found.isEmpty(), qPrintable(QStringLiteral("%1 number boxes, listed above").arg(found.size())));
    }

    // Boxes of each kind of screen, bounded by what their column keeps.
    void boxesKeepToTheirColumns_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::newRow("customer group") << "BRT2Base.Clienti" << "TxtGruppo" << "clienti" << "gruppo";
        QTest::newRow("supplier group") << "BRT2Base.Fornitori" << "TxtGruppo" << "fornitori" << "gruppo";
        QTest::newRow("article group") << "BRT2Base.Articoli" << "Descrizione" << "articoli" << "Descrizione estesa";
        QTest::newRow("article supplier") << "BRT2Base.Articoli" << "Fornitore" << "articoli" << "fornitore";
        QTest::newRow("invoice carrier") << "BRT2Base.Fatture|Fattura" << "Vettore" << "fatture" << "Vettore";
        QTest::newRow("invoice parcels") << "BRT2Base.Fatture|Fattura" << "Colli" << "fatture" << "Colli";
        QTest::newRow("cash budget item") << "BRT2Funzioni.Cassa" << "TxtBilancio" << "OperazioniCassa" << "Bilancio";
        QTest::newRow("cash operation") << "BRT2Funzioni.Cassa" << "TxtSelOperazione" << "OperazioniCassa"
                                        << "Operazione";
        QTest::newRow("stock cause") << "BRT2Base.MagazzinoC" << "TxtCausale" << "MagazzinoC" << "causale";
        QTest::newRow("asset category") << "BRT2Funzioni.Beni" << "TxtCategoria" << "Beni" << "Categoria";
        QTest::newRow("deadline customer") << "BRT2Strumenti.Scadenzario" << "RicCliente" << "Scadenzario"
                                           << "Cliente";
    }
    void boxesKeepToTheirColumns()
    {
        QFETCH(QString, module);
        QFETCH(QString, box);
        QFETCH(QString, table);
        QFETCH(QString, column);
        plat::testing::MsgBoxRecorder boxes;
        const int size = Datovia::textColumnSize(table, column);
        QVERIFY2(size > 0, qPrintable(column));
        QWidget* screen = m_host->openModule(module);
        QVERIFY(screen);
        settleEvents();
        auto* w = screen->findChild<QWidget*>(box);
        QVERIFY2(w, qPrintable(box));
        const int limit = typedLimit(w);
        QVERIFY2(limit > 0 && limit <= size, qPrintable(QStringLiteral("%1 of %2").arg(limit).arg(size)));
        screen->close();
        settleEvents();
    }
};

QTEST_MAIN(TstBoundedBoxes)
#include "tst_bounded_boxes.moc"
