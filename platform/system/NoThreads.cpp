#include "platform/system/NoThreads.h"

#include "platform/core/Threads.h"
#include "platform/system/Display.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <cstdio>
#include <unistd.h>

namespace plat {

namespace {

// The toolkit hands a fill of 96 lines or more, and a picture of 2^17
// pixels or more, to its helper threads: the window stays below both.
constexpr int kHeight = 92;
constexpr int kWidth = 1200;
// How long the window waits for its "OK": the program ends anyway.
constexpr int kShownMs = 5000;

// The platforms that read no events and start no thread of their own.
bool paintsWithoutThreads(const QString& platform)
{
    return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

// The threads a desktop's platform starts for itself beside the toolkit's
// pool, waiting for each for good when it is refused: its reader of the
// display's events, and the session bus's (its accessibility bridge).
constexpr int kPlatformThreads = 2;

// The toolkit's pool refused a thread it asked for waits for it for good
// when it ends (the application's end, the program's): the program ends
// here, without that wait. True otherwise: the caller ends.
bool endsWithoutThePool()
{
    if (toolkitPoolWaitsForGood()) {
        std::fflush(stdout);
        std::fflush(stderr);
        ::_exit(1);
    }
    return true;
}

} // namespace

bool reportNoThreadsOnScreen(int& argc, char** argv, const QString& program)
{
    // Looked for before the application is made: nothing of the toolkit
    // may wait for a thread that will never come.
    const bool withoutThreads = paintsWithoutThreads(firstPlatform(argc, argv));
    if (keepToolkitThreads() && (withoutThreads || threadsToBeHadAtOnce(kPlatformThreads)))
        return false;
    std::fprintf(stderr, "%s\n", noThreadsText(program).toUtf8().constData());
    setEndingCode(1);
    if (!withoutThreads)
        return endsWithoutThePool();
    QApplication app(argc, argv);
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
    QTimer::singleShot(kShownMs, &window, &QDialog::reject);
    window.exec();
    return endsWithoutThePool();
}

} // namespace plat
