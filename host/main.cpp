#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Brontesa 2"));
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("Brontesa 2"));
    w.resize(1024, 700);
    w.show();
    return app.exec();
}
