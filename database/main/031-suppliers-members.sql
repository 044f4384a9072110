-- Suppliers, and the members of the association.

-- Suppliers. Codes are unique only by the screen's check; text compares
-- without regard to case, so the check and the list order do too.
CREATE TABLE fornitori (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  Codice TEXT(15) COLLATE NOCASE,
  [Ragione sociale] TEXT(45) COLLATE NOCASE,
  Cognome TEXT(45) COLLATE NOCASE,
  Nome TEXT(45) COLLATE NOCASE,
  Indirizzo TEXT(45) COLLATE NOCASE,
  [Numero civico] TEXT(5) COLLATE NOCASE,   -- the province
  cap TEXT(10) COLLATE NOCASE,
  località TEXT(45) COLLATE NOCASE,
  Nazione TEXT(45) COLLATE NOCASE,
  telefono TEXT(45) COLLATE NOCASE,
  fax TEXT(45) COLLATE NOCASE,
  cellulare TEXT(45) COLLATE NOCASE,
  [e-mail] TEXT(45) COLLATE NOCASE,
  [Pagina web] TEXT(45) COLLATE NOCASE,
  [Codice fiscale] TEXT(18) COLLATE NOCASE,
  [Partita Iva] TEXT(13) COLLATE NOCASE,
  immagine TEXT(240) COLLATE NOCASE,
  [note] MEMO TEXT COLLATE NOCASE,
  gruppo TEXT(255) COLLATE NOCASE
);
CREATE INDEX fornitori_codice ON fornitori (Codice, ID);
CREATE INDEX fornitori_cognome ON fornitori (Cognome, ID);

-- Members of the association. Rows come from outside the suite; the
-- offices screen writes Carica and Importanza only. Importanza is a number
-- (office holders are those above 0, listed in its order; never text,
-- which would count as above 0); [fino al] is
-- the last day of the membership; tesserato is '1' for a card holder.
CREATE TABLE Soci (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  Codice TEXT(15) COLLATE NOCASE,
  Nome TEXT(45) COLLATE NOCASE,
  Cognome TEXT(45) COLLATE NOCASE,
  Carica TEXT(255) COLLATE NOCASE,
  Importanza LONG CHECK (Importanza IS NULL OR typeof(Importanza) IN ('integer', 'real')),
  Indirizzo TEXT(45) COLLATE NOCASE,
  cap TEXT(10) COLLATE NOCASE,
  localita TEXT(45) COLLATE NOCASE,
  provincia TEXT(5) COLLATE NOCASE,
  [codice fiscale] TEXT(18) COLLATE NOCASE,
  [partita iva] TEXT(13) COLLATE NOCASE,
  [fino al] DATETIME,
  tesserato TEXT(1) COLLATE NOCASE
);
CREATE INDEX soci_codice ON Soci (Codice, ID);
CREATE INDEX soci_cognome ON Soci (Cognome, ID);
CREATE INDEX soci_importanza ON Soci (Importanza, ID);
