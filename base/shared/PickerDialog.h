#pragma once
// The library's picker dialog, written once: a list of a table's rows,
// optional filter boxes ("Applica filtro") or a detail pane, and the
// buttons "Seleziona" and "Annulla". Confirming copies the chosen row into
// the selection record; each picker (customers, suppliers, members, and
// later articles, services, partners) is one PickerConfig.
//
// The list carries each row's ID, and the confirmed row is read again by
// that ID: the pick is always the row the user chose, whatever the filter,
// the order or the number of rows.
#include "platform/controls/ControlIndex.h"
#include "base/shared/SharedModule.h"

#include <QDialog>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <memory>

namespace Datovia {
class DataAccess;
class DbRecordset;
class FormStretch;
} // namespace Datovia

namespace plat {
class ListView;
}

namespace BRT2Base {

class PickerDialog;

// One control of the dialog, in pixels as drawn, inside parent ("" = the
// dialog).
struct PickerControl {
    enum Kind { Label, Box, Button, Frame, List, Combo };
    Kind kind;
    QString name;
    QString parent;
    QRect geometry;
    QString caption;
    int maxLength = 0;  // boxes: 0 = unbounded
    QString fontFamily; // empty: the controls' default

    // One control; a caption, a length limit and a font where it has them.
    static PickerControl make(Kind kind, const char* name, const char* parent, QRect at, const QString& caption = {},
                              int maxLength = 0, const QString& font = {})
    {
        return {kind, QString::fromLatin1(name), QString::fromLatin1(parent), at, caption, maxLength, font};
    }
};

// A filter box and the column it filters by prefix.
struct PickerFilter {
    QString box;
    QString column;
};

// Where a slot's value comes from when a row is confirmed.
struct PickerSlot {
    enum Source { Column, Box, Empty };
    QVariant SelectResultRecord::*slot;
    Source source;
    QString name; // column of the row, or box of the dialog
};

struct PickerConfig {
    QString formName; // "SelClienti"
    QString caption;  // "Selezione clienti"
    QSize design;     // client area at design
    QList<PickerControl> layout;

    QString table;       // "Clienti"
    QString listColumns; // "Codice,[Ragione sociale], Cognome,Nome"
    QString filteredListColumns; // the list after "Applica filtro"; "" = listColumns
    QStringList headers;         // headers over the list's columns ("" keeps the column's name)
    QString order;       // " order by codice" or empty (the table's order)

    // Filter boxes; applied by the button applyButton.
    QList<PickerFilter> filters;
    QString applyButton;
    // Detail boxes filled from the selected row: box -> list column.
    QList<QPair<QString, int>> details;

    QString selectButton = QStringLiteral("BtnSeleziona");
    QString cancelButton = QStringLiteral("BtnAnnulla");
    QString listName = QStringLiteral("ListView1");
    // Column widths as fractions of the list's width.
    QList<double> columnWidths;

    QList<PickerSlot> results;
    bool doubleClickSelects = false;
    bool disableSelectWhenEmpty = false;

    // Extra steps of pickers that need them (price lists, pricing, cancel).
    std::function<void(PickerDialog&)> onLoad;
    std::function<void(PickerDialog&, Datovia::DbRecordset& row)> onConfirm;
    std::function<void(PickerDialog&)> onCancel;
};

class PickerDialog : public QDialog {
    Q_OBJECT
public:
    explicit PickerDialog(const PickerConfig& config, QWidget* parent = nullptr);
    ~PickerDialog() override;

    // Loads (connect, fill, scale) and shows the dialog modally; true when
    // the user confirmed a row.
    static bool pick(const PickerConfig& config);
    // Shows a dialog already loaded (Form_Load run) modally; true when the
    // user confirmed a row.
    bool showLoaded();

    const PickerConfig& config() const { return m_cfg; }
    QWidget* control(const QString& name) const;
    QString text(const QString& name) const;
    plat::ListView* list() const;
    Datovia::DataAccess& db();
    bool confirmed() const { return m_confirmed; }

    // The ID of a list row (from 1); -1 when there is none.
    qint64 rowId(int index) const;

    void Form_Load();
    void ApplyFilter_Click();
    void Seleziona_Click();
    void Annulla_Click();
    void ListView1_ItemClick();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void fillList(const QString& condition, bool filtered = false);
    void connectAndFill();
    void layoutList();
    QString filterCondition();

    const PickerConfig& m_cfg;
    std::unique_ptr<Datovia::DataAccess> m_db;
    std::unique_ptr<Datovia::FormStretch> m_stretch;
    bool m_tile = false;
    bool m_confirmed = false;
    bool m_connected = false;
    // Why the list could not be read when the dialog was loaded.
    std::exception_ptr m_unread;

private:
    plat::ControlIndex m_controls{this};
};

} // namespace BRT2Base
