#include "functions/cash/AccountScreen.h"
#include "platform/work/OpeningRead.h"
#include "platform/work/Clock.h"

#include "base/shared/BaseLibrary.h"
#include "base/shared/ScreenBuilder.h"
#include "base/shared/SharedModule.h"
#include "framework/app/Application.h"
#include "framework/access/DataAccess.h"
#include "framework/access/DbRecordset.h"
#include "framework/access/ReportTableFeed.h"
#include "platform/work/Guard.h"
#include "platform/controls/CommonControls.h"
#include "platform/controls/Controls.h"
#include "platform/printing/DataReport.h"
#include "platform/text/Italian.h"
#include "platform/work/LongWork.h"
#include "platform/controls/ListView.h"
#include "platform/text/Numbers.h"
#include "platform/core/RuntimeError.h"
#include "platform/work/Handlers.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDate>

namespace BRT2Funzioni {

using BRT2Base::ControlSpec;
using plat::ignoreErrors;

QList<ControlSpec> accountToolbar(const QString& title, int titleHeight, int printTop, int closeTop)
{
    using K = ControlSpec;
    return {K{K::Picture, "ToolBar", {}, 0, 0, 2175, 7935, {}},
            K{K::Band, "Picture4", "ToolBar", 0, 0, 2175, titleHeight, {}},
            K{K::Title, "Label7", "Picture4", 0, 60, 2130, titleHeight - 90, title},
            K{K::Button, "BtnStampa", "ToolBar", 240, printTop, 1695, 495, QStringLiteral("Stampa...")},
            K{K::Button, "BtnChiudi", "ToolBar", 240, closeTop, 1695, 495, QStringLiteral("Chiudi")},
            K{K::Holder, "Image1", {}, 8880, 3000, 1215, 495, {}},
            K{K::Holder, "Image2", {}, 6960, 3120, 1215, 495, {}}};
}

AccountScreen::AccountScreen(const QString& name, const QList<ControlSpec>& layout, const PeriodPlace& place,
                             QWidget* parent)
    : QWidget(parent), m_help(name)
{
    setObjectName(name);
    BRT2Base::buildScreen(this, layout, 11940, 7950);
    QWidget* holder = place.parent.isEmpty() ? this : findChild<QWidget*>(place.parent);
    const std::tuple<const char*, int, int> pickers[] = {{"Dal", place.fromLeft, place.fromWidth},
                                                         {"Al", place.toLeft, place.toWidth}};
    for (const auto& [pickerName, left, width] : pickers) {
        auto* picker = new DTPicker(holder);
        picker->setObjectName(QLatin1String(pickerName));
        picker->setGeometry(left / BRT2Base::kTwipsPerPixel, place.top / BRT2Base::kTwipsPerPixel,
                            width / BRT2Base::kTwipsPerPixel, 285 / BRT2Base::kTwipsPerPixel);
    }
    // The list follows every date chosen.
    plat::followPeriod(this, {findChild<DTPicker*>(QStringLiteral("Dal")), findChild<DTPicker*>(QStringLiteral("Al"))},
                       [this] {
                           if (!m_filling)
                               plat::readOrTell([&] { Libro(); });
                       });
    BRT2Base::onClick(this, "BtnStampa", [this] { BtnStampa_Click(); });
    BRT2Base::onClick(this, "BtnChiudi", [this] { close(); });
    connect(findChild<QComboBox*>(QStringLiteral("Conto")), &QComboBox::currentIndexChanged, this,
            [this] { plat::raiseEvent(this, [&] { Conto_Click(); }); });
    connect(findChild<QComboBox*>(QStringLiteral("Tipo")), &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            plat::raiseEvent(this, [&] { Libro(); });
    });
}

AccountScreen::~AccountScreen() = default;

QWidget* AccountScreen::ctl(const char* name) const
{
    return findChild<QWidget*>(QLatin1String(name));
}

plat::ListView* AccountScreen::list() const
{
    return findChild<plat::ListView*>(QStringLiteral("ListView1"));
}

QString AccountScreen::comboText(const char* name) const
{
    const auto* combo = findChild<QComboBox*>(QLatin1String(name));
    return combo && combo->currentIndex() >= 0 ? combo->currentText() : QString();
}

void AccountScreen::Form_Load()
{
    m_db = std::make_unique<Datovia::DataAccess>();
    m_look.start(this, ctl("Image1"), ctl("Image2"));
    ignoreErrors([&] { BRT2Base::ClearForm(this); });
    m_db->Connect();
    ignoreErrors([&] { Datovia::Application().FlatListView(list()); });
    // "Importo" is an amount.
    list()->setAmountColumns({5});
    m_filling = true;
    for (const char* picker : {"Dal", "Al"})
        findChild<DTPicker*>(QLatin1String(picker))->setDate(plat::today());
    m_filling = false;
    QWidget* kind = ctl("Conto");
    BRT2Base::addItem(kind, QStringLiteral("Banca"));
    BRT2Base::addItem(kind, QStringLiteral("Cassa"));
    if (auto* c = qobject_cast<QComboBox*>(kind))
        c->setCurrentIndex(0);
    ignoreErrors([&] { Datovia::Application().SetHelp(BRT2Base::helpAddress(m_help)); });
    // A book that cannot be read fails the opening: no blank book.
    plat::readOrTell([&] { Libro(); }, true);
}

// The accounts of the kind chosen, after an empty entry; the list falls
// back to the empty account.
void AccountScreen::Conto_Click()
{
    const bool bank = comboText("Conto") == QLatin1String("Banca");
    Datovia::DbRecordset accounts;
    auto* combo = findChild<QComboBox*>(QStringLiteral("Tipo"));
    try {
        if (m_db->Execute(QLatin1String(bank ? "select * from banche" : "select * from casse"), true))
            m_db->GetData(accounts, QVariant(1), QVariant(double(m_db->ResultRows())));
    } catch (...) {
        // Unread (told by the caller): neither the other kind's accounts
        // nor their book stay beside the kind chosen.
        const QSignalBlocker quiet(combo);
        BRT2Base::clearItems(combo);
        clearBook();
        throw;
    }
    m_filling = true;
    BRT2Base::clearItems(combo);
    BRT2Base::addItem(combo, QString());
    for (int r = 0; r < accounts.RecordsCount(); ++r)
        BRT2Base::addItem(combo, QStringLiteral("(Cod. ") + accounts.GetFieldValue(r, QStringLiteral("Codice")) +
                                     QStringLiteral(") ") +
                                     accounts.GetFieldValue(r, bank ? QStringLiteral("Ragione sociale")
                                                                    : QStringLiteral("Descrizione")));
    m_filling = false;
    combo->setCurrentIndex(-1);
    combo->setCurrentIndex(0);
}

// The book's query fills the list a page at a time as the user scrolls,
// and a print copies every row of it. Dates are compared in their stored
// form, the whole last day included. A query refused (another workstation
// holding the database, told by the caller) or stopped leaves nothing of a
// book half read, nor of another period, on screen.
void AccountScreen::Libro()
{
    plat::LongWork work(this, QStringLiteral("Lettura dei movimenti..."));
    try {
        book();
    } catch (...) {
        clearBook();
        if (!work.stopped())
            throw;
    }
    if (work.stopped())
        clearBook();
}

void AccountScreen::clearBook()
{
    list()->clearItems();
    for (const char* box : {"TxtEntrate", "TxtUscite"})
        if (QWidget* total = ctl(box))
            BRT2Base::setControlText(total, QString());
}

void AccountScreen::book()
{
    const QDate from = findChild<DTPicker*>(QStringLiteral("Dal"))->date();
    const QDate to = findChild<DTPicker*>(QStringLiteral("Al"))->date();
    const QString quote = QStringLiteral("'%1'");
    const QString filter =
        movementFilter(quote.arg(from.toString(Qt::ISODate)), quote.arg(plat::isoDayEnd(to)),
                       quote.arg(Datovia::DataAccess::quote(comboText("Tipo"))),
                       quote.arg(Datovia::DataAccess::quote(comboText("Conto"))));
    // By date, the ID settling a day's rows: the book's pages continue
    // from the last row's date and ID.
    QString where = filter.trimmed();
    while (where.endsWith(QLatin1Char(';')))
        where.chop(1);
    const QString columns = bookColumns();
    const QString rest = QStringLiteral(" from operazionicassa ") + where + QStringLiteral(" order by Data, ID");
    const QString sql = columns + rest;
    m_db->Execute(sql, true);
    m_bookSql = sql;
    m_listSql = columns + QStringLiteral(",ID") + rest;
    m_bookFilter = filter;
    m_bookPeriod = {from, to};
    plat::ListView* view = list();
    view->clearItems();
    view->clearColumnHeaders();
    for (const char* header : {"Data", "Descrizione", "Operazione", "Partita", "Contropartita", "Importo"})
        view->addColumnHeader(QLatin1String(header));
    // Amounts are stored as numbers; the list's amount column shows them
    // as "1.234,50" when drawn.
    m_db->ListByPages(view, m_listSql);
    if (view->itemCount() > 0)
        view->selectIndex(1);
    afterBook();
    sizeColumns();
}

// What the list and a print show of a movement.
QString AccountScreen::bookColumns()
{
    return QStringLiteral("Select [Data], Descrizione,Operazione,SelConto,Contropartita,Importo");
}

void AccountScreen::sizeColumns()
{
    plat::ListView* view = list();
    view->beginRefill();
    const double parts[] = {11, 3, 10, 12, 3.6, 10};
    for (int c = 0; c < 6 && c < view->columnHeaderCount(); ++c)
        view->setColumnHeaderWidth(c, int(view->width() / parts[c]));
    view->endRefill();
}

bool AccountScreen::prepareReport(plat::DataReport& report, qint64 movement)
{
    const bool wholeBook = movement < 0;
    // The period printed is the one the boxes show: a date still being
    // typed is refused naming its box, never printed as the last book read.
    const std::pair period{findChild<DTPicker*>(QStringLiteral("Dal"))->date(),
                           findChild<DTPicker*>(QStringLiteral("Al"))->date()};
    if (wholeBook && period != m_bookPeriod)
        Libro();
    // The book is copied for the print as the report reads it: a long
    // book's first page shows from its first rows. The user sees the work
    // and may stop it, and then nothing is printed. One movement's
    // document copies that movement alone, whatever the book's length.
    const QString sql = !wholeBook ? bookColumns() + QStringLiteral(" from operazionicassa where ID=%1").arg(movement)
                                   : m_bookSql;
    plat::LongWork work(this, QStringLiteral("Preparazione della stampa..."));
    ignoreErrors([&] { m_db->ClearReportTable(); });
    // A book that cannot be written for the print (a full disk) is told,
    // never printed empty; a copy the user stopped is not an error.
    std::exception_ptr failed;
    std::shared_ptr<Datovia::ReportTableFeed> rows;
    try {
        if (!sql.isEmpty()) {
            // How many rows come, for the bar.
            qint64 count = 1;
            if (wholeBook)
                ignoreErrors([&] {
                    count = m_db->ReadValues(QStringLiteral("select count(*) from (") +
                                             Datovia::DataAccess::WithoutOrder(sql) + QLatin1Char(')'))
                                .value(0)
                                .toLongLong();
                });
            rows = m_db->ReportTableFrom(
                sql, [](QStringList& row) { row[5] = plat::amountText(row[5]); }, count);
        }
    } catch (const std::exception&) {
        failed = std::current_exception();
    }
    if (work.stopped())
        return false;
    if (failed) {
        work.end();
        plat::reported([&] { std::rethrow_exception(failed); });
        return false;
    }
    // A heading that cannot be read (another workstation holding the
    // database) is told, and nothing is printed.
    Datovia::DbRecordset company;
    if (!plat::readOrTell([&] {
            m_db->Execute(QStringLiteral("select * from azienda;"), true);
            m_db->GetData(company, QVariant(1), QVariant(1));
        }))
        return false;
    ignoreErrors([&] {
        if (company.RecordsCount() == 0)
            return;
        const auto field = [&](const char* name) { return company.GetFieldValue(0, QLatin1String(name)); };
        report.control(QStringLiteral("Ragionesociale"))->setCaption(field("Ragione sociale"));
        report.control(QStringLiteral("indirizzo"))->setCaption(field("indirizzo") + QStringLiteral(", ") +
                                                                field("ncivico"));
        report.control(QStringLiteral("citta"))->setCaption(field("cap") + QLatin1Char(' ') + field("comune"));
    });
    if (rows)
        report.setRowFeed(rows->fields(), rows);
    else
        ignoreErrors([&] { report.loadTmp(); });
    return !work.stopped();
}

void AccountScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!m_look.started()) {
        ignoreErrors([&] { sizeColumns(); });
        return;
    }
    if (!m_look.admitResize(size()))
        return;
    m_look.resize({this}, ctl("ToolBar"), [this] { sizeColumns(); });
}

void AccountScreen::closeEvent(QCloseEvent* event)
{
    event->accept();
    ignoreErrors([&] {
        if (m_db)
            m_db->Disconnect();
    });
    emit unloaded();
}

} // namespace BRT2Funzioni
