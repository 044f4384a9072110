/*
 * Lists the articles whose stock is out of bounds, with one SQL condition for each tab. The
 * selected tab drives everything: tab() reads it and condition() turns it into the filter shared
 * by the list, the details of a row and the printout, so the three agree. The base class keeps the
 * row IDs, fills the details and reads the rows to print. Form_Load must run before a tab or the
 * print button is used, because it opens the database.
 */
#include "base/warehouse/OutOfStock.h"

#include "base/shared/ScreenBuilder.h"
#include "base/warehouse/ColumnPrint.h"
#include "framework/app/Application.h"
#include "framework/access/DataAccess.h"
#include "framework/access/DbRecordset.h"
#include "platform/work/Guard.h"
#include "platform/controls/CommonControls.h"
#include "platform/controls/ListView.h"
#include "platform/core/RuntimeError.h"
#include "platform/work/Handlers.h"

namespace BRT2Base {

using plat::ignoreErrors;

namespace {

using K = ControlSpec;

// Indexed by tab() - 1, so the order follows the tabs.
const char* const kTitles[] = {"Articoli sotto scorta minima", "Articoli sotto livello di riordino",
                               "Articoli la giacenza massima"};

// The order is shared with the headers added in the constructor and with the print positions in
// Command1_Click; a column moved here has to move there too.
const QString kColumns = QStringLiteral("Codice,Descrizione, [Scorta minima], Riordino, [Scorta massima], Giacenza, "
                                        "Fornitore");

// The list ends at 120 + 5175 = 5295 inside Cont2, just above the detail frames, which the
// constructor places at 5400.
QList<ControlSpec> screenLayout()
{
    QList<ControlSpec> l;
    l << K{K::Button, "Command1", "Picture1", 240, 960, 1695, 495, QStringLiteral("Stampa elenco")}
      << K{K::Button, "BtnChiudi", "Picture1", 240, 1680, 1695, 495, QStringLiteral("Chiudi")}
      << K{K::Tabs, "TabStrip1", "", 2160, 15, 9690, 7845, {}}
      << K{K::Container, "Cont2", "", 2205, 360, 9585, 7440, {}}
      << K{K::List, "ListView1", "Cont2", 120, 120, 9255, 5175, {}};
    return l;
}

} // namespace

OutOfStock::OutOfStock(QWidget* parent)
    : StockListScreen(QStringLiteral("AFScorta"), QStringLiteral("Articoli fuori scorta"), screenLayout(), 5400)
{
    setParent(parent);
    auto* tabs = findChild<TabStrip*>(QStringLiteral("TabStrip1"));
    {
        // Filling the strip must not count as a click: TabStrip1_Click would read through m_db,
        // which does not exist until Form_Load. The handler is connected further down, once the
        // block has ended.
        const QSignalBlocker quiet(tabs);
        tabs->Clear();
        for (const char* caption : {"Sotto scorta minima", "Sotto livello di riordino", "Sopra la giacenza massima"})
            tabs->AddTab(QLatin1String(caption));
    }
    // Cont2 and the tab strip overlap and share a parent, so the container is raised to keep the
    // list in front of the strip.
    findChild<QWidget*>(QStringLiteral("Cont2"))->raise();
    for (const char* header :
         {"Codice", "Descrizione", "Scorta minima", "Riordino", "Scorta massima", "Giacenza", "Fornitore"})
        list()->addColumnHeader(QLatin1String(header));
    plat::on(tabs, &TabStrip::Click, this, [this] { TabStrip1_Click(); });
    onClick(this, "Command1", [this] { Command1_Click(); });
}

// With a minimum of 5 and a reorder level of 10, a stock of 4 is listed by tab 1 and a stock of 7
// by tab 2. Callers append further terms with "and", so a condition containing "or" would need its
// own parentheses.
QString OutOfStock::condition(int tab)
{
    switch (tab) {
    case 2:
        return QStringLiteral("giacenza < [riordino] and giacenza > [scorta minima]");
    case 3:
        return QStringLiteral("giacenza > [scorta massima]");
    default:
        return QStringLiteral("giacenza < [scorta minima]");
    }
}

int OutOfStock::tab() const
{
    const int t = findChild<TabStrip*>(QStringLiteral("TabStrip1"))->selectedIndex();
    // A missing or unexpected selection falls back to the first tab, which also keeps the index
    // into kTitles within its three entries.
    return t >= 1 && t <= 3 ? t : 1;
}

// The text ends in "ID=" because GetRecord appends the number of the current article.
QString OutOfStock::recordSql() const
{
    // An article that has left the tab's condition shows no details.
    return QStringLiteral("select * from articoli where %1  and ID=").arg(condition(tab()));
}

void OutOfStock::Form_Load()
{
    // The connection comes first, since GetList and showFirstRow both read through it.
    m_db = std::make_unique<Datovia::DataAccess>();
    m_db->Connect();
    ignoreErrors([&] { Datovia::Application().FlatListView(list()); });
    LockText();
    // The first tab's articles fail the opening when they cannot be read:
    // no screen whose empty list reads as "no articles".
    GetList();
    showFirstRow();
    const int columns = list()->columnHeaderCount();
    for (int c = 0; c < columns; ++c)
        list()->setColumnHeaderWidth(c, list()->width() / columns - 10);
    // The four stock figures are quantities.
    for (int c = 2; c <= 5; ++c)
        list()->setColumnAlignment(c, Qt::AlignRight);
    startAppearance();
}

void OutOfStock::afterResize()
{
    // One figure for each of the seven headers, in their order.
    list()->fitColumns({11, 5, 8.5, 13, 7.5, 12, 3.5});
}

void OutOfStock::TabStrip1_Click()
{
    // Articles that cannot be read (another workstation holding the
    // database) are told: the tab's list stays empty with the warning,
    // never a blank card that reads as "no articles".
    plat::readOrTell([&] { GetList(); });
    // Runs after a failed read too, so the details of the previous tab's article do not stay on
    // the screen.
    showFirstRow();
}

void OutOfStock::GetList()
{
    // The ID must be the last column: fillList takes it out of the last cell. It also settles the
    // order of articles with equal codes.
    fillList(QStringLiteral("select %1, ID from articoli where %2 order by codice, ID;").arg(kColumns, condition(tab())));
}

void OutOfStock::Command1_Click()
{
    QStringList body;
    // The width and the positions repeat those given to printLines below, so that each heading
    // stands over its values.
    body << columnRow(200, {{1, QStringLiteral("Codice")},
                             {10, QStringLiteral("Descrizione")},
                             {40, QStringLiteral("Scorta minima")},
                             {60, QStringLiteral("Riordino")},
                             {75, QStringLiteral("Scorta massima")},
                             {95, QStringLiteral("Giacenza")},
                             {110, QStringLiteral("Fornitore")}});
    // Stopped by the user, or unread (the user is told why), nothing is
    // printed.
    std::optional<QStringList> lines;
    plat::readOrTell([&] {
        lines = printLines(QStringLiteral("select %1 from articoli where %2 order by codice, ID;").arg(kColumns, condition(tab())),
                           QStringLiteral("Lettura degli articoli..."), 200, {1, 10, 40, 60, 75, 95, 110});
    });
    // A stopped or failed read leaves lines unset, while a tab without articles gives an empty
    // list and still prints the title and headings.
    if (!lines)
        return;
    body << *lines;
    if (!printColumnList(QStringLiteral("Courier new"), 10, {QLatin1String(kTitles[tab() - 1]), QString()}, 6, body))
        warnPrintFailed();
}

} // namespace BRT2Base
