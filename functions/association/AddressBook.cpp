#include "functions/association/AddressBook.h"

#include "base/shared/IdList.h"
#include "base/shared/ScreenBuilder.h"
#include "base/shared/SharedModule.h"
#include "framework/app/Application.h"
#include "framework/access/DataAccess.h"
#include "framework/access/DbRecordset.h"
#include "framework/access/Texts.h"
#include "platform/dialogs/MsgBox.h"
#include "functions/association/AssociationCommon.h"
#include "platform/controls/Controls.h"
#include "platform/printing/DataReport.h"
#include "platform/work/Guard.h"
#include "platform/controls/ListView.h"
#include "platform/core/RuntimeError.h"
#include "platform/work/Handlers.h"

#include <QTimer>

namespace BRT2Funzioni {

using BRT2Base::ControlSpec;
using plat::ignoreErrors;

namespace {

// The pause in typing after which the names typed are read (ms).
constexpr int kTypingPause = 300;

using K = ControlSpec;

// The sources: the item shown, its table, where it keeps town and
// province, and its company name (none for members).
struct Source {
    const char* item;
    const char* table;
    const char* town;
    const char* province;
    const char* company;
};
const Source kSources[] = {{"Soci", "Soci", "localita", "provincia", nullptr},
                           {"Clienti", "clienti", "località", "Numero civico", "Ragione sociale"},
                           {"Fornitori", "fornitori", "località", "Numero civico", "Ragione sociale"}};

// A customer or supplier kept by company name alone (no first name, no
// surname) goes by the company's name: listed, found by the name filter
// and addressed with it.
QString nameColumn(const Source& s)
{
    if (!s.company)
        return QStringLiteral("nome");
    return QStringLiteral("(case when trim(coalesce(nome,''))='' and trim(coalesce(cognome,''))='' then [%1] "
                          "else nome end)")
        .arg(QLatin1String(s.company));
}

QList<ControlSpec> bookLayout()
{
    return {K{K::Frame, "FFrame1", {}, 120, 120, 11655, 7215, QStringLiteral("Rubrica indirizzi")},
            K{K::Label, "Label1", "FFrame1", 120, 400, 940, 255, QStringLiteral("&Anagrafica:")},
            K{K::Combo, "DBCombo", "FFrame1", 1080, 360, 2895, 375, {}},
            K{K::List, "ListView1", "FFrame1", 120, 840, 11415, 5895, {}},
            K{K::Button, "Command1", "FFrame1", 120, 6840, 1935, 255, QStringLiteral("< Precedenti 500 record")},
            K{K::Button, "Command2", "FFrame1", 2160, 6840, 1935, 255, QStringLiteral("Successivi 500 record >")},
            K{K::Label, "Label3", "FFrame1", 4320, 6870, 1620, 255, QStringLiteral("Filtra per nome:")},
            K{K::Box, "TxtNome", "FFrame1", 5940, 6840, 1935, 285, {}, 45},
            K{K::Label, "Label2", "FFrame1", 8000, 6870, 1560, 255, QStringLiteral("Filtra per cognome:")},
            K{K::Box, "TxtCognome", "FFrame1", 9600, 6840, 1935, 285, {}, 45},
            K{K::Button, "FCommand3", {}, 120, 7440, 2895, 405, QStringLiteral("Stampa...")},
            K{K::Button, "FCommand4", {}, 3120, 7440, 2895, 405, QStringLiteral("Chiudi")},
            K{K::Holder, "Image1", {}, 0, 0, 0, 0, {}}};
}

} // namespace

std::unique_ptr<plat::DataReport> envelopeReport(const QString& name, const QString& address, const QString& town)
{
    auto report = std::make_unique<plat::DataReport>(QStringLiteral("DataReport4"));
    report->caption = QStringLiteral("Anteprima di stampa");
    report->reportWidth = 8047;
    report->font = QFont(QStringLiteral("Arial"));
    report->font.setPointSizeF(8.25);
    plat::ReportSection& header = report->addSection(plat::ReportSection::ReportHeader, QStringLiteral("Section1"), 2730);
    const std::tuple<const char*, double, QString> lines[] = {{"Nome", 227, name}, {"Indirizzo", 680, address},
                                                              {"Citta", 1134, town}};
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(9.75);
    // One size for the whole address: the longest line sets it.
    font.setPointSizeF(plat::sharedFitSize(font, {name, address, town}, 2265));
    for (const auto& [control, top, caption] : lines) {
        plat::ReportControl& label = header.addLabel(QLatin1String(control), 5669, top, 2265, 330, caption);
        label.font = font;
        label.wordWrap = false;
    }
    report->addSection(plat::ReportSection::Detail, QStringLiteral("Command1_Dettaglio"), 0);
    report->addSection(plat::ReportSection::ReportFooter, QStringLiteral("Section2"), 0);
    return report;
}

AddressBook::AddressBook(QWidget* parent)
    : PagedScreen(QStringLiteral("FBuste"), QStringLiteral("Rubrica indirizzi"), bookLayout(), parent)
{
    auto* combo = findChild<FCombo*>(QStringLiteral("DBCombo"));
    combo->setComboStyle(2);
    findChild<QLabel*>(QStringLiteral("Label1"))->setBuddy(combo);
    // Another source reads at once, with the names as typed so far.
    plat::on(combo, &FCombo::Click, this, [this] { filterChanged(); });
    m_typed = new QTimer(this);
    m_typed->setObjectName(QStringLiteral("TypingPause"));
    m_typed->setSingleShot(true);
    m_typed->setInterval(kTypingPause);
    connect(m_typed, &QTimer::timeout, this, [this] { plat::guard([&] { filterChanged(); }); });
    for (const char* box : {"TxtNome", "TxtCognome"})
        connect(findChild<FText*>(QLatin1String(box)), &FText::Change, m_typed, qOverload<>(&QTimer::start));
    // A person that cannot be read (another workstation holding the
    // database) is told, never an envelope left unprinted without a word.
    BRT2Base::onClick(this, "FCommand3", [this] { plat::readOrTell([&] { FCommand3_Click(); }); });
    BRT2Base::onClick(this, "FCommand4", [this] { close(); });
}

AddressBook::~AddressBook() = default;

void AddressBook::Form_Load()
{
    m_db = std::make_unique<Datovia::DataAccess>();
    // Not connected (another workstation holding the database), the book
    // does not open: told once, never a list that is not connected.
    m_db->Connect();
    startLook(nullptr);
    ignoreErrors([&] { Datovia::Application().FlatListView(list()); });
    m_firstRow = 1;
    auto* combo = findChild<FCombo*>(QStringLiteral("DBCombo"));
    for (const Source& s : kSources)
        combo->AddItem(QString::fromUtf8(s.item));
    combo->setListIndex(0);
    ignoreErrors([&] { BRT2Base::ClearForm(this); });
    filterChanged();
}

namespace {
const Source& sourceOf(const FCombo* combo)
{
    const int i = combo->currentIndex();
    return kSources[i >= 0 && i < 3 ? i : 0];
}
} // namespace

QString AddressBook::table() const
{
    return QString::fromUtf8(sourceOf(findChild<FCombo*>(QStringLiteral("DBCombo"))).table);
}

void AddressBook::filterChanged()
{
    m_typed->stop();
    if (m_db)
        showPage(1);
}

void AddressBook::GetList(QVariant& Start, QVariant& Length)
{
    // Both boxes make the condition; what is typed is a quoted text, so an
    // apostrophe is just a character. NULL reads as '': empty boxes list
    // every person, named or not.
    const QString name = nameColumn(sourceOf(findChild<FCombo*>(QStringLiteral("DBCombo"))));
    m_tail = QStringLiteral(" where ifnull(%1, '') like '%2%' and ifnull(cognome, '') like '%3%' order by cognome")
                 .arg(name, Datovia::DataAccess::quote(BRT2Base::controlText(ctl("TxtNome"))),
                      Datovia::DataAccess::quote(BRT2Base::controlText(ctl("TxtCognome"))));
    plat::ListView* lv = list();
    lv->beginRefill();
    const qint64 rows = BRT2Base::fillPageWithIds(
        *m_db, lv,
        QStringLiteral("select Codice,%1 as Nome, Cognome,Indirizzo,ID from %2%3").arg(name, table(), orderedById(m_tail)),
        Start.toInt(), Length.toInt());
    m_firstRow = Start.toInt();
    sizeColumns();
    lv->endRefill();
    updatePaging(rows);
    if (lv->itemCount() > 0)
        lv->selectIndex(1);
}

// The selected person, read again by ID; nothing without a selected row.
void AddressBook::FCommand3_Click()
{
    const qint64 id = BRT2Base::rowId(list(), list()->selectedIndex());
    if (id < 0)
        return;
    const int source = std::max(0, findChild<FCombo*>(QStringLiteral("DBCombo"))->currentIndex());
    Datovia::DbRecordset person;
    m_db->Execute(QStringLiteral("select * from %1 where ID=%2").arg(table()).arg(id), true);
    m_db->GetData(person, QVariant(1), QVariant(1));
    if (person.RecordsCount() == 0) {
        // Deleted since the list showed it: nothing to address.
        plat::MsgBox(QString::fromUtf8(Datovia::kRecordGone), plat::vbCritical | plat::vbOKOnly, kMarvessa);
        showPage(m_firstRow);
        return;
    }
    const auto field = [&](const char* name) { return person.GetFieldValue(0, QString::fromUtf8(name)); };
    QString name = (field("nome") + QLatin1Char(' ') + field("cognome")).trimmed();
    if (name.isEmpty() && kSources[source].company)
        name = field(kSources[source].company);
    auto report = envelopeReport(name, field("indirizzo"),
                                 field("cap") + QLatin1Char(' ') + field(kSources[source].town) + QLatin1Char(' ')
                                     + field(kSources[source].province).toUpper());
    report->window = this;
    report->show(true);
}

void AddressBook::sizeColumns()
{
    plat::ListView* lv = list();
    const double w = lv->width();
    const double widths[] = {w / 9, w / 3, w / 3, w / 5};
    for (int c = 0; c < lv->columnHeaderCount() && c < 4; ++c)
        lv->setColumnHeaderWidth(c, int(widths[c]));
}

} // namespace BRT2Funzioni
