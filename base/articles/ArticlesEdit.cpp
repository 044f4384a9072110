// Creating, editing, saving and deleting articles; the filter, the pages,
// the picture, the supplier and the labels.
#include "base/articles/ArticlesScreen.h"
#include "framework/records/ColumnBounds.h"

#include "base/registries/CodeProposal.h"
#include "base/registries/PersonPickers.h"
#include "base/shared/BaseLibrary.h"
#include "base/shared/NumberInput.h"
#include "base/shared/ScreenBuilder.h"
#include "base/shared/SharedModule.h"
#include "base/shared/StockGauge.h"
#include "framework/access/DataAccess.h"
#include "platform/work/Guard.h"
#include "platform/controls/FieldChecks.h"
#include "platform/controls/Controls.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/text/Italian.h"
#include "platform/controls/ListView.h"
#include "platform/dialogs/MsgBox.h"
#include "platform/core/RuntimeError.h"

#include <QListWidget>

namespace BRT2Base {

using plat::ignoreErrors;

namespace {

using Quote = QString (*)(const QString&);

QString textValue(const QString& text)
{
    return QLatin1Char('\'') + Datovia::DataAccess::quote(text) + QLatin1Char('\'');
}

// Stock levels, costs and the rate are numbers: typed Italian text to a
// literal ("1.234,50" -> 1234.5, "" -> NULL).
QString numberValue(const QString& text)
{
    return Datovia::DataAccess::numberLiteral(text);
}

// The columns of the insert, each with the control it takes and how.
struct Column {
    const char* column;
    const char* control; // nullptr: the VAT rate
    Quote value;
};
const Column kInsert[] = {{"Codice", "Codice", textValue},
                          {"CBarre", "CABarre", textValue},
                          {"fornitore", "Fornitore", textValue},
                          {"[Modello]", "Modello", textValue},
                          {"Descrizione", "DescrizioneEstesa", textValue},
                          {"[Descrizione estesa]", "Descrizione", textValue},
                          {"[Scorta minima]", "ScortaMinima", numberValue},
                          {"[Scorta massima]", "ScortaMassima", numberValue},
                          {"giacenza", "Giacenza", numberValue},
                          {"riordino", "Riordino", numberValue},
                          {"[Costo base]", "CostoBase", numberValue},
                          {"[costo altri elementi]", "CostoAltriElementi", numberValue},
                          {"[descrizione altri elementi]", "DescrizioneAltriElementi", textValue},
                          {"[note]", "Note", textValue},
                          {"immagine", "Immagine", textValue},
                          {"UM", "UM", textValue},
                          {"Iva", nullptr, numberValue}};
// The update sets the rate before the picture, the unit and the notes.
const Column kUpdate[] = {{"[Codice]", "Codice", textValue},
                          {"[cbarre]", "CABarre", textValue},
                          {"[fornitore]", "Fornitore", textValue},
                          {"[modello]", "Modello", textValue},
                          {"descrizione", "DescrizioneEstesa", textValue},
                          {"[Descrizione estesa]", "Descrizione", textValue},
                          {"[scorta minima]", "ScortaMinima", numberValue},
                          {"[scorta massima]", "ScortaMassima", numberValue},
                          {"giacenza", "Giacenza", numberValue},
                          {"riordino", "Riordino", numberValue},
                          {"[costo base]", "CostoBase", numberValue},
                          {"[costo altri elementi]", "CostoAltriElementi", numberValue},
                          {"[descrizione altri elementi]", "DescrizioneAltriElementi", textValue},
                          {"[iva]", nullptr, numberValue},
                          {"[Immagine]", "Immagine", textValue},
                          {"[UM]", "UM", textValue},
                          {"[note]", "Note", textValue}};

} // namespace

void AArticoli::setEditState(bool edit)
{
    m_editing = edit;
    for (const char* b : {"BtnNuovo", "BtnElimina", "BtnCerca"})
        setEnabled(QLatin1String(b), !edit);
    for (const char* b : {"BtnSalva", "BtnAnnulla", "Descrizione", "CmbIva", "Command5"})
        setEnabled(QLatin1String(b), edit);
    if (edit)
        setEnabled(QStringLiteral("BtnModifica"), false);
}

void AArticoli::BtnNuovo_Click()
{
    m_newRecord = true;
    setEditState(true);
    if (selectedTab() != 2)
        selectTab(2);
    ClearForm(this);
    UnLockText();
    const QString zero = plat::formatNumber(0, QStringLiteral("#,0.00"));
    for (const char* cost : {"CostoBase", "CostoAltriElementi", "CostoAcquisto"})
        setText(QLatin1String(cost), zero);
    for (const char* stock : {"ScortaMassima", "ScortaMinima", "Giacenza", "Riordino"})
        setText(QLatin1String(stock), QStringLiteral("0"));
    clearPicture();
    m_storedIva.clear();
    // A code that cannot be read (another workstation holding the
    // database) is told, and none is proposed: one proposed from codes not
    // read could be taken already.
    offerCode(QStringLiteral("Codice"),
              [this](bool* stored) {
                  return proposeCode(*m_db, QStringLiteral("articoli"), QStringLiteral("AR"), false, stored);
              });
    ignoreErrors([&] { ctl(QStringLiteral("CABarre"))->setFocus(); });
    ignoreErrors([&] {
        listView(QStringLiteral("ListView2"))->setEnabled(true);
        showNoPrices();
    });
    setCaption(ctl(QStringLiteral("Label30")), QStringLiteral("Prezzo medio: ..."));
    setCaption(ctl(QStringLiteral("Label10")), QStringLiteral("Prezzo medio: ..."));
    ignoreErrors([&] {
        auto* names = qobject_cast<plat::ComboBase*>(ctl(QStringLiteral("CmbIva")));
        if (names->listCount() > 0)
            names->setListIndex(0);
    });
    setText(QStringLiteral("Descrizione"), QString());
}

void AArticoli::BtnModifica_Click()
{
    m_newRecord = false;
    // The edit is of the row chosen on the list, whatever card was shown.
    if (listView()->selectedIndex() > 0 && selectedCode() != text(QStringLiteral("Codice")))
        ignoreErrors([&] { showSelectedCard(); });
    setEditState(true);
    ignoreErrors([&] { selectTab(2); });
    m_oldCode = text(QStringLiteral("Codice"));
    UnLockText();
}

void AArticoli::boundTextBoxes()
{
    for (const Column& c : kInsert)
        if (c.control && c.value == textValue)
            Datovia::boundByColumn(ctl(QString::fromLatin1(c.control)), QStringLiteral("articoli"),
                                   QString::fromLatin1(c.column));
}

bool AArticoli::insertRecord()
{
    QStringList columns, values;
    for (const Column& c : kInsert) {
        columns << QLatin1String(c.column);
        values << c.value(c.control ? text(QLatin1String(c.control)) : vatRate());
    }
    return m_db->Execute(QStringLiteral("INSERT into articoli (%1) VALUES (%2);")
                             .arg(columns.join(u','), values.join(u',')),
                         false);
}

bool AArticoli::updateRecord()
{
    QStringList sets;
    for (const Column& c : kUpdate) {
        const QString shown = c.control ? text(QLatin1String(c.control)) : vatRate();
        // A number stored empty and shown as its placeholder stays empty.
        QString column = QLatin1String(c.column);
        column.remove(u'[').remove(u']');
        const QString typed = c.value == numberValue ? m_stored.numberLiteral(column, shown) : c.value(shown);
        const QWidget* box = ctl(c.control ? QLatin1String(c.control) : QLatin1String("CmbIva"));
        sets << QLatin1String(c.column) + QLatin1Char('=') + m_stored.literal(box, column, typed);
    }
    return m_db->ExecuteRecord(QStringLiteral("UPDATE Articoli SET %1 WHERE Codice=%2;")
                                   .arg(sets.join(QStringLiteral(", ")), textValue(m_oldCode)),
                               kMsgTitle);
}

bool AArticoli::codeTaken(const QString& code)
{
    m_db->Execute(QStringLiteral("select %1 from articoli where codice = %2;")
                      .arg(m_newRecord ? QStringLiteral("codice") : QStringLiteral("id,codice"), textValue(code)),
                  true);
    return m_db->RecordsCount() > 0;
}

void AArticoli::BtnSalva_Click()
{
    if (!checkTypedNumbers(this, m_newRecord ? nullptr : &m_stored,
                           {{"ScortaMassima", "Scorta massima"},
                            {"ScortaMinima", "Scorta minima"},
                            {"Giacenza", "Giacenza"},
                            {"Riordino", "Riordino"},
                            {"CostoBase", "Costo base €"},
                            {"CostoAltriElementi", "Costo altri elementi €"}},
                           QStringLiteral("Brontesa 2"))
        || !m_gauge->minimumWithinMaximum(kMsgTitle, true))
        return;
    // A code typed is stored without the blanks around it.
    const QString code = codeToSave(QStringLiteral("Codice"), m_newRecord ? nullptr : &m_stored);
    // Only a new code is checked; a refused statement has been reported,
    // and the edit stays open with what was typed.
    if (!saveChecked(
            code, m_newRecord || code != m_oldCode, [&] { return codeTaken(code); },
            [&] { return m_newRecord ? insertRecord() : updateRecord(); }, true, m_newRecord ? nullptr : &m_stored))
        return;
    toBrowse();
    setEnabled(QStringLiteral("BtnModifica"), true);
    ignoreErrors([&] { AggiornaListini(); });
    ignoreErrors([&] { selectTab(1); });
    auto* articles = listView();
    if (articles->itemCount() > 0)
        articles->selectIndex(1);
    // The article just saved stays in view, its card read again as
    // stored: the next edit starts from what this save wrote.
    m_quietPicture = true;
    showRecord(code);
    m_quietPicture = false;
}

void AArticoli::toBrowse()
{
    setEditState(false);
    ignoreErrors([&] { LockText(); });
}

void AArticoli::BtnAnnulla_Click()
{
    setEditState(false);
    ignoreErrors([&] {
        if (!ignoreErrors([&] { showSelectedCard(); }))
            ClearForm(this);
    });
    ignoreErrors([&] { LockText(); });
}

void AArticoli::BtnElimina_Click()
{
    deleteShown(QStringLiteral("Articoli"));
}

void AArticoli::BtnCerca_Click()
{
    const QList<FilterField> fields = {{QStringLiteral("Codice"), QStringLiteral("Codice")},
                                       {QStringLiteral("Codice a barre:"), QStringLiteral("CBarre")},
                                       {QStringLiteral("Unità di misura:"), QStringLiteral("UM")},
                                       {QStringLiteral("Gruppo:"), QStringLiteral("[Descrizione estesa]")},
                                       {QStringLiteral("Note:"), QStringLiteral("Note")}};
    filterButtonClicked(fields, [this](const QString& tail) { m_tail = keptFilterTail() = tail; });
}

void AArticoli::Command2_Click()
{
    turnPage(true, [this](QVariant& start, QVariant& length) { listPage(start, length); }, kPageRows);
}

void AArticoli::Command1_Click()
{
    turnPage(false, [this](QVariant& start, QVariant& length) { listPage(start, length); }, kPageRows);
}

void AArticoli::Command4_Click()
{
    // The labels print the selected article; an open edit keeps what was
    // typed. An article that could not be read has no labels: the card
    // is cleared and nothing opens.
    if (!m_editing) {
        try {
            showSelectedCard();
        } catch (...) {
            clearUnreadCard();
            throw;
        }
    }
    ignoreErrors([&] { showLabels(this, QStringLiteral("Articoli")); });
}

void AArticoli::Command5_Click()
{
    const QString file = chooseImage(this, QString());
    if (file.isEmpty())
        return;
    setText(QStringLiteral("Immagine"), file);
    loadPicture(file); // a file that is no picture leaves the preview
}

void AArticoli::FCommand1_Click()
{
    // A cancelled pick leaves the supplier as it was.
    SelezionaFornitori picker;
    bool confirmed = false;
    ignoreErrors([&] { confirmed = picker.ShowSelectDialog().toBool(); });
    if (!confirmed)
        return;
    const QString who = picker.RagioneSociale().isEmpty() ? picker.Nome() + QLatin1Char(' ') + picker.Cognome()
                                                          : picker.RagioneSociale();
    setText(QStringLiteral("Fornitore"), QStringLiteral("(Cod. ") + picker.Codice() + QStringLiteral(") ") + who);
}

void AArticoli::Costo_Change()
{
    // An empty cost is none: the sum never keeps another article's figure.
    const auto base = boxNumber(text(QStringLiteral("CostoBase")));
    const auto others = boxNumber(text(QStringLiteral("CostoAltriElementi")));
    if (base && others)
        setText(QStringLiteral("CostoAcquisto"), plat::formatNumber(*base + *others, QStringLiteral("#,0.00")));
}

} // namespace BRT2Base
