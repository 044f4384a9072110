#pragma once
// A small fixed window that shows one picture at its natural size: the
// picture box "Picture1" sizes itself to its picture, and on every paint
// the window makes its inner area exactly the picture box's size, keeping
// its top left corner. It opens centred at its designed size. Closing it
// empties it, so the next use starts again from the designed size.
#include <QDialog>
#include <QLabel>
#include <QPixmap>

namespace plat {

// A picture box with automatic sizing: assigning a picture sizes the box.
class PictureBox : public QLabel {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr);
    void setPicture(const QPixmap& picture);
    QPixmap picture() const { return m_picture; }
    // Loads a picture file; false (and nothing changed) when it cannot be read.
    bool loadPicture(const QString& file);

private:
    QPixmap m_picture;
};

class PictureViewer : public QDialog {
    Q_OBJECT
public:
    // Designed at 4680 x 3195 twips, the picture box at 4575 x 3135.
    static constexpr QSize kDesignedSize{312, 213};
    static constexpr QSize kDesignedPictureSize{305, 209};

    explicit PictureViewer(QWidget* parent = nullptr);

    PictureBox* Picture1() const { return m_picture; }
    // Modal; returns when the user closes the viewer.
    void Show();

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void fitToPicture();
    void reset();

    PictureBox* m_picture;
};

} // namespace plat
