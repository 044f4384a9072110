-- Articles and price lists. Stock levels, costs, rates and prices are
-- numbers (the screens show and take them in the Italian format); codes are
-- unique only by the screens' checks, compared without regard to case.

-- Articles. Delivered already widened (Descrizione 255, marker Upg), so the
-- articles screen's one-time upgrade runs only on older databases.
CREATE TABLE articoli (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  Codice TEXT(15) COLLATE NOCASE,
  CBarre TEXT(15) COLLATE NOCASE,
  fornitore TEXT(255) COLLATE NOCASE,
  Modello TEXT(40) COLLATE NOCASE,
  [Descrizione estesa] TEXT(255) COLLATE NOCASE,   -- the group
  [Scorta minima] DOUBLE CHECK ([Scorta minima] IS NULL OR typeof([Scorta minima]) IN ('integer', 'real')),
  [Scorta massima] DOUBLE CHECK ([Scorta massima] IS NULL OR typeof([Scorta massima]) IN ('integer', 'real')),
  giacenza DOUBLE CHECK (giacenza IS NULL OR typeof(giacenza) IN ('integer', 'real')),
  riordino DOUBLE CHECK (riordino IS NULL OR typeof(riordino) IN ('integer', 'real')),
  [Costo base] DOUBLE CHECK ([Costo base] IS NULL OR typeof([Costo base]) IN ('integer', 'real')),
  [costo altri elementi] DOUBLE CHECK ([costo altri elementi] IS NULL OR typeof([costo altri elementi]) IN ('integer', 'real')),
  [descrizione altri elementi] MEMO TEXT COLLATE NOCASE,
  [note] MEMO TEXT COLLATE NOCASE,
  immagine TEXT(255) COLLATE NOCASE,
  UM TEXT(10) COLLATE NOCASE,
  Iva DOUBLE CHECK (Iva IS NULL OR typeof(Iva) IN ('integer', 'real')),
  Descrizione TEXT(255) COLLATE NOCASE,
  Upg TEXT(50) COLLATE NOCASE
);
CREATE INDEX articoli_codice ON articoli (Codice, ID);

-- Price lists: one row per list; saving a list deletes and inserts it again.
CREATE TABLE Listini (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  Codice TEXT(15) COLLATE NOCASE,
  Descrizione TEXT(255) COLLATE NOCASE
);
CREATE INDEX listini_codice ON Listini (Codice, ID);

-- One row per list and article; nothing but the copied codes ties a row
-- to its list or article.
CREATE TABLE ListiniArticoli (
  codice TEXT(15) COLLATE NOCASE,
  codicearticolo TEXT(15) COLLATE NOCASE,
  ricarico DOUBLE CHECK (ricarico IS NULL OR typeof(ricarico) IN ('integer', 'real')),
  sconto DOUBLE CHECK (sconto IS NULL OR typeof(sconto) IN ('integer', 'real')),
  imponibile DOUBLE CHECK (imponibile IS NULL OR typeof(imponibile) IN ('integer', 'real')),
  prezzofinale DOUBLE CHECK (prezzofinale IS NULL OR typeof(prezzofinale) IN ('integer', 'real'))
);
CREATE INDEX listiniarticoli_codice ON ListiniArticoli (codice, codicearticolo);
