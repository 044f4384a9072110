#pragma once
// The document screen: one screen for the six document types, with the
// list of a type's documents, the card (header, bank, lines, totals),
// annotations, numbering, status flags, printing, stock update and
// conversion. The type in force is the caption of TxtTipo.
#include "platform/controls/ControlIndex.h"
#include "base/shared/OfferedCode.h"
#include "base/shared/ResizeCount.h"
#include "framework/records/RowSnapshot.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

namespace Datovia {
class DataAccess;
class DbRecordset;
class FormStretch;
} // namespace Datovia

namespace plat {
class ListView;
}

namespace BRT2Base {

class FFatture : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPage = 500;

    FFatture();
    ~FFatture() override;

    void Form_Load();
    // What Main does after taking the handle: labels, type buttons, "Elenco".
    void showType(const QString& type);
    QString documentType() const;

    // Routines other handlers share.
    // Select: the ID of the document to select and load (the first row
    // when it is not on the page).
    void GetList(int start, int length, qint64 select = -1);
    void GetRecord(qint64 id);
    void LockText();
    void UnLockText();
    void ClearList();
    void CalcIva();
    void CalcImposta();
    void CalcTot();

    bool editing() const;
    // IDs of the page shown (row i is entry i - 1).
    const QList<qint64>& listIds() const { return m_ids; }
    qint64 documentId() const { return m_docId; }
    bool newDocument() const { return m_newDocument; }
    QString recipientCode() const { return m_recipientCode; }
    // The taxable base of each entry of the rates list, as printed.
    const QStringList& rateBases() const { return m_rateBases; }

signals:
    void unloaded();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class FattLinee;
    void buildLayout();
    // Each header box takes no more than its column keeps.
    void boundTextBoxes();
    void connectHandlers();
    void paintPictures();

    QWidget* ctl(const QString& name) const;
    plat::ListView* list(const char* name) const;
    QString text(const QString& name) const;
    void setText(const QString& name, const QString& value);
    void setOn(const QString& name, bool on);
    bool isOn(const QString& name) const;
    // A document that could not be read: its card blank, its lines and
    // snapshot gone, "Modifica" and "Elimina" off.
    void clearUnreadCard();
    // The page of the list from row start; one refused keeps the page shown.
    void turnPage(int start);
    // No document on the card: nothing loaded, the card blank.
    void forgetRecord();
    void setShown(const QString& name, bool shown);
    void selectTab(int index);
    int selectedTab() const;
    void relabel(const QString& type);

    // Frame.
    void TabStrip1_Click();
    void ListView1_Click(int row);
    void ListView1_DblClick();
    void BtnModifica_Click();
    // The edit state: "Salva" and "Annulla" on, the rest of the column off.
    void enterEdit(bool newDocument);
    void BtnAnnulla_Click();
    void BtnElimina_Click();
    void BtnChiudi_Click();
    void Command1_Click();
    void Command2_Click();
    void sizeColumns();
    qint64 selectedId() const;
    QString listSql() const;
    // The page holding a document, its row selected and the card showing
    // it; false (nothing shown) when the list does not hold it.
    bool showDocument(qint64 id);

    // Numbering, new, save.
    QString nextNumber(bool* ok = nullptr);
    // "NDoc" set to the next number, or empty (and the user told) when the
    // counter cannot be read. A save that finds it taken meanwhile by
    // another workstation says so and offers the next one (OfferedCode.h).
    void proposeNumber();
    // Whether a document of the type shown has number in year (besides
    // the document of that ID).
    bool numberStored(qint64 number, int year, qint64 besides);
    void BtnNumerazione_Click();
    void FCommand10_Click();
    void IAnnulla_Click();
    void BtnNuovo_Click();
    void BtnSalva_Click();
    // isoDate empty: the document is stored without a date (year 0).
    bool saveDocument(int year, const QString& isoDate);
    // The checks "Salva" runs on the card before anything is written (the
    // date, the number, every typed number); the first refusal is shown
    // and gives nullopt, otherwise the document's date (invalid for a
    // document stored without one and left so).
    std::optional<QDate> cardReads();
    // The first typed number on the card that is not one, as the message
    // that names its field (and line); "" when every one reads.
    QString numberRefusal() const;
    // A figure as "Salva" will store it: the stored value of a line's cell
    // or a header box left as loaded, what it shows otherwise. Lines'
    // amounts and the totals are worked out from these, never from the
    // two decimals a cell shows.
    std::optional<double> lineFigure(int row, int column) const;
    std::optional<double> headerFigure(const char* control, const char* column) const;
    // A line's amount as its cell shows it, to the cent; NaN when the cell
    // tells it too large for a box.
    double lineAmount(int row) const;
    // The refusal naming the first figure of the card too large for its
    // box (a line's amount, a total, a rate's tax); empty when none is.
    QString tooLargeFigure() const;
    void backToBrowse();

    // Lines.
    void ListView2_Click(int row);
    void TxtQT_Change();
    void TxtSC_Change();
    void FCommand2_Click();
    void FCommand11_Click();
    void FCommand3_Click();
    void FCommand14_Click();
    void FCommand4_Click();
    void appendPickedLine(QObject* picker, const QString& unit, bool unitFromPicker);
    void afterLineAdded();
    void showLineFields(int row);

    // Recipient and bank.
    void FCommand5_Click();
    void FCommand1_Click();

    // Status and payment.
    void setFlag(const char* column, const QString& toggle);
    void FCommand9_Click();

    // Stock update and conversion.
    void FCommand12_Click();
    void FCommand13_Click();

    // Printing.
    void Command4_Click();
    void BtnCerca_Click();
    // "" once the card is in the report data, else why not.
    QString writeReportData(Datovia::DbRecordset& company);

    std::unique_ptr<Datovia::DataAccess> m_db;
    std::unique_ptr<Datovia::FormStretch> m_stretch;
    QList<qint64> m_ids;
    int m_listStart = 1;
    QString m_listOrder;
    bool m_newDocument = false;
    OfferedCode m_offeredNumber{QStringLiteral("Il numero di documento inserito è già presente."),
                                QStringLiteral("numero")};
    QString m_recipientCode = QStringLiteral("0");
    QString m_pendingType; // a Main during an edit: applied when it ends
    qint64 m_docId = -1;
    QString m_loadedNumber;
    int m_loadedYear = 0;
    bool m_loadedLegacy = false; // lines found under the number alone
    int m_loadedLines = 0;       // lines loaded with their stored rows
    QString m_loadedRecipient;
    // The document and its lines as stored when the card loaded them.
    Datovia::RowSnapshot m_loaded;
    // One write from the loaded card: inside its transaction the card
    // must still show what is stored (else nothing is written, the user is
    // told and the card shows the stored document again); write gives
    // false to refuse (its message shown by the caller) or on failure.
    // The snapshot then includes the write, so the card's next action is
    // not taken for another workstation's.
    bool writeLoaded(qint64 id, const std::function<bool()>& write);
    // Why the card no longer shows document id as stored ("" when it
    // does): changed or deleted by another workstation.
    QString staleCard(qint64 id);
    // After a refusal: the stored document on the card (in browse state).
    void offerStored(qint64 id);
    // Reads a document's lines as the load finds them (under the number
    // and year, else under the number alone); gives the key found.
    QString readLines(const QString& number, int year, const QString& type, Datovia::DbRecordset& rows,
                      bool* legacy = nullptr);
    void loadRecord(qint64 id);
    QVariant dataVersion();
    // The edit is a conversion of the loaded document: its save checks
    // that the source is still what the card copied.
    bool m_converting = false;
    // The save under way writes the date back as loaded.
    bool m_dateKept = false;
    // Shown after the list reloads on "Elenco": the document just saved.
    qint64 m_keepInView = -1;
    // The document just saved whose page could not be read yet: the
    // refresh shows it, till the user turns to a page of his own.
    qint64 m_toShow = -1;
    qint64 m_savedId = -1;
    // The counter the numbering panel showed.
    QVariant m_panelCounter;
    QStringList m_rateBases;
    bool m_lineLoading = false;
    // While a document's boxes are filled (each raising Change), its totals
    // are worked out once, from all of them.
    bool m_totalsDeferred = false;
    bool m_totalsWanted = false;
    void loadAmountsAndLines(const Datovia::DbRecordset& row, qint64 id);
    bool m_statusLoading = false;
    bool m_tile = false;
    ResizeCount m_resizes;

private:
    plat::ControlIndex m_controls{this};
};

// The library's one document screen; load: create and load it when it is
// not loaded.
FFatture* documentScreen(bool load = true);
// Tests only: destroys the loaded screen.
void resetDocumentScreen();

} // namespace BRT2Base
