#pragma once
// Counts the paint events a widget receives while the counter lives: a
// window that goes on painting during long work.
#include <QEvent>
#include <QObject>
#include <QWidget>

namespace plat::testing {

class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget)
        : QObject(widget)
    {
        widget->installEventFilter(this);
    }
    int paints() const { return m_paints; }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        m_paints += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }

private:
    int m_paints = 0;
};

} // namespace plat::testing
