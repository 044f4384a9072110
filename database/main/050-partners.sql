-- Partners: collaborators, affiliated shops and service centres. Every
-- value is text as typed; codes are unique only by the screens' check,
-- compared without regard to case. [Numero civico] holds the province.
-- The columns stand in the order the printed list and the pickers read
-- them through "select *".

CREATE TABLE Collaboratori (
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
  [note] MEMO TEXT COLLATE NOCASE
);
CREATE INDEX collaboratori_codice ON Collaboratori (Codice, ID);

-- Affiliated shops: Cognome is the shop's name ("Denominazione"). The
-- screen never writes Nome; it stays NULL so that the printed list and
-- the picker find the column they read.
CREATE TABLE Affiliati (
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
  [note] MEMO TEXT COLLATE NOCASE
);
CREATE INDEX affiliati_codice ON Affiliati (Codice, ID);

-- Service centres: Cognome is the centre's denomination; Nome, as for the
-- shops, is read but never written.
CREATE TABLE Assistenza (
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
  [note] MEMO TEXT COLLATE NOCASE
);
CREATE INDEX assistenza_codice ON Assistenza (Codice, ID);
