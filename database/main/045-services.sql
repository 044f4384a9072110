-- Services and tariffs. Hourly costs, VAT rates, markups, discounts and
-- prices are numbers (the screens show and take them in the Italian
-- format); codes are unique only by the screens' checks, compared without
-- regard to case.

-- Services. Delivered already upgraded (Descrizione 255, marker Upg), so
-- the services screen's one-time upgrade runs only on older databases.
CREATE TABLE prestazioni (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  Codice TEXT(15) COLLATE NOCASE,
  Prezzo DOUBLE CHECK (Prezzo IS NULL OR typeof(Prezzo) IN ('integer', 'real')),
  Iva DOUBLE CHECK (Iva IS NULL OR typeof(Iva) IN ('integer', 'real')),
  note MEMO TEXT COLLATE NOCASE,
  Descrizione TEXT(255) COLLATE NOCASE,
  Upg TEXT(50) COLLATE NOCASE
);
CREATE INDEX prestazioni_codice ON prestazioni (Codice, ID);

-- Tariffs: one row per tariff; saving a tariff deletes and inserts it again.
CREATE TABLE tariffe (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  Codice TEXT(15) COLLATE NOCASE,
  Descrizione TEXT(255) COLLATE NOCASE
);
CREATE INDEX tariffe_codice ON tariffe (Codice, ID);

-- One row per tariff and service; nothing but the copied codes ties a row
-- to its tariff or service.
CREATE TABLE tariffeprestazioni (
  codice TEXT(15) COLLATE NOCASE,
  codicearticolo TEXT(15) COLLATE NOCASE,
  ricarico DOUBLE CHECK (ricarico IS NULL OR typeof(ricarico) IN ('integer', 'real')),
  sconto DOUBLE CHECK (sconto IS NULL OR typeof(sconto) IN ('integer', 'real')),
  imponibile DOUBLE CHECK (imponibile IS NULL OR typeof(imponibile) IN ('integer', 'real')),
  prezzofinale DOUBLE CHECK (prezzofinale IS NULL OR typeof(prezzofinale) IN ('integer', 'real'))
);
CREATE INDEX tariffeprestazioni_codice ON tariffeprestazioni (codice, codicearticolo);
