#include "platform/system/NoThreads.h"

#include "platform/core/Threads.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

namespace plat {

namespace {

// The toolkit hands a fill of 96 lines or more, and a picture of 2^17
// pixels or more, to its helper threads: the window stays below both.
constexpr int kHeight = 92;
constexpr int kWidth = 1200;

} // namespace

bool reportNoThreadsOnScreen(const QString& program)
{
    if (!reportNoThreads(program))
        return false;
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return true;
    QDialog window;
    window.setWindowTitle(program);
    window.setFixedSize(kWidth, kHeight);
    auto* layout = new QHBoxLayout(&window);
    layout->setContentsMargins(8, 6, 8, 6);
    auto* icon = new QLabel(&window);
    icon->setPixmap(window.style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(32, 32));
    layout->addWidget(icon, 0, Qt::AlignTop);
    auto* text = new QLabel(noThreadsText(program), &window);
    text->setObjectName(QStringLiteral("Messaggio"));
    text->setWordWrap(true);
    layout->addWidget(text, 1);
    auto* ok = new QPushButton(QStringLiteral("OK"), &window);
    ok->setObjectName(QStringLiteral("OK"));
    ok->setDefault(true);
    layout->addWidget(ok, 0, Qt::AlignBottom);
    QObject::connect(ok, &QPushButton::clicked, &window, &QDialog::accept);
    ok->setFocus();
    const QString picture = qEnvironmentVariable("BRONTESA_SCREENSHOT");
    if (!picture.isEmpty())
        QTimer::singleShot(0, &window, [&] {
            window.grab().save(picture);
            window.accept();
        });
    window.exec();
    return true;
}

} // namespace plat
