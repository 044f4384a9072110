#pragma once
// What the tests of long prints share: the program's window, a machine
// without a printer, and a text long enough to make long work of it.
#include "platform/testing/PrinterRecorder.h"

#include <QApplication>
#include <QString>
#include <QWidget>

namespace plat::testing {

// A window of the program, active: long work shows in it.
struct ProgramWindow : QWidget {
    ProgramWindow()
    {
        resize(640, 480);
        show();
        QApplication::setActiveWindow(this);
    }
};

// A machine without a printer, the program's window active on it.
struct WithoutPrinter {
    PrinterRecorder printer;
    ProgramWindow window;
    WithoutPrinter() { printer.setNoPrinter(true); }
};

// A customers' list of that many lines, each ended by CR LF.
inline QString customersText(int lines)
{
    QString text;
    text.reserve(lines * 64);
    for (int i = 1; i <= lines; ++i)
        text += QStringLiteral("CL%1  Cliente %1  Via Roma %2, Padova  %3,%4\r\n")
                    .arg(i, 6, 10, QLatin1Char('0'))
                    .arg(i % 97)
                    .arg(i % 1000)
                    .arg(i % 100, 2, 10, QLatin1Char('0'));
    return text;
}

} // namespace plat::testing
