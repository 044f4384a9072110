#pragma once
// A small public class for the factory and late-binding tests: what a
// module class offers the host (Main writing a window handle, TipoDoc).
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QWidget>

class Probe : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString TipoDoc READ tipoDoc WRITE setTipoDoc)
    Q_PROPERTY(int Count READ count)
public:
    ~Probe() override;
    QString tipoDoc() const { return m_tipo; }
    void setTipoDoc(const QString& t) { m_tipo = t; }
    int count() const { return 3; }

    Q_INVOKABLE QVariant Main(QVariant& FormHandle);
    Q_INVOKABLE double Add(double a, int b) { return a + b; }
    Q_INVOKABLE QString Greet(const QString& name, const QString& suffix = QStringLiteral("!"))
    {
        return QStringLiteral("Ciao ") + name + suffix;
    }
    Q_INVOKABLE void Double(QString& text, int& n)
    {
        text += text;
        n *= 2;
    }
    Q_INVOKABLE void Fail();
    // Writes its by-reference arguments, then raises.
    Q_INVOKABLE void FailAfterWriting(QVariant& handle, int& n);

    QPointer<QWidget> screen;

private:
    QString m_tipo;
};
