// The notes the declaration's texts refer to by number, shipped with the
// screen: heading, one note a paragraph, an empty line between notes.
#include "functions/conformity/ConformityScreen.h"

#include <QStringList>

namespace BRT2Funzioni {

// Assembles the Italian legend as one string, from a fixed list of text pieces that are joined on
// request. The list holds the heading, the notes numbered (1) to (9) and a last note marked with
// an asterisk, to which note (9) points. The list is built on the first call and then kept, while
// the joined string is made afresh on each call, so a caller may change its result without
// touching the list. Nothing is read from disk or from the database, and no input can change the
// text.
QString declarationLegend()
{
    static const QStringList lines = {
        QStringLiteral("LEGENDA"),
        QString(),
        QStringLiteral("(1) Come esempio nel caso di impianti a gas, con \"altro\" si può intendere la sostituzione di un "),
        QStringLiteral("apparecchio installato in modo fisso."),
        QString(),
        QStringLiteral("(2) Per uso civile si intende quanto definito dal D.P.R. 8 dicembre 1991, n. 447, art. 1, comma 1."),
        QString(),
        QStringLiteral("(3) Citare la o le norme tecniche e di legge, distinguendo tra quelle riferite alla progettazione, "),
        QStringLiteral("all'esecuzione e alle verifiche."),
        QString(),
        QStringLiteral("(4) Qualora l\u2019impianto eseguito su progetto sia variato in opera, il progetto presentato alla fine "),
        QStringLiteral("dei lavori deve comprendere le varianti realizzate in corso d\u2019opera."),
        QString(),
        QStringLiteral("(5) La relazione deve contenere, per i prodotti soggetti a norme, la dichiarazione di rispondenza "),
        QStringLiteral("alle stesse completata, ove esistente, con riferimenti a marchi, certificati di prova, ecc. "),
        QStringLiteral("rilasciati da istituti autorizzati. Per gli altri prodotti (da elencare) il firmatario deve "),
        QStringLiteral("dichiarare che trattasi di materiali, prodotti e componenti conformi a quanto previsto dagli "),
        QStringLiteral("artt. 5 e 6 della legge n. 46/1990. Quando rilevante ai fini del buon funzionamento dell\u2019impianto, "),
        QStringLiteral("si devono fornire indicazioni sul numero e caratteristiche degli apparecchi installati od "),
        QStringLiteral("installabili (ad esempio, per il gas: 1) numero, tipo e potenza degli apparecchi; 2) caratteristiche "),
        QStringLiteral("dei componenti il sistema di ventilazione dei locali; 3) caratteristiche del sistema di scarico "),
        QStringLiteral("dei prodotti della combustione; 4) indicazioni sul collegamento elettrico degli apparecchi, ove previsto)."),
        QString(),
        QStringLiteral("(6) Per schema dell\u2019impianto realizzato si intende la descrizione dell\u2019opera come eseguita "),
        QStringLiteral("(si fa semplice rinvio al progetto quando questo è stato redatto da un professionista abilitato "),
        QStringLiteral("e non sono state apportate varianti in corso d\u2019opera). "),
        QStringLiteral("Nel caso di trasformazione, ampliamento e manutenzione straordinaria, l'intervento deve essere "),
        QStringLiteral("inquadrato, se possibile, nello schema dell'impianto preesistente."),
        QString(),
        QStringLiteral("(7) I riferimenti sono costituiti dal nome dell\u2019impresa esecutrice e dalla data della "),
        QStringLiteral("dichiarazione. Per gli impianti o parti di impianti costruiti prima dell\u2019entrata in vigore "),
        QStringLiteral("della legge n. 46/1990, il riferimento a dichiarazioni di conformità può essere sostituito dal "),
        QStringLiteral("rinvio a dichiarazioni di rispondenza, non richieste per le parti già esistenti non modificate."),
        QString(),
        QStringLiteral("(8) Esempio: eventuali certificati dei risultati delle verifiche eseguite sull'impianto prima "),
        QStringLiteral("della messa in esercizio o trattamenti per pulizia, disinfezione, ecc."),
        QString(),
        QStringLiteral("(9) Al termine dei lavori l'installatore è tenuto a rilasciare al committente la dichiarazione "),
        QStringLiteral("di conformità degli impianti nel rispetto delle norme di cui all'art. 7 della legge n. 46/1990. "),
        QStringLiteral("Il committente o il proprietario è tenuto ad affidare i lavori di installazione, di "),
        QStringLiteral("trasformazione, di ampliamento e di manutenzione degli impianti ad imprese abilitate. "),
        QStringLiteral("Il sindaco rilascia il certificato di abitabilità o di agibilità dopo aver acquisito anche "),
        QStringLiteral("la dichiarazione di conformità o il certificato di collaudo degli impianti installati, ove previsto. "),
        QStringLiteral("Copia della dichiarazione va inviata alla commissione provinciale per l'artigianato o alla "),
        QStringLiteral("camera di commercio competente (vedi nota *)."),
        QString(),
        QStringLiteral("* Ai sensi del decreto del 1994, la copia della dichiarazione di conformità è inviata, "),
        QStringLiteral("a cura dell'impresa esecutrice e non del committente, alla Camera di Commercio, Industria, "),
        QStringLiteral("Artigianato e Agricoltura della provincia in cui ha sede l'impresa stessa, entro trenta "),
        QStringLiteral("giorni dalla conclusione dei lavori."),
    };
    // The join puts a CR LF between entries only, so the last line gets its own here and every
    // line of the text ends the same way. The first three entries, for example, give "LEGENDA", CR
    // LF, CR LF and then the start of note (1): the empty entry adds no characters, only its
    // separator. Code that compares this text or splits it into lines has to allow for the CR and
    // for the final line end.
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

} // namespace BRT2Funzioni
