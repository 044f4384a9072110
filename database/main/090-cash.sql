-- Movements of the bank accounts and cash desks. Account, counterparty and
-- budget columns hold copies of the texts shown when the movement was
-- written; nothing links them. A transfer is two rows: "Giroconto" on the
-- account the money leaves, "Entrata" on the one it enters.
CREATE TABLE OperazioniCassa (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  Data DATETIME,
  Descrizione TEXT(45) COLLATE NOCASE,
  Operazione TEXT(15) COLLATE NOCASE,
  Importo DOUBLE CHECK (Importo IS NULL OR typeof(Importo) IN ('integer', 'real')),
  PrimoConto TEXT(255) COLLATE NOCASE,
  SecondoConto TEXT(255) COLLATE NOCASE,
  Contropartita TEXT(255) COLLATE NOCASE,
  Bilancio TEXT(45) COLLATE NOCASE,
  SelConto TEXT(15) COLLATE NOCASE,
  SelConto2 TEXT(15) COLLATE NOCASE,
  SelContropartita TEXT(15) COLLATE NOCASE,
  Note MEMO TEXT COLLATE NOCASE
);
-- An account's book over a period; the budget statement and the
-- statistics by date and operation.
CREATE INDEX operazionicassa_conto ON OperazioniCassa (PrimoConto, SelConto, Data);
CREATE INDEX operazionicassa_data ON OperazioniCassa (Data, Operazione);
-- The budget statement: each side's list in item order, a page at a time,
-- and its total read from the index alone.
CREATE INDEX operazionicassa_voce ON OperazioniCassa (Operazione, Bilancio);
CREATE INDEX operazionicassa_importi ON OperazioniCassa (Operazione, Data, Bilancio, Importo);
-- The cash book's totals over an account's period, read from the index
-- alone (the list keeps to operazionicassa_conto, in date and ID order).
CREATE INDEX operazionicassa_libro ON OperazioniCassa (PrimoConto, SelConto, Data, Operazione, Importo);
