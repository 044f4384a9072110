#pragma once
// The public classes of the library, as the host and other libraries
// create them by programmatic name ("TabelleBRT2.TNazioni"). A module
// class hands its editor screen to the host through Main; the four
// picker classes also show their picker and read the shared slots. Every
// instance of a class shares the one screen of that class.
#include <QObject>
#include <QString>
#include <QVariant>

namespace TabelleBRT2 {

class LookupEditor;

// The editor screen of a module class, loaded (its load sequence run)
// when it is not loaded.
LookupEditor* editorScreen(const QString& className);
// The loaded screen, or nullptr.
LookupEditor* loadedScreen(const QString& className);
// Unloads every screen and empties the selection slots. Tests only.
void resetLibrary();

class ModuleClass : public QObject {
    Q_OBJECT
public:
    // Writes the screen's window handle into FormHandle, loading the
    // screen when it is not loaded; never shows it.
    Q_INVOKABLE QVariant Main(QVariant& FormHandle);

protected:
    explicit ModuleClass(QObject* parent = nullptr) : QObject(parent) {}
    QString className() const;
    // A box of the screen as it reads now (the screen loaded hidden when
    // it is not loaded).
    QString screenText(const char* box) const;
    // Shows the class's picker; true when the user confirmed a row.
    bool pick() const;
};

// ---- Picker tables -------------------------------------------------------------

class TNazioni : public ModuleClass {
    Q_OBJECT
    Q_PROPERTY(QString Codice READ Codice)
    Q_PROPERTY(QString Nome READ Nome)
public:
    Q_INVOKABLE explicit TNazioni(QObject* parent = nullptr) : ModuleClass(parent) {}
    Q_INVOKABLE bool ShowSelectDialog() { return pick(); }
    QString Codice() const;
    QString Nome() const;
};

class AliquoteIva : public ModuleClass {
    Q_OBJECT
    Q_PROPERTY(QString Codice READ Codice)
    Q_PROPERTY(QString Nome READ Nome)
public:
    Q_INVOKABLE explicit AliquoteIva(QObject* parent = nullptr) : ModuleClass(parent) {}
    QString Codice() const;
    QString Nome() const;
    Q_INVOKABLE bool ShowSelectDialog() { return pick(); }
};

class TBanche : public ModuleClass {
    Q_OBJECT
    Q_PROPERTY(QString Codice READ Codice)
    Q_PROPERTY(QString Nome READ Nome)
    Q_PROPERTY(QString Abi READ Abi)
    Q_PROPERTY(QString Cab READ Cab)
    Q_PROPERTY(QString CC READ CC)
    Q_PROPERTY(QString BIC READ BIC)
    Q_PROPERTY(QString IBAN READ IBAN)
public:
    Q_INVOKABLE explicit TBanche(QObject* parent = nullptr) : ModuleClass(parent) {}
    QString Codice() const;
    QString Nome() const;
    QString Abi() const;
    QString Cab() const;
    QString CC() const;
    QString BIC() const;
    QString IBAN() const;
    Q_INVOKABLE bool ShowSelectDialog() { return pick(); }
};

class TCasse : public ModuleClass {
    Q_OBJECT
    Q_PROPERTY(QString Codice READ Codice)
    Q_PROPERTY(QString Descrizione READ Descrizione)
public:
    Q_INVOKABLE explicit TCasse(QObject* parent = nullptr) : ModuleClass(parent) {}
    QString Codice() const;
    QString Descrizione() const;
    Q_INVOKABLE bool ShowSelectDialog() { return pick(); }
};

// ---- Simple tables: Codice and Nome read the screen's card ---------------------

class ModalitaDiPagamento : public ModuleClass {
    Q_OBJECT
    Q_PROPERTY(QString Codice READ Codice)
    Q_PROPERTY(QString Nome READ Nome)
public:
    Q_INVOKABLE explicit ModalitaDiPagamento(QObject* parent = nullptr) : ModuleClass(parent) {}
    QString Codice() const { return screenText("TxtCodice"); }
    QString Nome() const { return screenText("TxtDescrizione"); }
};

class UMisura : public ModuleClass {
    Q_OBJECT
    Q_PROPERTY(QString Codice READ Codice)
    Q_PROPERTY(QString Nome READ Nome)
public:
    Q_INVOKABLE explicit UMisura(QObject* parent = nullptr) : ModuleClass(parent) {}
    QString Codice() const { return screenText("TxtCodice"); }
    QString Nome() const { return screenText("TxtNome"); }
};

class MezziDiTrasporto : public ModuleClass {
    Q_OBJECT
    Q_PROPERTY(QString Codice READ Codice)
    Q_PROPERTY(QString Nome READ Nome)
public:
    Q_INVOKABLE explicit MezziDiTrasporto(QObject* parent = nullptr) : ModuleClass(parent) {}
    QString Codice() const { return screenText("TxtCodice"); }
    QString Nome() const { return screenText("TxtDescrizione"); }
};

class AspettoEsterioreBeni : public ModuleClass {
    Q_OBJECT
    Q_PROPERTY(QString Codice READ Codice)
    Q_PROPERTY(QString Nome READ Nome)
public:
    Q_INVOKABLE explicit AspettoEsterioreBeni(QObject* parent = nullptr) : ModuleClass(parent) {}
    QString Codice() const { return screenText("TxtCodice"); }
    QString Nome() const { return screenText("TxtDescrizione"); }
};

class CausaliDelTrasporto : public ModuleClass {
    Q_OBJECT
    Q_PROPERTY(QString Codice READ Codice)
    Q_PROPERTY(QString Nome READ Nome)
public:
    Q_INVOKABLE explicit CausaliDelTrasporto(QObject* parent = nullptr) : ModuleClass(parent) {}
    QString Codice() const { return screenText("TxtCodice"); }
    QString Nome() const { return screenText("TxtDescrizione"); }
};

class TPorto : public ModuleClass {
    Q_OBJECT
    Q_PROPERTY(QString Codice READ Codice)
    Q_PROPERTY(QString Nome READ Nome)
public:
    Q_INVOKABLE explicit TPorto(QObject* parent = nullptr) : ModuleClass(parent) {}
    QString Codice() const { return screenText("TxtCodice"); }
    QString Nome() const { return screenText("TxtDescrizione"); }
};

class TVettori : public ModuleClass {
    Q_OBJECT
    Q_PROPERTY(QString Codice READ Codice)
    Q_PROPERTY(QString RagioneSociale READ RagioneSociale)
public:
    Q_INVOKABLE explicit TVettori(QObject* parent = nullptr) : ModuleClass(parent) {}
    QString Codice() const { return screenText("TxtCodice"); }
    QString RagioneSociale() const { return screenText("TxtDescrizione"); }
};

class CausaliDiMagazzino : public ModuleClass {
    Q_OBJECT
    Q_PROPERTY(QString Codice READ Codice)
    Q_PROPERTY(QString Nome READ Nome)
public:
    Q_INVOKABLE explicit CausaliDiMagazzino(QObject* parent = nullptr) : ModuleClass(parent) {}
    QString Codice() const { return screenText("TxtCodice"); }
    QString Nome() const { return screenText("TxtDescrizione"); }
};

// ---- Main only -------------------------------------------------------------------

class VociBilancio : public ModuleClass {
    Q_OBJECT
public:
    Q_INVOKABLE explicit VociBilancio(QObject* parent = nullptr) : ModuleClass(parent) {}
};

class CatBeni : public ModuleClass {
    Q_OBJECT
public:
    Q_INVOKABLE explicit CatBeni(QObject* parent = nullptr) : ModuleClass(parent) {}
};

class CatSoci : public ModuleClass {
    Q_OBJECT
public:
    Q_INVOKABLE explicit CatSoci(QObject* parent = nullptr) : ModuleClass(parent) {}
};

} // namespace TabelleBRT2
