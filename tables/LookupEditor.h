#pragma once
// The lookup-table editor: a button column, the table's list and a card
// for the selected row, with a record lock while a row is changed. One
// class serves every editor of the library; an EditorConfig row makes it
// the nations, banks, carriers ... editor.
#include "framework/records/RowSnapshot.h"
#include "tables/EditorConfig.h"

#include <QImage>
#include <QWidget>

class FCommand;
class FFrame;

namespace plat {
class ListView;
}

namespace Datovia {
class DataAccess;
class DbRecordset;
class FormStretch;
} // namespace Datovia

namespace TabelleBRT2 {

class LookupEditor : public QWidget {
    Q_OBJECT
public:
    explicit LookupEditor(const EditorConfig& config, QWidget* parent = nullptr);
    ~LookupEditor() override;

    const EditorConfig& config() const { return m_config; }

    // The load sequence; also the reload after "Salva", "Annulla", "Elimina".
    // The opening's (opening true) raises when its rows cannot be read.
    void load(bool opening = false);

    // The screen's routines over its controls, by type name.
    static void ClearText(QWidget* Form);
    void LockText();
    void UnLockText();

    // State, for the module classes and the tests.
    QString currentId() const { return m_currentId; }
    bool isNewRecord() const { return m_newRecord; }
    bool isEditing() const;
    // The ID whose record lock this screen holds; empty when none.
    QString heldLock() const { return m_heldLock; }
    bool tiles() const { return m_tile; }
    QString boxText(const QString& name) const;

    // Handlers, named after control and event.
    void ListView1_Click();
    void BtnNuovo_Click();
    void BtnModifica_Click();
    void BtnSalva_Click();
    void BtnAnnulla_Click();
    void BtnElimina_Click();
    void BtnChiudi_Click();
    void Stampa_Click();
    void Kind_Click(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildLayout();
    QWidget* addButton(const QString& name, const QString& caption, int y, bool toolBar);
    FCommand* button(const QString& name) const;
    void setButtons(int nuovo, int modifica, int salva, int annulla, int elimina);
    void setBox(const QString& name, const QString& text);
    void applyKindText(const QString& text);
    void readAppearance();
    void paintPictures();
    void setColumnWidths();
    bool takeLock(QString& refusal);
    void releaseLock();
    QStringList quotedValues() const;
    // The literals a save of a loaded row writes: the stored value of a
    // box left as loaded, the quoted typed value otherwise.
    QStringList keptValues() const;
    // The card from row (from 0) of rows.
    void fillCard(const Datovia::DbRecordset& rows, int row);
    // The current row read into the card as stored now (and kept for the
    // save's check); false when it is gone.
    bool readCurrent();
    bool isDuplicate();
    void endEdit();
    // The reload, then the row with this ID chosen and shown as stored,
    // when the list holds it.
    void reloadShowing(QString id);

    EditorConfig m_config;
    Datovia::DataAccess* m_db = nullptr;
    Datovia::DbRecordset* m_buffer = nullptr;
    Datovia::FormStretch* m_stretch = nullptr;
    QWidget* m_picture1 = nullptr;
    FFrame* m_frame = nullptr;
    plat::ListView* m_list = nullptr;
    QImage m_toolbarPicture;
    QImage m_background;
    QString m_currentId;
    int m_currentRow = 0;
    bool m_newRecord = false;
    bool m_tile = false;
    bool m_started = false;
    QString m_heldLock;
    // The row being changed, as the card was filled from it.
    Datovia::RowSnapshot m_stored;
};

// The lock's date and time as the editors write it: the date directly
// followed by the time.
QString lockDateTime();

// "Mode" read as a truth value: true/false in any case or a number
// (non-zero true); any other text leaves flag as it was.
void readTruth(const QString& text, bool& flag);

} // namespace TabelleBRT2
