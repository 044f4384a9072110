-- Label formats and letterhead layouts.

-- Named label formats of the label-sheet dialog: six sizes in centimetres.
-- Names are not unique: the dialog stores a name again as a new row.
CREATE TABLE etichette (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  Descrizione TEXT(45) COLLATE NOCASE,
  altezza DOUBLE CHECK (altezza IS NULL OR typeof(altezza) IN ('integer', 'real')),
  larghezza DOUBLE CHECK (larghezza IS NULL OR typeof(larghezza) IN ('integer', 'real')),
  [passo verticale] DOUBLE CHECK ([passo verticale] IS NULL OR typeof([passo verticale]) IN ('integer', 'real')),
  [passo orrizzontale] DOUBLE CHECK ([passo orrizzontale] IS NULL OR typeof([passo orrizzontale]) IN ('integer', 'real')),
  [margine superiore] DOUBLE CHECK ([margine superiore] IS NULL OR typeof([margine superiore]) IN ('integer', 'real')),
  [margine laterale] DOUBLE CHECK ([margine laterale] IS NULL OR typeof([margine laterale]) IN ('integer', 'real'))
);

-- Page layouts: one row per element of a page; a layout is every row of
-- one documento and Descrizione. Places in per cent: left and width of the
-- report width, top and height of the page (height only for the logo).
-- Campo is compared exactly, so it keeps a case-sensitive collation.
CREATE TABLE stampa (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  documento TEXT(50) COLLATE NOCASE,
  Descrizione TEXT(50) COLLATE NOCASE,
  Campo TEXT(50),
  [left] DOUBLE CHECK ([left] IS NULL OR typeof([left]) IN ('integer', 'real')),
  [top] DOUBLE CHECK ([top] IS NULL OR typeof([top]) IN ('integer', 'real')),
  [width] DOUBLE CHECK ([width] IS NULL OR typeof([width]) IN ('integer', 'real')),
  [height] DOUBLE CHECK ([height] IS NULL OR typeof([height]) IN ('integer', 'real'))
);
CREATE INDEX stampa_descrizione ON stampa (Descrizione, documento);

-- Two letterheads: logo on the left with the data beside it, and logo in
-- the middle with the data in two columns below.
INSERT INTO stampa (documento, Descrizione, Campo, [left], [top], [width], [height]) VALUES
  ('Carta intestata', 'Logo a sinistra', 'Logo', 3.8, 1.4, 17.1, 5.4),
  ('Carta intestata', 'Logo a sinistra', 'RagioneSociale', 23, 1.6, 44, NULL),
  ('Carta intestata', 'Logo a sinistra', 'Indirizzo', 23, 3, 44, NULL),
  ('Carta intestata', 'Logo a sinistra', 'NCivico', 23, 4.4, 10, NULL),
  ('Carta intestata', 'Logo a sinistra', 'Nazione', 34, 4.4, 33, NULL),
  ('Carta intestata', 'Logo a sinistra', 'Telefono', 23, 5.8, 21, NULL),
  ('Carta intestata', 'Logo a sinistra', 'Fax', 45, 5.8, 22, NULL),
  ('Carta intestata', 'Logo a sinistra', 'PartitaIva', 69, 1.6, 28, NULL),
  ('Carta intestata', 'Logo a sinistra', 'CodiceFiscale', 69, 3, 28, NULL),
  ('Carta intestata', 'Logo a sinistra', 'CCIAA', 69, 4.4, 28, NULL),
  ('Carta intestata', 'Logo a sinistra', 'CapitaleSociale', 69, 5.8, 28, NULL),
  ('Carta intestata', 'Logo al centro', 'Logo', 41.5, 1.4, 17, 5.4),
  ('Carta intestata', 'Logo al centro', 'RagioneSociale', 10, 7.4, 40, NULL),
  ('Carta intestata', 'Logo al centro', 'Indirizzo', 10, 8.8, 40, NULL),
  ('Carta intestata', 'Logo al centro', 'NCivico', 10, 10.2, 10, NULL),
  ('Carta intestata', 'Logo al centro', 'Nazione', 21, 10.2, 29, NULL),
  ('Carta intestata', 'Logo al centro', 'Telefono', 10, 11.6, 19, NULL),
  ('Carta intestata', 'Logo al centro', 'Fax', 30, 11.6, 20, NULL),
  ('Carta intestata', 'Logo al centro', 'PartitaIva', 55, 7.4, 35, NULL),
  ('Carta intestata', 'Logo al centro', 'CodiceFiscale', 55, 8.8, 35, NULL),
  ('Carta intestata', 'Logo al centro', 'CCIAA', 55, 10.2, 35, NULL),
  ('Carta intestata', 'Logo al centro', 'CapitaleSociale', 55, 11.6, 35, NULL);
