#include "functions/cash/CashBook.h"

#include "base/shared/BaseLibrary.h"
#include "base/shared/ScreenBuilder.h"
#include "base/shared/SharedModule.h"
#include "base/shared/SingleScreen.h"
#include "framework/Application.h"
#include "framework/DataAccess.h"
#include "framework/DbRecordset.h"
#include "platform/CommonControls.h"
#include "platform/Controls.h"
#include "platform/DataReport.h"
#include "platform/Italian.h"
#include "platform/ListView.h"
#include "platform/RuntimeError.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QTreeWidgetItem>

namespace BRT2Funzioni {

using BRT2Base::ControlSpec;
using plat::ignoreErrors;

namespace {

using K = ControlSpec;

QList<ControlSpec> bookLayout()
{
    QList<ControlSpec> l;
    l << K{K::Picture, "ToolBar", {}, 0, 0, 2175, 7935, {}}
      << K{K::Picture, "Picture4", "ToolBar", 0, 0, 2175, 495, {}}
      << K{K::Label, "Label7", "Picture4", 0, 60, 2130, 405, QStringLiteral("Libro cassa")}
      << K{K::Button, "BtnStampa", "ToolBar", 240, 720, 1695, 495, QStringLiteral("Stampa...")}
      << K{K::Button, "BtnChiudi", "ToolBar", 240, 1440, 1695, 495, QStringLiteral("Chiudi")}
      << K{K::List, "ListView1", {}, 2280, 120, 9585, 6015, {}}
      << K{K::Label, "Label4", {}, 2400, 6360, 1000, 255, QStringLiteral("Movimenti dal:")}
      << K{K::Label, "Label5", {}, 6000, 6360, 240, 255, QStringLiteral("al:")}
      << K{K::Label, "Label1", {}, 2400, 6840, 1000, 255, QStringLiteral("Conto:")}
      << K{K::Combo, "Conto", {}, 3480, 6840, 2175, 375, {}}
      << K{K::Combo, "Tipo", {}, 6240, 6840, 3495, 375, {}}
      << K{K::Label, "Label2", {}, 2400, 7560, 1000, 255, QStringLiteral("Totale entrate:")}
      << K{K::Box, "TxtEntrate", {}, 3480, 7560, 1695, 285, {}, 45}
      << K{K::Label, "Label3", {}, 6240, 7560, 1000, 255, QStringLiteral("Totale uscite:")}
      << K{K::Box, "TxtUscite", {}, 7200, 7560, 1695, 285, {}, 45};
    return l;
}

QPointer<CashBook>& slot()
{
    static QPointer<CashBook> screen;
    return screen;
}

} // namespace

CashBook::CashBook(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("LCassa"));
    build();
}

CashBook::~CashBook() = default;

void CashBook::build()
{
    BRT2Base::buildScreen(this, bookLayout(), 11940, 7950);
    for (const auto& [name, left, width] : {std::tuple{"Dal", 3480, 2175}, std::tuple{"Al", 6240, 2775}}) {
        auto* picker = new DTPicker(this);
        picker->setObjectName(QLatin1String(name));
        picker->setGeometry(left / BRT2Base::kTwipsPerPixel, 6360 / BRT2Base::kTwipsPerPixel,
                            width / BRT2Base::kTwipsPerPixel, 285 / BRT2Base::kTwipsPerPixel);
        // The book follows every date chosen.
        connect(picker, &DTPicker::Change, this, [this] {
            if (!m_filling)
                ignoreErrors([&] { Libro(); });
        });
    }
    BRT2Base::onClick(this, "BtnStampa", [this] { BtnStampa_Click(); });
    BRT2Base::onClick(this, "BtnChiudi", [this] { close(); });
    connect(findChild<QComboBox*>(QStringLiteral("Conto")), &QComboBox::currentIndexChanged, this,
            [this] { ignoreErrors([&] { Conto_Click(); }); });
    connect(findChild<QComboBox*>(QStringLiteral("Tipo")), &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            ignoreErrors([&] { Libro(); });
    });
}

plat::ListView* CashBook::list() const
{
    return findChild<plat::ListView*>(QStringLiteral("ListView1"));
}

QString CashBook::comboText(const char* name) const
{
    const auto* combo = findChild<QComboBox*>(QLatin1String(name));
    return combo && combo->currentIndex() >= 0 ? combo->currentText() : QString();
}

void CashBook::Form_Load()
{
    m_db = std::make_unique<Datovia::DataAccess>();
    m_rows = std::make_unique<Datovia::DbRecordset>();
    ignoreErrors([&] { BRT2Base::ClearForm(this); });
    m_db->Connect();
    ignoreErrors([&] { Datovia::Application().FlatListView(list()); });
    for (const char* box : {"TxtEntrate", "TxtUscite"})
        BRT2Base::setLocked(findChild<QWidget*>(QLatin1String(box)), true);
    m_filling = true;
    for (const char* picker : {"Dal", "Al"})
        findChild<DTPicker*>(QLatin1String(picker))->setDate(QDate::currentDate());
    m_filling = false;
    QWidget* kind = findChild<QWidget*>(QStringLiteral("Conto"));
    BRT2Base::addItem(kind, QStringLiteral("Banca"));
    BRT2Base::addItem(kind, QStringLiteral("Cassa"));
    if (auto* c = qobject_cast<QComboBox*>(kind))
        c->setCurrentIndex(0);
    ignoreErrors([&] { Datovia::Application().SetHelp(BRT2Base::helpAddress(QStringLiteral("LCassa"))); });
    ignoreErrors([&] { Libro(); });
}

// The accounts of the kind chosen, after an empty entry; the book falls
// back to the empty account.
void CashBook::Conto_Click()
{
    const bool bank = comboText("Conto") == QLatin1String("Banca");
    Datovia::DbRecordset accounts;
    if (m_db->Execute(QLatin1String(bank ? "select * from banche" : "select * from casse"), true))
        m_db->GetData(accounts, QVariant(1), QVariant(double(m_db->ResultRows())));
    auto* combo = findChild<QComboBox*>(QStringLiteral("Tipo"));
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

// One query fills both the list and the row table a print copies. Dates
// are compared in their stored form, the whole last day included.
void CashBook::Libro()
{
    const QDate from = findChild<DTPicker*>(QStringLiteral("Dal"))->date();
    const QDate to = findChild<DTPicker*>(QStringLiteral("Al"))->date();
    const QString sql =
        QStringLiteral("Select [Data], Descrizione,Operazione,SelConto,Contropartita,Importo from operazionicassa "
                       "where data >='%1' and data <'%2' and primoconto='%3' and SelConto='%4';")
            .arg(from.toString(Qt::ISODate), to.addDays(1).toString(Qt::ISODate),
                 Datovia::DataAccess::quote(comboText("Tipo")), Datovia::DataAccess::quote(comboText("Conto")));
    plat::ListView* view = list();
    if (m_db->Execute(sql, true)) {
        Datovia::DbRecordset& book = *m_rows;
        m_db->GetData(book, QVariant(1), QVariant(double(m_db->ResultRows())));
        for (int r = 0; r < book.RecordsCount(); ++r)
            book.SetFieldValue(r, 0, plat::displayDate(book.GetFieldValue(r, 0)));
        view->clearItems();
        view->clearColumnHeaders();
        for (const char* header : {"Data", "Descrizione", "Operazione", "Partita", "Contropartita", "Importo"})
            view->addColumnHeader(QLatin1String(header));
        QList<QStringList> shown;
        for (int r = 0; r < book.RecordsCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < book.FieldsCount(); ++c)
                cells << book.GetFieldValue(r, c);
            shown << cells;
        }
        if (!shown.isEmpty())
            view->addRows(shown);
    }
    // Only "Entrata" as written is money in; an amount that is no number
    // counts nowhere.
    double in = 0, out = 0;
    for (int i = 1; i <= view->itemCount(); ++i) {
        const auto amount = plat::parseNumber(view->itemText(i, 5));
        if (!amount)
            continue;
        (view->itemText(i, 2) == QLatin1String("Entrata") ? in : out) += *amount;
    }
    BRT2Base::setControlText(findChild<QWidget*>(QStringLiteral("TxtEntrate")), plat::numberText(in));
    BRT2Base::setControlText(findChild<QWidget*>(QStringLiteral("TxtUscite")), plat::numberText(out));
    sizeColumns();
}

void CashBook::sizeColumns()
{
    plat::ListView* view = list();
    view->setVisible(false);
    const double parts[] = {11, 3, 10, 12, 3.6, 10};
    for (int c = 0; c < 6 && c < view->columnHeaderCount(); ++c)
        view->setColumnHeaderWidth(c, int(view->width() / parts[c]));
    view->setVisible(true);
}

std::unique_ptr<plat::DataReport> cashBookReport()
{
    auto report = std::make_unique<plat::DataReport>(QStringLiteral("DataReport2"));
    report->windowWidth = 9915;
    report->windowHeight = 7440;
    report->reportWidth = 7605;
    report->font = QFont(QStringLiteral("Arial"));
    report->font.setPointSizeF(9.75);
    const auto sized = [&](double points, bool bold = false) {
        QFont f = report->font;
        f.setPointSizeF(points);
        f.setBold(bold);
        return f;
    };
    plat::ReportSection& header =
        report->addSection(plat::ReportSection::ReportHeader, QStringLiteral("Section4"), 2145);
    header.addLabel(QStringLiteral("RagioneSociale"), 0, 0, 7597, 450, QStringLiteral("Ragione sociale")).font =
        sized(18);
    header.addLabel(QStringLiteral("Indirizzo"), 0, 454, 7597, 345, QStringLiteral("Indirizzo")).font = sized(12);
    header.addLabel(QStringLiteral("Citta"), 0, 794, 7597, 345, QStringLiteral("Citta")).font = sized(12);
    header.addLabel(QStringLiteral("Label1"), 0, 1474, 7590, 450, QStringLiteral("Libro cassa")).font = sized(14.25);
    for (const char* name : {"RagioneSociale", "Indirizzo", "Citta", "Label1"})
        header.control(QLatin1String(name))->alignment = Qt::AlignHCenter;

    plat::ReportSection& detail = report->addSection(plat::ReportSection::Detail, QStringLiteral("Section1"), 1361);
    detail.addShape(QStringLiteral("Shape1"), 0, 0, 7485, 1247);
    struct Pair {
        int n;
        double left, top;
        const char* caption;
        const char* field;
    };
    const Pair pairs[] = {{2, 34, 0, "Data:", "Data"},
                          {3, 34, 454, "Descrizione:", "Descrizione"},
                          {4, 34, 908, "Operazione:", "Operazione"},
                          {5, 4229, 1, "Conto:", "SelConto"},
                          {6, 4229, 455, "Contropartita:", "Contropartita"},
                          {7, 4229, 909, "Importo:", "Importo"}};
    for (const Pair& p : pairs) {
        detail.addLabel(QStringLiteral("Label%1").arg(p.n), p.left, p.top, 1305, 240, QLatin1String(p.caption)).font =
            sized(9.75, true);
        detail.addTextBox(QStringLiteral("txt") + QLatin1String(p.field), p.left + 1440, p.top, 1440, 240,
                          QLatin1String(p.field));
    }
    plat::ReportSection& footer =
        report->addSection(plat::ReportSection::ReportFooter, QStringLiteral("Section5"), 1145);
    footer.addLabel(QStringLiteral("Label8"), 0, 113, 1587, 465, QStringLiteral("Totale entrate:")).font =
        sized(9.75, true);
    footer.addLabel(QStringLiteral("Label9"), 0, 680, 1587, 465, QStringLiteral("Totale uscite:")).font =
        sized(9.75, true);
    footer.addLabel(QStringLiteral("Entrate"), 1587, 113, 1590, 465, QStringLiteral("entrate"));
    footer.addLabel(QStringLiteral("Uscite"), 1587, 680, 1590, 450, QStringLiteral("uscite"));
    return report;
}

void CashBook::BtnStampa_Click()
{
    ignoreErrors([&] { m_db->ClearReportTable(); });
    ignoreErrors([&] { m_db->CreateReportTable(*m_rows); });
    auto report = cashBookReport();
    ignoreErrors([&] {
        Datovia::DbRecordset company;
        m_db->Execute(QStringLiteral("select * from azienda;"), true);
        m_db->GetData(company, QVariant(1), QVariant(1));
        if (company.RecordsCount() == 0)
            return;
        const auto field = [&](const char* name) { return company.GetFieldValue(0, QLatin1String(name)); };
        report->control(QStringLiteral("Ragionesociale"))->setCaption(field("Ragione sociale"));
        report->control(QStringLiteral("indirizzo"))->setCaption(field("indirizzo") + QStringLiteral(", ") +
                                                                 field("ncivico"));
        report->control(QStringLiteral("citta"))->setCaption(field("cap") + QLatin1Char(' ') + field("comune"));
    });
    report->control(QStringLiteral("entrate"))
        ->setCaption(BRT2Base::controlText(findChild<QWidget*>(QStringLiteral("TxtEntrate"))));
    report->control(QStringLiteral("uscite"))
        ->setCaption(BRT2Base::controlText(findChild<QWidget*>(QStringLiteral("TxtUscite"))));
    ignoreErrors([&] {
        report->loadTmp();
        report->show(true);
    });
}

void CashBook::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    ignoreErrors([&] { sizeColumns(); });
}

void CashBook::closeEvent(QCloseEvent* event)
{
    event->accept();
    ignoreErrors([&] {
        if (m_db)
            m_db->Disconnect();
    });
    emit unloaded();
}

CashBook* LCassa(bool load)
{
    return BRT2Base::loadOnce(slot(), load);
}

void resetCashBook()
{
    delete slot().data();
    slot() = nullptr;
}

} // namespace BRT2Funzioni
