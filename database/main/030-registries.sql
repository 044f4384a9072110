-- Company data, customers, and the groups they pick from.

-- The company's own data: one row, delivered here; screens only update it.
CREATE TABLE azienda (
  [Ragione sociale] TEXT(250) COLLATE NOCASE,
  titolare TEXT(45) COLLATE NOCASE,
  Indirizzo TEXT(45) COLLATE NOCASE,
  cap TEXT(10) COLLATE NOCASE,
  comune TEXT(45) COLLATE NOCASE,
  ncivico TEXT(5) COLLATE NOCASE,           -- the province
  Nazione TEXT(45) COLLATE NOCASE,
  Telefono TEXT(45) COLLATE NOCASE,
  Telefono2 TEXT(45) COLLATE NOCASE,
  Fax TEXT(45) COLLATE NOCASE,
  Cellulare TEXT(45) COLLATE NOCASE,
  [E-mail] TEXT(45) COLLATE NOCASE,
  [Pagina Web] TEXT(45) COLLATE NOCASE,
  [Codice fiscale] TEXT(18) COLLATE NOCASE,
  [Partita iva] TEXT(13) COLLATE NOCASE,
  [numero iscrizione tribunale] TEXT(30) COLLATE NOCASE,
  [tribunale di] TEXT(45) COLLATE NOCASE,
  [numero di iscrizione alla cciaa] TEXT(30) COLLATE NOCASE,
  [capitale sociale] TEXT(45) COLLATE NOCASE,
  [logo aziendale] TEXT(250) COLLATE NOCASE
);
INSERT INTO azienda ([Ragione sociale], titolare, Indirizzo, cap, comune, ncivico, Nazione,
  Telefono, Telefono2, Fax, Cellulare, [E-mail], [Pagina Web], [Codice fiscale], [Partita iva],
  [numero iscrizione tribunale], [tribunale di], [numero di iscrizione alla cciaa],
  [capitale sociale], [logo aziendale])
VALUES ('', '', '', '', '', '', '', '', '', '', '', '', '', '', '', '', '', '', '', '');

-- Customers. Codes are unique only by the screen's check; text compares
-- without regard to case, so the check and the list order do too.
CREATE TABLE clienti (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  Codice TEXT(15) COLLATE NOCASE,
  [Ragione sociale] TEXT(45) COLLATE NOCASE,
  Cognome TEXT(45) COLLATE NOCASE,
  Nome TEXT(45) COLLATE NOCASE,
  gruppo TEXT(255) COLLATE NOCASE,
  Indirizzo TEXT(45) COLLATE NOCASE,
  cap TEXT(45) COLLATE NOCASE,
  località TEXT(45) COLLATE NOCASE,
  [Numero civico] TEXT(5) COLLATE NOCASE,   -- the province
  Nazione TEXT(45) COLLATE NOCASE,
  telefono TEXT(45) COLLATE NOCASE,
  fax TEXT(45) COLLATE NOCASE,
  cellulare TEXT(45) COLLATE NOCASE,
  [e-mail] TEXT(45) COLLATE NOCASE,
  [Pagina web] TEXT(45) COLLATE NOCASE,
  [Codice fiscale] TEXT(18) COLLATE NOCASE,
  [Partita Iva] TEXT(13) COLLATE NOCASE,
  immagine TEXT(250) COLLATE NOCASE,
  note MEMO TEXT COLLATE NOCASE
);
CREATE INDEX clienti_codice ON clienti (Codice, ID);
CREATE INDEX clienti_cognome ON clienti (Cognome, ID);

-- Groups of customers, suppliers and articles (kept by the groups editor).
CREATE TABLE IF NOT EXISTS [Categorie soci] (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  Codice TEXT(15) COLLATE NOCASE,
  Descrizione TEXT(45) COLLATE NOCASE,
  ClienteFornitore TEXT(45) COLLATE NOCASE
);
