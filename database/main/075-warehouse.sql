-- Stock movements: one row per load or unload. The first eight characters
-- of causale ("(Carico)" / "(Scarico") tell a load from an unload; the
-- sales documents' stock update writes rows here too.
CREATE TABLE MagazzinoC (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  data DATETIME,
  causale TEXT(255) COLLATE NOCASE,
  codice TEXT(15) COLLATE NOCASE,
  descrizione TEXT(255) COLLATE NOCASE,
  [quantità] DOUBLE CHECK ([quantità] IS NULL OR typeof([quantità]) IN ('integer', 'real')),
  [costo di acquisto] DOUBLE CHECK ([costo di acquisto] IS NULL OR typeof([costo di acquisto]) IN ('integer', 'real')),
  imponibile DOUBLE CHECK (imponibile IS NULL OR typeof(imponibile) IN ('integer', 'real')),
  iva DOUBLE CHECK (iva IS NULL OR typeof(iva) IN ('integer', 'real')),
  [codice listino] DOUBLE CHECK ([codice listino] IS NULL OR typeof([codice listino]) IN ('integer', 'real'))
);
CREATE INDEX magazzinoc_data ON MagazzinoC (data, ID);
CREATE INDEX magazzinoc_codice ON MagazzinoC (codice, ID);
-- An article's movements by date (statistics, stock history).
CREATE INDEX magazzinoc_articolo_data ON MagazzinoC (codice, data);
