#pragma once
// A small fixed window that shows one picture at its natural size: the
// picture box "Picture1" sizes itself to its picture, and on every paint
// the window makes its inner area exactly the picture box's size, keeping
// its top left corner. It opens centred at its designed size. Closing it
// empties it, so the next use starts again from the designed size.
#include "platform/controls/PictureBox.h"

#include <QDialog>

namespace plat {

class PictureViewer : public QDialog {
    Q_OBJECT
public:
    // Designed at 4680 x 3195 twips, the picture box at 4575 x 3135.
    static constexpr QSize kDesignedSize{312, 213};
    static constexpr QSize kDesignedPictureSize{305, 209};

    explicit PictureViewer(QWidget* parent = nullptr);

    // Assign the picture here (it sizes itself) before Show.
    ::PictureBox* Picture1() const { return m_picture; }
    // Modal; returns when the user closes the viewer.
    void Show();

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void fitToPicture();
    void reset();

    ::PictureBox* m_picture;
};

} // namespace plat
