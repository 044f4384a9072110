// The editors of the library as data: each row is one editor's table,
// card, layout and its departures from the pattern.
#include "tables/EditorConfig.h"

namespace TabelleBRT2 {

// The parts go in as they are, so a name with a space or a slash must arrive in brackets. Nazioni
// gives "Select Codice,Nome from Nazioni order by codice,ID;". The table needs an ID column for
// the last key.
QString listQueryText(const QString& columns, const QString& table, const QString& orderBy)
{
    // ID last: rows that tie on the visible order still come back in one
    // order, so row i of the list is always record i - 1 of the buffer.
    return QStringLiteral("Select %1 from %2 order by %3,ID;").arg(columns, table, orderBy);
}

// Table and order are the same ones recordQuery uses; changing them for one statement alone would
// pair list rows with the wrong records.
QString EditorConfig::listQuery() const
{
    return listQueryText(listColumns, table, orderBy);
}

// Takes every column, because the card shows fields that the list leaves out, such as the bank's
// IBAN.
QString EditorConfig::recordQuery() const
{
    return listQueryText(QStringLiteral("*"), table, orderBy);
}

// Compares the exact name, case included, and returns the first match. The pointer leads into
// card, so it holds just as long as that list is not changed.
const CardBox* EditorConfig::box(const QString& name) const
{
    for (const CardBox& b : card)
        if (b.name == name)
            return &b;
    return nullptr;
}

namespace {

// Without a column the box is written to the field it is read from. An empty column therefore
// can't be asked for here: a box that is shown but not saved needs its column cleared afterwards.
CardBox text(const QString& name, const QString& label, QPoint labelAt, QRect geometry, int maxLength,
             const QString& field, const QString& column = {})
{
    CardBox b;
    b.name = name;
    b.label = label;
    b.labelAt = labelAt;
    b.geometry = geometry;
    b.maxLength = maxLength;
    b.field = field;
    b.column = column.isEmpty() ? field : column;
    return b;
}

// Hidden from the user but still saved: text() gives it the field as its column too. The kind
// holders of the cards are made this way.
CardBox hidden(const QString& name, QRect geometry, const QString& field, BoxKind kind)
{
    CardBox b = text(name, {}, {}, geometry, 0, field);
    b.kind = kind;
    b.visible = false;
    return b;
}

// A code box and a second box under it, as most editors have.
QList<CardBox> codeCard(int boxX, const QString& second, const QString& label, const QString& field, int width)
{
    return {text(QStringLiteral("TxtCodice"), QStringLiteral("Codice:"), {16, 16}, {boxX, 16, 89, 19}, 15,
                 QStringLiteral("Codice")),
            text(second, label, {16, 40}, {boxX, 40, width, 19}, 45, field)};
}

// The two box names are those that required holds by default, so an editor with this card need not
// set it.
QList<CardBox> descriptionCard(int width = 281)
{
    return codeCard(80, QStringLiteral("TxtDescrizione"), QStringLiteral("Descrizione:"),
                    QStringLiteral("Descrizione"), width);
}

// The payment-methods editor: the pattern every other row departs from.
EditorConfig pattern(const QString& className, const QString& menu, const QString& screen, const QString& title,
                     const QString& table, const QString& lockTable)
{
    // What is not set below keeps the struct's default: deletion asks first, the card is locked on
    // load, and TxtCodice and TxtDescrizione are required.
    EditorConfig c;
    c.className = className;
    c.menu = menu;
    c.screen = screen;
    c.title = title;
    // In pixels 0, 8, 144, 35. The divisions are whole-number ones, so a measure that is no
    // multiple of 15 would lose its remainder.
    c.titleLabel = twips(0, 120, 2160, 525);
    c.size = QSize(11880 / kTwipsPerPixel, 7950 / kTwipsPerPixel);
    // In pixels the list is 633 x 449 at 152, 8 and ends at 457; the card starts at 464 and ends
    // at 529, inside the height of 530.
    c.list = twips(2280, 120, 9495, 6735);
    c.frame = twips(2280, 6960, 9495, 975);
    c.table = table;
    c.listColumns = QStringLiteral("Codice,Descrizione");
    c.orderBy = QStringLiteral("codice");
    c.card = descriptionCard();
    // Column and box belong together: the text of this box is what is looked for in this column.
    // An editor whose key is another box must change both.
    c.duplicateColumn = QStringLiteral("codice");
    c.duplicateBox = QStringLiteral("TxtCodice");
    // An empty name here means no record lock, see hasLock().
    c.lockTable = lockTable;
    c.toolbar = ToolbarMarks::AllButClose;
    return c;
}

// The simple editors that delete without asking and open with the card
// unlocked.
EditorConfig loose(EditorConfig c)
{
    // These settings overwrite what pattern() chose, so an editor has to make its own changes
    // after this call, as unitaDiMisura does with the toolbar.
    c.confirmDelete = false;
    c.lockCardOnLoad = false;
    c.toolbar = ToolbarMarks::None;
    return c;
}

// Design size 11880 x 8820 twips with the list down to the card at 7800.
EditorConfig tall(EditorConfig c, int listHeight)
{
    // 8820 twips are 588 pixels. The card starts at 520 and, 65 high, ends at 585. Size, list and
    // frame are replaced together, since the three must fit one another.
    c.size = QSize(11880 / kTwipsPerPixel, 8820 / kTwipsPerPixel);
    c.list = twips(2280, 120, 9495, listHeight);
    c.frame = twips(2280, 7800, 9495, 975);
    return c;
}

EditorConfig nazioni()
{
    EditorConfig c = pattern(QStringLiteral("TNazioni"), QStringLiteral("Tabelle/Nazioni"), QStringLiteral("Nazioni"),
                             QStringLiteral("Nazioni"), QStringLiteral("Nazioni"), QStringLiteral("Nazioni"));
    // One line high, 19 pixels in place of the pattern's 35.
    c.titleLabel = QRect(0, 8, 144, 19);
    c.listColumns = QStringLiteral("Codice,Nome");
    c.card = codeCard(80, QStringLiteral("TxtNome"), QStringLiteral("Nome:"), QStringLiteral("Nome"), 281);
    // The second box is TxtNome here. Left at the default, required would name TxtDescrizione,
    // which this card doesn't have.
    c.required = {QStringLiteral("TxtCodice"), QStringLiteral("TxtNome")};
    c.itemClick = true;
    c.toolbar = ToolbarMarks::All;
    return c;
}

EditorConfig aliquoteIva()
{
    // The empty last argument leaves this editor without a record lock.
    EditorConfig c = pattern(QStringLiteral("AliquoteIva"), QStringLiteral("Tabelle/Aliquote Iva"),
                             QStringLiteral("AIva"), QStringLiteral("Aliquote Iva"), QStringLiteral("AliquoteIva"), {});
    c.titleLabel = QRect(0, 8, 144, 35);
    c.size = QSize(792, 588);
    c.list = QRect(152, 8, 633, 513);
    c.frame = QRect(152, 520, 633, 65);
    c.card = descriptionCard();
    // The third box shares the first line with the code: the code box ends at 80 + 89 = 169 and
    // this caption starts at 240. The field is read as "iva" and written as "Iva".
    c.card << text(QStringLiteral("TxtIva"), QStringLiteral("Iva %:"), {240, 16}, {272, 16, 89, 19}, 15,
                   QStringLiteral("iva"), QStringLiteral("Iva"));
    // Added to the two default names, so all three boxes of the card must be filled.
    c.required << QStringLiteral("TxtIva");
    c.toolbar = ToolbarMarks::All;
    return c;
}

EditorConfig banche()
{
    EditorConfig c = pattern(QStringLiteral("TBanche"), QStringLiteral("Tabelle/Banche"), QStringLiteral("Banche"),
                             QStringLiteral("Banche"), QStringLiteral("banche"), QStringLiteral("banche"));
    c.titleLabel = QRect(0, 8, 144, 19);
    // The list is shortened to end at 8 + 288 = 296, where the taller card begins; that one ends
    // at 529.
    c.list = QRect(152, 8, 633, 288);
    c.frame = QRect(152, 296, 633, 233);
    // Brackets are needed here because the text goes straight into the statement. The card below
    // gives the same field its bare name, as the loaded rows are read by it.
    c.listColumns = QStringLiteral("Codice,[Ragione sociale]");
    // Every box is 19 high, and its field serves as its column too.
    auto row = [](const QString& name, const QString& label, int labelX, int labelY, int x, int y, int w, int max,
                  const QString& field) {
        return text(name, label, {labelX, labelY}, {x, y, w, 19}, max, field);
    };
    // The order is that of the written columns, not of the places on the card: TxtABI comes before
    // TxtIndirizzo though it sits lower. Moving a row changes the statement, not the layout. The
    // limits of 11 for the BIC and 34 for the IBAN are the longest forms the standards allow.
    c.card = {
        row(QStringLiteral("TxtCodice"), QStringLiteral("Codice:"), 16, 16, 104, 16, 89, 15, QStringLiteral("Codice")),
        row(QStringLiteral("TxtRSociale"), QStringLiteral("Denominazione:"), 16, 40, 104, 40, 337, 45,
            QStringLiteral("Ragione sociale")),
        row(QStringLiteral("TxtABI"), QStringLiteral("ABI:"), 400, 138, 424, 136, 49, 15, QStringLiteral("abi")),
        row(QStringLiteral("TxtCAB"), QStringLiteral("CAB:"), 486, 138, 512, 136, 49, 15, QStringLiteral("cab")),
        row(QStringLiteral("TxtCC"), QStringLiteral("C/C:"), 16, 136, 104, 136, 273, 45, QStringLiteral("cc")),
        row(QStringLiteral("TxtNote"), QStringLiteral("Note:"), 16, 208, 104, 208, 513, 45, QStringLiteral("note")),
        row(QStringLiteral("TxtIndirizzo"), QStringLiteral("Indirizzo:"), 16, 64, 104, 64, 273, 45,
            QStringLiteral("indirizzo")),
        row(QStringLiteral("TxtTelefono"), QStringLiteral("Telefono:"), 16, 112, 104, 112, 241, 45,
            QStringLiteral("telefono")),
        row(QStringLiteral("TxtFax"), QStringLiteral("Fax:"), 352, 112, 376, 112, 249, 45, QStringLiteral("fax")),
        row(QStringLiteral("TxtContatto"), QStringLiteral("Contatto:"), 16, 184, 104, 184, 185, 45,
            QStringLiteral("contatto")),
        row(QStringLiteral("TxtCitta"), QStringLiteral("Città:"), 16, 88, 104, 88, 249, 45, QStringLiteral("citta")),
        row(QStringLiteral("TxtProv"), QStringLiteral("Provincia:"), 368, 88, 424, 88, 57, 45,
            QStringLiteral("provincia")),
        row(QStringLiteral("TxtCAP"), QStringLiteral("C.A.P.:"), 504, 88, 544, 88, 81, 45, QStringLiteral("cap")),
        row(QStringLiteral("TxtBIC"), QStringLiteral("BIC:"), 16, 160, 104, 160, 105, 11, QStringLiteral("bic")),
        row(QStringLiteral("TxtIBAN"), QStringLiteral("IBAN:"), 224, 162, 256, 160, 241, 34, QStringLiteral("iban")),
        row(QStringLiteral("TxtAgenzia"), QStringLiteral("Agenzia:"), 472, 40, 520, 40, 105, 45,
            QStringLiteral("agenzia")),
    };
    // The name box is TxtRSociale, so the default pair doesn't fit this card.
    c.required = {QStringLiteral("TxtCodice"), QStringLiteral("TxtRSociale")};
    // The empty first entry keeps "Codice" as the header.
    c.headers = {QString(), QStringLiteral("Denominazione")};
    c.toolbar = ToolbarMarks::All;
    c.print = PrintList::Banks;
    c.printButton = QStringLiteral("FCommand1");
    c.printBuffer = QRect(192, 80, 577, 201);
    // The print button takes 280, so "Chiudi" moves down from its default 296 to 336 to leave
    // room.
    c.printY = 280;
    c.closeY = 336;
    return c;
}

EditorConfig casse()
{
    EditorConfig c = pattern(QStringLiteral("TCasse"), QStringLiteral("Tabelle/Casse"), QStringLiteral("Cassa"),
                             QStringLiteral("Anagrafica casse"), QStringLiteral("Casse"), QStringLiteral("Casse"));
    c.titleLabel = QRect(0, 8, 137, 24);
    // 80 + 537 = 617, still inside the frame's width of 633.
    c.card = descriptionCard(537);
    c.itemClick = true;
    c.toolbar = ToolbarMarks::All;
    return c;
}

EditorConfig modalitaDiPagamento()
{
    // Nothing is changed after pattern(), so an edit of the pattern shows here in full.
    return pattern(QStringLiteral("ModalitaDiPagamento"), QStringLiteral("Tabelle/Modalità di pagamento"),
                   QStringLiteral("MPagamento"), QStringLiteral("Modalità di pagamento"),
                   QStringLiteral("ModalitaDiPagamento"), QStringLiteral("ModalitaDiPagamento"));
}

EditorConfig unitaDiMisura()
{
    // 7575 twips make a list of 505 pixels, ending at 513, above the card at 520.
    EditorConfig c = tall(loose(pattern(QStringLiteral("UMisura"), QStringLiteral("Tabelle/Unità di misura"),
                                        QStringLiteral("UnitaMisura"), QStringLiteral("Unità di misura"),
                                        QStringLiteral("UnitaDiMisura"), QStringLiteral("UnitaDiMisura"))),
                          7575);
    c.listColumns = QStringLiteral("Codice,Nome");
    // The boxes start at 840 / 15 = 56, closer to their captions than the usual 80.
    c.card = codeCard(840 / kTwipsPerPixel, QStringLiteral("TxtNome"), QStringLiteral("Nome:"), QStringLiteral("Nome"),
                      281);
    c.required = {QStringLiteral("TxtCodice"), QStringLiteral("TxtNome")};
    c.paintBeforeResize = true;
    // Set after loose(), which had turned the marks off; deletion without asking and the unlocked
    // card remain.
    c.toolbar = ToolbarMarks::All;
    return c;
}

EditorConfig mezziDiTrasporto()
{
    // 7695 / 15 = 513 pixels of list. The code and description card of the pattern stays, and so
    // do all three settings of loose().
    return tall(loose(pattern(QStringLiteral("MezziDiTrasporto"), QStringLiteral("Tabelle/Mezzi di trasporto"),
                              QStringLiteral("MTrasporto"), QStringLiteral(" Mezzi di trasporto"),
                              QStringLiteral("MezziDiTrasporto"), QStringLiteral("MezziDiTrasporto"))),
                7695);
}

EditorConfig aspettoEsterioreBeni()
{
    EditorConfig c = loose(pattern(QStringLiteral("AspettoEsterioreBeni"), QStringLiteral("Tabelle/Aspetto esteriore beni"),
                                   QStringLiteral("ABeni"), QStringLiteral("Aspetto esteriore beni"),
                                   QStringLiteral("AspettoEsterioreBeni"), QStringLiteral("AspettoEsterioreBeni")));
    // 796 pixels wide, four more than the pattern. List and frame are both 641 wide, so they stay
    // aligned and end at 152 + 641 = 793.
    c.size = QSize(11940 / kTwipsPerPixel, 7950 / kTwipsPerPixel);
    c.list = twips(2280, 120, 9615, 6735);
    c.frame = twips(2280, 6960, 9615, 975);
    // 8175 / 15 = 545, and 80 + 545 = 625 fits the frame of 641.
    c.card = descriptionCard(8175 / kTwipsPerPixel);
    c.itemClick = true;
    c.newStaysEnabled = true;
    c.shadowButtons = true;
    return c;
}

EditorConfig causaliDelTrasporto()
{
    // The same layout as mezziDiTrasporto; what differs is the names and the table.
    return tall(loose(pattern(QStringLiteral("CausaliDelTrasporto"), QStringLiteral("Tabelle/Causali del trasporto"),
                              QStringLiteral("CTrasporto"), QStringLiteral("Causali del trasporto"),
                              QStringLiteral("CausaliDelTrasporto"), QStringLiteral("CausaliDelTrasporto"))),
                7695);
}

EditorConfig porto()
{
    // No tall() here: the window keeps the pattern's 530 pixels of height.
    return loose(pattern(QStringLiteral("TPorto"), QStringLiteral("Tabelle/Porto"), QStringLiteral("Porto"),
                         QStringLiteral("Porto"), QStringLiteral("Porto"), QStringLiteral("Porto")));
}

EditorConfig vettori()
{
    EditorConfig c = loose(pattern(QStringLiteral("TVettori"), QStringLiteral("Tabelle/Vettori"), QStringLiteral("Vettori"),
                                   QStringLiteral("Vettori"), QStringLiteral("Vettori"), QStringLiteral("Vettori")));
    // The height is that of tall(), but shared out differently: the list ends at 8 + 361 = 369,
    // and the card runs from 376 to 376 + 209 = 585 to hold eight lines.
    c.size = QSize(11880 / kTwipsPerPixel, 8820 / kTwipsPerPixel);
    c.list = twips(2280, 120, 9495, 5415);
    c.frame = twips(2280, 5640, 9495, 3135);
    c.listColumns = QStringLiteral("Codice,[Ragione sociale]");
    // Two columns of labelled boxes, one line every 360 twips from 240.
    auto left = [](int line, const QString& name, const QString& label, int width, int max, const QString& field) {
        const int y = 240 + 360 * line;
        return text(name, label, twips(120, y), twips(1440, y, width, 285), max, field);
    };
    auto right = [](int line, const QString& name, const QString& label, const QString& field) {
        const int y = 240 + 360 * line;
        return text(name, label, twips(4920, y), twips(6120, y, 3255, 285), 45, field);
    };
    CardBox civico = text(QStringLiteral("TxtNCivico"), QStringLiteral("N° Civico:"), twips(3480, 1680),
                          twips(4200, 1680, 375, 285), 15, QStringLiteral("NCivico"));
    // The company name sits in a box called TxtDescrizione, so the default required names fit
    // without a change. The order is again that of the written columns, with the street number
    // right after the address.
    c.card = {
        left(0, QStringLiteral("TxtCodice"), QStringLiteral("Codice:"), 1335, 15, QStringLiteral("Codice")),
        left(1, QStringLiteral("TxtDescrizione"), QStringLiteral("Ragione sociale:"), 3135, 45,
             QStringLiteral("Ragione sociale")),
        left(2, QStringLiteral("TxtTitolare"), QStringLiteral("Titolare:"), 3135, 45, QStringLiteral("titolare")),
        left(3, QStringLiteral("TxtContatto"), QStringLiteral("Contatto:"), 3135, 45, QStringLiteral("Contatto")),
        left(4, QStringLiteral("TxtIndirizzo"), QStringLiteral("Indirizzo:"), 1935, 45, QStringLiteral("Indirizzo")),
        civico,
        left(5, QStringLiteral("TxtCap"), QStringLiteral("CAP:"), 3135, 15, QStringLiteral("cap")),
        left(6, QStringLiteral("TxtComune"), QStringLiteral("Comune:"), 3135, 45, QStringLiteral("comune")),
        left(7, QStringLiteral("TxtNazione"), QStringLiteral("Nazione:"), 3135, 45, QStringLiteral("nazione")),
        right(1, QStringLiteral("TxtTelefono"), QStringLiteral("Telefono:"), QStringLiteral("telefono")),
        right(2, QStringLiteral("TxtFax"), QStringLiteral("Fax:"), QStringLiteral("Fax")),
        right(3, QStringLiteral("TxtCellulare"), QStringLiteral("Cellulare:"), QStringLiteral("Cellulare")),
        right(4, QStringLiteral("TxtEmail"), QStringLiteral("E-mail:"), QStringLiteral("E-mail")),
        right(5, QStringLiteral("TxtPaginaWeb"), QStringLiteral("Pagina Web:"), QStringLiteral("pagina web")),
        right(6, QStringLiteral("TxtCodiceFiscale"), QStringLiteral("Codice fiscale:"), QStringLiteral("Codice fiscale")),
        right(7, QStringLiteral("TxtPartitaIva"), QStringLiteral("Partita Iva:"), QStringLiteral("Partita iva")),
    };
    c.toolbar = ToolbarMarks::All;
    return c;
}

EditorConfig causaliDiMagazzino()
{
    EditorConfig c = pattern(QStringLiteral("CausaliDiMagazzino"), QStringLiteral("Tabelle/Causali di magazzino"),
                             QStringLiteral("CMagazzino"), QStringLiteral("Causali di magazzino"),
                             QStringLiteral("Causalidimagazzino"), QStringLiteral("Causalidimagazzino"));
    // This list has no code column: the kind stands first and also sets the order, and ID settles
    // the many ties.
    c.listColumns = QStringLiteral("CaricoScarico,Descrizione");
    c.orderBy = QStringLiteral("CaricoScarico");
    // TxtCodice holds the kind, "Carico" or "Scarico", not a code. It needs no place, as the
    // buttons stand for it on the card.
    c.card = {hidden(QStringLiteral("TxtCodice"), QRect(), QStringLiteral("CaricoScarico"), BoxKind::Plain),
              text(QStringLiteral("TxtDescrizione"), QStringLiteral("Descrizione:"), {16, 40},
                   {1440 / kTwipsPerPixel, 40, 281, 19}, 45, QStringLiteral("Descrizione"))};
    KindSet k;
    k.holder = QStringLiteral("TxtCodice");
    // Both sit at 240 / 15 = 16, level with the caption "Tipo:". Their order matters: the first,
    // "Carico", is the kind of a new record.
    k.buttons = {{QStringLiteral("FCommand1"), QStringLiteral("Carico"), twips(3000, 240, 1815, 255)},
                 {QStringLiteral("FCommand2"), QStringLiteral("Scarico"), twips(5040, 240, 1815, 255)}};
    // A loaded text that is neither of the two becomes the last button's, "Scarico".
    k.unknown = KindSet::Unknown::Last;
    k.label = QStringLiteral("Tipo:");
    k.labelAt = {16, 16};
    k.font = QStringLiteral("MS Sans Serif");
    c.kinds = k;
    // The kind always holds one of its buttons' texts.
    c.required = {QStringLiteral("TxtDescrizione")};
    // The pattern checks the text of TxtCodice for duplicates. Here that is a kind many rows
    // share, so the check is switched off by emptying both names.
    c.duplicateColumn.clear();
    c.duplicateBox.clear();
    c.toolbar = ToolbarMarks::All;
    return c;
}

EditorConfig vociBilancio()
{
    // The table name has spaces, so it carries its brackets from here into every statement. There
    // is no record lock.
    EditorConfig c = pattern(QStringLiteral("VociBilancio"), QStringLiteral("Tabelle/Voci di bilancio"),
                             QStringLiteral("FVociBilancio"), QStringLiteral("Voci di bilancio"),
                             QStringLiteral("[Voci di bilancio]"), {});
    c.listColumns = QStringLiteral("Denominazione,[Entrata/Uscita]");
    // Groups the items by kind and sorts them by name inside each. The slash in the column name is
    // what makes the brackets necessary.
    c.orderBy = QStringLiteral("[Entrata/Uscita],Denominazione");
    // The card has no TxtCodice; the name is its key, so the duplicate check and the required list
    // are both pointed at TxtDenominazione below. The kind box is Flat, and so is cleared and
    // locked along with the card, unlike the Plain holders of the other two editors with kinds.
    c.card = {text(QStringLiteral("TxtDenominazione"), QStringLiteral("Denominazione:"), {16, 16},
                   twips(1560, 240, 5655, 285), 45, QStringLiteral("Denominazione")),
              hidden(QStringLiteral("TxtEu"), twips(6000, 600, 615, 255), QStringLiteral("Entrata/Uscita"),
                     BoxKind::Flat)};
    KindSet k;
    k.holder = QStringLiteral("TxtEu");
    k.buttons = {{QStringLiteral("FCommand1"), QStringLiteral("Entrata"), twips(1560, 600, 1695, 255)},
                 {QStringLiteral("FCommand2"), QStringLiteral("Uscita"), twips(3600, 600, 1695, 255)}};
    // A loaded text that is neither of the two becomes "Entrata", the opposite end from
    // causaliDiMagazzino.
    k.unknown = KindSet::Unknown::First;
    c.kinds = k;
    c.duplicateColumn = QStringLiteral("Denominazione");
    c.duplicateBox = QStringLiteral("TxtDenominazione");
    c.duplicateMessage = QStringLiteral("La Denominazione inserita è già presente.");
    c.required = {QStringLiteral("TxtDenominazione")};
    c.frameFollowsEdit = true;
    c.paintBeforeResize = true;
    c.toolbar = ToolbarMarks::All;
    c.print = PrintList::BudgetItems;
    // FCommand1 and FCommand2 are taken by the kind buttons, so the print button is the third.
    c.printButton = QStringLiteral("FCommand3");
    c.printBuffer = twips(2880, 2040, 8655, 4095);
    // 4200 / 15 = 280 and 5040 / 15 = 336, the same places as in the banks editor.
    c.printY = 4200 / kTwipsPerPixel;
    c.closeY = 5040 / kTwipsPerPixel;
    return c;
}

EditorConfig catBeni()
{
    EditorConfig c = loose(pattern(QStringLiteral("CatBeni"), QStringLiteral("Tabelle/Categorie beni"),
                                   QStringLiteral("CBeni"), QStringLiteral("Categorie beni"),
                                   QStringLiteral("[Categorie beni]"), QStringLiteral("[Categorie beni]")));
    // 8055 / 15 = 537, the same width as in casse(). The toolbar marks are not set again, so they
    // stay off as loose() left them.
    c.card = descriptionCard(8055 / kTwipsPerPixel);
    c.itemClick = true;
    c.newStaysEnabled = true;
    c.shadowButtons = true;
    return c;
}

EditorConfig catSoci()
{
    // Starts from the pattern without loose(): deletion doesn't ask here either, but the card must
    // stay locked on load, so just that one setting is changed below.
    EditorConfig c = pattern(QStringLiteral("CatSoci"), QStringLiteral("Tabelle/Gruppi"), QStringLiteral("CSoci"),
                             QStringLiteral("Gestione gruppi"), QStringLiteral("[Categorie soci]"), {});
    c.titleLabel = twips(0, 120, 2055, 495);
    c.listColumns = QStringLiteral("Codice,Descrizione,ClienteFornitore");
    // The longer caption "Nome gruppo:" pushes the boxes to 1320 / 15 = 88, and 88 + 529 = 617
    // stays inside the frame.
    c.card = codeCard(1320 / kTwipsPerPixel, QStringLiteral("TxtDescrizione"), QStringLiteral("Nome gruppo:"),
                      QStringLiteral("Descrizione"), 7935 / kTwipsPerPixel);
    CardBox kind = hidden(QStringLiteral("Text1"), twips(4440, 6240, 1335, 375), QStringLiteral("ClienteFornitore"),
                          BoxKind::Plain);
    // The box's place, 296, 416 in pixels, is counted from the screen. Without this flag it would
    // be taken as a place inside the card.
    kind.onScreen = true;
    c.card << kind;
    KindSet k;
    k.holder = QStringLiteral("Text1");
    // The buttons are 121 pixels wide and 136 apart, at 208, 344 and 480. The last ends at 601, so
    // a fourth at the same step would pass the frame's 633.
    k.buttons = {{QStringLiteral("FCommand1"), QStringLiteral("Clienti"), twips(3120, 240, 1815, 255)},
                 {QStringLiteral("FCommand2"), QStringLiteral("Fornitori"), twips(5160, 240, 1815, 255)},
                 {QStringLiteral("FCommand3"), QStringLiteral("Articoli"), twips(7200, 240, 1815, 255)}};
    // A loaded kind that matches none of the three stays as it is and no button is changed, so the
    // text isn't replaced by a guess.
    k.unknown = KindSet::Unknown::Keep;
    c.kinds = k;
    c.confirmDelete = false;
    c.itemClick = true;
    c.newStaysEnabled = true;
    c.flatHeaders = true;
    c.toolbar = ToolbarMarks::None;
    // This list has three columns, and the default widths are meant for two.
    c.widths = ColumnWidths::Groups;
    c.headers = {QString(), QStringLiteral("Nome gruppo"), QStringLiteral("Tipologia")};
    return c;
}

} // namespace

const QList<EditorConfig>& editorConfigs()
{
    // Built on the first call and kept for the rest of the run. The list is const, so the pointers
    // editorConfig() returns into it stay good. A new editor function has to be entered here, or
    // it can't be found by its class.
    static const QList<EditorConfig> all = {
        nazioni(),          aliquoteIva(),     banche(),         casse(),
        modalitaDiPagamento(), unitaDiMisura(), mezziDiTrasporto(), aspettoEsterioreBeni(),
        causaliDelTrasporto(), porto(),        vettori(),        causaliDiMagazzino(),
        vociBilancio(),     catBeni(),         catSoci(),
    };
    return all;
}

// Looks for the class name and not the screen or menu name: "TNazioni" is found, "Nazioni" gives
// nullptr.
const EditorConfig* editorConfig(const QString& className)
{
    return findByClass(editorConfigs(), className);
}

} // namespace TabelleBRT2
