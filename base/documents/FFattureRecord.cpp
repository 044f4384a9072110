// Loading a document into the card, "Nuovo...", "Salva" and the running
// number of each type with its panel.
#include "base/documents/DocumentTypes.h"
#include "base/documents/FFatture.h"
#include "base/documents/VatTable.h"

#include "base/shared/BaseLibrary.h"
#include "base/shared/ScreenBuilder.h"
#include "base/shared/SharedModule.h"
#include "framework/records/ColumnBounds.h"
#include "framework/access/DataAccess.h"
#include "framework/records/Figures.h"
#include "framework/access/Texts.h"
#include "framework/access/DbRecordset.h"
#include "platform/work/Clock.h"
#include "platform/controls/Controls.h"
#include "platform/work/Guard.h"
#include "platform/text/CheckedNumbers.h"
#include "platform/text/Italian.h"
#include "platform/text/Numbers.h"
#include "platform/controls/ListView.h"
#include "platform/dialogs/MsgBox.h"
#include "platform/core/RuntimeError.h"

#include <QRegularExpression>
#include <QScopeGuard>

namespace BRT2Base {

using plat::ignoreErrors;

namespace {

const QString kZero = QStringLiteral("0,00");
// "Documento emesso", "annullato", "pagato": each one document's state.
const char* const kStateToggles[] = {"FCommand6", "FCommand7", "FCommand8"};

// A line's quantity, discount or rate as the card shows it: with its own
// decimals, never in exponent form, told too large past what a box holds.
QString figureText(const QString& stored)
{
    const auto n = plat::parseNumber(stored);
    return n ? plat::shownFigure(*n) : stored;
}

// A document number: a whole number of at most nine digits.
bool wholeNumber(const QString& text, qint64* value = nullptr)
{
    static const QRegularExpression digits(QStringLiteral("^\\s*(\\d{1,9})\\s*$"));
    const auto m = digits.match(text);
    if (m.hasMatch() && value)
        *value = m.captured(1).toLongLong();
    return m.hasMatch();
}

// The header's columns and the controls they come from, in the order of
// the statements.
struct HeaderColumn {
    const char* column;
    const char* control;
};
const HeaderColumn kTextColumns[] = {
    {"Partita Iva", "TxtPIva"},
    {"Codice fiscale", "TxtCFiscale"},
    {"Destinatario", "TxtDestinatario"},
    {"Luogo di destinazione", "TxtDestinazione"},
    {"Condizioni di pagamento", "TxtMPagamento"},
    {"Abi", "TxtABI"},
    {"CAB", "TxtCAB"},
    {"BIC", "TxtBIC"},
    {"IBAN", "TxtIBAN"},
    {"Banca", "TxtBanca"},
    {"CC", "TxtCC"},
    {"Annotazione", "Annotazione"},
    {"AnnotazioneEstesa", "AnnotazioneEstesa"},
    {"AspettoEBeni", "AspettoEBeni"},
    {"PesoLordo", "PesoLordo"},
    {"Colli", "Colli"},
    {"Porto", "Porto"},
    {"TrasportoACuraDi", "TrasportoACuraDi"},
    {"DataInizio", "DataInizio"},
    {"OraInizio", "OraInizio"},
    {"Vettore", "Vettore"},
    {"Causale", "Causale"},
};
const HeaderColumn kNumberColumns[] = {
    {"sconti", "TxtSconto"},
    {"spese bancarie", "TxtSBanca"},
    {"trasporto", "TxtSpTrasporto"},
    {"totale", "TxtTotale"},
};
// The text columns, then the number columns, as a save writes them.
QList<HeaderColumn> headerColumns()
{
    QList<HeaderColumn> columns(std::begin(kTextColumns), std::end(kTextColumns));
    columns.append(QList<HeaderColumn>(std::begin(kNumberColumns), std::end(kNumberColumns)));
    return columns;
}
// Their captions on the card, for a refusal.
const char* const kNumberCaptions[] = {"Sconto %", "Spese bancarie", "Spese trasporto", "Totale"};
// A line as stored: the columns its cells show, in their order, then the
// others.
const char* const kStoredLine =
    "Codice, Descrizione, UM, quantita, prezzo, sconto, importo, iva, ID, Upg, ndoc, [Tipo documento]";
constexpr int kLineCells = 8;
enum StoredLineColumn { LineId = kLineCells, LineUpg, LineKey, LineType };
// The line list's number columns (from 3) and their headers.
const char* const kLineNumberCaptions[] = {"Quantità", "Prezzo", "Sconto %", "Importo", "Iva %"};

} // namespace

void FFatture::boundTextBoxes()
{
    for (const HeaderColumn& c : kTextColumns)
        Datovia::boundByColumn(findChild<QWidget*>(QLatin1String(c.control)), QStringLiteral("fatture"),
                               QString::fromUtf8(c.column));
}

QVariant FFatture::dataVersion()
{
    QVariant version;
    ignoreErrors([&] { version = m_db->ReadValue(QStringLiteral("select data_version from pragma_data_version")); });
    return version;
}

void FFatture::GetRecord(qint64 id)
{
    // The card and its snapshot are one state of the document: read again
    // when another workstation committed while they were read.
    try {
        for (int attempt = 0; attempt < 3; ++attempt) {
            const QVariant before = dataVersion();
            loadRecord(id);
            if (dataVersion() == before)
                return;
        }
    } catch (...) {
        // Half a document read is none: never the previous one's values
        // under this one's number.
        clearUnreadCard();
        throw;
    }
}

void FFatture::forgetRecord()
{
    m_loaded.clear();
    m_docId = -1;
    m_loadedNumber.clear();
    m_loadedRecipient.clear();
    m_loadedYear = 0;
    ClearForm(this);
    // No document's state: the toggles up and off, until one is read.
    m_statusLoading = true;
    ignoreErrors([&] {
        for (const char* toggle : kStateToggles)
            ctl(QLatin1String(toggle))->setProperty("Value", false);
    });
    m_statusLoading = false;
    for (const char* toggle : kStateToggles)
        setOn(QLatin1String(toggle), false);
    for (const char* off : {"QPagata", "FCommand12"})
        setOn(QLatin1String(off), false);
}

void FFatture::clearUnreadCard()
{
    ignoreErrors([&] { list("ListView2")->clearItems(); });
    forgetRecord();
    for (const char* off : {"BtnModifica", "BtnElimina"})
        setOn(QLatin1String(off), false);
}

QString FFatture::readLines(const QString& number, int year, const QString& type, Datovia::DbRecordset& rows,
                            bool* legacy)
{
    const auto query = [&](const QString& key) {
        m_db->Execute(QStringLiteral("select Codice, Descrizione, UM, quantita, prezzo, sconto, importo, iva "
                                     "from DettagliFatture where ndoc='%1' and [Tipo documento] ='%2' order by id;")
                          .arg(Datovia::DataAccess::quote(key), Datovia::DataAccess::quote(type)),
                      true);
        rows.ClearRecords();
        rows.ClearFields();
        m_db->GetData(rows, QVariant(1), QVariant(double(m_db->ResultRows())));
    };
    if (legacy)
        *legacy = false;
    const QString key = lineKey(number, year);
    query(key);
    if (rows.RecordsCount() > 0)
        return key;
    // Lines written before the key carried the year.
    query(number);
    if (rows.RecordsCount() == 0)
        return key;
    if (legacy)
        *legacy = true;
    return number;
}

void FFatture::loadRecord(qint64 id)
{
    auto* lines = list("ListView2");
    ignoreErrors([&] { lines->clearItems(); });
    Datovia::DbRecordset row;
    bool found = false;
    // A row that could not be read is no "not found": the error goes on.
    m_db->Execute(QStringLiteral("select * from Fatture where id=%1").arg(id), true);
    m_db->GetData(row, QVariant(1), QVariant(1));
    found = row.RecordsCount() > 0;
    if (!found) {
        forgetRecord();
        return;
    }
    m_loaded.clear();
    m_docId = id;
    auto field = [&](const char* column) { return row.GetFieldValue(0, QString::fromUtf8(column)); };
    m_statusLoading = true;
    ignoreErrors([&] {
        setText(QStringLiteral("NDoc"), field("NDOC"));
        setText(QStringLiteral("TxtData"), plat::displayDate(field("data")));
        for (const HeaderColumn& c : kTextColumns)
            if (qstrncmp(c.control, "Txt", 3) == 0)
                setText(QLatin1String(c.control), field(c.column));
        setText(QStringLiteral("QPagata"), cardAmountText(field("Percentuale")));
        m_loadedNumber = text(QStringLiteral("NDoc"));
        m_loadedRecipient = field("CodCliente");
        const auto date = plat::parseDate(text(QStringLiteral("TxtData")));
        m_loadedYear = date ? date->date().year() : 0;
    });
    ignoreErrors([&] {
        ctl(QStringLiteral("FCommand7"))->setProperty("Value", field("Annullato") == QLatin1String("1"));
        ctl(QStringLiteral("FCommand8"))->setProperty("Value", field("Pagato") == QLatin1String("1"));
        ctl(QStringLiteral("FCommand6"))->setProperty("Value", field("Emesso") == QLatin1String("1"));
        const bool applied = field("Scaricato") == QLatin1String("1");
        setOn(QStringLiteral("FCommand12"), !applied);
        for (const char* toggle : kStateToggles)
            setOn(QLatin1String(toggle), true);
        setOn(QStringLiteral("QPagata"), true);
        setOn(QStringLiteral("BtnModifica"), !applied);
    });
    m_statusLoading = false;
    m_totalsDeferred = true;
    m_totalsWanted = false;
    {
        const auto undefer = qScopeGuard([this] { m_totalsDeferred = false; });
        loadAmountsAndLines(row, id);
    }
    if (m_totalsWanted)
        CalcIva();
}

void FFatture::loadAmountsAndLines(const Datovia::DbRecordset& row, qint64 id)
{
    auto* lines = list("ListView2");
    auto field = [&](const char* column) { return row.GetFieldValue(0, QString::fromUtf8(column)); };
    ignoreErrors([&] {
        for (const char* zero : {"TxtSBanca", "TxtSpTrasporto", "TxtINetto", "TxtTotSpese", "TxtImponibile",
                                 "TxtTotImposta", "TxtTotale", "TxtImportoTotale"})
            setText(QLatin1String(zero), kZero);
        setText(QStringLiteral("TxtSconto"), QStringLiteral("0"));
    });
    ignoreErrors([&] {
        setText(QStringLiteral("TxtSBanca"), cardAmountText(field("spese bancarie")));
        setText(QStringLiteral("TxtSpTrasporto"), cardAmountText(field("trasporto")));
        setText(QStringLiteral("TxtSconto"), figureText(field("sconti")));
        for (const HeaderColumn& c : kTextColumns)
            if (qstrncmp(c.control, "Txt", 3) != 0)
                setText(QLatin1String(c.control), field(c.column));
    });
    Datovia::DbRecordset rows;
    m_loadedLegacy = false;
    m_loadedLines = 0;
    ignoreErrors([&] { readLines(m_loadedNumber, m_loadedYear, documentType(), rows, &m_loadedLegacy); });
    ignoreErrors([&] {
        QString key = m_loadedLegacy ? m_loadedNumber : lineKey(m_loadedNumber, m_loadedYear);
        QString type = documentType();
        m_loaded.take(*m_db, QStringLiteral("fatture"), QStringLiteral("ID"), id);
        // An unchanged save writes back what was stored, not what is
        // shown; the totals worked out from the lines after this are
        // written as the card shows them.
        m_loaded.keepIn(ctl(QStringLiteral("TxtData")), QStringLiteral("data"));
        for (const HeaderColumn& c : headerColumns())
            m_loaded.keepIn(ctl(QLatin1String(c.control)), QString::fromUtf8(c.column));
        m_loaded.takeChildren(*m_db, QStringLiteral("dettaglifatture"),
                              QStringLiteral("ndoc='%1' and [Tipo documento]='%2'").arg(m_db->ToSql(key), m_db->ToSql(type)));
    });
    // The totals are worked out from the lines and the charges, as the
    // card works them out while it is edited: a document without lines
    // comes to its charges.
    m_totalsWanted = true;
    if (rows.RecordsCount() == 0)
        return;
    ignoreErrors([&] {
        QList<QStringList> cells;
        for (int r = 0; r < rows.RecordsCount(); ++r) {
            QStringList line;
            for (int c = 0; c < 8; ++c) {
                const QString v = rows.GetFieldValue(r, c);
                line << ((c == 4 || c == 6) ? cardAmountText(v) : (c == 3 || c == 5 || c == 7) ? figureText(v) : v);
            }
            cells << line;
        }
        lines->addRows(cells);
        // Each line keeps its row as stored: an unchanged line is written
        // back so, its ID and the columns no cell shows included.
        const QString key = m_loadedLegacy ? m_loadedNumber : lineKey(m_loadedNumber, m_loadedYear);
        const QList<QVariantList> stored = m_db->ReadValueRows(
            QStringLiteral("select %1 from DettagliFatture where ndoc='%2' and [Tipo documento] ='%3' order by id;")
                .arg(QLatin1String(kStoredLine), Datovia::DataAccess::quote(key),
                     Datovia::DataAccess::quote(documentType())));
        if (stored.size() == lines->itemCount()) {
            for (int r = 0; r < stored.size(); ++r)
                lines->keepStoredRow(r + 1, stored.at(r));
            m_loadedLines = int(stored.size());
        }
    });
    if (text(QStringLiteral("TxtSconto")).isEmpty()) {
        // "0" stands for a discount stored empty: an unchanged save keeps it so.
        const bool kept = m_loaded.kept(ctl(QStringLiteral("TxtSconto")), QStringLiteral("sconti"));
        setText(QStringLiteral("TxtSconto"), QStringLiteral("0"));
        if (kept)
            m_loaded.keepIn(ctl(QStringLiteral("TxtSconto")), QStringLiteral("sconti"));
    }
    ignoreErrors([&] {
        lines->selectIndex(1);
        showLineFields(1);
    });
}

QString FFatture::nextNumber(bool* ok)
{
    if (ok)
        *ok = false;
    const QString type = documentType();
    if (!isDocumentType(type))
        return {};
    m_db->Execute(QStringLiteral("select [%1] from numerazionefatture;").arg(type), true);
    Datovia::DbRecordset counter;
    m_db->GetData(counter, QVariant(1), QVariant(1));
    const auto last = plat::parseNumber(counter.GetFieldValue(0, 0));
    if (!last)
        return {};
    if (ok)
        *ok = true;
    return plat::numberText(*last + 1);
}

bool FFatture::numberStored(qint64 number, int year, qint64 besides)
{
    m_db->Execute(QStringLiteral("select ID from fatture where [Tipo di documento] ='%1' and ndoc=%2 "
                                 "and data>='%3-01-01' and data<'%4-01-01'%5;")
                      .arg(m_db->ToSql(documentType()))
                      .arg(number)
                      .arg(year, 4, 10, QLatin1Char('0'))
                      .arg(year + 1, 4, 10, QLatin1Char('0'))
                      .arg(besides < 0 ? QString() : QStringLiteral(" and ID<>%1").arg(besides)),
                  true);
    return m_db->ResultRows() > 0;
}

void FFatture::proposeNumber()
{
    // A counter that cannot be read (another workstation holding the
    // database) is told, and no number is proposed: never an unread one,
    // nor the number of the document the card showed before.
    setText(QStringLiteral("NDoc"), QString());
    m_offeredNumber.forget();
    plat::readOrTell([&] {
        m_offeredNumber.offer(ctl(QStringLiteral("NDoc")), [this](bool* stored) {
            const QString number = nextNumber();
            // Taken already in the year of the card's date (today's on a
            // new card): a counter set back below a number stored.
            const auto date = plat::parseDate(text(QStringLiteral("TxtData")));
            qint64 n = 0;
            *stored = wholeNumber(number, &n)
                && numberStored(n, date && date->isValid() ? date->date().year() : plat::today().year(), -1);
            return number;
        });
    });
}

void FFatture::BtnNumerazione_Click()
{
    // What "OK" checks the counter against: read first, so a number taken
    // before the panel shows it is still refused.
    // Unread (another workstation holding the database), it is told and
    // the panel stays closed: never another number shown as the counter.
    m_panelCounter = QVariant();
    if (!plat::readOrTell([&] {
            m_panelCounter = m_db->ReadValue(QStringLiteral("select [%1] from numerazionefatture;").arg(documentType()));
            setText(QStringLiteral("FText1"), nextNumber());
        }))
        return;
    setText(QStringLiteral("FText2"), QStringLiteral("0"));
    QWidget* panel = ctl(QStringLiteral("Picture1"));
    panel->setVisible(true);
    panel->raise();
    ctl(QStringLiteral("FText2"))->setFocus();
}

void FFatture::FCommand10_Click()
{
    qint64 typed = 0;
    const QString type = documentType();
    if (!wholeNumber(text(QStringLiteral("FText2")), &typed)) {
        plat::MsgBox(QStringLiteral("Il valore inserito non è valido.\n"
                                    "Premere di nuovo \"Numerazione...\" e scrivere nel campo \"Nuovo indice\" il "
                                    "numero intero del prossimo documento, per esempio 125."),
                     plat::vbCritical, kMsgTitle);
    } else if (isDocumentType(type)) {
        // The counter is set only over the one the panel showed: a number
        // another workstation took meanwhile is shown first.
        const QString counter = QStringLiteral("select [%1] from numerazionefatture;").arg(type);
        bool changed = false;
        plat::reported([&] {
            Datovia::Transaction t(*m_db);
            if (t.failed())
                return;
            if (m_db->ReadValue(counter) != m_panelCounter) {
                changed = true;
                return;
            }
            m_db->Execute(QStringLiteral("UPDATE NumerazioneFatture SET [%1] =%2").arg(type).arg(typed - 1), false);
            t.commit();
        });
        if (changed) {
            plat::MsgBox(QString::fromUtf8(Datovia::kRecordChanged), plat::vbCritical, kMsgTitle);
            ignoreErrors([&] {
                m_panelCounter = m_db->ReadValue(counter);
                setText(QStringLiteral("FText1"), nextNumber());
            });
            return;
        }
    }
    IAnnulla_Click();
}

void FFatture::IAnnulla_Click()
{
    ctl(QStringLiteral("Picture1"))->setVisible(false);
}

void FFatture::BtnNuovo_Click()
{
    selectTab(2);
    UnLockText();
    ClearForm(this);
    list("ListView2")->clearItems();
    proposeNumber();
    setText(QStringLiteral("TxtData"), plat::dateText(plat::today()));
    for (const char* zero : {"TxtSBanca", "TxtSpTrasporto", "TxtINetto", "TxtTotSpese", "TxtImponibile",
                             "TxtTotImposta", "TxtTotale", "TxtImportoTotale"})
        setText(QLatin1String(zero), kZero);
    setText(QStringLiteral("TxtSconto"), QStringLiteral("0"));
    enterEdit(true);
}

QString FFatture::numberRefusal() const
{
    // A figure too large for its box cannot be stored as shown.
    if (const QString tooLarge = tooLargeFigure(); !tooLarge.isEmpty())
        return tooLarge;
    const plat::NumberRule headerRules[] = {plat::NumberRule::percent(), plat::NumberRule::amount(),
                                            plat::NumberRule::amount(), plat::NumberRule::amount()};
    for (int i = 0; i < int(std::size(kNumberColumns)); ++i) {
        // A box left as loaded writes back what was stored: not read.
        if (!m_newDocument && !m_converting
            && m_loaded.kept(ctl(QLatin1String(kNumberColumns[i].control)), QString::fromUtf8(kNumberColumns[i].column)))
            continue;
        const plat::NumberReading r = plat::readNumber(text(QLatin1String(kNumberColumns[i].control)),
                                                       QString::fromUtf8(kNumberCaptions[i]), headerRules[i]);
        if (!r.ok)
            return r.message;
    }
    // Quantity, price, discount, amount, rate.
    const plat::NumberRule lineRules[] = {plat::NumberRule::amount(), plat::NumberRule::amount(),
                                          plat::NumberRule::percent(), plat::NumberRule::amount(),
                                          plat::NumberRule::percent()};
    const auto* lines = list("ListView2");
    for (int row = 1; row <= lines->itemCount(); ++row)
        for (int c = 3; c < 8; ++c) {
            // A cell left as loaded is written back as stored, unread.
            if (lines->keptCell(row, c))
                continue;
            const plat::NumberReading r = plat::readNumber(
                lines->itemText(row, c), QString::fromUtf8(kLineNumberCaptions[c - 3]), lineRules[c - 3]);
            if (!r.ok)
                return QStringLiteral("Riga %1 del documento. ").arg(row) + r.message;
        }
    return {};
}

std::optional<QDate> FFatture::cardReads()
{
    const QString typed = text(QStringLiteral("TxtData"));
    // A date left as loaded is written back as stored, unread; the
    // document keeps the year it was numbered in.
    m_dateKept = !m_newDocument && !m_converting && m_loaded.kept(ctl(QStringLiteral("TxtData")), QStringLiteral("data"));
    const auto date = m_dateKept ? std::optional<QDateTime>(QDateTime(QDate(m_loadedYear, 1, 1), QTime(0, 0)))
                                 : plat::parseDate(typed);
    // A document stored without a date may stay so (an invalid date).
    const bool keptEmpty = !date && !m_newDocument && m_loaded.keptEmpty(QStringLiteral("data"), typed);
    if (!date && !keptEmpty) {
        // Empty, the date is asked for as every date box asks it.
        const bool empty = typed.trimmed().isEmpty();
        plat::MsgBox(empty ? plat::requiredMessage(QStringLiteral("Data"), plat::dateFormAsked())
                           : plat::invalidDateMessage(QStringLiteral("Data")),
                     empty ? plat::vbExclamation : plat::vbCritical, kMsgTitle);
        ctl(QStringLiteral("TxtData"))->setFocus();
        return std::nullopt;
    }
    // The number is written bare into the statements: only digits pass.
    if (!wholeNumber(text(QStringLiteral("NDoc")))) {
        plat::MsgBox(QStringLiteral("Il numero di documento inserito non è valido.\n"
                                    "Scrivere nel campo \"Numero documento\" un numero intero, senza punti né "
                                    "lettere, per esempio 125."),
                     plat::vbCritical, kMsgTitle);
        ctl(QStringLiteral("NDoc"))->setFocus();
        return std::nullopt;
    }
    // Told in words before anything is written, never by the engine's check.
    if (const QString refusal = numberRefusal(); !refusal.isEmpty()) {
        plat::MsgBox(refusal, plat::vbCritical, kMsgTitle);
        return std::nullopt;
    }
    return keptEmpty ? QDate() : date->date();
}

void FFatture::BtnSalva_Click()
{
    const auto date = cardReads();
    if (!date)
        return;
    bool saved = false;
    const Datovia::Unsaved unsaved(
        QStringLiteral("Il documento n. %1 non è stato salvato.").arg(text(QStringLiteral("NDoc"))));
    // A failure has been shown; the edit stays open with what was typed.
    plat::reported([&] {
        saved = saveDocument(m_dateKept ? m_loadedYear : date->isValid() ? date->year() : 0,
                             date->toString(Qt::ISODate));
    });
    if (!saved)
        return;
    backToBrowse();
}

bool FFatture::saveDocument(int year, const QString& isoDate)
{
    qint64 number = 0;
    wholeNumber(text(QStringLiteral("NDoc")), &number);
    const QString numberText = QString::number(number);
    m_savedId = -1;
    QString type = documentType();
    const QString qType = m_db->ToSql(type);
    // The check and the writes in one transaction: no other workstation
    // can take the number in between.
    Datovia::Transaction t(*m_db);
    // Not begun (told already): nothing more of this click, neither a read
    // nor a second message.
    if (t.failed())
        return false;
    if (numberStored(number, year, m_newDocument ? -1 : m_docId)) {
        t.rollback();
        plat::MsgBox(m_offeredNumber.taken(m_newDocument ? text(QStringLiteral("NDoc")).trimmed() : QString()),
                     plat::vbInformation, kMsgTitle);
        return false;
    }
    // A change, or a copy of the converted document, is written only from
    // the document as stored.
    if (!m_newDocument || m_converting) {
        if (const QString refusal = staleCard(m_docId); !refusal.isEmpty()) {
            t.rollback();
            plat::MsgBox(refusal, plat::vbCritical, kMsgTitle);
            return false;
        }
    }
    auto deleteLines = [&](const QString& key) {
        QString k = key;
        m_db->Execute(QStringLiteral("DELETE from dettaglifatture where ndoc='%1' and [Tipo documento]='%2';")
                          .arg(m_db->ToSql(k), qType),
                      false);
    };
    const QString key = lineKey(numberText, year);
    deleteLines(key);
    if (!m_newDocument) {
        const QString loaded = lineKey(m_loadedNumber, m_loadedYear);
        if (loaded != key)
            deleteLines(loaded);
        if (m_loadedLegacy)
            deleteLines(m_loadedNumber);
    }

    QStringList columns{QStringLiteral("data"), QStringLiteral("[Tipo di documento]"), QStringLiteral("[NDOC]"),
                        QStringLiteral("[importo]")};
    QStringList values{isoDate.isEmpty() ? QStringLiteral("NULL") : QLatin1Char('\'') + isoDate + QLatin1Char('\''),
                       QLatin1Char('\'') + qType + QLatin1Char('\''),
                       numberText, QStringLiteral("0")};
    for (const HeaderColumn& c : kTextColumns) {
        columns << QStringLiteral("[%1]").arg(QString::fromUtf8(c.column));
        values << QLatin1Char('\'') + Datovia::DataAccess::quote(text(QLatin1String(c.control))) + QLatin1Char('\'');
    }
    for (const HeaderColumn& c : kNumberColumns) {
        columns << QStringLiteral("[%1]").arg(QString::fromUtf8(c.column));
        values << Datovia::DataAccess::numberLiteral(text(QLatin1String(c.control)));
    }
    // A modified document keeps its recipient's code unless one was picked.
    const bool writeCode = m_newDocument || m_recipientCode != QLatin1String("0");
    if (writeCode) {
        columns << QStringLiteral("CodCliente");
        values << QLatin1Char('\'') + Datovia::DataAccess::quote(m_recipientCode) + QLatin1Char('\'');
    }
    // Each box left as loaded writes back what was stored, and the amount
    // no box shows stays as stored.
    if (!m_newDocument && !m_converting) {
        values[0] = m_loaded.literal(ctl(QStringLiteral("TxtData")), QStringLiteral("data"), values[0]);
        values[3] = Datovia::RowSnapshot::storedLiteral(m_loaded.value(QStringLiteral("importo")));
        int at = 4;
        for (const HeaderColumn& c : headerColumns()) {
            values[at] = m_loaded.literal(ctl(QLatin1String(c.control)), QString::fromUtf8(c.column), values[at]);
            ++at;
        }
        // The total is worked out from the lines and the charges: stored
        // as the card shows it, unless the stored one already reads so.
        values[columns.indexOf(QStringLiteral("[totale]"))] =
            Datovia::figureLiteral(m_loaded, QStringLiteral("totale"), text(QStringLiteral("TxtTotale")));
    } else if (m_converting) {
        // The copy keeps the charges and the discount its total was worked
        // out from, as stored.
        for (const HeaderColumn& c : kNumberColumns)
            if (qstrcmp(c.column, "totale") != 0) {
                const qsizetype at = columns.indexOf(QStringLiteral("[%1]").arg(QString::fromUtf8(c.column)));
                values[at] = m_loaded.literal(ctl(QLatin1String(c.control)), QString::fromUtf8(c.column), values[at]);
            }
    }
    if (m_newDocument) {
        if (m_db->Execute(QStringLiteral("INSERT into fatture (%1) VALUES (%2);")
                              .arg(columns.join(QLatin1Char(',')), values.join(QLatin1Char(','))),
                          false))
            m_savedId = m_db->LastInsertId();
    } else {
        m_savedId = m_docId;
        QStringList sets;
        for (int i = 0; i < columns.size(); ++i)
            sets << columns.at(i) + QLatin1Char('=') + values.at(i);
        m_db->ExecuteRecord(
            QStringLiteral("UPDATE fatture SET %1 WHERE ID=%2;").arg(sets.join(QLatin1Char(','))).arg(m_docId),
            kMsgTitle);
    }
    const auto* lines = list("ListView2");
    // A document keeps its lines' key while its number and year stay.
    const bool sameKey = !m_newDocument && key == lineKey(m_loadedNumber, m_loadedYear) && !m_loadedLegacy;
    for (int i = 1; i <= lines->itemCount(); ++i) {
        QStringList v;
        for (int c = 0; c < 3; ++c)
            v << QLatin1Char('\'') + Datovia::DataAccess::quote(lines->itemText(i, c)) + QLatin1Char('\'');
        for (int c = 3; c < kLineCells; ++c)
            v << Datovia::DataAccess::numberLiteral(lines->itemText(i, c));
        v << QLatin1Char('\'') + Datovia::DataAccess::quote(key) + QLatin1Char('\'')
          << QLatin1Char('\'') + qType + QLatin1Char('\'') << QStringLiteral("NULL") << QStringLiteral("NULL");
        // A line loaded with the document (or with the one it is copied
        // from): each cell left as loaded, as stored, as the amounts and
        // totals were worked out from it; of the document itself, what no
        // cell shows as well.
        if (const plat::StoredRow stored = lines->storedRow(i); !stored.isEmpty()) {
            for (int c = 0; c < kLineCells; ++c)
                if (const auto kept = lines->keptCell(i, c))
                    v[c] = Datovia::RowSnapshot::storedLiteral(*kept);
        }
        if (const plat::StoredRow stored = lines->storedRow(i); !m_newDocument && !stored.isEmpty()) {
            if (sameKey) {
                v[kLineCells] = Datovia::RowSnapshot::storedLiteral(stored.stored().value(LineKey));
                v[kLineCells + 1] = Datovia::RowSnapshot::storedLiteral(stored.stored().value(LineType));
            }
            v[kLineCells + 2] = Datovia::RowSnapshot::storedLiteral(stored.stored().value(LineUpg));
            v[kLineCells + 3] = Datovia::RowSnapshot::storedLiteral(stored.stored().value(LineId));
        }
        m_db->Execute(QStringLiteral("INSERT into dettaglifatture (Codice,Descrizione,UM,quantita,prezzo,sconto,"
                                     "importo,iva,ndoc,[tipo documento],Upg,ID) VALUES (%1);")
                          .arg(v.join(QLatin1Char(','))),
                      false);
    }
    if (m_newDocument && isDocumentType(type))
        m_db->Execute(QStringLiteral("UPDATE NumerazioneFatture SET [%1] =%2").arg(type).arg(number), false);
    // A refused statement has rolled everything back: the edit stays open.
    return t.commit();
}

void FFatture::backToBrowse()
{
    for (const char* on : {"TabStrip1", "BtnNuovo", "BtnElimina", "BtnCerca", "Command4", "FCommand13"})
        setOn(QLatin1String(on), true);
    setOn(QStringLiteral("BtnSalva"), false);
    setOn(QStringLiteral("BtnAnnulla"), false);
    LockText();
    m_converting = false;
    // The list shows the page holding the document just saved, its row
    // selected and its card loaded.
    m_keepInView = m_savedId;
    if (!m_pendingType.isEmpty()) {
        const QString type = m_pendingType;
        showType(type); // selects "Elenco"
    } else {
        selectTab(1);
    }
    m_keepInView = -1;
}

} // namespace BRT2Base
