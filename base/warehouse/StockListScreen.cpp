/*
 * Base of the stock screens: a list of articles, the details of the selected one and a gauge
 * beside them. A subclass supplies its own controls, its list query through fillList and its
 * record query through recordSql. fillList keeps the ID of each row in m_ids; a click turns the
 * row into m_current, and GetRecord reads that article again and fills the boxes. The subclass
 * creates and connects m_db before it calls fillList, printLines or showFirstRow, and closing the
 * screen disconnects it.
 */
#include "base/warehouse/StockListScreen.h"

#include "base/shared/ScreenBuilder.h"
#include "base/shared/SharedModule.h"
#include "base/shared/StockGauge.h"
#include "framework/access/DataAccess.h"
#include "framework/access/DbRecordset.h"
#include "framework/access/RowStream.h"
#include "base/warehouse/ColumnPrint.h"
#include "platform/controls/Controls.h"
#include "platform/controls/ListView.h"
#include "platform/work/LongWork.h"
#include "platform/core/RuntimeError.h"
#include "platform/work/Handlers.h"

#include <QCloseEvent>
#include <QResizeEvent>

namespace BRT2Base {

using plat::ignoreErrors;

namespace {

using K = ControlSpec;

// The controls common to these screens. The frames sit in Cont2, which the subclass's layout
// provides, and detailsTop places them below that screen's list.
QList<ControlSpec> frameLayout(const QString& title, int detailsTop)
{
    QList<ControlSpec> l;
    l << K{K::Column, "Picture1", "", 0, 0, 2175, 7860, {}} // docked: as high as the screen
      << K{K::Band, "Picture2", "Picture1", 0, 0, 2175, 615, {}}
      << K{K::Title, "Label1", "Picture2", 0, 120, 2100, 240, title}
      << K{K::Frame, "Frame2", "Cont2", 120, detailsTop, 4575, 1815, QStringLiteral("Dettagli scorte")}
      << K{K::Frame, "Frame1", "Cont2", 4800, detailsTop, 4575, 1815, QStringLiteral("Grafico")}
      << K{K::Label, "Label2", "Frame2", 120, 240, 1600, 285, QStringLiteral("Codice:")}
      << K{K::Box, "Codice", "Frame2", 1800, 240, 1335, 285, {}, 15}
      << K{K::Label, "Label3", "Frame2", 120, 600, 1600, 285, QStringLiteral("Descrizione:")}
      << K{K::Box, "Descrizione", "Frame2", 1800, 600, 2655, 285, {}, 45}
      << K{K::Label, "Label4", "Frame2", 120, 1080, 1600, 285, QStringLiteral("Scorta massima:")}
      << K{K::Box, "ScortaMassima", "Frame2", 1800, 1080, 735, 285, {}, 10}
      << K{K::Label, "Label6", "Frame2", 2880, 1080, 800, 285, QStringLiteral("Giacenza:")}
      << K{K::Box, "Giacenza", "Frame2", 3720, 1080, 735, 285, {}, 10}
      << K{K::Label, "Label7", "Frame2", 120, 1440, 1600, 285, QStringLiteral("Scorta minima:")}
      << K{K::Box, "ScortaMinima", "Frame2", 1800, 1440, 735, 285, {}, 10}
      << K{K::Label, "Label8", "Frame2", 2880, 1440, 800, 285, QStringLiteral("Riordino:")}
      << K{K::Box, "Riordino", "Frame2", 3720, 1440, 735, 285, {}, 10}
      << K{K::Label, "Label9", "Frame1", 120, 1440, 3200, 285, QStringLiteral("Giacenza % su scorta massima:")}
      << K{K::Box, "PGiacenza", "Frame1", 3360, 1440, 1095, 285, {}, 10}
      << K{K::Holder, "Image2", "", 1200, 1920, 2220, 1830, {}}
      << K{K::Holder, "Image1", "", 360, 0, 1515, 1515, {}};
    return l;
}

} // namespace

// The extra controls must include ListView1 and BtnChiudi besides Cont2, because the constructor
// connects its handlers to them.
StockListScreen::StockListScreen(const QString& name, const QString& title, QList<ControlSpec> extra, int detailsTop)
    : QWidget(nullptr)
{
    setObjectName(name);
    setWindowTitle(title);
    setWindowFlags(Qt::FramelessWindowHint);
    // The screen's own controls first: Cont2 must exist before the frames.
    QList<ControlSpec> layout = frameLayout(title, detailsTop);
    QList<ControlSpec> all = extra;
    all << layout;
    buildScreen(this, all, 11850, 7860);
    auto box = [this](const char* n) { return findChild<FText*>(QLatin1String(n)); };
    // The gauge is given the boxes themselves. GetRecord only writes their text and makes no call
    // to the gauge, so these names must stay in step with its field table.
    m_gauge = new StockGauge(findChild<QWidget*>(QStringLiteral("Frame1")), 120, 240, box("ScortaMassima"),
                             box("ScortaMinima"), box("Giacenza"), box("Riordino"));
    m_gauge->setPercentBox(box("PGiacenza"));
    plat::on(list(), &plat::ListView::itemClick, this, [this](int) { ListView1_ItemClick(); });
    onClick(this, "BtnChiudi", [this] { close(); });
}

StockListScreen::~StockListScreen() = default;

plat::ListView* StockListScreen::list() const
{
    return findChild<plat::ListView*>(QStringLiteral("ListView1"));
}

// The boxes only display: GetRecord fills six of them, and PGiacenza belongs to the gauge.
void StockListScreen::LockText()
{
    for (const char* name :
         {"Codice", "Descrizione", "ScortaMassima", "Giacenza", "ScortaMinima", "Riordino", "PGiacenza"})
        setLocked(findChild<QWidget*>(QLatin1String(name)), true);
}

// The query must return the ID as its last column. Entry n - 1 of m_ids belongs to list row n, so
// the two are emptied together and a failed read leaves no old IDs behind.
void StockListScreen::fillList(const QString& sql, const std::function<void(QStringList&)>& shape)
{
    plat::ListView* view = list();
    view->clearItems();
    m_ids.clear();
    // shape is captured by copy because rows can still arrive as the list is scrolled, after this
    // method has returned.
    m_db->ListByPages(view, sql, [this, shape](QStringList& row) {
        m_ids << row.last().toLongLong();
        // The ID is stored and its cell emptied before shape runs, so shape may reuse the cell:
        // Inventory writes the stock value there.
        row.last().clear();
        if (shape)
            shape(row);
    });
}

// Reads the whole query slice by slice and keeps only the finished lines. Unlike fillList it
// leaves the last cell as read, so a query that selects the ID hands it to shape. An empty result
// gives an empty list; nullopt means that the reading was stopped.
std::optional<QStringList> StockListScreen::printLines(const QString& sql, const QString& text, int width,
                                                      const QList<int>& columns,
                                                      const std::function<void(QStringList&)>& shape)
{
    plat::LongWork work(this, text);
    Datovia::RowStream rows(*m_db, sql);
    QStringList lines;
    QList<QStringList> slice;
    while (rows.read(Datovia::RowStream::sliceRows())) {
        slice.clear();
        for (qint64 r = 0; r < rows.count(); ++r) {
            slice.append(rows.rowTexts(r));
            if (shape)
                shape(slice.last());
        }
        lines << columnLines(width, columns, slice);
        if (!work.advance())
            return std::nullopt;
    }
    // The loop also ends when a read is broken off, so this check keeps a partial list from
    // passing for a complete one.
    if (rows.interrupted() || work.stopped())
        return std::nullopt;
    return lines;
}

void StockListScreen::showFirstRow()
{
    // Forgetting the old article first leaves the details blank when the new list is empty.
    m_current = 0;
    ClearForm(this);
    ignoreErrors([&] {
        if (list()->itemCount() > 0) {
            // List rows count from 1, and 0 means no selection.
            list()->selectIndex(1);
            ListView1_ItemClick();
        }
    });
}

void StockListScreen::ListView1_ItemClick()
{
    const int row = list()->selectedIndex();
    // Row 3 takes m_ids.at(2). Without a valid row m_current stays as it was, and GetRecord reads
    // the same article again.
    if (row > 0 && row <= m_ids.size())
        m_current = m_ids.at(row - 1);
    GetRecord();
}

void StockListScreen::GetRecord()
{
    // 0 stands for no article.
    if (m_current == 0) {
        ClearForm(this);
        return;
    }
    Datovia::DbRecordset row;
    // recordSql has to end where the number belongs: with m_current 42 the query closes with
    // "ID=42". The article is read afresh, so the details can be newer than the list row.
    m_db->Execute(recordSql() + QString::number(m_current), true);
    m_db->GetData(row, QVariant(1), QVariant(1));
    // The article may have been deleted since the list was read, or no longer meet the subclass's
    // condition.
    if (row.RecordsCount() == 0) {
        ClearForm(this);
        return;
    }
    const std::pair<const char*, const char*> fields[] = {
        {"Codice", "Codice"},          {"Descrizione", "descrizione"}, {"ScortaMassima", "scorta massima"},
        {"ScortaMinima", "scorta minima"}, {"Riordino", "riordino"},   {"Giacenza", "giacenza"}};
    // Each field has its own guard, so one that cannot be read does not keep the others from being
    // shown.
    for (const auto& [box, field] : fields)
        ignoreErrors([&] {
            setControlText(findChild<QWidget*>(QLatin1String(box)), row.GetFieldValue(0, QLatin1String(field)));
        });
}

// Both screens call this last in Form_Load, after the list and the first article are in place.
void StockListScreen::startAppearance()
{
    m_look.start(this, findChild<QWidget*>(QStringLiteral("Image2")), findChild<QWidget*>(QStringLiteral("Image1")));
}

void StockListScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    QList<QWidget*> panels;
    // A panel that the screen does not have is skipped.
    for (const char* panel : {"Cont1", "Cont2"})
        if (auto* w = findChild<QWidget*>(QLatin1String(panel)))
            panels << w;
    // afterResize is handed over as a callback, through which each subclass fits its own list
    // columns.
    m_look.resize(panels, findChild<QWidget*>(QStringLiteral("Picture1")), [this] { afterResize(); });
}

void StockListScreen::closeEvent(QCloseEvent* event)
{
    event->accept();
    ignoreErrors([&] {
        // A screen closed before Form_Load has no connection yet.
        if (m_db)
            m_db->Disconnect();
    });
    // Emitted after the disconnection, and also when that fails, so a listener is told of the
    // closing in either case.
    emit unloaded();
}

} // namespace BRT2Base
