#include "base/warehouse/OutOfStock.h"

#include "base/shared/ScreenBuilder.h"
#include "base/shared/SharedModule.h"
#include "base/shared/StockGauge.h"
#include "base/warehouse/ColumnPrint.h"
#include "framework/Application.h"
#include "framework/DataAccess.h"
#include "framework/DbRecordset.h"
#include "platform/CommonControls.h"
#include "platform/Controls.h"
#include "platform/ListView.h"
#include "platform/RuntimeError.h"

#include <QCloseEvent>

namespace BRT2Base {

using plat::ignoreErrors;

namespace {

using K = ControlSpec;

const char* const kTitles[] = {"Articoli sotto scorta minima", "Articoli sotto livello di riordino",
                               "Articoli la giacenza massima"};

const QString kColumns = QStringLiteral("Codice,Descrizione, [Scorta minima], Riordino, [Scorta massima], Giacenza, "
                                        "Fornitore");

QList<ControlSpec> screenLayout()
{
    QList<ControlSpec> l;
    l << K{K::Picture, "Picture1", "", 0, 0, 2175, 7935, {}}
      << K{K::Picture, "Picture2", "Picture1", 0, 0, 2175, 615, {}}
      << K{K::Label, "Label1", "Picture2", 0, 120, 2100, 240, QStringLiteral("Articoli fuori scorta")}
      << K{K::Button, "Command1", "Picture1", 240, 960, 1695, 495, QStringLiteral("Stampa elenco")}
      << K{K::Button, "BtnChiudi", "Picture1", 240, 1680, 1695, 495, QStringLiteral("Chiudi")}
      << K{K::Tabs, "TabStrip1", "", 2160, 15, 9690, 7845, {}}
      << K{K::Container, "Cont2", "", 2205, 360, 9585, 7440, {}}
      << K{K::List, "ListView1", "Cont2", 120, 120, 9255, 5175, {}}
      << K{K::Frame, "Frame2", "Cont2", 120, 5400, 4575, 1815, QStringLiteral("Dettagli scorte")}
      << K{K::Frame, "Frame1", "Cont2", 4800, 5400, 4575, 1815, QStringLiteral("Grafico")}
      << K{K::Label, "Label2", "Frame2", 120, 240, 1600, 285, QStringLiteral("Codice:")}
      << K{K::Box, "Codice", "Frame2", 1800, 240, 1335, 285, {}, 15}
      << K{K::Label, "Label3", "Frame2", 120, 600, 1600, 285, QStringLiteral("Descrizione:")}
      << K{K::Box, "Descrizione", "Frame2", 1800, 600, 2655, 285, {}, 45}
      << K{K::Label, "Label4", "Frame2", 120, 1080, 1600, 285, QStringLiteral("Scorta massima:")}
      << K{K::Box, "ScortaMassima", "Frame2", 1800, 1080, 735, 285, {}, 10}
      << K{K::Label, "Label5", "Frame2", 2880, 1080, 800, 285, QStringLiteral("Giacenza:")}
      << K{K::Box, "Giacenza", "Frame2", 3720, 1080, 735, 285, {}, 10}
      << K{K::Label, "Label6", "Frame2", 120, 1440, 1600, 285, QStringLiteral("Scorta minima:")}
      << K{K::Box, "ScortaMinima", "Frame2", 1800, 1440, 735, 285, {}, 10}
      << K{K::Label, "Label7", "Frame2", 2880, 1440, 800, 285, QStringLiteral("Riordino:")}
      << K{K::Box, "Riordino", "Frame2", 3720, 1440, 735, 285, {}, 10};
    return l;
}

} // namespace

OutOfStock::OutOfStock(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("AFScorta"));
    setWindowTitle(QStringLiteral("Articoli fuori scorta"));
    setWindowFlags(Qt::FramelessWindowHint);
    buildScreen(this, screenLayout(), 11850, 7860);
    auto* tabs = findChild<TabStrip*>(QStringLiteral("TabStrip1"));
    {
        const QSignalBlocker quiet(tabs);
        tabs->Clear();
        for (const char* caption : {"Sotto scorta minima", "Sotto livello di riordino", "Sopra la giacenza massima"})
            tabs->AddTab(QLatin1String(caption));
    }
    findChild<QWidget*>(QStringLiteral("Cont2"))->raise();
    auto box = [this](const char* name) { return findChild<FText*>(QLatin1String(name)); };
    m_gauge = new StockGauge(findChild<QWidget*>(QStringLiteral("Frame1")), 120, 240, box("ScortaMassima"),
                             box("ScortaMinima"), box("Giacenza"), box("Riordino"));
    connect(tabs, &TabStrip::Click, this, [this] { TabStrip1_Click(); });
    auto* list = findChild<plat::ListView*>(QStringLiteral("ListView1"));
    connect(list, &plat::ListView::itemClick, this, [this](int) { ListView1_ItemClick(); });
    onClick(this, "Command1", [this] { Command1_Click(); });
    onClick(this, "BtnChiudi", [this] { close(); });
}

OutOfStock::~OutOfStock() = default;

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
    return t >= 1 && t <= 3 ? t : 1;
}

void OutOfStock::Form_Load()
{
    m_db = std::make_unique<Datovia::DataAccess>();
    m_db->Connect();
    auto* list = findChild<plat::ListView*>(QStringLiteral("ListView1"));
    ignoreErrors([&] { Datovia::Application().FlatListView(list); });
    LockText();
    ignoreErrors([&] { TabStrip1_Click(); });
    const int columns = list->columnHeaderCount();
    for (int c = 0; c < columns; ++c)
        list->setColumnHeaderWidth(c, list->width() / columns - 10);
}

void OutOfStock::LockText()
{
    for (const char* name : {"Codice", "Descrizione", "ScortaMassima", "Giacenza", "ScortaMinima", "Riordino"})
        setLocked(findChild<QWidget*>(QLatin1String(name)), true);
}

void OutOfStock::TabStrip1_Click()
{
    m_current = 0;
    ignoreErrors([&] { GetList(); });
    ClearForm(this);
    ignoreErrors([&] {
        auto* list = findChild<plat::ListView*>(QStringLiteral("ListView1"));
        if (list->itemCount() > 0) {
            list->selectIndex(1);
            ListView1_ItemClick();
        }
    });
}

// The list and its IDs come from one query, so row and article never part.
void OutOfStock::GetList()
{
    auto* list = findChild<plat::ListView*>(QStringLiteral("ListView1"));
    list->clearItems();
    m_ids.clear();
    if (list->columnHeaderCount() == 0)
        for (const char* header :
             {"Codice", "Descrizione", "Scorta minima", "Riordino", "Scorta massima", "Giacenza", "Fornitore"})
            list->addColumnHeader(QLatin1String(header));
    m_db->Execute(QStringLiteral("select %1, ID from articoli where %2 order by codice, ID;").arg(kColumns, condition(tab())),
                  true);
    Datovia::DbRecordset rows;
    m_db->GetData(rows, QVariant(1), QVariant(double(m_db->ResultRows())));
    QList<QStringList> cells;
    for (int r = 0; r < rows.RecordsCount(); ++r) {
        QStringList row;
        for (int c = 0; c < 7; ++c) {
            QString v;
            ignoreErrors([&] { v = rows.GetFieldValue(r, c); });
            row << v;
        }
        cells << row;
        m_ids << rows.GetFieldValue(r, 7).toLongLong();
    }
    list->addRows(cells);
}

void OutOfStock::ListView1_ItemClick()
{
    auto* list = findChild<plat::ListView*>(QStringLiteral("ListView1"));
    const int row = list->selectedIndex();
    if (row > 0 && row <= m_ids.size())
        m_current = m_ids.at(row - 1);
    GetRecord();
}

void OutOfStock::GetRecord()
{
    if (m_current == 0) {
        ClearForm(this);
        return;
    }
    Datovia::DbRecordset row;
    m_db->Execute(QStringLiteral("select * from articoli where %1  and ID=%2").arg(condition(tab())).arg(m_current), true);
    m_db->GetData(row, QVariant(1), QVariant(1));
    if (row.RecordsCount() == 0) {
        ClearForm(this);
        return;
    }
    const std::pair<const char*, const char*> fields[] = {
        {"Codice", "Codice"},          {"Descrizione", "descrizione"}, {"ScortaMassima", "scorta massima"},
        {"ScortaMinima", "scorta minima"}, {"Riordino", "riordino"},   {"Giacenza", "giacenza"}};
    for (const auto& [box, field] : fields)
        ignoreErrors([&] {
            setControlText(findChild<QWidget*>(QLatin1String(box)), row.GetFieldValue(0, QLatin1String(field)));
        });
}

void OutOfStock::Command1_Click()
{
    QStringList body;
    body << columnLine(200, {{1, QStringLiteral("Codice")},
                             {10, QStringLiteral("Descrizione")},
                             {40, QStringLiteral("Scorta minima")},
                             {60, QStringLiteral("Riordino")},
                             {75, QStringLiteral("Scorta massima")},
                             {95, QStringLiteral("Giacenza")},
                             {110, QStringLiteral("Fornitore")}});
    const bool queried = ignoreErrors([&] {
        m_db->Execute(QStringLiteral("select %1 from articoli where %2 order by codice, ID;").arg(kColumns, condition(tab())),
                      true);
        Datovia::DbRecordset rows;
        m_db->GetData(rows, QVariant(1), QVariant(double(m_db->ResultRows())));
        const int columns[] = {1, 10, 40, 60, 75, 95, 110};
        for (int r = 0; r < rows.RecordsCount(); ++r) {
            QList<std::pair<int, QString>> cells;
            for (int c = 0; c < 7; ++c) {
                QString v;
                ignoreErrors([&] { v = rows.GetFieldValue(r, c); });
                cells.append({columns[c], v});
            }
            body << columnLine(200, cells);
        }
    });
    const bool printed = printColumnList(QStringLiteral("Courier new"), 10,
                                         {QLatin1String(kTitles[tab() - 1]), QString()}, 6, body);
    if (!queried || !printed)
        warnPrintFailed();
}

void OutOfStock::closeEvent(QCloseEvent* event)
{
    event->accept();
    ignoreErrors([&] {
        if (m_db)
            m_db->Disconnect();
    });
    emit unloaded();
}

} // namespace BRT2Base
