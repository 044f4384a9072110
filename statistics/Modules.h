#pragma once
// The module classes the host creates by name ("BRT2Statistiche.X"):
// Main loads the class's one screen when it is not loaded and hands out
// its window handle. Clienti here is not the registry's BRT2Base.Clienti.
#include <QObject>
#include <QVariant>

namespace BRT2Statistiche {

class StatisticsScreen;

// FFatturato
class Fatturato : public QObject {
    Q_OBJECT
public:
    static constexpr const char* ClassId = "{F8768960-68A8-422F-8726-34A96D9958B0}";
    static constexpr const char* InterfaceId = "{B2F8A16A-CE25-4F41-BDC9-98FBC6D54E60}";
    using QObject::QObject;
    Q_INVOKABLE QVariant Main(QVariant& FormHandle);
};

// FAcquisti
class Acquisti : public QObject {
    Q_OBJECT
public:
    static constexpr const char* ClassId = "{507F0AD7-EEF0-48FB-82B0-F45FA4F5CBC7}";
    static constexpr const char* InterfaceId = "{9EB172E2-F48D-49E3-A737-19C604734218}";
    using QObject::QObject;
    Q_INVOKABLE QVariant Main(QVariant& FormHandle);
};

// FVendite
class Vendite : public QObject {
    Q_OBJECT
public:
    static constexpr const char* ClassId = "{C8F54111-C143-487D-ADE6-28E9D5696863}";
    static constexpr const char* InterfaceId = "{893A4359-421F-430D-9123-E28B84B68C3D}";
    using QObject::QObject;
    Q_INVOKABLE QVariant Main(QVariant& FormHandle);
};

// FClienti
class Clienti : public QObject {
    Q_OBJECT
public:
    static constexpr const char* ClassId = "{F5630261-331D-4A8B-BB41-C37FDBE0B188}";
    static constexpr const char* InterfaceId = "{11BC587F-5D48-4B44-8E76-57E81159048C}";
    using QObject::QObject;
    Q_INVOKABLE QVariant Main(QVariant& FormHandle);
};

// FTei
class Tei : public QObject {
    Q_OBJECT
public:
    static constexpr const char* ClassId = "{39FC2825-BCE3-45FD-8818-BE985AF794F1}";
    static constexpr const char* InterfaceId = "{F3F4AE39-DEA5-4D49-A2D6-0F9A4046EDDA}";
    using QObject::QObject;
    Q_INVOKABLE QVariant Main(QVariant& FormHandle);
};

// FEventi
class PresenzaEventi : public QObject {
    Q_OBJECT
public:
    static constexpr const char* ClassId = "{9122BC75-8E78-46DF-8D4D-B955D35046C5}";
    static constexpr const char* InterfaceId = "{A2E00537-3E8C-485A-99F4-5B106C1A27B7}";
    using QObject::QObject;
    Q_INVOKABLE QVariant Main(QVariant& FormHandle);
};

// The loaded screen of a class ("FFatturato", ...), loading it when asked.
StatisticsScreen* screen(const QString& name, bool load = true);
// Tests only: unloads every screen.
void resetScreens();

} // namespace BRT2Statistiche
