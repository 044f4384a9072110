/*
 * Lists the warehouse movements page by page and shows, enters and deletes them on a card. build()
 * makes and wires the controls, Form_Load opens the database, and GetList fills the list together
 * with m_ids, from which m_current, the movement shown or deleted, is taken. For a new movement
 * the article, cause and quantity handlers keep a preview of the stock in Giacenza, counted from
 * m_giacenzaIniziale. saveMovement does not rely on that preview: it reads the stock again and
 * writes movement and stock in one transaction. m_digitazione separates quantities typed by the
 * user from those set by code.
 */
#include "base/warehouse/StockMovements.h"

#include "base/shared/SaveLoaded.h"
#include "platform/work/Clock.h"

#include "base/articles/ArticlePicker.h"
#include "base/shared/BaseLibrary.h"
#include "base/shared/ScreenBuilder.h"
#include "base/shared/SharedModule.h"
#include "base/shared/StockGauge.h"
#include "base/warehouse/ColumnPrint.h"
#include "base/warehouse/StockArithmetic.h"
#include "framework/records/ColumnBounds.h"
#include "framework/records/Figures.h"
#include "framework/app/Application.h"
#include "framework/access/DataAccess.h"
#include "framework/access/DbRecordset.h"
#include "platform/work/Guard.h"
#include "platform/controls/Controls.h"
#include "platform/controls/CommonControls.h"
#include "platform/dialogs/MsgBox.h"
#include "platform/controls/FieldChecks.h"
#include "platform/text/Numbers.h"
#include "platform/text/Italian.h"
#include "platform/controls/ListView.h"
#include "platform/printing/PrintJob.h"
#include "platform/core/RuntimeError.h"
#include "platform/printing/TextPrint.h"
#include "platform/work/Handlers.h"

#include <QDate>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QItemSelectionModel>

namespace BRT2Base {

using plat::ignoreErrors;
using Datovia::DataAccess;

namespace {

using K = ControlSpec;

// Texts in this form are also read back with parseNumber (cost, list price, FText1), so it must
// remain a form that parseNumber understands.
const QString kAmount = QStringLiteral("#,0.00");

// The list's order: movements of one article together, the ID settling
// ties so that pages never overlap or skip a row.
const QString kOrder = QStringLiteral(" order by codice, ID");

// Each row names a control, its container and its place counted from that container's corner. The
// names are the keys that ctl, text and setText use throughout the screen, so a control renamed
// here must be renamed there too.
QList<ControlSpec> cardLayout()
{
    QList<ControlSpec> l;
    l << K{K::Label, "Label2", "Cont1", 120, 120, 1400, 255, QStringLiteral("Data:")}
      << K{K::Box, "Data", "Cont1", 1560, 120, 2415, 285, {}, 20}
      << K{K::Label, "Label3", "Cont1", 120, 600, 1400, 255, QStringLiteral("Causale:")}
      << K{K::Combo, "TxtCausale", "Cont1", 1560, 600, 4935, 375, {}}
      << K{K::Frame, "Frame1", "Cont1", 120, 960, 6375, 3375, QStringLiteral("Articolo")}
      << K{K::Label, "Label5", "Frame1", 120, 360, 1400, 255, QStringLiteral("Codice articolo:")}
      << K{K::Box, "CodiceArticolo", "Frame1", 1560, 360, 2055, 285, {}}
      << K{K::Button, "Command5", "Frame1", 3720, 360, 255, 255, QStringLiteral("...")}
      << K{K::Label, "Label6", "Frame1", 120, 720, 1400, 255, QStringLiteral("Quantità:")}
      << K{K::Box, "Quantita", "Frame1", 1560, 720, 855, 285, {}}
      << K{K::Label, "Label7", "Frame1", 120, 1320, 1400, 255, QStringLiteral("Descrizione:")}
      << K{K::Box, "Descrizione", "Frame1", 1560, 1320, 4695, 285, {}}
      << K{K::Label, "Label8", "Frame1", 120, 1800, 1400, 255, QStringLiteral("Scorta massima:")}
      << K{K::Box, "ScortaMassima", "Frame1", 1560, 1800, 735, 285, {}, 15}
      << K{K::Label, "Label9", "Frame1", 4080, 1800, 1400, 255, QStringLiteral("Giacenza:")}
      << K{K::Box, "Giacenza", "Frame1", 5520, 1800, 735, 285, {}, 15}
      << K{K::Label, "Label10", "Frame1", 120, 2160, 1400, 255, QStringLiteral("Scorta minima:")}
      << K{K::Box, "ScortaMinima", "Frame1", 1560, 2160, 735, 285, {}, 15}
      << K{K::Label, "Label11", "Frame1", 4080, 2160, 1400, 255, QStringLiteral("Riordino:")}
      << K{K::Box, "Riordino", "Frame1", 5520, 2160, 735, 285, {}, 15}
      << K{K::Frame, "FFrame1", "Cont1", 120, 4440, 9255, 2895, QStringLiteral("Prezzi")}
      << K{K::Label, "Label12", "FFrame1", 120, 360, 1400, 255, QStringLiteral("Imponibile €:")}
      << K{K::Box, "CostoDiAcquisto", "FFrame1", 1560, 360, 2415, 285, {}}
      << K{K::Label, "Label13", "FFrame1", 120, 1080, 1400, 255, QStringLiteral("% Iva:")}
      << K{K::Box, "Piva", "FFrame1", 1560, 1080, 855, 285, {}}
      << K{K::Label, "Label14", "FFrame1", 120, 1440, 1400, 255, QStringLiteral("Iva €:")}
      << K{K::Box, "Iva", "FFrame1", 1560, 1440, 2415, 285, {}}
      << K{K::Label, "Label15", "FFrame1", 120, 2160, 1400, 255, QStringLiteral("Totale (Iva esc.) €:")}
      << K{K::Box, "Totale", "FFrame1", 1560, 2160, 2415, 285, {}}
      << K{K::Label, "Label16", "FFrame1", 120, 2520, 1400, 255, QStringLiteral("Totale (Iva inc.) €:")}
      << K{K::Box, "TotaleIva", "FFrame1", 1560, 2520, 2415, 285, {}}
      << K{K::Label, "Label18", "FFrame1", 4320, 240, 2000, 255, QStringLiteral("Elenco listini:")}
      << K{K::List, "ListView2", "FFrame1", 4320, 480, 4815, 1935, {}}
      << K{K::Label, "Label19", "FFrame1", 4320, 2520, 2800, 255, QStringLiteral("Prezzo di vendita (iva inc.) €:")}
      << K{K::Box, "FText1", "FFrame1", 7200, 2520, 1935, 285, {}};
    return l;
}

// The first value of a one-cell query; "" when it has no row.
QString scalar(DataAccess& db, const QString& sql)
{
    Datovia::DbRecordset rs;
    // A failed statement gives the same empty text as a query without rows, so callers have one
    // case to handle.
    if (!db.Execute(sql, true))
        return {};
    db.GetData(rs, QVariant(1), QVariant(1));
    return rs.RecordsCount() > 0 ? rs.GetFieldValue(0, 0) : QString();
}

// An empty text converts to 0, so a count that could not be read comes back as 0.
qint64 count(DataAccess& db, const QString& sql)
{
    return scalar(db, sql).toLongLong();
}

QString amount(const QString& text)
{
    return plat::amountText(text, kAmount);
}

} // namespace

StockMovements::StockMovements(QWidget* parent)
    : RegistryScreen(QStringLiteral("FMagazzinoC"), QStringLiteral("Carico / Scarico magazzino"), parent)
{
    // Only controls and handlers are made here. m_db is created in Form_Load, so nothing that
    // queries may run before that.
    build();
}

StockMovements::~StockMovements() = default;

// The order matters: buildFrame creates the controls that all later steps look up by name, and the
// gauge is handed four of those boxes.
void StockMovements::build()
{
    QList<ControlSpec> layout = registryFrame(QStringLiteral("Carico / Scarico magazzino"),
                                              {{"BtnNuovo", "Nuovo...", 840},
                                               {"BtnSalva", "Salva", 1440},
                                               {"BtnAnnulla", "Annulla", 2040},
                                               {"BtnElimina", "Elimina", 2760},
                                               {"FCommand1", "Stampa elenco...", 3480},
                                               {"BtnChiudi", "Chiudi", 4200}}, 8820);
    layout << cardLayout();
    buildFrame(layout);
    keepListedRows(QStringLiteral("MagazzinoC"));
    Datovia::boundByColumn(ctl(QStringLiteral("TxtCausale")), QStringLiteral("MagazzinoC"), QStringLiteral("causale"));

    plat::ListView* prices = listView(QStringLiteral("ListView2"));
    prices->addColumnHeader(QStringLiteral("Listino"));
    prices->addColumnHeader(QStringLiteral("Prezzo (iva esc.)"));
    plat::ListView* list = listView();
    // Same order as the first five columns of the query in GetList. The column numbers used below
    // count from 0: 3 is Quantità, 4 is Importo.
    for (const char* header : {"Data", "Causale", "Cod. articolo", "Quantità", "Importo"})
        list->addColumnHeader(QString::fromUtf8(header));
    // Quantities and amounts read right-aligned, the prices in one form.
    list->setColumnAlignment(3, Qt::AlignRight);
    list->setAmountColumns({4});
    prices->setAmountColumns({1});

    auto box = [this](const char* name) { return qobject_cast<FText*>(ctl(QLatin1String(name))); };
    m_gauge = new StockGauge(ctl(QStringLiteral("Frame1")), GaugePlaces::movementCard(), box("ScortaMassima"), box("ScortaMinima"),
                             box("Giacenza"), box("Riordino"));
    // Causes are chosen from the list only; the edit part still shows a
    // stored cause that the list lacks.
    ctl(QStringLiteral("TxtCausale"))->installEventFilter(this);
    // Keys can reach the combo itself or the edit inside it, so both are watched; eventFilter
    // recognises the edit by its parent.
    if (auto* edit = ctl(QStringLiteral("TxtCausale"))->findChild<QLineEdit*>())
        edit->installEventFilter(this);

    const std::pair<const char*, void (StockMovements::*)()> clicks[] = {
        {"BtnNuovo", &StockMovements::BtnNuovo_Click},
        {"BtnSalva", &StockMovements::BtnSalva_Click},
        {"BtnAnnulla", &StockMovements::BtnAnnulla_Click},
        {"BtnElimina", &StockMovements::BtnElimina_Click},
        {"BtnChiudi", &StockMovements::BtnChiudi_Click},
        {"FCommand1", &StockMovements::FCommand1_Click},
        {"Command1", &StockMovements::previousPage},
        {"Command2", &StockMovements::nextPage},
        {"Command5", &StockMovements::Command5_Click},
    };
    // h holds a copy of the member pointer, because the table and the loop's names are gone by the
    // time a button is clicked.
    for (const auto& [name, handler] : clicks)
        onClick(this, name, [this, h = handler] { (this->*h)(); });

    auto* causes = qobject_cast<plat::ComboBase*>(ctl(QStringLiteral("TxtCausale")));
    plat::on(causes, &plat::ComboBase::Click, this, [this] { TxtCausale_Click(); });
    plat::on(box("CodiceArticolo"), &FText::Change, this, [this] { CodiceArticolo_Change(); });
    FText* quantity = box("Quantita");
    quantity->setNumberInput(QStringLiteral("Quantità"));
    plat::on(quantity, &FText::Change, this, [this] { Quantita_Change(); });
    plat::on(quantity, &FText::Validate, this, [this](bool&) { Quantita_Validate(); });
    // eventFilter sets m_digitazione from the keys of this box. Without the filter Quantita_Change
    // would return at once for every typed quantity.
    quantity->installEventFilter(this);
    plat::on(prices, &plat::ListView::itemClick, this, [this](int) { ListView2_ItemClick(); });
    connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { selectionChanged(); });
}

// The connection comes first because GetList and loadCauses query through m_db. An error from
// GetList ends the load, while each step under ignoreErrors may fail without stopping the ones
// after it.
void StockMovements::Form_Load()
{
    m_giacenzaArticolo = QStringLiteral("0");
    setPageOffset(0);
    m_db = std::make_unique<DataAccess>();
    m_db->Connect();
    GetList(1);
    ignoreErrors([&] {
        Datovia::Application().FlatListView(listView());
        Datovia::Application().FlatListView(listView(QStringLiteral("ListView2")));
    });
    startAppearance();
    ignoreErrors([&] { loadCauses(); });
    // Tab 2 is the card, tab 1 the list. The causes are loaded before this, so that a card shown
    // from here finds its stored cause among the items.
    ignoreErrors([&] { selectTab(2); });
    ignoreErrors([&] { afterResize(); });
}

void StockMovements::loadCauses()
{
    QWidget* combo = ctl(QStringLiteral("TxtCausale"));
    clearItems(combo);
    Datovia::DbRecordset rows;
    m_db->Execute(QStringLiteral("select CaricoScarico,Descrizione from CausaliDiMagazzino order by ID;"), true);
    // ResultRows refers to the statement just executed, so all causes are fetched in one go.
    m_db->GetData(rows, QVariant(1), QVariant(double(m_db->ResultRows())));
    // A row with C and Acquisto becomes "(C) Acquisto". This whole text is stored as the
    // movement's causale and is what cappedQuantity and stockAfter receive, so a change of its
    // form reaches both. Both values go into one arg call, so a percent sign inside them is not
    // taken for a placeholder.
    for (int r = 0; r < rows.RecordsCount(); ++r)
        addItem(combo, QStringLiteral("(%1) %2").arg(rows.GetFieldValue(r, 0), rows.GetFieldValue(r, 1)));
}

// Start counts from 1, so GetList(1) reads from offset 0. List rows and m_ids are filled in step,
// the first row becomes current and the screen ends in browse mode. An empty page leaves m_current
// as it was; a failed query raises before the list or m_ids is touched.
void StockMovements::GetList(qint64 Start)
{
    plat::ListView* list = listView();
    // The page alone is read, and one row more tells whether another page
    // follows: the rows are never counted.
    const qint64 offset = std::max<qint64>(0, Start - 1);
    const QString sql = QStringLiteral("select ifnull(data,''),ifnull(causale,''),ifnull(codice,''),"
                                       "ifnull([quantità],''),ifnull([codice listino],''),ID from MagazzinoC")
                      + kOrder;
    // The same page of unchanged data is already shown (back from the card).
    const QString page = m_db->PageName(sql, offset + 1, kPage);
    // On a match the rows and m_ids stay as they are, and only the paging, the first row and
    // browse mode are set again. An empty page name never counts as a match.
    if (!page.isEmpty() && list->shownPage() == page) {
        m_total = list->shownPageRows();
        updatePaging(m_total);
        if (!m_ids.isEmpty()) {
            // m_current is set by hand two lines below, so the selection signal is held back until
            // this block ends.
            const QSignalBlocker quiet(list->selectionModel());
            list->selectIndex(1);
            m_current = m_ids.first();
        }
        LockText();
        return;
    }
    if (!m_db->Execute(sql, true))
        plat::raise(plat::ErrInvalidNull);
    Datovia::DbRecordset rows;
    m_db->GetData(rows, QVariant(double(offset + 1)), QVariant(kPage));
    // m_total is not the size of the table but a figure bounded at one row past the page. If kPage
    // were 50, offset 100 would ask up to row 151: reaching 151 means a further page, less means
    // this is the last.
    m_total = m_db->RowsUpTo(offset + kPage + 1);
    QList<QStringList> cells;
    m_ids.clear();
    for (int r = 0; r < rows.RecordsCount(); ++r) {
        cells.append({plat::displayDate(rows.GetFieldValue(r, 0)), rows.GetFieldValue(r, 1), rows.GetFieldValue(r, 2),
                      rows.GetFieldValue(r, 3), amount(rows.GetFieldValue(r, 4))});
        // The ID is the sixth column of the query and is kept out of the cells; row i of the list
        // belongs to m_ids at i - 1.
        m_ids.append(rows.GetFieldValue(r, 5).toLongLong());
    }
    // m_ids already describes the new page while the list still holds the old rows. A selection
    // signal during the refill would pair an old row with a new ID.
    const QSignalBlocker quiet(list->selectionModel());
    list->beginRefill();
    list->clearItems();
    list->addRows(cells);
    ignoreErrors([&] { afterResize(); });
    list->endRefill();
    updatePaging(m_total);
    // The highlighted row is always the current movement.
    if (!m_ids.isEmpty()) {
        list->selectIndex(1);
        m_current = m_ids.first();
    }
    // The name is set only after the rows are in, so a refill that broke off is not taken for this
    // page. m_total goes with it because the shortcut above reads it back.
    list->setShownPage(page, m_total);
    LockText();
}

void StockMovements::selectionChanged()
{
    // Rows count from 1, so row 3 takes m_ids at 2. With no row selected the current movement
    // stays the same.
    const int row = listView()->selectedIndex();
    if (row > 0 && row <= m_ids.size())
        m_current = m_ids.at(row - 1);
}

void StockMovements::showFirstPage()
{
    setPageOffset(0);
    GetList(1);
    setEnabled(QStringLiteral("Command1"), false);
}

void StockMovements::showCard()
{
    GetRecord();
}

void StockMovements::GetRecord()
{
    // 0 stands for no current movement, as after the deletion of the last one.
    if (m_current == 0) {
        ClearForm(this);
        return;
    }
    Datovia::DbRecordset row;
    // The read comes before ClearForm, so a failure leaves the card's contents alone and the list
    // stays in front.
    const bool read = plat::readOrTell([&] {
        m_db->Execute(QStringLiteral("select ifnull(data,''),ifnull(causale,''),ifnull(codice,''),ifnull(descrizione,''),"
                                     "ifnull([quantità],''),ifnull([costo di acquisto],''),ifnull(iva,''),"
                                     "ifnull([codice listino],'') from MagazzinoC where ID=%1;")
                          .arg(m_current),
                      true);
        m_db->GetData(row, QVariant(1), QVariant(1));
    });
    if (!read) {
        keepListInFront();
        return;
    }
    ClearForm(this);
    // The card has been cleared by now, so a movement that no longer exists shows as an empty
    // card.
    if (row.RecordsCount() == 0)
        return;
    auto field = [&](int c) { return row.GetFieldValue(0, c); };
    ignoreErrors([&] { setText(QStringLiteral("Data"), plat::displayDate(field(0))); });
    ignoreErrors([&] {
        if (auto* combo = qobject_cast<plat::ComboBase*>(ctl(QStringLiteral("TxtCausale")))) {
            // Showing a stored cause must not count as choosing one: TxtCausale_Click would
            // recompute the stock and might cut the quantity.
            const QSignalBlocker quiet(combo);
            const int i = combo->findText(field(1));
            if (i >= 0)
                combo->setCurrentIndex(i);
            else
                combo->setEditText(field(1));
        }
    });
    // The query above reads no stock figures. Setting the code runs CodiceArticolo_Change, which
    // fetches them from articoli and fills the four boxes that UpdateGraph needs at the end.
    ignoreErrors([&] { setText(QStringLiteral("CodiceArticolo"), field(2)); });
    ignoreErrors([&] { setText(QStringLiteral("Descrizione"), field(3)); });
    // Set outside a key press, so m_digitazione is false and Quantita_Change returns at once.
    // Giacenza keeps the article's stock instead of counting this old movement again.
    ignoreErrors([&] { setText(QStringLiteral("Quantita"), field(4)); });
    // Must come before fillPriceLists, which reads the cost back from this box to work out each
    // list's price.
    ignoreErrors([&] { setText(QStringLiteral("CostoDiAcquisto"), amount(field(5))); });
    ignoreErrors([&] { setText(QStringLiteral("Piva"), field(6)); });
    // Holds the stored net price only for a moment: showPrices reads it back below and replaces it
    // with the price including VAT.
    ignoreErrors([&] { setText(QStringLiteral("FText1"), amount(field(7))); });
    ignoreErrors([&] { fillPriceLists(field(2)); });
    ignoreErrors([&] { showPrices(plat::parseNumber(text(QStringLiteral("FText1")))); });
    ignoreErrors([&] { UpdateGraph(); });
}

// net is the price of one piece without VAT; Piva and Quantita must already be on the card. With
// net 10, rate 22 and quantity 3, Iva shows 2.20, Totale 30.00, TotaleIva 36.60 and FText1 12.20.
void StockMovements::showPrices(std::optional<double> net)
{
    // Each figure from the one before it as shown; a net price, a rate or
    // a quantity stored or picked empty is none, 0, never a reason to
    // keep the figures of the article shown before.
    const double price = plat::roundAmount(Datovia::figureInput(net));
    const double rate = Datovia::figureInput(plat::parseNumber(text(QStringLiteral("Piva"))));
    const double qty = Datovia::figureInput(plat::parseNumber(text(QStringLiteral("Quantita"))));
    // The VAT is rounded for one piece, before the quantity multiplies it. TotaleIva is therefore
    // the quantity times the unit price shown in FText1, not Totale with VAT worked out on the
    // sum.
    const double vat = plat::roundAmount(price * rate / 100);
    setText(QStringLiteral("Iva"), plat::formatNumber(vat, kAmount));
    setText(QStringLiteral("Totale"), plat::formatNumber(qty * price, kAmount));
    setText(QStringLiteral("TotaleIva"), plat::formatNumber(qty * (price + vat), kAmount));
    setText(QStringLiteral("FText1"), plat::formatNumber(price + vat, kAmount));
}

void StockMovements::fillPriceLists(const QString& code)
{
    plat::ListView* prices = listView(QStringLiteral("ListView2"));
    // Cleared before the query, so that a failed read leaves an empty list and not the prices of
    // another article.
    prices->clearItems();
    const double cost = plat::parseNumber(text(QStringLiteral("CostoDiAcquisto"))).value_or(0);
    Datovia::DbRecordset rows;
    // The fixed order decides which list stands in row 1, the row that Command5_Click selects and
    // saveMovement falls back on.
    m_db->Execute(QStringLiteral("SELECT Listini.Descrizione,ifnull(ricarico,0),ifnull(sconto,0) FROM Listini INNER JOIN "
                                 "ListiniArticoli ON Listini.codice = ListiniArticoli.codice where codicearticolo='%1' "
                                 "order by Listini.codice, Listini.ID;")
                      .arg(DataAccess::quote(code)),
                  true);
    m_db->GetData(rows, QVariant(1), QVariant(double(m_db->ResultRows())));
    QList<QStringList> cells;
    for (int r = 0; r < rows.RecordsCount(); ++r) {
        // A markup or discount that does not read as a number counts as 0, and the list still gets
        // its row.
        const double markup = plat::parseNumber(rows.GetFieldValue(r, 1)).value_or(0);
        const double discount = plat::parseNumber(rows.GetFieldValue(r, 2)).value_or(0);
        // The text in column 1 is the net price itself, not just its display: ListView2_ItemClick
        // and saveMovement both take it from there.
        cells.append({rows.GetFieldValue(r, 0), plat::formatNumber(listPrice(cost, markup, discount), kAmount)});
    }
    prices->addRows(cells);
}

void StockMovements::LockText()
{
    setBrowse(true);
}

void StockMovements::UnLockText()
{
    setBrowse(false);
}

void StockMovements::setBrowse(bool browse)
{
    setLocked(ctl(QStringLiteral("Data")), browse);
    setLocked(ctl(QStringLiteral("Quantita")), browse);
    setEnabled(QStringLiteral("Command5"), !browse);
    setEnabled(QStringLiteral("TxtCausale"), !browse);
    setEnabled(QStringLiteral("ListView2"), !browse);
    // Locked in both modes, since code alone fills these boxes. The article in particular changes
    // through Command5, which brings its prices and stock along.
    for (const char* fixed : {"CodiceArticolo", "Descrizione", "ScortaMassima", "Giacenza", "ScortaMinima", "Riordino",
                              "CostoDiAcquisto", "Piva", "Iva", "Totale", "TotaleIva", "FText1"})
        setLocked(ctl(QLatin1String(fixed)), true);
}

void StockMovements::UpdateGraph()
{
    // The gauge was given its four stock boxes in build(), so they have to be filled before this
    // call.
    m_gauge->redraw();
}

void StockMovements::BtnNuovo_Click()
{
    // m_current is left alone here, which lets BtnAnnulla_Click bring back the movement shown
    // before.
    setEnabled(QStringLiteral("BtnElimina"), false);
    setEnabled(QStringLiteral("BtnNuovo"), false);
    setEnabled(QStringLiteral("BtnAnnulla"), true);
    setEnabled(QStringLiteral("BtnSalva"), true);
    ignoreErrors([&] {
        if (selectedTab() != 2)
            selectTab(2);
    });
    setEnabled(QStringLiteral("TabStrip1"), false);
    // Comes after the change of tab, because opening the card can load the current movement into
    // it.
    ClearForm(this);
    // No article is chosen yet, so there is no stock to count from until CodiceArticolo_Change
    // sets it.
    m_giacenzaIniziale.clear();
    setText(QStringLiteral("Data"), plat::dateText(plat::today()));
    UnLockText();
    ignoreErrors([&] { ctl(QStringLiteral("Data"))->setFocus(); });
    ignoreErrors([&] {
        if (auto* combo = qobject_cast<plat::ComboBase*>(ctl(QStringLiteral("TxtCausale"))); combo && combo->count() > 0)
            combo->setListIndex(0);
    });
    setText(QStringLiteral("Quantita"), QStringLiteral("0"));
    listView(QStringLiteral("ListView2"))->clearItems();
    setText(QStringLiteral("ScortaMassima"), QStringLiteral("0"));
    setText(QStringLiteral("ScortaMinima"), QStringLiteral("0"));
    ignoreErrors([&] { UpdateGraph(); });
}

void StockMovements::BtnAnnulla_Click()
{
    setEnabled(QStringLiteral("BtnNuovo"), true);
    setEnabled(QStringLiteral("BtnSalva"), false);
    setEnabled(QStringLiteral("BtnAnnulla"), false);
    setEnabled(QStringLiteral("BtnElimina"), true);
    setEnabled(QStringLiteral("TabStrip1"), true);
    // m_current still names the movement from before "Nuovo...", so reading it again discards all
    // that was typed.
    GetRecord();
    LockText();
}

void StockMovements::BtnSalva_Click()
{
    // saveMovement takes the net price from a row of this list, so there must be at least one row
    // before it runs.
    if (listView(QStringLiteral("ListView2"))->itemCount() == 0) {
        plat::MsgBox(QStringLiteral("Nessun listino presente.\nInserire l'articolo in un listino (Magazzino, "
                                    "\"Listini\") e premere di nuovo \"Salva\"."),
                     plat::vbCritical | plat::vbOKOnly, kMsgTitle);
        return;
    }
    const qint64 id = saveMovement();
    if (id == 0)
        return; // reported; the card stays open
    m_current = id;
    setEnabled(QStringLiteral("TabStrip1"), true);
    setEnabled(QStringLiteral("BtnNuovo"), true);
    setEnabled(QStringLiteral("BtnSalva"), false);
    setEnabled(QStringLiteral("BtnAnnulla"), false);
    setEnabled(QStringLiteral("BtnElimina"), true);
    LockText();
    // The list opens where the new movement stands, its row highlighted.
    ignoreErrors([&] {
        // The tab's signal is held back so that the switch starts no loading of its own. The two
        // containers are then swapped by hand, and showMovement loads the one page that is wanted.
        const QSignalBlocker quiet(findChild<TabStrip*>(QStringLiteral("TabStrip1")));
        selectTab(1);
    });
    ctl(QStringLiteral("Cont1"))->setVisible(false);
    ctl(QStringLiteral("Cont2"))->setVisible(true);
    // The movement is already stored at this point, so an error while showing the list must not
    // look like a failed save.
    ignoreErrors([&] { showMovement(id); });
}

// Finds the page holding the movement by counting the rows sorted before it, then loads that page
// and selects its row.
void StockMovements::showMovement(qint64 id)
{
    const QString code = scalar(*m_db, QStringLiteral("select ifnull(codice,'') from MagazzinoC where ID=%1;").arg(id));
    // The condition repeats kOrder, first codice and then ID; if one changes, the other must
    // follow or the wrong page opens.
    const qint64 before = count(*m_db, QStringLiteral("select count(*) from MagazzinoC where ifnull(codice,'') < '%1' "
                                                      "or (ifnull(codice,'') = '%1' and ID < %2);")
                                           .arg(DataAccess::quote(code))
                                           .arg(id));
    // Whole-number division drops the remainder. If kPage were 50, 120 rows before the movement
    // would give offset 100, and the movement would stand in row 21 of that page.
    const qint64 offset = before / kPage * kPage;
    setPageOffset(int(offset));
    GetList(offset + 1);
    setEnabled(QStringLiteral("Command1"), offset > 0);
    // An ID not on the page gives -1 and so row 0, which selects nothing.
    const int row = int(m_ids.indexOf(id)) + 1;
    if (row > 0)
        listView()->selectIndex(row);
    // GetList made the first row current, so the movement's own ID is put back last.
    m_current = id;
}

// Returns the new movement's ID, or 0 when the input was refused or a write failed. The article's
// stock is changed only together with the stored movement.
qint64 StockMovements::saveMovement()
{
    const QString cause = text(QStringLiteral("TxtCausale"));
    const QString code = text(QStringLiteral("CodiceArticolo"));
    // An empty or impossible date, or a quantity that does not read, would
    // move the stock on a movement that cannot be stored as typed.
    const auto date = plat::checkDateText(text(QStringLiteral("Data")), ctl(QStringLiteral("Data")), QStringLiteral("Data"));
    if (!date || !plat::checkNumbers(this, {{"Quantita", "Quantità"}}))
        return 0;
    plat::ListView* prices = listView(QStringLiteral("ListView2"));
    // With no price list selected the first one counts. BtnSalva_Click has already refused an
    // empty list.
    const int chosen = std::max(1, prices->selectedIndex());
    const QString net = prices->itemText(chosen, 1);

    qint64 id = 0;
    const QString quantity = text(QStringLiteral("Quantita"));
    QString stock;
    QString refusedStock;
    // A failure is shown; the card stays as typed.
    plat::reported([&] {
        // Insert and stock update stand or fall together. Every return before commit() leaves id
        // at 0, which the caller takes as not saved.
        Datovia::Transaction tx(*m_db);
        if (tx.failed())
            return; // told already: nothing more of this click
        // The stock as it stands now, not as it stood at the pick: a change
        // made meanwhile elsewhere is kept.
        QString current = scalar(*m_db, QStringLiteral("select ifnull(giacenza,0) from articoli where Codice='%1' "
                                                       "order by ID limit 1;")
                                            .arg(DataAccess::quote(code)));
        if (current.isEmpty())
            current = QStringLiteral("0");
        // An unload past the stock is refused, never cut to it.
        if (cappedQuantity(cause, quantity, current) != quantity) {
            refusedStock = current;
            return;
        }
        // When no stock can be worked out from the cause and quantity, the stock is written back
        // as it was read.
        stock = stockAfter(cause, quantity, current).value_or(current);
        // iva receives the rate from Piva, not the amount, and [codice listino] the net price of
        // the chosen row; GetRecord reads both back in that sense. One arg call fills all nine
        // places, so a percent sign in a typed text is not replaced by a later value.
        const QString insert =
            QStringLiteral("INSERT into MagazzinoC (data, [causale],codice,descrizione,quantità,[costo di acquisto],"
                           "imponibile,iva,[codice listino])VALUES ('%1','%2','%3','%4',%5,%6,%7,%8,%9);")
                .arg(DataAccess::quote(*date), DataAccess::quote(cause), DataAccess::quote(code),
                     DataAccess::quote(text(QStringLiteral("Descrizione"))), DataAccess::numberLiteral(quantity),
                     DataAccess::numberLiteral(text(QStringLiteral("CostoDiAcquisto"))),
                     DataAccess::numberLiteral(text(QStringLiteral("FText1"))),
                     DataAccess::numberLiteral(text(QStringLiteral("Piva"))), DataAccess::numberLiteral(net));
        if (!m_db->Execute(insert, false))
            return;
        // Kept aside and handed to id only after the commit, so a failed stock update still
        // returns 0.
        const qint64 newId = m_db->LastInsertId();
        if (!m_db->Execute(QStringLiteral("update Articoli SET [Giacenza] =%1 WHERE codice='%2';")
                               .arg(DataAccess::numberLiteral(stock), DataAccess::quote(code)),
                           false))
            return;
        if (tx.commit())
            id = newId;
    });
    // The message waits until the transaction has ended, so the database is not held while the
    // user reads it. refusedStock is null unless the unload was refused.
    if (!refusedStock.isNull())
        unloadWithinStock(refusedStock, true);
    // Shows the stock as written, which differs from the preview if it changed after the article
    // was picked.
    if (id != 0)
        setText(QStringLiteral("Giacenza"), stock);
    return id;
}

void StockMovements::BtnElimina_Click()
{
    // Needs both a highlighted row, whose texts the question shows, and a current ID, which the
    // deletion uses. The statement below removes the movement only; this method does not write the
    // article's Giacenza.
    if (listView()->selectedIndex() <= 0 || m_current == 0)
        return;
    if (!confirmDelete(listView()->rowTexts(listView()->selectedIndex())))
        return;
    const qint64 gone = m_current;
    // Only while the movement is stored as its page listed it.
    bool stale = false;
    const bool deleted = writeChecked(*m_db, [&] { return listedConflict(gone); }, [&] {
        return m_db->ExecuteRecord(QStringLiteral("DELETE from MagazzinoC where ID=%1;").arg(gone), kMsgTitle);
    }, kMsgTitle, &stale);
    // Refused for another workstation holding the database: the screen
    // stays on the movement chosen, for the same click to delete it later.
    if (!deleted && !stale)
        return;
    // The page where the list stood, its first row current; a page left
    // empty gives way to the one before it.
    ignoreErrors([&] {
        qint64 offset = pageOffset();
        const qint64 total = count(*m_db, QStringLiteral("select count(*) from MagazzinoC;"));
        // If kPage were 50, deleting the only row at offset 100 would leave a total of 100, and
        // the list would step back to offset 50. An empty table ends at 0.
        while (offset > 0 && offset >= total)
            offset -= kPage;
        setPageOffset(int(offset));
        // Cleared first because GetList does not set m_current on an empty page; the deleted ID
        // would otherwise stay current.
        m_current = 0;
        GetList(offset + 1);
        setEnabled(QStringLiteral("Command1"), offset > 0);
    });
    // With the card in front, it must change to the movement that is current now, or be cleared
    // when none is left.
    if (selectedTab() == 2)
        ignoreErrors([&] { GetRecord(); });
}

void StockMovements::BtnChiudi_Click()
{
    close();
}

// The list page as shown, in fixed columns, at the printer's own size.
void StockMovements::FCommand1_Click()
{
    // This same method is handed over to be called from the preview. When true comes back, this
    // call prints nothing itself.
    if (plat::previewInstead(QStringLiteral("Elenco registrazioni"), [this] { FCommand1_Click(); }))
        return;
    QStringList lines{QString(), QStringLiteral("Elenco registrazioni"), QString()};
    // The column positions must match those given to columnLines below, or the headings no longer
    // stand over their values.
    lines << columnRow(100, {{1, QStringLiteral("Data")},
                              {15, QStringLiteral("Causale")},
                              {50, QStringLiteral("Cod. articolo")},
                              {70, QStringLiteral("Quantità")},
                              {85, QStringLiteral("Importo")}})
          << QString();
    QList<QStringList> rows;
    for (int r = 1; r <= listView()->itemCount(); ++r)
        rows << listView()->rowTexts(r);
    lines << columnLines(150, {1, 15, 50, 70, 85}, rows);
    if (!plat::printTextLines(lines, {QStringLiteral("Lucida Console")}))
        warnPrintFailed();
}

void StockMovements::TxtCausale_Click()
{
    // Here the stock that limits an unload and the stock the preview counts from are the same.
    recomputeStock(m_giacenzaIniziale);
}

// An unload never takes out more than capStock; the stock after the
// movement follows the cause and the quantity.
void StockMovements::recomputeStock(const QString& capStock)
{
    const QString cause = text(QStringLiteral("TxtCausale"));
    const QString quantity = text(QStringLiteral("Quantita"));
    // With a capStock of 5, an unload of 8 becomes 5. A quantity within the limit comes back as
    // the same text, which is why comparing texts is enough to spot a cut.
    const QString capped = cappedQuantity(cause, quantity, capStock);
    if (capped != quantity) {
        // Switched off while the cut quantity is set, so that Quantita_Change does not take it for
        // typing, then put back as it was.
        const bool typing = m_digitazione;
        m_digitazione = false;
        setText(QStringLiteral("Quantita"), capped);
        m_digitazione = typing;
        // Quantita_Change did nothing for the cut quantity, so the totals are refreshed from here.
        ListView2_ItemClick();
    }
    if (const auto after = stockAfter(cause, capped, m_giacenzaIniziale))
        setText(QStringLiteral("Giacenza"), *after);
}

void StockMovements::Command5_Click()
{
    SelezionaArticoli picker;
    picker.setVListino(false);
    picker.ShowSelectDialog();
    const QString code = picker.Codice();
    if (code.isEmpty())
        return;
    setText(QStringLiteral("CodiceArticolo"), code);
    // The same code again still reloads the article.
    CodiceArticolo_Change();
    setText(QStringLiteral("Descrizione"), picker.Descrizione());
    // Cost and VAT rate go in before the price lists: fillPriceLists works from the cost, and
    // ListView2_ItemClick from the rate.
    ignoreErrors([&] { setText(QStringLiteral("CostoDiAcquisto"), amount(picker.Costo())); });
    setText(QStringLiteral("Piva"), picker.Iva());
    ignoreErrors([&] { fillPriceLists(code); });
    plat::ListView* prices = listView(QStringLiteral("ListView2"));
    if (prices->itemCount() > 0) {
        prices->selectIndex(1);
        ListView2_ItemClick();
    } else {
        // An article on no price list has no price: nothing of the one
        // picked before stays.
        for (const char* box : {"Iva", "Totale", "TotaleIva", "FText1"})
            setText(QLatin1String(box), QString());
    }
    ignoreErrors([&] { UpdateGraph(); });
    // Taken before recomputeStock, which replaces the article's stock in this box with the stock
    // after the movement.
    m_giacenzaArticolo = text(QStringLiteral("Giacenza"));
    // A quantity typed before the pick now moves this article's stock.
    ignoreErrors([&] { recomputeStock(m_giacenzaArticolo); });
}

void StockMovements::CodiceArticolo_Change()
{
    Datovia::DbRecordset row;
    ignoreErrors([&] {
        m_db->Execute(QStringLiteral("select [scorta massima],[scorta minima],giacenza,riordino from articoli "
                                     "where Codice='%1' order by ID limit 1;")
                          .arg(DataAccess::quote(text(QStringLiteral("CodiceArticolo")))),
                      true);
        m_db->GetData(row, QVariant(1), QVariant(1));
    });
    // With no matching article, or after a failed read, the four boxes keep what they show.
    if (row.RecordsCount() > 0) {
        // Same order as the columns selected above; the two lists must change together.
        const char* const boxes[] = {"ScortaMassima", "ScortaMinima", "Giacenza", "Riordino"};
        for (int c = 0; c < 4; ++c)
            ignoreErrors([&] { setText(QLatin1String(boxes[c]), row.GetFieldValue(0, c)); });
    }
    // Read after the boxes are filled. Every later preview counts from this figure, so it has to
    // be the article's stock before the movement.
    m_giacenzaIniziale = text(QStringLiteral("Giacenza"));
}

// Also called by code whenever the quantity changes, as the way to refresh the totals; without a
// selected price list nothing happens.
void StockMovements::ListView2_ItemClick()
{
    plat::ListView* prices = listView(QStringLiteral("ListView2"));
    const int row = prices->selectedIndex();
    if (row <= 0)
        return;
    showPrices(plat::parseNumber(prices->itemText(row, 1)));
}

// The stock after the movement follows every typed quantity; the typed
// text itself stays as typed: an unload past the stock is named when the
// box is left and refused at "Salva", never cut at a key.
void StockMovements::Quantita_Change()
{
    // Quantities set by code are passed over, since the one who sets them updates the other boxes.
    // m_inQuantity stops a second run from within the first.
    if (!m_digitazione || m_inQuantity)
        return;
    m_inQuantity = true;
    QString q = text(QStringLiteral("Quantita"));
    // An emptied box counts as 0 for the preview, while the box itself stays empty until it is
    // left.
    if (q.trimmed().isEmpty())
        q = QStringLiteral("0");
    const QString cause = text(QStringLiteral("TxtCausale"));
    // Counts from m_giacenzaIniziale and not from the box, so keys do not add up: loading onto a
    // stock of 10, typing 1 shows 11, and going on to 12 shows 22, not 23.
    if (!cause.isEmpty())
        if (const auto after = stockAfter(cause, q, m_giacenzaIniziale))
            setText(QStringLiteral("Giacenza"), *after);
    // The totals follow the quantity typed, never the one before.
    ListView2_ItemClick();
    m_inQuantity = false;
}

// Leaving the quantity: empty reads 0; an unload past the stock the card
// showed is named (the value stays; "Salva" refuses it).
void StockMovements::Quantita_Validate()
{
    if (text(QStringLiteral("Quantita")).trimmed().isEmpty())
        setText(QStringLiteral("Quantita"), QStringLiteral("0"));
    // The result is not used and no focus is set, so the message does not keep the user in the
    // box.
    unloadWithinStock(m_giacenzaArticolo, false);
}

// Returns true when the quantity may leave the stock given; otherwise tells the user and returns
// false. focus sends the user back to the box, as saving does.
bool StockMovements::unloadWithinStock(const QString& stock, bool focus)
{
    const QString cause = text(QStringLiteral("TxtCausale"));
    const QString quantity = text(QStringLiteral("Quantita"));
    if (cappedQuantity(cause, quantity, stock) == quantity)
        return true;
    // The quantity is known to be too large here. readNumber is called with the stock as its
    // maximum only to obtain the message that says so.
    plat::NumberRule rule;
    rule.max = plat::parseNumber(stock).value_or(0);
    plat::MsgBox(plat::readNumber(quantity, QStringLiteral("Quantità"), rule).message +
                     QStringLiteral("\nUno scarico non preleva più della giacenza dell'articolo: correggere la "
                                    "quantità."),
                 plat::vbExclamation, kMsgTitle);
    if (focus)
        ctl(QStringLiteral("Quantita"))->setFocus(Qt::OtherFocusReason);
    return false;
}

bool StockMovements::eventFilter(QObject* watched, QEvent* event)
{
    // Every key counts, editing keys and pastes (Delete, Ctrl+V) included.
    if (watched == ctl(QStringLiteral("Quantita")) && event->type() == QEvent::KeyPress)
        m_digitazione = true;
    // The press was seen before the box handled the key, so the Change it causes finds the flag
    // set; the release ends the typing.
    if (watched == ctl(QStringLiteral("Quantita")) && event->type() == QEvent::KeyRelease)
        m_digitazione = false;
    QWidget* causes = ctl(QStringLiteral("TxtCausale"));
    // Returning true swallows the key, so no character gets into the cause. Arrows, Tab and Enter
    // carry no printable text and pass, which keeps choosing by keyboard possible.
    if ((watched == causes || watched->parent() == causes) && event->type() == QEvent::KeyPress
        && !static_cast<QKeyEvent*>(event)->text().isEmpty() && static_cast<QKeyEvent*>(event)->text().at(0).isPrint())
        return true;
    return RegistryScreen::eventFilter(watched, event);
}

void StockMovements::afterResize()
{
    plat::ListView* list = listView();
    const double w = list->width();
    // Divisors of the list's width: at 1200 the first four columns get 120, 600, 150 and 100,
    // which leaves 230 for Importo, whose width is not set here.
    const double parts[] = {10, 2, 8, 12};
    for (int c = 0; c < 4 && c < list->columnHeaderCount(); ++c)
        list->setColumnHeaderWidth(c, int(w / parts[c]));
    // The price lists' panel: the list's name, then its price.
    listView(QStringLiteral("ListView2"))->fitColumns({1.7, 3});
}

} // namespace BRT2Base
