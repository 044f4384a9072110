#pragma once
// One field's box on the sheet: caption in the field's font at the zoom,
// placeholders for pictures and page numbers, a frame and, focused, a
// resize grip. Dragging moves it, dragging the grip resizes it; both snap
// to the grid and keep it on the sheet.
#include <QPixmap>
#include <QWidget>

namespace formaro {

class Form1;

class FieldBox : public QWidget {
    Q_OBJECT
public:
    FieldBox(Form1* form, int index, QWidget* sheet);

    int index() const { return m_index; }
    void paintBox();
    const QPixmap& image() const { return m_image; }

signals:
    void clicked(int index);

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void focusInEvent(QFocusEvent*) override;
    void focusOutEvent(QFocusEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    Form1* m_form;
    int m_index;
    QPixmap m_image;
public:
    QColor Background = Qt::white;
private:
    double m_pressX = 0, m_pressY = 0, m_pressWidth = 0, m_pressHeight = 0;
    bool m_pressed = false;
};

} // namespace formaro
