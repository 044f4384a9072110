#include <QLineEdit>

namespace {

// A flat text box whose text cannot be set from outside.
class FText : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QString Text READ text)
public:
    using QLineEdit::QLineEdit;
};

} // namespace

QLineEdit* makeRefusingFText(QWidget* parent)
{
    return new FText(parent);
}

#include "tst_application_ui_refusing.moc"
