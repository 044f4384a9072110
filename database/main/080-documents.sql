-- Sales documents of the six types. A document is identified by its type,
-- its number and the calendar year of its date (the save checks it); its
-- lines are keyed by the number followed by the four-digit year.
-- Amounts, quantities and rates are numbers, dates ISO text, the flags
-- "1" or "0".
CREATE TABLE fatture (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  data DATETIME,
  [Partita Iva] TEXT(15) COLLATE NOCASE,
  [Codice fiscale] TEXT(20) COLLATE NOCASE,
  [Tipo di documento] TEXT(20) COLLATE NOCASE,
  Destinatario MEMO TEXT COLLATE NOCASE,
  [Luogo di destinazione] MEMO TEXT COLLATE NOCASE,
  NDOC LONG CHECK (NDOC IS NULL OR typeof(NDOC) = 'integer'),
  [Condizioni di pagamento] TEXT(255) COLLATE NOCASE,
  Abi TEXT(10) COLLATE NOCASE,
  CAB TEXT(10) COLLATE NOCASE,
  BIC TEXT(20) COLLATE NOCASE,
  IBAN TEXT(40) COLLATE NOCASE,
  Banca TEXT(50) COLLATE NOCASE,
  CC TEXT(30) COLLATE NOCASE,
  sconti DOUBLE CHECK (sconti IS NULL OR typeof(sconti) IN ('integer', 'real')),
  [spese bancarie] DOUBLE CHECK ([spese bancarie] IS NULL OR typeof([spese bancarie]) IN ('integer', 'real')),
  trasporto DOUBLE CHECK (trasporto IS NULL OR typeof(trasporto) IN ('integer', 'real')),
  importo DOUBLE CHECK (importo IS NULL OR typeof(importo) IN ('integer', 'real')),
  totale DOUBLE CHECK (totale IS NULL OR typeof(totale) IN ('integer', 'real')),
  CodCliente TEXT(15) COLLATE NOCASE,
  Annotazione TEXT(49) COLLATE NOCASE,
  AnnotazioneEstesa MEMO TEXT COLLATE NOCASE,
  AspettoEBeni TEXT(255) COLLATE NOCASE,
  PesoLordo TEXT(50) COLLATE NOCASE,
  Colli TEXT(50) COLLATE NOCASE,
  Porto TEXT(50) COLLATE NOCASE,
  TrasportoACuraDi TEXT(255) COLLATE NOCASE,
  DataInizio TEXT(50) COLLATE NOCASE,
  OraInizio TEXT(50) COLLATE NOCASE,
  Vettore TEXT(255) COLLATE NOCASE,
  Causale TEXT(255) COLLATE NOCASE,
  Percentuale DOUBLE CHECK (Percentuale IS NULL OR typeof(Percentuale) IN ('integer', 'real')),
  Emesso TEXT(1) DEFAULT '0',
  Annullato TEXT(1) DEFAULT '0',
  Pagato TEXT(1) DEFAULT '0',
  Scaricato TEXT(1) DEFAULT '0'
);
CREATE INDEX fatture_tipo ON fatture ([Tipo di documento], data, Destinatario, ID);
CREATE INDEX fatture_numero ON fatture ([Tipo di documento], NDOC, data);

-- Delivered already widened (Descrizione 255, marker Upg). The lines have
-- no position column: rowid order is the order they were written.
CREATE TABLE dettaglifatture (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  Codice TEXT(15) COLLATE NOCASE,
  Descrizione TEXT(255) COLLATE NOCASE,
  UM TEXT(10) COLLATE NOCASE,
  quantita DOUBLE CHECK (quantita IS NULL OR typeof(quantita) IN ('integer', 'real')),
  prezzo DOUBLE CHECK (prezzo IS NULL OR typeof(prezzo) IN ('integer', 'real')),
  sconto DOUBLE CHECK (sconto IS NULL OR typeof(sconto) IN ('integer', 'real')),
  importo DOUBLE CHECK (importo IS NULL OR typeof(importo) IN ('integer', 'real')),
  iva DOUBLE CHECK (iva IS NULL OR typeof(iva) IN ('integer', 'real')),
  ndoc TEXT(20) COLLATE NOCASE,
  [Tipo documento] TEXT(20) COLLATE NOCASE,
  Upg TEXT(50) COLLATE NOCASE
);
CREATE INDEX dettaglifatture_chiave ON dettaglifatture (ndoc, [Tipo documento], ID);

-- The last number used per type; exactly one row.
CREATE TABLE NumerazioneFatture (
  [Fattura] LONG,
  [DDT] LONG,
  [Preventivo] LONG,
  [Fattura proforma] LONG,
  [Ricevuta fiscale] LONG,
  [Ordine a fornitore] LONG
);
INSERT INTO NumerazioneFatture VALUES (0, 0, 0, 0, 0, 0);
