#include "platform/held/DroppedSign.h"

#include "platform/held/Given.h"
#include "platform/held/Going.h"

#include <QApplication>
#include <QMainWindow>
#include <QStatusBar>
#include <QTimer>
#include <QWindow>

namespace plat::held {

namespace {

const QString kDropped = QStringLiteral(
    "Un clic o un tasto dato durante l'attesa non è stato eseguito: quello a cui era diretto è cambiato.");

// The bar a window's short notes go to: the main window's, or one of the
// window's own.
QStatusBar* barOf(QWidget* w)
{
    if (!w || isBeingDestroyed(w))
        return nullptr;
    if (auto* main = qobject_cast<QMainWindow*>(w))
        return main->statusBar();
    return w->findChild<QStatusBar*>(QString(), Qt::FindDirectChildrenOnly);
}

void showSign(const Batch& batch)
{
    QStatusBar* bar = barOf(batch.window);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (!bar && w->isVisible() && qobject_cast<QMainWindow*>(w))
            bar = barOf(w);
    if (!bar)
        return;
    QString text = kDropped;
    if (!batch.names.isEmpty())
        text += QStringLiteral(" Non eseguito: %1.").arg(batch.names.join(QStringLiteral(", ")));
    bar->showMessage(text, 8000);
}

} // namespace

void signDropped(const std::shared_ptr<Batch>& batch, const Aim& aim, QObject* watched)
{
    batch->dropping = true;
    if (!aim.name.isEmpty()) {
        if (aim.key && batch->typedAt >= 0 && batch->typedTo == aim.control) {
            batch->typed += aim.name;
        } else if (aim.key) {
            batch->typedAt = int(batch->names.size());
            batch->typedTo = aim.control;
            batch->typed = aim.name;
            batch->names << QString();
        } else {
            batch->names << aim.name;
        }
        if (aim.key)
            batch->names[batch->typedAt] = batch->typed.size() == 1
                                               ? QStringLiteral("il tasto \"%1\"").arg(batch->typed)
                                               : QStringLiteral("i tasti \"%1\"").arg(batch->typed);
    }
    if (std::exchange(batch->signPosted, true))
        return;
    QApplication::beep();
    if (auto* window = qobject_cast<QWindow*>(watched))
        batch->window = topOf(window);
    else if (watched && watched->isWidgetType() && !isBeingDestroyed(static_cast<QWidget*>(watched)))
        batch->window = static_cast<QWidget*>(watched)->window();
    QTimer::singleShot(0, qApp, [batch] { showSign(*batch); });
}

} // namespace plat::held
