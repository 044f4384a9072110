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
const QString kDroppedByClose = QStringLiteral("Un clic o un tasto dato durante l'attesa non è stato eseguito "
                                               "perché era stata chiesta la chiusura del programma.");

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

// At most so many things named on the line; the rest counted.
constexpr int kNamedAtMost = 5;

void showSign(const Batch& batch)
{
    QStatusBar* bar = barOf(batch.window);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (!bar && w->isVisible() && qobject_cast<QMainWindow*>(w))
            bar = barOf(w);
    if (!bar)
        return;
    QString text = batch.byClose ? kDroppedByClose : kDropped;
    if (!batch.names.isEmpty()) {
        QStringList named = batch.names.mid(0, kNamedAtMost);
        const qsizetype rest = batch.names.size() - named.size();
        QString list = named.join(QStringLiteral(", "));
        if (rest > 0)
            list += rest == 1 ? QStringLiteral(" e un altro") : QStringLiteral(" e altri %1").arg(rest);
        text += QStringLiteral(" Non eseguito: %1.").arg(list);
    }
    bar->showMessage(text, 8000);
}

// The sign of a batch given where watched lies: the beep at once, the line
// once the rest of its input has come.
void postSign(const std::shared_ptr<Batch>& batch, QObject* watched)
{
    if (std::exchange(batch->signPosted, true))
        return;
    QApplication::beep();
    if (auto* window = qobject_cast<QWindow*>(watched))
        batch->window = topOf(window);
    else if (watched && watched->isWidgetType() && !isBeingDestroyed(static_cast<QWidget*>(watched)))
        batch->window = static_cast<QWidget*>(watched)->window();
    QTimer::singleShot(0, qApp, [batch] { showSign(*batch); });
}

// What the program's close dropped: signed only if the close is refused.
std::shared_ptr<Batch>& droppedByClose()
{
    static std::shared_ptr<Batch> batch;
    return batch;
}

} // namespace

void noteDropped(const std::shared_ptr<Batch>& batch, const Aim& aim)
{
    if (aim.quiet)
        return;
    batch->dropping = true;
    if (aim.name.isEmpty())
        return;
    if (aim.key && batch->typedAt >= 0 && batch->typedTo == aim.control) {
        batch->typed += aim.name;
        ++batch->keysTyped;
    } else if (aim.key) {
        batch->typedAt = int(batch->names.size());
        batch->typedTo = aim.control;
        batch->typed = aim.name;
        batch->keysTyped = 1;
        batch->names << QString();
    } else if (!batch->names.contains(aim.name)) {
        // Each thing once, however many times it was clicked.
        batch->names << aim.name;
    }
    if (aim.key)
        batch->names[batch->typedAt] = batch->keysTyped == 1 ? QStringLiteral("il tasto \"%1\"").arg(batch->typed)
                                                             : QStringLiteral("i tasti \"%1\"").arg(batch->typed);
}

void signDropped(const std::shared_ptr<Batch>& batch, const Aim& aim, QObject* watched)
{
    if (aim.quiet)
        return;
    noteDropped(batch, aim);
    postSign(batch, watched);
}

void droppedForTheClose(const Aim& aim)
{
    if (!droppedByClose()) {
        droppedByClose() = std::make_shared<Batch>();
        droppedByClose()->byClose = true;
    }
    noteDropped(droppedByClose(), aim);
}

void closeDecided()
{
    droppedByClose().reset();
}

void closeRefused()
{
    if (const std::shared_ptr<Batch> batch = std::exchange(droppedByClose(), {}))
        postSign(batch, nullptr);
}

} // namespace plat::held
