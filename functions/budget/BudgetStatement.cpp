#include "functions/budget/BudgetStatement.h"
#include "platform/work/OpeningRead.h"
#include "platform/work/Guard.h"
#include "platform/work/Clock.h"
#include "platform/dialogs/MsgBox.h"
#include "platform/printing/PrintJob.h"
#include "platform/files/SafeFile.h"

#include "base/shared/BaseLibrary.h"
#include "base/shared/ScreenBuilder.h"
#include "base/shared/SharedModule.h"
#include "base/shared/SingleScreen.h"
#include "base/warehouse/ColumnPrint.h"
#include "framework/app/Application.h"
#include "framework/access/DataAccess.h"
#include "framework/records/Periods.h"
#include "framework/access/DbRecordset.h"
#include "framework/access/RowStream.h"
#include "platform/controls/CommonControls.h"
#include "platform/controls/Controls.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/text/Italian.h"
#include "platform/work/LongWork.h"
#include "platform/controls/ListView.h"
#include "platform/text/Numbers.h"
#include "platform/core/RuntimeError.h"
#include "platform/printing/TextPrint.h"
#include "platform/work/Handlers.h"

#include <QCloseEvent>
#include <QDate>
#include <QStringEncoder>
#include <QTextDocument>
#include <QTextOption>

namespace BRT2Funzioni {

using BRT2Base::ControlSpec;
using plat::ignoreErrors;

namespace {

using K = ControlSpec;
constexpr int kWidth = 100;

QList<ControlSpec> statementLayout()
{
    return {K{K::Picture, "ToolBar", {}, 0, 0, 2175, 7935, {}},
            K{K::Band, "Picture4", "ToolBar", 0, 0, 2175, 495, {}},
            K{K::Title, "Label7", "Picture4", 0, 60, 2130, 405, QStringLiteral("Bilancio")},
            K{K::Button, "FCommand2", "ToolBar", 240, 720, 1695, 495, QStringLiteral("Salva con nome...")},
            K{K::Button, "FCommand1", "ToolBar", 240, 1440, 1695, 495, QStringLiteral("Stampa")},
            K{K::Button, "BtnChiudi", "ToolBar", 240, 2400, 1695, 495, QStringLiteral("Chiudi")},
            K{K::Label, "Label1", {}, 2280, 15, 1000, 225, QStringLiteral("Entrate:")},
            K{K::List, "ListView1", {}, 2280, 240, 4695, 6375, {}},
            K{K::Label, "Label2", {}, 7200, 15, 1000, 225, QStringLiteral("Uscite:")},
            K{K::List, "ListView2", {}, 7080, 240, 4695, 6375, {}},
            K{K::Label, "Label3", {}, 2280, 6720, 1500, 255, QStringLiteral("Totale entrate:")},
            K{K::Box, "TxtEntrate", {}, 4800, 6720, 2175, 285, {}},
            K{K::Label, "Label4", {}, 7080, 6720, 1500, 255, QStringLiteral("Totale uscite:")},
            K{K::Box, "TxtUscite", {}, 9600, 6720, 2175, 285, {}},
            K{K::Frame, "FFrame1", {}, 2280, 7080, 7935, 735, QStringLiteral("Filtro")},
            K{K::Label, "Label5", "FFrame1", 120, 240, 1075, 255, QStringLiteral("Movimenti dal:")},
            K{K::Label, "Label6", "FFrame1", 3720, 240, 300, 255, QStringLiteral("al:")},
            K{K::Holder, "Image1", {}, 8880, 3000, 1215, 495, {}},
            K{K::Holder, "Image2", {}, 6960, 3120, 1215, 495, {}}};
}

// Lines of 100 blanks with each field from its column (1-based); a field
// too long for its column goes on below in it.
QStringList fixedLine(const QList<std::pair<int, QString>>& fields)
{
    return BRT2Base::columnRow(kWidth, fields);
}

QPointer<BudgetStatement>& slot()
{
    static QPointer<BudgetStatement> screen;
    return screen;
}

} // namespace

namespace {

const QString kLineEnd = QStringLiteral("\r\n");

void appendLines(QString& text, const QStringList& lines)
{
    for (const QString& line : lines)
        text += line + kLineEnd;
}

// The statement's lines above its movements.
QString statementHead(const QString& from, const QString& to)
{
    QString text;
    appendLines(text, {QStringLiteral("Bilancio"), QString(),
                       QStringLiteral("Movimenti dal ") + from + QStringLiteral(" al ") + to, QString(), QString()});
    appendLines(text, fixedLine({{1, QStringLiteral("Entrate")}, {53, QStringLiteral("Uscite")}}));
    appendLines(text, {QString()});
    return text;
}

// The lines of the i-th movement of each side (a row of date, item,
// amount; a side without one left blank).
void appendMovement(QString& text, const QStringList& income, const QStringList& expense)
{
    appendLines(text, fixedLine({{1, income.value(0)},
                                 {12, income.value(1)},
                                 {37, income.value(2)},
                                 {53, expense.value(0)},
                                 {65, expense.value(1)},
                                 {90, expense.value(2)}}));
}

// The totals, the statement's last lines (no line end after them).
void appendTotals(QString& text, const QString& totalIn, const QString& totalOut)
{
    appendLines(text, {QString()});
    text += fixedLine({{1, QStringLiteral("Totale entrate: ") + totalIn},
                       {53, QStringLiteral("Totale uscite: ") + totalOut}})
                .join(kLineEnd);
}

} // namespace

QString budgetStatementText(const QString& from, const QString& to, const QList<QStringList>& income,
                            const QList<QStringList>& expense, const QString& totalIn, const QString& totalOut)
{
    QString text = statementHead(from, to);
    const qsizetype n = std::max(income.size(), expense.size());
    for (qsizetype i = 0; i < n; ++i)
        appendMovement(text, income.value(i), expense.value(i));
    appendTotals(text, totalIn, totalOut);
    return text;
}

BudgetStatement::BudgetStatement(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FBilancio"));
    BRT2Base::buildScreen(this, statementLayout(), 11940, 7950);
    QWidget* frame = findChild<QWidget*>(QStringLiteral("FFrame1"));
    for (const auto& [name, left] : {std::pair{"Dal", 1200}, std::pair{"Al", 4080}}) {
        auto* picker = new DTPicker(frame);
        picker->setObjectName(QLatin1String(name));
        picker->setGeometry(left / BRT2Base::kTwipsPerPixel, 240 / BRT2Base::kTwipsPerPixel,
                            2175 / BRT2Base::kTwipsPerPixel, 285 / BRT2Base::kTwipsPerPixel);
    }
    plat::followPeriod(this, {findChild<DTPicker*>(QStringLiteral("Dal")), findChild<DTPicker*>(QStringLiteral("Al"))},
                       [this] {
                           if (m_db)
                               ignoreErrors([&] { Libro(); });
                       });
    for (const char* box : {"TxtEntrate", "TxtUscite"})
        if (auto* text = findChild<FText*>(QLatin1String(box)))
            text->document()->setDefaultTextOption(QTextOption(Qt::AlignRight));
    BRT2Base::onClick(this, "FCommand1", [this] { FCommand1_Click(); });
    BRT2Base::onClick(this, "FCommand2", [this] { FCommand2_Click(); });
    BRT2Base::onClick(this, "BtnChiudi", [this] { close(); });
}

BudgetStatement::~BudgetStatement() = default;

void BudgetStatement::Form_Load()
{
    m_look.readSettings(findChild<QWidget*>(QStringLiteral("Image1")), findChild<QWidget*>(QStringLiteral("Image2")));
    ignoreErrors([&] { BRT2Base::ClearForm(this); });
    m_look.startScaling(this);
    for (const char* picker : {"Dal", "Al"})
        findChild<DTPicker*>(QLatin1String(picker))->setDate(plat::today());
    m_db = std::make_unique<Datovia::DataAccess>();
    m_db->Connect();
    for (const char* list : {"ListView1", "ListView2"})
        ignoreErrors([&] { Datovia::Application().FlatListView(findChild<plat::ListView*>(QLatin1String(list))); });
    ignoreErrors([&] { Datovia::Application().SetHelp(BRT2Base::helpAddress(QStringLiteral("Bilancio"))); });
    // Movements that cannot be read fail the opening: no statement of
    // empty sides.
    Libro(true);
}

// Dates compare in their stored form, the whole last day included.
double BudgetStatement::fillSide(const char* name, const QString& operation)
{
    const QDate from = findChild<DTPicker*>(QStringLiteral("Dal"))->date();
    const QDate to = findChild<DTPicker*>(QStringLiteral("Al"))->date();
    auto* view = findChild<plat::ListView*>(QLatin1String(name));
    // The same filter with a "+" before the date's or the operation's
    // column keeps the engine from reading through that column's index.
    const auto filter = [&](const char* date, const char* operationMark) {
        return QStringLiteral(" from operazionicassa where %1data >='%3' and %1data <'%4' and %2operazione='%5' "
                              "and bilancio <>''")
            .arg(QLatin1String(date), QLatin1String(operationMark), from.toString(Qt::ISODate),
                 plat::isoDayEnd(to), operation);
    };
    const QString where = filter("", "");
    // A list over much of the book walks the operation's rows in item
    // order, a page at a time, the dates checked on the way; over a few
    // days it reads the period's rows by date and sorts them.
    const bool wide = Datovia::periodShare(*m_db, QStringLiteral("operazionicassa"), QStringLiteral("data"), from, to) >= 0.1;
    const QString listWhere = wide ? filter("+", "") : filter("", "+");
    const QString sql = QStringLiteral("Select [Data], bilancio,Importo") + listWhere + QStringLiteral(" order by bilancio, ID;");
    m_db->Execute(sql, true);
    m_sideSql[operation == QLatin1String("Entrata") ? 0 : 1] = sql;
    view->clearItems();
    view->clearColumnHeaders();
    for (const char* header : {"Data", "Voce di bilancio", "Importo"})
        view->addColumnHeader(QLatin1String(header));
    // Amounts stand to the right, as in every list.
    view->setAmountColumns({2});
    // Amounts are stored as numbers; the lists show them as "1.234,50".
    m_db->ListByPages(view, sql, [](QStringList& row) { row[2] = plat::amountText(row[2]); });
    return m_db->ReadValue(QStringLiteral("select total(Importo)") + where).toDouble();
}

// Stopped by the user, or a side unread (the user is told why), both
// sides are left empty: nothing of a statement half read, nor of the
// last period, stays on screen.
void BudgetStatement::Libro(bool opening)
{
    const std::tuple<const char*, const char*, const char*> sides[] = {{"ListView1", "TxtEntrate", "Entrata"},
                                                                       {"ListView2", "TxtUscite", "Uscita"}};
    plat::LongWork work(this, QStringLiteral("Lettura dei movimenti..."));
    bool read = true;
    for (const auto& [name, box, operation] : sides) {
        double total = 0;
        read = read && plat::readOrTell([&] { total = fillSide(name, QLatin1String(operation)); }, opening);
        if (read)
            BRT2Base::setControlText(findChild<QWidget*>(QLatin1String(box)), plat::formatNumber(total));
    }
    if (work.stopped() || !read)
        for (const auto& [name, box, operation] : sides) {
            findChild<plat::ListView*>(QLatin1String(name))->clearItems();
            BRT2Base::setControlText(findChild<QWidget*>(QLatin1String(box)), QString());
        }
    sizeColumns();
}

void BudgetStatement::sizeColumns()
{
    for (const char* name : {"ListView1", "ListView2"}) {
        auto* view = findChild<plat::ListView*>(QLatin1String(name));
        view->beginRefill();
        const double parts[] = {5.2, 1.7, 5.3};
        for (int c = 0; c < 3 && c < view->columnHeaderCount(); ++c)
            view->setColumnHeaderWidth(c, int(view->width() / parts[c]));
        view->endRefill();
    }
}

QString BudgetStatement::statementText(plat::LongWork* work) const
{
    const auto dateOf = [this](const char* name) {
        return plat::dateText(findChild<DTPicker*>(QLatin1String(name))->date());
    };
    QString text = statementHead(dateOf("Dal"), dateOf("Al"));
    // Every row of the period computed last, beyond what the lists have
    // fetched so far: both sides read side by side a slice at a time, and
    // written as they are read. A side that cannot be read (another
    // workstation holding the database) gives no statement, the user told
    // why: a blank side would read as a period without movements.
    std::unique_ptr<Datovia::RowStream> sides[2];
    for (int side : {0, 1})
        if (!m_sideSql[side].isEmpty() &&
            !plat::readOrTell([&] { sides[side] = std::make_unique<Datovia::RowStream>(*m_db, m_sideSql[side]); }))
            return {};
    const auto rowOf = [&](int side, qint64 row) {
        QStringList texts;
        if (sides[side] && row < sides[side]->count()) {
            texts = sides[side]->rowTexts(row);
            if (texts.size() > 2)
                texts[2] = plat::amountText(texts[2]);
        }
        return texts;
    };
    for (;;) {
        qint64 held = 0;
        for (auto& side : sides)
            if (side && !plat::readOrTell([&] { side->read(Datovia::RowStream::sliceRows()); }))
                return {};
        for (const auto& side : sides)
            if (side) {
                if (side->interrupted())
                    return {};
                held = std::max(held, side->count());
            }
        if (held == 0)
            break;
        for (qint64 i = 0; i < held; ++i)
            appendMovement(text, rowOf(0, i), rowOf(1, i));
        if (work && !work->advance())
            return {};
    }
    if (work && work->stopped())
        return {};
    appendTotals(text, BRT2Base::controlText(findChild<QWidget*>(QStringLiteral("TxtEntrate"))),
                 BRT2Base::controlText(findChild<QWidget*>(QStringLiteral("TxtUscite"))));
    return text;
}

void BudgetStatement::FCommand1_Click()
{
    if (plat::previewInstead(QStringLiteral("Bilancio"), [this] { FCommand1_Click(); }))
        return;
    std::optional<QString> text = readWholeStatement();
    if (!text)
        return;
    plat::TextPrintFont font;
    font.name = QStringLiteral("Lucida Console");
    ignoreErrors([&] { plat::printPlainText(*text, font); });
}

// Every row of a long period takes a while to read: the user sees it and
// may stop it, and then nothing is printed or written.
std::optional<QString> BudgetStatement::readWholeStatement()
{
    plat::LongWork work(this, QStringLiteral("Lettura dei movimenti..."));
    QString text = statementText(&work);
    // Empty: stopped, or unread and the user told why.
    if (work.stopped() || text.isEmpty())
        return std::nullopt;
    return text;
}

// The file is replaced whole only once the new text is written: a failed
// write leaves the old one as it was.
void BudgetStatement::FCommand2_Click()
{
    // A date still being typed is refused before a file is asked for.
    for (const char* name : {"Dal", "Al"})
        findChild<DTPicker*>(QLatin1String(name))->date();
    const QString path = plat::chooseSaveFile({plat::FileDialogKind::Save, QStringLiteral("Salva il bilancio in un file di testo"),
                                               QStringLiteral("File di testo|*.txt"), {}, {}},
                                              {BRT2Base::kMsgTitle});
    if (path.isEmpty())
        return;
    QStringEncoder encoder("windows-1252");
    const std::optional<QString> whole = readWholeStatement();
    if (!whole)
        return;
    const QString& text = *whole;
    const QByteArray bytes = encoder.isValid() ? QByteArray(encoder.encode(text)) : text.toLatin1();
    if (const QString error = plat::writeFile(path, bytes); !error.isEmpty())
        plat::MsgBox(plat::saveFailedMessage(path, error), plat::vbCritical, BRT2Base::kMsgTitle);
}

void BudgetStatement::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!m_look.started()) {
        ignoreErrors([&] { sizeColumns(); });
        return;
    }
    if (!m_look.admitResize(size()))
        return;
    m_look.resize({this}, findChild<QWidget*>(QStringLiteral("ToolBar")), [this] { sizeColumns(); });
}

void BudgetStatement::closeEvent(QCloseEvent* event)
{
    event->accept();
    ignoreErrors([&] {
        if (m_db)
            m_db->Disconnect();
    });
    emit unloaded();
}

BudgetStatement* FBilancio(bool load)
{
    return BRT2Base::loadOnce(slot(), load);
}

void resetBudgetStatement()
{
    delete slot().data();
    slot() = nullptr;
}

} // namespace BRT2Funzioni
