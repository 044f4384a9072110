-- The association's events with their participants, and its assets.

-- Events. Dates and times are ISO text ("2026-03-05", "2026-03-05 21:00:00"),
-- so the list orders them chronologically; the time columns carry a date
-- too. The amount is a number (NULL when none was typed).
CREATE TABLE CalendarioEventi (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  luogo TEXT(45) COLLATE NOCASE,
  [data inizio] DATETIME,
  [data fine] DATETIME,
  [ora inizio] DATETIME,
  [ora fine] DATETIME,
  descrizione TEXT(45) COLLATE NOCASE,
  categoria TEXT(45) COLLATE NOCASE,
  importo DOUBLE CHECK (importo IS NULL OR typeof(importo) IN ('integer', 'real'))
);
CREATE INDEX calendarioeventi_inizio ON CalendarioEventi ([data inizio], ID);

-- Participants of an event (IDE is the event's ID), copied from Soci when
-- they were added; an event's rows are written again whole on each save.
CREATE TABLE EventiSoci (
  Codice TEXT(15) COLLATE NOCASE,
  Nome TEXT(45) COLLATE NOCASE,
  Cognome TEXT(45) COLLATE NOCASE,
  Importo DOUBLE CHECK (Importo IS NULL OR typeof(Importo) IN ('integer', 'real')),
  Presente YESNO NOT NULL DEFAULT 0 CHECK (Presente IN (0, 1)),
  IDE LONG CHECK (typeof(IDE) = 'integer')
);
CREATE INDEX eventisoci_ide ON EventiSoci (IDE, Codice);

-- Assets of the association. Codice ("BE" and five digits, proposed by
-- the screen) is kept unique by the screen; Locazione and Categoria are
-- copies of the texts shown when the asset was saved; Prezzo is a number.
CREATE TABLE Beni (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  Codice TEXT(15) COLLATE NOCASE,
  Descrizione TEXT(45) COLLATE NOCASE,
  Locazione TEXT(255) COLLATE NOCASE,
  Prezzo DOUBLE CHECK (Prezzo IS NULL OR typeof(Prezzo) IN ('integer', 'real')),
  Categoria TEXT(45) COLLATE NOCASE,
  Note LONGTEXT COLLATE NOCASE
);
CREATE INDEX beni_codice ON Beni (Codice, ID);
