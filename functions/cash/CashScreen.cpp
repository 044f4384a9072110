#include "functions/cash/CashScreen.h"
#include "platform/work/Clock.h"

#include "base/shared/BaseLibrary.h"
#include "base/shared/IdList.h"
#include "base/shared/ScreenBuilder.h"
#include "base/shared/SharedModule.h"
#include "framework/records/ColumnBounds.h"
#include "framework/app/Application.h"
#include "framework/access/DataAccess.h"
#include "framework/access/DbRecordset.h"
#include "platform/controls/CommonControls.h"
#include "platform/controls/Controls.h"
#include "platform/objects/Factory.h"
#include "platform/controls/FilterBuilder.h"
#include "platform/work/Guard.h"
#include "platform/text/Numbers.h"
#include "platform/text/Italian.h"
#include "platform/objects/LateBinding.h"
#include "platform/controls/ListView.h"
#include "platform/controls/FieldChecks.h"
#include "platform/dialogs/MsgBox.h"
#include "platform/core/RuntimeError.h"
#include "platform/work/Handlers.h"
#include "platform/controls/StoredValues.h"

#include <QDate>

namespace BRT2Funzioni {

using BRT2Base::ControlSpec;
using plat::ignoreErrors;

namespace {

using K = ControlSpec;

const QString kGiroconto = QStringLiteral("Giroconto");
const QString kEntrata = QStringLiteral("Entrata");

QString quoted(const QString& text)
{
    return QLatin1Char('\'') + Datovia::DataAccess::quote(text) + QLatin1Char('\'');
}

QList<ControlSpec> cardLayout()
{
    QList<ControlSpec> l;
    l << K{K::Label, "Label1", "Cont1", 120, 120, 2500, 255, QStringLiteral("Data registrazione:")}
      << K{K::Label, "Label2", "Cont1", 120, 720, 2500, 255, QStringLiteral("Descrizione:")}
      << K{K::Box, "TxtDescrizione", "Cont1", 120, 960, 6000, 285, {}, 45}
      << K{K::Label, "Label3", "Cont1", 120, 1320, 2500, 255, QStringLiteral("Operazione:")}
      << K{K::Combo, "TxtSelOperazione", "Cont1", 120, 1560, 2500, 315, {}}
      << K{K::Label, "Label4", "Cont1", 3000, 1320, 2500, 255, QStringLiteral("Importo:")}
      << K{K::Box, "TxtImporto", "Cont1", 3000, 1560, 2000, 285, {}, 45}
      << K{K::Label, "Label5", "Cont1", 120, 1980, 2500, 255, QStringLiteral("Conto movimentato:")}
      << K{K::Box, "TxtConto", "Cont1", 120, 2220, 5500, 285, {}}
      << K{K::Combo, "TxtSelConto", "Cont1", 5700, 2220, 1300, 315, {}}
      << K{K::Button, "FCommand1", "Cont1", 7080, 2220, 400, 285, QStringLiteral("...")}
      << K{K::Label, "Label6", "Cont1", 120, 2640, 2500, 255, QStringLiteral("Conto movimentato 2:")}
      << K{K::Box, "TxtConto2", "Cont1", 120, 2880, 5500, 285, {}}
      << K{K::Combo, "TxtSelConto2", "Cont1", 5700, 2880, 1300, 315, {}}
      << K{K::Button, "FCommand2", "Cont1", 7080, 2880, 400, 285, QStringLiteral("...")}
      << K{K::Label, "Label7", "Cont1", 120, 3300, 2500, 255, QStringLiteral("Contropartita:")}
      << K{K::Box, "TxtContropartita", "Cont1", 120, 3540, 5500, 285, {}, 45}
      << K{K::Combo, "TxtSelFornitore", "Cont1", 5700, 3540, 1300, 315, {}}
      << K{K::Button, "FCommand3", "Cont1", 7080, 3540, 400, 285, QStringLiteral("...")}
      << K{K::Label, "Label8", "Cont1", 120, 3960, 4000, 255, QStringLiteral("Associa ad una voce di bilancio:")}
      << K{K::Combo, "TxtBilancio", "Cont1", 120, 4200, 5500, 315, {}}
      << K{K::Label, "Label9", "Cont1", 120, 4620, 2500, 255, QStringLiteral("Note:")}
      << K{K::Memo, "TxtNote", "Cont1", 120, 4860, 7400, 2300, {}};
    return l;
}

void fillCombo(QWidget* combo, const QStringList& entries)
{
    BRT2Base::clearItems(combo);
    for (const QString& e : entries)
        BRT2Base::addItem(combo, e);
    if (auto* c = qobject_cast<plat::ComboBase*>(combo))
        c->setListIndex(0);
}

// The picker reached by name; true when the user confirmed a row.
bool pickByName(const QString& progId, std::unique_ptr<QObject>& picker)
{
    picker.reset(plat::createObject(progId));
    return picker && plat::callByName(picker.get(), "ShowSelectDialog").toBool();
}

QString pickedText(const std::unique_ptr<QObject>& picker, const char* name)
{
    return plat::getProperty(picker.get(), name).toString();
}

// The card's boxes and the columns they are filled from.
const Datovia::CardColumns& cardColumns()
{
    static const Datovia::CardColumns columns{
        {"TxtData", "Data"},           {"TxtDescrizione", "Descrizione"}, {"TxtSelOperazione", "Operazione"},
        {"TxtImporto", "Importo"},     {"TxtConto", "PrimoConto"},        {"TxtConto2", "SecondoConto"},
        {"TxtSelConto", "SelConto"},   {"TxtSelConto2", "SelConto2"},     {"TxtContropartita", "Contropartita"},
        {"TxtSelFornitore", "SelContropartita"}, {"TxtBilancio", "Bilancio"}, {"TxtNote", "Note"}};
    return columns;
}

} // namespace

CashScreen::CashScreen(QWidget* parent)
    : RegistryScreen(QStringLiteral("OCassa"), QStringLiteral("Operazioni cassa"), parent)
{
    m_skipSecondResize = true;
    build();
}

CashScreen::~CashScreen() = default;

void CashScreen::build()
{
    QList<ControlSpec> layout = BRT2Base::registryFrame(QStringLiteral("Operazioni cassa"),
                                                        {{"BtnNuovo", "Nuovo...", 840},
                                                         {"BtnModifica", "Modifica", 1440},
                                                         {"BtnSalva", "Salva", 2040},
                                                         {"BtnAnnulla", "Annulla", 2640},
                                                         {"BtnElimina", "Elimina", 3360},
                                                         {"BtnCerca", "Filtro non attivo", 4080, true},
                                                         {"BtnChiudi", "Chiudi", 4800}});
    layout << cardLayout();
    buildFrame(layout);
    keepListedRows(QStringLiteral("OperazioniCassa"));
    Datovia::boundByColumns(this, QStringLiteral("OperazioniCassa"),
                            {{"TxtDescrizione", "Descrizione"}, {"TxtSelOperazione", "Operazione"},
                             {"TxtConto", "PrimoConto"}, {"TxtConto2", "SecondoConto"},
                             {"TxtContropartita", "Contropartita"}, {"TxtBilancio", "Bilancio"},
                             {"TxtSelConto", "SelConto"}, {"TxtSelConto2", "SelConto2"},
                             {"TxtSelFornitore", "SelContropartita"}});

    auto* date = new DTPicker(ctl(QStringLiteral("Cont1")));
    date->setObjectName(QStringLiteral("TxtData"));
    // The cash book selects and orders the movements by it.
    date->setRequired(true);
    date->setGeometry(120 / BRT2Base::kTwipsPerPixel, 360 / BRT2Base::kTwipsPerPixel, 2000 / BRT2Base::kTwipsPerPixel,
                      315 / BRT2Base::kTwipsPerPixel);

    const std::pair<const char*, void (CashScreen::*)()> clicks[] = {
        {"BtnNuovo", &CashScreen::BtnNuovo_Click},
        {"BtnModifica", &CashScreen::BtnModifica_Click},
        {"BtnSalva", &CashScreen::BtnSalva_Click},
        {"BtnAnnulla", &CashScreen::BtnAnnulla_Click},
        {"BtnElimina", &CashScreen::BtnElimina_Click},
        {"BtnCerca", &CashScreen::BtnCerca_Click},
        {"Command1", &CashScreen::previousPage},
        {"Command2", &CashScreen::nextPage},
    };
    for (const auto& [name, handler] : clicks)
        BRT2Base::onClick(this, name, [this, h = handler] { (this->*h)(); });
    BRT2Base::onClick(this, "BtnChiudi", [this] { close(); });
    BRT2Base::onClick(this, "FCommand1", [this] { pickAccount(false); });
    BRT2Base::onClick(this, "FCommand2", [this] { pickAccount(true); });
    BRT2Base::onClick(this, "FCommand3", [this] { pickCounterparty(); });

    const auto onSelect = [this](const char* name, void (CashScreen::*handler)()) {
        auto* combo = findChild<QComboBox*>(QLatin1String(name));
        connect(combo, &QComboBox::currentIndexChanged, this,
                [this, handler] { plat::raiseEvent(this, [&] { (this->*handler)(); }); });
    };
    onSelect("TxtSelOperazione", &CashScreen::FCombo_Click);
    onSelect("TxtSelConto2", &CashScreen::TxtSelConto2_Click);
    onSelect("TxtSelFornitore", &CashScreen::TxtSelFornitore_Click);

    auto* amount = findChild<FText*>(QStringLiteral("TxtImporto"));
    amount->setNumberInput(QStringLiteral("Importo"));
    plat::on(amount, &FText::Validate, this, [this](bool&) { TxtImporto_Validate(); });
}

void CashScreen::Form_Load()
{
    ignoreErrors([&] { BRT2Base::ClearForm(this); });
    m_db = std::make_unique<Datovia::DataAccess>();
    m_ids = std::make_unique<Datovia::DbRecordset>();
    m_db->Connect();
    setPageOffset(0);
    setEditState(false);
    ignoreErrors([&] {
        fillCombo(ctl(QStringLiteral("TxtSelOperazione")), {kEntrata, QStringLiteral("Uscita"), kGiroconto});
        fillCombo(ctl(QStringLiteral("TxtSelConto")), {QStringLiteral("Banca"), QStringLiteral("Cassa")});
        fillCombo(ctl(QStringLiteral("TxtSelConto2")), {QStringLiteral("Banca"), QStringLiteral("Cassa")});
        fillCombo(ctl(QStringLiteral("TxtSelFornitore")),
                  {QStringLiteral("Fornitore"), QStringLiteral("Cliente"), QStringLiteral("Altro")});
        fillBudget(kEntrata);
    });
    startAppearance();
    ignoreErrors([&] { selectTab(1); });
    ignoreErrors([&] { selectTab(2); });
    ignoreErrors([&] { Datovia::Application().SetHelp(BRT2Base::helpAddress(QStringLiteral("OCassa"))); });
}

QString CashScreen::comboText(const char* name) const
{
    const auto* combo = qobject_cast<const QComboBox*>(ctl(QLatin1String(name)));
    return combo && combo->currentIndex() >= 0 ? combo->currentText() : QString();
}

// The entry equal to text, case included. A text no entry has (a
// movement stored without it, or with a value not in the list) selects
// none and is shown as it is, never the previous movement's entry.
void CashScreen::selectEntry(const char* name, const QString& text)
{
    auto* combo = qobject_cast<plat::ComboBase*>(ctl(QLatin1String(name)));
    if (!combo)
        return;
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemText(i) == text) {
            plat::showUnlisted(combo, {});
            combo->setListIndex(i);
            return;
        }
    if (text.isEmpty())
        combo->setListIndex(-1);
    plat::showUnlisted(combo, text);
}

void CashScreen::kindChosen(const char* name)
{
    // Every account picked has a kind: the first, when none is shown.
    auto* combo = qobject_cast<plat::ComboBase*>(ctl(QLatin1String(name)));
    if (combo && combo->currentIndex() < 0 && combo->count() > 0)
        combo->setListIndex(0);
}

QString CashScreen::listSql() const
{
    return QStringLiteral("select ID,Data,Descrizione from OperazioniCassa") + BRT2Base::orderedById(m_tail);
}

// One query gives the rows and their IDs, so the two can never disagree.
// A page that cannot be read raises: the list tells it (readPage).
void CashScreen::GetList(QVariant& Start, QVariant& Length)
{
    plat::ListView* list = listView();
    const QString sql = listSql();
    // The same page of unchanged data is already shown (back from the card).
    const QString shownAs = m_db->PageName(sql, Datovia::DataAccess::rowCount(Start.toDouble()), Datovia::DataAccess::rowCount(Length.toDouble()));
    if (!shownAs.isEmpty() && list->shownPage() == shownAs) {
        updatePaging(list->shownPageRows());
        setEnabled(QStringLiteral("BtnModifica"), !editing() && list->shownPageRows() > 0);
        if (list->itemCount() > 0)
            list->selectIndex(1);
        return;
    }
    // Read first, every statement of the page: one that cannot be read,
    // at its start or half way, leaves the list and its IDs as they were.
    if (!m_db->Execute(sql, true))
        return;
    Datovia::DbRecordset page;
    m_db->GetData(page, Start, Length);
    const qint64 rows = m_db->RowsUpTo(Datovia::DataAccess::rowCount(Start.toDouble() + Length.toDouble()));
    list->clearItems();
    m_ids->ClearRecords();
    m_ids->ClearFields();
    if (list->columnHeaderCount() == 0) {
        list->addColumnHeader(QStringLiteral("Data"));
        list->addColumnHeader(QStringLiteral("Descrizione"));
    }
    m_ids->AddFieldName(QStringLiteral("id"));
    QList<QStringList> shown;
    for (int r = 0; r < page.RecordsCount(); ++r) {
        m_ids->AddNewRecord();
        m_ids->SetFieldValue(r, 0, page.GetFieldValue(r, 0));
        shown.append({plat::displayDate(page.GetFieldValue(r, 1)), page.GetFieldValue(r, 2)});
    }
    if (!shown.isEmpty())
        list->addRows(shown);
    afterResize();
    updatePaging(rows);
    setEnabled(QStringLiteral("BtnModifica"), !editing() && rows > 0);
    if (list->itemCount() > 0)
        list->selectIndex(1);
    list->setShownPage(shownAs, rows);
}

qint64 CashScreen::rowId(int row) const
{
    if (!m_ids || row < 1 || row > m_ids->RecordsCount())
        return 0;
    return m_ids->GetFieldValue(row - 1, 0).toLongLong();
}

void CashScreen::GetRecord(const QVariant& ID)
{
    bool isNumber = false;
    const qint64 id = ID.toString().toLongLong(&isNumber);
    if (!isNumber)
        return;
    // Nothing of the movement shown before stays while this one is read:
    // one that cannot be read (the user is told why) leaves the card
    // empty and "Modifica" off.
    ignoreErrors([&] { BRT2Base::ClearForm(this); });
    plat::emptyDateBoxes(this);
    m_cardId = 0;
    m_loaded.clear();
    if (!editing())
        setEnabled(QStringLiteral("BtnModifica"), false);
    Datovia::DbRecordset row;
    if (!m_db->Execute(QStringLiteral("select * from OperazioniCassa where id=%1").arg(id), true))
        return;
    m_db->GetData(row, QVariant(1), QVariant(1));
    if (row.RecordsCount() == 0)
        return;
    m_loaded.take(*m_db, QStringLiteral("OperazioniCassa"), QStringLiteral("ID"), id);
    m_cardId = id;
    const auto value = [&](const char* column) { return row.GetFieldValue(0, QLatin1String(column)); };
    // The date as stored (ISO), not as the row's text shows it.
    findChild<DTPicker*>(QStringLiteral("TxtData"))->showStored(m_loaded.value(QStringLiteral("Data")));
    setText(QStringLiteral("TxtDescrizione"), value("Descrizione"));
    selectEntry("TxtSelOperazione", value("Operazione"));
    setText(QStringLiteral("TxtImporto"), plat::amountText(value("Importo")));
    setText(QStringLiteral("TxtConto"), value("PrimoConto"));
    setText(QStringLiteral("TxtConto2"), value("SecondoConto"));
    selectEntry("TxtSelConto", value("SelConto"));
    selectEntry("TxtSelConto2", value("SelConto2"));
    // Each stored account counts as of the kind its card shows.
    m_accountKind[0] = comboText("TxtSelConto");
    m_accountKind[1] = comboText("TxtSelConto2");
    setText(QStringLiteral("TxtContropartita"), value("Contropartita"));
    selectEntry("TxtSelFornitore", value("SelContropartita"));
    selectEntry("TxtBilancio", value("Bilancio"));
    setText(QStringLiteral("TxtNote"), value("Note"));
    // An unchanged save writes back what was stored, not what is shown.
    cardColumns().keepIn(m_loaded, this);
    if (!editing())
        setEnabled(QStringLiteral("BtnModifica"), true);
}

void CashScreen::showCard()
{
    const int row = listView()->selectedIndex();
    if (row > 0)
        GetRecord(rowId(row));
}

void CashScreen::LockText(bool Mode)
{
    BRT2Base::setCardLocked(this, Mode);
    if (!Mode) {
        // The account texts are written by their pickers alone.
        BRT2Base::setLocked(ctl(QStringLiteral("TxtConto")), true);
        BRT2Base::setLocked(ctl(QStringLiteral("TxtConto2")), true);
    }
}

void CashScreen::fillBudget(const QString& operation)
{
    QWidget* combo = ctl(QStringLiteral("TxtBilancio"));
    BRT2Base::clearItems(combo);
    BRT2Base::addItem(combo, QString());
    Datovia::DbRecordset items;
    if (m_db->Execute(QStringLiteral("select denominazione from [Voci di Bilancio] where [entrata/uscita]=%1;")
                          .arg(quoted(operation)),
                      true)) {
        m_db->GetData(items, QVariant(1), QVariant(double(m_db->ResultRows())));
        for (int r = 0; r < items.RecordsCount(); ++r)
            BRT2Base::addItem(combo, items.GetFieldValue(r, 0));
    }
    if (auto* c = qobject_cast<QComboBox*>(combo))
        c->setCurrentIndex(-1);
}

void CashScreen::FCombo_Click()
{
    const bool transfer = comboText("TxtSelOperazione") == kGiroconto;
    if (editing()) {
        setEnabled(QStringLiteral("TxtSelConto2"), transfer);
        setEnabled(QStringLiteral("FCommand2"), transfer);
        setEnabled(QStringLiteral("TxtBilancio"), !transfer);
    }
    // Items that cannot be read (another workstation holding the
    // database) are told: never an empty list that reads as none.
    plat::readOrTell([&] { fillBudget(comboText("TxtSelOperazione")); });
}

void CashScreen::TxtSelConto2_Click()
{
    if (editing() && isOn(QStringLiteral("TxtSelConto2")))
        setEnabled(QStringLiteral("FCommand2"), true);
}

void CashScreen::TxtSelFornitore_Click()
{
    if (editing())
        setEnabled(QStringLiteral("FCommand3"), comboText("TxtSelFornitore") != QLatin1String("Altro"));
}

// A cancelled dialog leaves the account as it was.
void CashScreen::pickAccount(bool second)
{
    kindChosen(second ? "TxtSelConto2" : "TxtSelConto");
    const QString kind = comboText(second ? "TxtSelConto2" : "TxtSelConto");
    const bool bank = kind == QLatin1String("Banca");
    std::unique_ptr<QObject> picker;
    if (!pickByName(bank ? QStringLiteral("TabelleBRT2.TBanche") : QStringLiteral("TabelleBRT2.TCasse"), picker))
        return;
    const QString code = pickedText(picker, "Codice");
    const QString name = pickedText(picker, bank ? "Nome" : "Descrizione");
    setText(second ? QStringLiteral("TxtConto2") : QStringLiteral("TxtConto"),
            QLatin1String(second ? "(cod. " : "(Cod. ") + code + QLatin1String(") ") + name);
    m_accountKind[second ? 1 : 0] = kind;
}

void CashScreen::pickCounterparty()
{
    kindChosen("TxtSelFornitore");
    const QString kind = comboText("TxtSelFornitore");
    if (kind == QLatin1String("Altro"))
        return;
    std::unique_ptr<QObject> picker;
    if (!pickByName(kind == QLatin1String("Fornitore") ? QStringLiteral("BRT2Base.SelezionaFornitori")
                                                       : QStringLiteral("BRT2Base.SelezionaClienti"),
                    picker))
        return;
    setText(QStringLiteral("TxtContropartita"), QStringLiteral("(cod. ") + pickedText(picker, "Codice") +
                                                    QStringLiteral(")   ") + pickedText(picker, "Nome") +
                                                    QLatin1Char(' ') + pickedText(picker, "Cognome"));
}

void CashScreen::TxtImporto_Validate()
{
    setText(QStringLiteral("TxtImporto"), plat::numberOnLeaving(text(QStringLiteral("TxtImporto"))));
}

void CashScreen::setEditState(bool edit)
{
    // The kinds stay as they were: a new movement gets the first of each,
    // as on opening; a stored one keeps what it was stored with until an
    // account is picked.
    for (const char* kind : {"TxtSelConto", "TxtSelConto2", "TxtSelFornitore"})
        if (edit && m_newRecord)
            kindChosen(kind);
    for (const char* c : {"TxtSelOperazione", "TxtSelConto", "FCommand1", "TxtSelFornitore", "FCommand3",
                          "TxtBilancio", "BtnSalva", "BtnAnnulla"})
        setEnabled(QLatin1String(c), edit);
    for (const char* c : {"BtnNuovo", "BtnElimina", "BtnCerca", "TabStrip1"})
        setEnabled(QLatin1String(c), !edit);
    setEnabled(QStringLiteral("TxtSelConto2"), edit && comboText("TxtSelOperazione") == kGiroconto);
    setEnabled(QStringLiteral("FCommand2"), edit && comboText("TxtSelOperazione") == kGiroconto);
    setEnabled(QStringLiteral("BtnModifica"), !edit && listView()->itemCount() > 0);
    ignoreErrors([&] { LockText(!edit); });
}

void CashScreen::BtnNuovo_Click()
{
    ignoreErrors([&] { selectTab(2); });
    ignoreErrors([&] { BRT2Base::ClearForm(this); });
    m_newRecord = true;
    m_editId = 0;
    m_loaded.clear();
    m_accountKind[0].clear();
    m_accountKind[1].clear();
    setEditState(true);
    selectEntry("TxtSelOperazione", kEntrata);
    ignoreErrors([&] { FCombo_Click(); });
    setEnabled(QStringLiteral("TxtBilancio"), true);
    if (auto* budget = qobject_cast<QComboBox*>(ctl(QStringLiteral("TxtBilancio"))))
        budget->setCurrentIndex(0);
    auto* date = findChild<DTPicker*>(QStringLiteral("TxtData"));
    date->setDate(plat::today());
    date->setFocus();
    setText(QStringLiteral("TxtImporto"), plat::formatNumber(0));
}

void CashScreen::BtnModifica_Click()
{
    const int row = listView()->selectedIndex();
    if (row < 1)
        return;
    ignoreErrors([&] { selectTab(2); });
    m_newRecord = false;
    m_editId = rowId(row);
    GetRecord(m_editId);
    setEditState(true);
    findChild<DTPicker*>(QStringLiteral("TxtData"))->setFocus();
}

// The amount is stored as a number and the date in its ISO form; the two
// rows of a transfer are written together or not at all.
bool CashScreen::saveCard()
{
    // The date as typed; one that is no date, or none, is refused naming
    // the field before anything is written.
    const auto* dateBox = findChild<DTPicker*>(QStringLiteral("TxtData"));
    // A date left as loaded is written back as it was stored, unread.
    const QDate date = !m_newRecord && m_loaded.kept(dateBox, QStringLiteral("Data")) ? QDate() : dateBox->dateToStore();
    const QString dateValue = date.isValid() ? quoted(date.toString(Qt::ISODate)) : QStringLiteral("NULL");
    // An amount stored empty and shown as its placeholder stays empty.
    const QString shownAmount = text(QStringLiteral("TxtImporto"));
    const QString amount = m_newRecord ? Datovia::DataAccess::numberLiteral(shownAmount)
                                       : m_loaded.numberLiteral(QStringLiteral("Importo"), shownAmount);
    const QString operation = comboText("TxtSelOperazione");
    const QString account = text(QStringLiteral("TxtConto")), account2 = text(QStringLiteral("TxtConto2"));
    const QString kind = comboText("TxtSelConto"), kind2 = comboText("TxtSelConto2");
    const QString common[] = {quoted(text(QStringLiteral("TxtDescrizione"))),
                              quoted(text(QStringLiteral("TxtContropartita"))), quoted(comboText("TxtBilancio")),
                              quoted(comboText("TxtSelFornitore")), quoted(text(QStringLiteral("TxtNote")))};
    const auto insert = [&](const QString& op, const QString& first, const QString& second, const QString& k1,
                            const QString& k2) {
        return m_db->Execute(
            QStringLiteral("INSERT into OperazioniCassa (Data, [Descrizione],Operazione,Importo,PrimoConto,SecondoConto,"
                           "Contropartita,Bilancio,SelConto,SelConto2,SelContropartita,[Note]) VALUES "
                           "(%1,%2,%3,%4,%5,%6,%7,%8,%9,%10,%11,%12);")
                .arg(dateValue, common[0], quoted(op), amount, quoted(first), quoted(second), common[1], common[2],
                     quoted(k1))
                .arg(quoted(k2), common[3], common[4]),
            false);
    };
    QString refusal;
    Datovia::Transaction tx(*m_db);
    if (tx.failed())
        return false; // told already: nothing more of this click
    bool ok = false;
    if (m_newRecord) {
        ok = insert(operation, account, account2, kind, kind2);
        // The movement saved is the first row: a transfer's leaving one.
        if (ok)
            m_editId = m_db->LastInsertId();
        if (ok && operation == kGiroconto)
            ok = insert(kEntrata, account2, account, kind2, kind);
    } else if (refusal = m_loaded.conflict(*m_db); refusal.isEmpty()) {
        // Each box left as loaded writes back what was stored.
        const auto kept = [&](const char* box, const QString& typed) {
            return cardColumns().literal(m_loaded, this, QLatin1String(box), typed);
        };
        ok = m_db->ExecuteRecord(
            QStringLiteral("UPDATE OperazioniCassa SET [Data]=%1, [descrizione]=%2, [Operazione]=%3, [importo]=%4, "
                           "[primoconto]=%5, [secondoconto]=%6, [contropartita]=%7, [bilancio]=%8, [selconto]=%9, "
                           "[selconto2]=%10, [selcontropartita]=%11, [note]=%12 WHERE ID=%13;")
                .arg(kept("TxtData", dateValue), kept("TxtDescrizione", common[0]),
                     kept("TxtSelOperazione", quoted(operation)), kept("TxtImporto", amount),
                     kept("TxtConto", quoted(account)), kept("TxtConto2", quoted(account2)),
                     kept("TxtContropartita", common[1]), kept("TxtBilancio", common[2]),
                     kept("TxtSelConto", quoted(kind)))
                .arg(kept("TxtSelConto2", quoted(kind2)), kept("TxtSelFornitore", common[3]),
                     kept("TxtNote", common[4]), QString::number(m_editId)),
            BRT2Base::kMsgTitle);
    }
    if (!refusal.isEmpty()) {
        tx.rollback();
        plat::MsgBox(refusal, plat::vbCritical | plat::vbOKOnly, BRT2Base::kMsgTitle);
        return false;
    }
    if (!ok || !tx.commit())
        return false;
    if (!m_newRecord)
        ignoreErrors([&] { m_db->UnLockRecord(QStringLiteral("OperazioniCassa"), m_editId); });
    m_newRecord = false;
    return true;
}

// A movement is booked on the account it names, as a bank or as a cash
// desk: without one (or, for a transfer, without the second), or with one
// of the other kind than the one beside it (the kind changed after the
// pick), it would be in no cash book and no receipt. The account boxes
// are filled only by their "..." button.
bool CashScreen::accountsChosen()
{
    struct Account {
        const char* box;
        const char* kindBox;
        const char* button;
        const char* field;
        bool needed;
        const QString& pickedAs;
    };
    const Account accounts[] = {
        {"TxtConto", "TxtSelConto", "FCommand1", "Conto movimentato", true, m_accountKind[0]},
        {"TxtConto2", "TxtSelConto2", "FCommand2", "Conto movimentato 2", comboText("TxtSelOperazione") == kGiroconto,
         m_accountKind[1]}};
    for (const Account& a : accounts) {
        // A movement saved with nothing changed is written back as stored.
        if (!a.needed || (!m_newRecord && cardColumns().unchanged(m_loaded, this)))
            continue;
        const QString kind = comboText(a.kindBox);
        QString refusal;
        if (text(QLatin1String(a.box)).trimmed().isEmpty())
            refusal = QStringLiteral("Scegliere un valore nel campo \"%1\" con il pulsante \"...\" accanto.")
                          .arg(QLatin1String(a.field));
        else if (a.pickedAs != kind)
            refusal = QStringLiteral("Il conto nel campo \"%1\" non è del tipo \"%2\" indicato accanto.\n"
                                     "Scegliere di nuovo il conto con il pulsante \"...\"%3.")
                          .arg(QLatin1String(a.field), kind,
                               a.pickedAs.isEmpty() ? QString()
                                                    : QStringLiteral(", o rimettere il tipo \"%1\"").arg(a.pickedAs));
        if (refusal.isEmpty())
            continue;
        plat::MsgBox(refusal, plat::vbCritical | plat::vbOKOnly, BRT2Base::kMsgTitle);
        if (QWidget* b = ctl(QLatin1String(a.button)); b && b->isEnabled())
            b->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

void CashScreen::BtnSalva_Click()
{
    if (!plat::checkNumber(ctl(QStringLiteral("TxtImporto")), QStringLiteral("Importo"), plat::NumberRule::amount()))
        return;
    if (!accountsChosen())
        return;
    const Datovia::Unsaved unsaved(
        QStringLiteral("Il movimento \"%1\" non è stato salvato.").arg(text(QStringLiteral("TxtDescrizione"))));
    // A failed write has been reported; the edit stays open with what was typed.
    if (!saveCard())
        return;
    setEditState(false);
    ignoreErrors([&] { selectTab(1); });
    // The movement saved stays in view: its page, its row selected, its
    // card read again as stored.
    if (!showPageHolding(listSql(), m_editId) && listView()->itemCount() > 0)
        listView()->selectIndex(1);
    if (const qint64 shown = rowId(listView()->selectedIndex()); shown > 0)
        GetRecord(shown);
}

// The edit is dropped: the card shows the selected movement as stored,
// or none.
void CashScreen::BtnAnnulla_Click()
{
    setEditState(false);
    m_newRecord = false;
    const qint64 id = rowId(listView()->selectedIndex());
    if (id > 0) {
        GetRecord(id);
        return;
    }
    ignoreErrors([&] { BRT2Base::ClearForm(this); });
    plat::emptyDateBoxes(this);
}

void CashScreen::BtnElimina_Click()
{
    const int row = listView()->selectedIndex();
    if (listView()->itemCount() == 0 || row < 1)
        return;
    // The movement chosen, by its date and description as listed.
    if (!confirmDelete(listView()->rowTexts(row)))
        return;
    const qint64 id = rowId(row);
    // What the user saw: the card when it shows the movement, otherwise the
    // list row (its date as the list shows it).
    const bool onCard = selectedTab() == 2 && id == m_cardId;
    bool stale = false;
    const bool deleted = deleteChecked(
        QStringLiteral("OperazioniCassa"), id, onCard ? &m_loaded : nullptr, listSql(),
        [&] {
            return m_db->ExecuteRecord(QStringLiteral("DELETE from OperazioniCassa where ID=%1;").arg(id),
                                       BRT2Base::kMsgTitle);
        },
        [](QStringList& row) { row = QStringList{plat::displayDate(row.value(1)), row.value(2)}; }, &stale);
    if (!deleted) {
        // Changed or gone elsewhere: shown as stored now. Not run at all:
        // the screen stays on the movement chosen, for a retry to delete it.
        if (stale)
            showStored(listSql(), id);
        return;
    }
    if (selectedTab() == 1) {
        setPageOffset(0);
        showFirstPage();
    } else {
        showCard();
    }
}

void CashScreen::BtnCerca_Click()
{
    const bool pressed = BRT2Base::isPressed(ctl(QStringLiteral("BtnCerca")));
    if (pressed) {
        plat::FilterBuilder filter;
        filter.setKeyField(QStringLiteral("Data"));
        filter.Clear();
        struct Field {
            const char* caption;
            const char* column;
            const char* choices;
            plat::FilterBuilder::FieldType type;
        };
        const Field fields[] = {
            {"Data registrazione:", "Data", nullptr, plat::FilterBuilder::Date},
            {"Descrizione:", "Descrizione", nullptr, plat::FilterBuilder::Text},
            {"Operazione:", "Operazione", "Entrata,Uscita,Giroconto", plat::FilterBuilder::Text},
            {"Conto movimentato:", "primoconto", nullptr, plat::FilterBuilder::Text},
            {"Conto movimentato 2:", "secondoconto", nullptr, plat::FilterBuilder::Text},
            {"Contropartita:", "Contropartita", nullptr, plat::FilterBuilder::Text},
            {"Note:", "Note", nullptr, plat::FilterBuilder::Text}};
        for (const Field& f : fields)
            filter.AddField(QString::fromUtf8(f.caption), QLatin1String(f.column),
                            f.choices ? QVariant(QLatin1String(f.choices)) : QVariant(0), f.type);
        filter.Show();
        m_tail = filter.Result();
    } else {
        m_tail.clear();
    }
    // The list shows what the filter keeps; a card left up would show a
    // movement the filter may exclude.
    ignoreErrors([&] { selectTab(1); });
    BRT2Base::setCaption(ctl(QStringLiteral("BtnCerca")),
                         pressed ? QStringLiteral("Filtro attivo") : QStringLiteral("Filtro non attivo"));
}

void CashScreen::afterResize()
{
    plat::ListView* list = listView();
    if (list->columnHeaderCount() < 2)
        return;
    list->setColumnHeaderWidth(0, list->width() / 5);
    list->setColumnHeaderWidth(1, int(list->width() / 1.29));
}

} // namespace BRT2Funzioni
