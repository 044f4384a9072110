// The intake card and the intake list, printed line by line on the
// default printer, and the folding of long texts they share.
#include "base/repairs/IntakeScreen.h"

#include "base/shared/BaseLibrary.h"
#include "framework/access/DataAccess.h"
#include "framework/access/DbRecordset.h"
#include "platform/text/Italian.h"
#include "platform/controls/ListView.h"
#include "platform/dialogs/MsgBox.h"
#include "platform/printing/PrintJob.h"
#include "platform/printing/Printer.h"
#include "platform/core/RuntimeError.h"

namespace BRT2Base {

// Folds a text at its blanks and never splits a word. The break comes after the word that takes
// the line past Width, so a line can be longer than Width. With Width 4, "ab cd ef" gives "ab cd "
// and then "ef ": after "ab " the line has 3 characters, after "cd " it has 6.
QString CutString(const QString& Text, int Width)
{
    QString result, line;
    if (Text.isEmpty())
        return result;
    for (const QString& word : Text.split(QLatin1Char(' '))) {
        // Each word gets a blank behind it, which counts towards the width and stays at the end of
        // the line.
        line += word + QLatin1Char(' ');
        if (line.size() > Width) {
            result += line + QStringLiteral("\r\n");
            line.clear();
        }
    }
    // The rest that never passed Width is added without a line break.
    return result + line;
}

namespace {

// Runs print steps with errors ignored and remembers whether any failed.
class PrintSteps {
public:
    // The one shared printer: a font set by one step holds for the steps after it.
    plat::Printer& p = plat::printer();

    // A failed step does not stop the ones after it; it only marks the job, and end() decides what
    // becomes of the document.
    void run(const std::function<void()>& step)
    {
        if (!plat::ignoreErrors(step))
            m_failed = true;
    }
    void line(const QString& text)
    {
        run([&] { p.print(text); });
    }
    // An empty name keeps the font in use, so only a heading that gives a name changes the
    // typeface.
    void font(double size, bool bold, const QString& name = {})
    {
        run([&] {
            if (!name.isEmpty())
                p.setFontName(name);
            p.setFontSize(size);
            p.setFontBold(bold);
        });
    }
    // A heading in 12-point bold, then an empty line in 10 points.
    void heading(const QString& text, const QString& name = {})
    {
        font(12, true, name);
        line(text);
        font(10, false);
        line(QString());
    }
    // Ends the document; false when any step failed.
    bool end()
    {
        // Ending the document is a step too, so its own failure also counts. One failed step is
        // enough to have the whole document discarded instead of leaving a partial print.
        run([&] { p.endDoc(); });
        if (m_failed)
            plat::ignoreErrors([&] { p.killDoc(); });
        return !m_failed;
    }

private:
    bool m_failed = false;
};

} // namespace

void AApparecchiature::Command3_Click()
{
    // Outside an edit only the device as stored is printed.
    if (!cardAsStored(m_cfg.table))
        return;
    // The preview gets this same handler to run again. When previewInstead returns true, it has
    // taken over and nothing more is printed here.
    if (plat::previewInstead(QStringLiteral("Ricezione apparecchiatura ") + text(QStringLiteral("Codice")),
                             [this] { Command3_Click(); }))
        return;
    PrintSteps s;
    Datovia::DbRecordset company;
    s.run([&] {
        m_db->Execute(QStringLiteral("Select * from azienda;"), true);
        // Asks for one row starting at the first, as the heading shows a single company.
        m_db->GetData(company, QVariant(1), QVariant(1));
    });
    // Reads a company column as a print step: a value that cannot be read comes back empty and
    // marks the job as failed, so end() discards it.
    const auto c = [&](const char* column) {
        QString value;
        s.run([&] { value = company.GetFieldValue(0, QString::fromUtf8(column)); });
        return value;
    };
    // The device's texts come from the card's controls, not from a new query; the check at the top
    // has made sure they match the stored row.
    const auto t = [&](const char* box) { return text(QLatin1String(box)); };

    // Only size and weight are set here; the typeface is first chosen by the heading below, so the
    // company block prints in the printer's current one.
    s.run([&] {
        s.p.setFontSize(10);
        s.p.setFontBold(true);
    });
    s.line(c("Ragione sociale"));
    s.run([&] { s.p.setFontBold(false); });
    s.line(c("Indirizzo"));
    s.line(c("Cap") + QLatin1Char(' ') + c("Comune") + QLatin1Char(' ') + c("Ncivico"));
    s.line(QStringLiteral("Codice fiscale: ") + c("Codice fiscale") + QStringLiteral(" Partita IVA: ")
           + c("Partita Iva"));
    s.line(QStringLiteral("Telefono: ") + c("Telefono") + QStringLiteral(" Fax: ") + c("Fax")
           + QStringLiteral(" Cellulare: ") + c("Cellulare"));
    s.line(QStringLiteral("E-Mail: ") + c("e-mail") + QStringLiteral(" Pagina Web: ") + c("pagina web"));
    s.line(QStringLiteral("\r\n"));
    s.line(QStringLiteral("\r\n"));

    s.heading(QStringLiteral("Ricezione apparecchiatura"), QStringLiteral("Arial"));
    s.line(QStringLiteral("Codice: ") + t("Codice"));
    s.line(QStringLiteral("Data ricezione: ") + plat::dateText(pickerDate(QStringLiteral("DRicezione"))));
    s.line(QStringLiteral("Data consegna: ") + plat::dateText(pickerDate(QStringLiteral("DConsegna"))));
    s.line(QStringLiteral("Apparecchio: ") + t("TxtApparecchio"));
    s.line(QStringLiteral("Modello: ") + t("TxtModello"));
    s.line(QStringLiteral("Note: ") + t("TxtNote"));
    s.line(QString());
    s.line(QString());

    s.heading(QStringLiteral("Cliente"));
    s.line(QStringLiteral("Nome: ") + t("TxtCNome"));
    s.line(QStringLiteral("Indirizzo: ") + t("TxtCIndirizzo"));
    s.line(QStringLiteral("Telefono: ") + t("TxtCTelefono"));
    s.line(QStringLiteral("Cellulare: ") + t("TxtCCellulare"));
    s.line(QString());
    s.line(QString());

    s.heading(QStringLiteral("Note interne"));
    s.line(QStringLiteral("Centro assistenza: ") + t("TxtAssistenza"));
    s.line(QStringLiteral("Negozio affiliato: ") + t("TxtAffiliato"));
    s.line(QStringLiteral("Collaboratore: ") + t("TxtCollaboratore"));
    s.line(QString());
    s.line(QString());

    s.heading(QStringLiteral("Descrizione guasto"));
    // The fold sees only the fault text, which has a line of its own under the heading.
    s.line(CutString(t("TxtGuasto"), 80));
    if (!s.end())
        plat::MsgBox(QStringLiteral("Impossibile stampare, controllare le impostazioni della stampante."),
                     plat::vbCritical | plat::vbOKOnly, kMsgTitle);
}

// Prints the rows now in the list control, not the whole table, so paging and filter decide what
// comes out. An empty list prints just the heading.
void AApparecchiature::Command4_Click()
{
    if (plat::previewInstead(QStringLiteral("Ricezione apparecchiature"), [this] { Command4_Click(); }))
        return;
    PrintSteps s;
    s.heading(QStringLiteral("Ricezione apparecchiature"), QStringLiteral("Arial"));
    const plat::ListView* list = listView();
    // Rows count from 1 but columns from 0. Columns 0 to 5 follow the order of the select in
    // intakeConfig, so a change there has to be made here as well.
    for (int i = 1; i <= list->itemCount(); ++i) {
        s.line(QStringLiteral("Codice: ") + list->itemText(i, 0));
        s.line(QStringLiteral("Data ricezione: ") + list->itemText(i, 1));
        s.line(QStringLiteral("Data consegna: ") + list->itemText(i, 2));
        s.line(QStringLiteral("Apparecchio: ") + list->itemText(i, 3));
        s.line(QStringLiteral("Cliente: ") + list->itemText(i, 4));
        // The caption before the text is not counted in the 65, so the first printed line is
        // longer by its length.
        s.line(QStringLiteral("Descrizione: ") + CutString(list->itemText(i, 5), 65));
        s.line(QString());
    }
    if (!s.end())
        plat::MsgBox(QStringLiteral("Impossibile stampare, controllare le impostazioni della stampante..."),
                     plat::vbCritical | plat::vbOKOnly, kMsgTitle);
}

} // namespace BRT2Base
