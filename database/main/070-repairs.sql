-- Repair jobs and received devices. Codes are unique only by the screens'
-- check, compared without regard to case. Amounts are numbers and dates
-- ISO text (the screens show and take them in the Italian format); a date
-- column refuses any other text, so a card whose date does not read as a
-- date is not saved. Customers and partners are texts composed at the
-- moment of the pick: nothing ties a row to another table. Columns are
-- spelt as the lists name them, since the lists head their columns so.

CREATE TABLE Lavori (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  Codice TEXT(50) COLLATE NOCASE,
  data DATETIME CHECK (data IS NULL OR data GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*'),
  [Data intervento] DATETIME
    CHECK ([Data intervento] IS NULL OR [Data intervento] GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*'),
  Descrizione TEXT(255) COLLATE NOCASE,
  cliente TEXT(255) COLLATE NOCASE,
  collaboratore TEXT(255) COLLATE NOCASE,
  preventivo DOUBLE CHECK (preventivo IS NULL OR typeof(preventivo) IN ('integer', 'real')),
  acconto DOUBLE CHECK (acconto IS NULL OR typeof(acconto) IN ('integer', 'real')),
  [importo intervento] DOUBLE
    CHECK ([importo intervento] IS NULL OR typeof([importo intervento]) IN ('integer', 'real')),
  ricarico DOUBLE CHECK (ricarico IS NULL OR typeof(ricarico) IN ('integer', 'real')),
  [totale intervento] DOUBLE
    CHECK ([totale intervento] IS NULL OR typeof([totale intervento]) IN ('integer', 'real')),
  spese DOUBLE CHECK (spese IS NULL OR typeof(spese) IN ('integer', 'real')),
  [netto da pagare] DOUBLE CHECK ([netto da pagare] IS NULL OR typeof([netto da pagare]) IN ('integer', 'real')),
  note MEMO TEXT COLLATE NOCASE,
  stato TEXT(20) COLLATE NOCASE
);
CREATE INDEX lavori_codice ON Lavori (Codice, ID);

CREATE TABLE apparecchiature (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  Codice TEXT(15) COLLATE NOCASE,
  [Data ricezione] DATETIME
    CHECK ([Data ricezione] IS NULL OR [Data ricezione] GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*'),
  [Data consegna] DATETIME
    CHECK ([Data consegna] IS NULL OR [Data consegna] GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*'),
  Apparecchio TEXT(45) COLLATE NOCASE,
  Modello TEXT(45) COLLATE NOCASE,
  Note TEXT(45) COLLATE NOCASE,
  CNome TEXT(45) COLLATE NOCASE,
  cindirizzo TEXT(45) COLLATE NOCASE,
  ctelefono TEXT(45) COLLATE NOCASE,
  CCellulare TEXT(45) COLLATE NOCASE,
  [Centro assistenza] TEXT(45) COLLATE NOCASE,
  [Negozio affiliato] TEXT(45) COLLATE NOCASE,
  Collaboratore TEXT(45) COLLATE NOCASE,
  Descrizione MEMO TEXT COLLATE NOCASE
);
CREATE INDEX apparecchiature_codice ON apparecchiature (Codice, id);
