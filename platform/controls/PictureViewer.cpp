#include "platform/controls/PictureViewer.h"

#include "platform/dialogs/Dialogs.h"

#include <QGuiApplication>
#include <QScreen>

namespace plat {

PictureViewer::PictureViewer(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_picture(new ::PictureBox(this))
{
    setObjectName(QStringLiteral("VImg"));
    setWindowTitle(QStringLiteral("Visualizzatore immagini"));
    m_picture->setObjectName(QStringLiteral("Picture1"));
    m_picture->setAutoSize(true);
    reset();
}

void PictureViewer::reset()
{
    m_picture->setPicture(QImage());
    m_picture->cls();
    m_picture->setGeometry(QRect(QPoint(0, 0), kDesignedPictureSize));
    setFixedSize(kDesignedSize);
}

void PictureViewer::Show()
{
    // Not re-parented to the calling screen: one shared instance must
    // outlive it. A dialog window is transient for the application, so the
    // desktop gives it no taskbar entry of its own.
    showModal(this);
}

void PictureViewer::done(int result)
{
    QDialog::done(result);
    reset();
}

void PictureViewer::showEvent(QShowEvent* event)
{
    // Centred at the size it has when shown; the fit then grows or shrinks
    // it to the right and downwards.
    if (const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        const QSize outer = frameGeometry().size().expandedTo(size());
        move(area.center() - QPoint(outer.width() / 2, outer.height() / 2));
    }
    QDialog::showEvent(event);
}

void PictureViewer::paintEvent(QPaintEvent* event)
{
    fitToPicture();
    QDialog::paintEvent(event);
}

void PictureViewer::fitToPicture()
{
    // The inner area equals the picture box; the border stays as it is.
    // Nothing limits it to the screen.
    if (size() != m_picture->size())
        setFixedSize(m_picture->size());
}

} // namespace plat
