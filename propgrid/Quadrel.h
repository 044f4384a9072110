#pragma once
// The property grid: values grouped under group names, one group shown at
// a time as rows of name and value, edited in place (a text pad, a Sì/No
// list, the font dialog). The report designer is its host: it fills the
// groups, reads values back on Change and follows SelectGroup.
#include "propgrid/Records.h"

#include <QColor>
#include <QRect>
#include <QVariant>
#include <QWidget>
#include <vector>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPainter;
class QPushButton;

namespace quadrel {

// The name a host creates the control by (plat::createObject).
inline constexpr char ProgId[] = "Quadrel.Quadrel";

// Lightens a colour towards white: each channel C becomes
// C + S + (M - C) * S / 50 (M the largest channel), halves to even,
// capped at 255.
Q_DECL_EXPORT QColor LightenColor(const QColor& color, int strength);

// The control's event interface. The method SelectGroup of Quadrel hides
// the event of the same name for C++ callers, so calling the method can
// never raise the event by mistake; connect to &QuadrelEvents::SelectGroup.
class Q_DECL_EXPORT QuadrelEvents : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

signals:
    // A value committed in an in-place editor, already stored, rows rebuilt.
    void Change(const QString& Group, const QString& Item, quadrel::ItemType ItemType);
    // The group list's selection set, by the user or by the method; raised
    // before the rows are rebuilt.
    void SelectGroup(const QString& Group);
};

namespace detail {
class RowArea;
}

class Q_DECL_EXPORT Quadrel : public QuadrelEvents {
    Q_OBJECT
public:
    explicit Quadrel(QWidget* parent = nullptr);
    ~Quadrel() override;

    Q_INVOKABLE void AddGroup(const QString& Name);
    Q_INVOKABLE void AddStringItem(const quadrel::StringItem& Item);
    Q_INVOKABLE void AddBooleanItem(const quadrel::BooleanItem& Item);
    Q_INVOKABLE void AddFontItem(const quadrel::FontItem& Item);
    Q_INVOKABLE quadrel::ItemType GetItemType(const QString& ParentGroup, const QString& Name) const;
    Q_INVOKABLE void GetStringItemValue(quadrel::StringItem& Item) const;
    Q_INVOKABLE void GetBooleanItemValue(quadrel::BooleanItem& Item) const;
    Q_INVOKABLE void GetFontItemValue(quadrel::FontItem& Item) const;
    Q_INVOKABLE qint32 GetGroupIndex(const QString& Name) const;
    Q_INVOKABLE void EditStringItemValue(const quadrel::StringItem& Item);
    Q_INVOKABLE void EditBooleanItemValue(const quadrel::BooleanItem& Item);
    Q_INVOKABLE void EditFontItemValue(const quadrel::FontItem& Item);
    Q_INVOKABLE void Refresh();
    Q_INVOKABLE void Clear();
    Q_INVOKABLE void SelectGroup(const QVariant& GroupNameOrIndex);

    // What the rows show, for hosts and tests; coordinates are those of
    // the row area's inside (Picture2 without its border).
    struct RowView {
        QString name;
        QString value;
        QRect nameRect;
        QRect valueRect;
        bool visible = false;
        QColor nameColor;
    };
    int rowPoolSize() const { return int(m_names.size()); }
    RowView row(int index) const;
    int rowCount() const { return m_rowCount; }
    int nextRowTop() const { return m_nextRowTop; }
    int selectedRow() const { return m_selectedRow; }
    QColor rowBackColor() const { return m_rowBackColor; }
    static QColor selectionColor() { return QColor(166, 169, 181); }

    QSize sizeHint() const override { return QSize(202, 304); }

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    friend class detail::RowArea;
    struct Cell {
        QString text;
        QRect rect;
        bool visible = false;
        QColor back;
    };

    // Storage.
    template <typename Visit>
    void forEachMatch(const QString& parentGroup, const QString& name, Visit visit) const;
    template <typename Visit>
    void forEachMatch(const QString& parentGroup, const QString& name, Visit visit);
    template <typename Record, typename Fill>
    void readInto(Record& record, Fill fill) const;
    Item& newItem(const QString& name, const QString& parentGroup, ItemType type);

    // Rows.
    void AddRow(const QString& Name, const QString& Value);
    void ClearRows();
    void SelectRow(qint16 Index);
    void groupChange();
    void layoutRows();
    void placeEditors();
    int rowAt(const QPoint& inside) const;
    void paintRows(QPainter& p, const QRect& inside) const;
    QString selectedGroupText() const;
    bool selectedRowName(QString& name) const;

    // Editors.
    void textCommit();
    void openList();
    void listSelection();
    void fontCommit();
    // Runs a user's action: an error ends it, it never leaves the event loop.
    void userAction(const char* what, void (Quadrel::*action)());

    // Tables that grow in steps (never a reallocation per added entry);
    // every lookup is a full scan.
    std::vector<Group> m_groups;
    std::vector<Item> m_items;

    std::vector<Cell> m_names;
    std::vector<Cell> m_values;
    int m_rowCount = 0;
    int m_nextRowTop = 0;
    qint16 m_selectedRow = 0;
    QColor m_rowBackColor;
    bool m_listArmed = false;

    QWidget* m_picture1 = nullptr;
    QComboBox* m_pobject = nullptr;
    detail::RowArea* m_picture2 = nullptr;
    QLineEdit* m_valuePad = nullptr;
    QPushButton* m_btnCombo = nullptr;
    QPushButton* m_btnFont = nullptr;
    QListWidget* m_list1 = nullptr;
};

} // namespace quadrel
