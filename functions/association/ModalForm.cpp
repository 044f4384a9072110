/*
 * Builds a modal dialog from a list of controls, fits it to the screen and refuses a close that
 * its own buttons did not start. A derived dialog calls startLook() once its controls exist, and
 * sets m_closing before it closes.
 */
#include "functions/association/ModalForm.h"

#include "base/shared/ScreenBuilder.h"
#include "platform/work/Clock.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/core/RuntimeError.h"

#include <QCloseEvent>
#include <QKeyEvent>

namespace BRT2Funzioni {

namespace {
constexpr double kDesignScreenWidth = 800, kDesignScreenHeight = 600;
}

ModalForm::ModalForm(const QString& name, const QString& caption, const QList<BRT2Base::ControlSpec>& layout,
                     int designWidth, int designHeight, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(name);
    setWindowTitle(caption);
    // With CustomizeWindowHint only the hints named here apply, so the title bar comes without a
    // close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    BRT2Base::buildScreen(this, layout, designWidth, designHeight);
}

QWidget* ModalForm::ctl(const QString& name) const
{
    return m_controls.find(name);
}

QString ModalForm::text(const QString& name) const
{
    return BRT2Base::controlText(ctl(name));
}

void ModalForm::setText(const QString& name, const QString& value)
{
    BRT2Base::setControlText(ctl(name), value);
}

void ModalForm::startLook()
{
    m_look.readSettings(ctl(QStringLiteral("Image1")), nullptr);
    m_look.startScaling(this);
    plat::ignoreErrors([&] {
        // The window grows by screen size over design size: on 1600 x 1200 both factors are 2, and
        // 400 x 300 becomes 800 x 600.
        const QSize screen = plat::screenSize();
        setFixedSize(qRound(width() * screen.width() / kDesignScreenWidth),
                     qRound(height() * screen.height() / kDesignScreenHeight));
    });
    // Called directly as well, since Qt holds back the resize event of a window not yet shown.
    m_look.resize({this}, nullptr, [this] { afterResize(); });
}

void ModalForm::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    m_look.resize({this}, nullptr, [this] { afterResize(); });
}

void ModalForm::keyPressEvent(QKeyEvent* event)
{
    // QDialog would turn Escape into reject(), going round the dialog's buttons.
    if (event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

// No close button: the window manager's close is refused too.
void ModalForm::closeEvent(QCloseEvent* event)
{
    if (!m_closing) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

} // namespace BRT2Funzioni
