#pragma once
// A property grid on a test window, the records to fill it, and a log of
// the events it raises with what the rows showed at that moment.
#include "propgrid/Quadrel.h"

#include <QLineEdit>
#include <QList>
#include <QStringList>
#include <QVBoxLayout>
#include <memory>

namespace gridtest {

using namespace quadrel;

inline StringItem text(const QString& group, const QString& name, const QString& value = {})
{
    StringItem i;
    i.ParentGroup = group;
    i.Name = name;
    i.Value = value;
    return i;
}

inline BooleanItem yesNo(const QString& group, const QString& name, bool value = false)
{
    BooleanItem i;
    i.ParentGroup = group;
    i.Name = name;
    i.Value = value;
    return i;
}

inline FontType fontType(const QString& name, int size, qint32 color, bool bold = false, bool underline = false,
                         bool italic = false, bool strike = false)
{
    FontType f;
    f.Name = name;
    f.Size = quint8(size);
    f.Color = color;
    f.Bold = bold;
    f.Underline = underline;
    f.Italic = italic;
    f.StrikeThru = strike;
    return f;
}

inline FontItem font(const QString& group, const QString& name, const FontType& f = {})
{
    FontItem i;
    i.ParentGroup = group;
    i.Name = name;
    i.Font = f;
    return i;
}

// One event as the host saw it.
struct Event {
    QString kind;  // "Change" or "SelectGroup"
    QString group;
    QString item;
    int itemType = -1;
    QStringList rowsAtEvent;  // names of the rows shown when it was raised
};

// A shown, active window holding the grid and a second box to move the
// focus to.
struct Grid {
    Grid(QSize size = QSize(202, 304));
    ~Grid();
    std::unique_ptr<QWidget> window;
    Quadrel* q = nullptr;
    QLineEdit* other = nullptr;
    QList<Event> events;

    // fillSample, the group "Campo" shown, and a row pressed (-1: none).
    void showSample(int pressRow = -1);

    QStringList shownNames() const;
    QStringList shownValues() const;
    QList<Event> eventsOf(const QString& kind) const;
    QList<Event> changes() const { return eventsOf(QStringLiteral("Change")); }
    QList<Event> groupEvents() const { return eventsOf(QStringLiteral("SelectGroup")); }

    // Points of the row area (Picture2) over a row's cells.
    QWidget* rowArea() const;
    QPoint nameCell(int row) const;
    QPoint valueCell(int row) const;
    void press(const QPoint& onRowArea, Qt::MouseButton button = Qt::LeftButton);

    QLineEdit* pad() const;
    QWidget* child(const char* name) const;
    // Lets deferred work (focus changes, deletes) run.
    static void settle();
};

// The group "Campo" with a text, a yes/no and a font row, and a second
// group "Totale" with one text row.
void fillSample(Quadrel* q);

} // namespace gridtest
