/*
 * Puts the grid on a shown test window above a line edit, and lets tests press on it and read back
 * what it shows. The constructor connects both grid signals before any data is added, so events
 * land in one shared log with the row names of that moment. fillSample supplies the records and
 * showSample makes them visible. The cell methods turn a row number into a point of the row area,
 * press sends the mouse there, and settle then runs pending events before the test looks.
 */
#include "GridFixture.h"

#include <QApplication>
#include <QTest>

namespace gridtest {

Grid::Grid(QSize size)
    : window(std::make_unique<QWidget>())
{
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Adding q and other to the layout gives them the window as parent, so the window deletes them
    // and the fixture keeps plain pointers.
    q = new Quadrel;
    q->setFixedSize(size);
    other = new QLineEdit;
    other->setObjectName(QStringLiteral("Other"));
    layout->addWidget(q);
    layout->addWidget(other);

    // The lambda writes to this fixture, so the fixture must outlive the grid or the connection; q
    // as context ends the connection with the grid.
    QObject::connect(q, &QuadrelEvents::Change, q, [this](const QString& g, const QString& i, ItemType t) {
        events.append({QStringLiteral("Change"), g, i, int(t), shownNames()});
    });
    // A group event has no item, hence the empty name and -1 as type.
    QObject::connect(q, &QuadrelEvents::SelectGroup, q, [this](const QString& g) {
        events.append({QStringLiteral("SelectGroup"), g, {}, -1, shownNames()});
    });

    window->show();
    QApplication::setActiveWindow(window.get());
    if (!QTest::qWaitForWindowActive(window.get()))
        qWarning("test window not active: focus checks may fail");
    settle();
}

Grid::~Grid() = default;

void Grid::showSample(int pressRow)
{
    fillSample(q);
    q->SelectGroup(0);
    // The press comes last because nameCell needs the rows that SelectGroup has just built.
    if (pressRow >= 0)
        press(nameCell(pressRow));
}

QStringList Grid::shownNames() const
{
    QStringList out;
    for (int i = 0; i < q->rowCount(); ++i)
        out << q->row(i).name;
    return out;
}

QStringList Grid::shownValues() const
{
    QStringList out;
    for (int i = 0; i < q->rowCount(); ++i)
        out << q->row(i).value;
    return out;
}

QList<Event> Grid::eventsOf(const QString& kind) const
{
    QList<Event> out;
    for (const Event& e : events)
        if (e.kind == kind)
            out << e;
    return out;
}

QWidget* Grid::child(const char* name) const { return q->findChild<QWidget*>(QLatin1String(name)); }

QWidget* Grid::rowArea() const { return child("Picture2"); }

QLineEdit* Grid::pad() const { return q->findChild<QLineEdit*>(QStringLiteral("ValuePad")); }

QPoint Grid::nameCell(int row) const
{
    // Row rectangles count from the contents corner, so a frame of 1 pixel moves the point by (1,
    // 1).
    return rowArea()->contentsRect().topLeft() + q->row(row).nameRect.center();
}

QPoint Grid::valueCell(int row) const
{
    return rowArea()->contentsRect().topLeft() + q->row(row).valueRect.center();
}

void Grid::press(const QPoint& onRowArea, Qt::MouseButton button)
{
    // The widget under the point takes the press, as on screen.
    QWidget* area = rowArea();
    QWidget* target = area->childAt(onRowArea);
    if (!target)
        target = area;
    // Press and release both go to the target found before the press, with the point mapped into
    // its own coordinates.
    QTest::mousePress(target, button, {}, target->mapFrom(area, onRowArea));
    QTest::mouseRelease(target, button, {}, target->mapFrom(area, onRowArea));
    settle();
}

void Grid::settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

void fillSample(Quadrel* q)
{
    q->AddGroup(QStringLiteral("Campo"));
    q->AddGroup(QStringLiteral("Totale"));
    // Tests use the row numbers that this order gives in "Campo": Etichetta 0, Bordo 1, Font 2, X
    // (cm) 3.
    q->AddStringItem(text(QStringLiteral("Campo"), QStringLiteral("Etichetta"), QStringLiteral("Numero")));
    q->AddBooleanItem(yesNo(QStringLiteral("Campo"), QStringLiteral("Bordo"), true));
    q->AddFontItem(font(QStringLiteral("Campo"), QStringLiteral("Font"),
                        fontType(QStringLiteral("Arial"), 10, 0x0000FF, true)));
    q->AddStringItem(text(QStringLiteral("Campo"), QStringLiteral("X (cm)"), QStringLiteral("3,25")));
    q->AddStringItem(text(QStringLiteral("Totale"), QStringLiteral("Etichetta"), QStringLiteral("Totale")));
}

} // namespace gridtest
