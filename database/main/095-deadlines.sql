-- The deadline schedule: amounts to collect from customers (Tipo 'Ric')
-- and to pay to suppliers (Tipo 'Ver'), each with its due date (ISO).
CREATE TABLE Scadenzario (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  Cliente TEXT(255) COLLATE NOCASE,
  Scadenza DATETIME,
  [Tipo di documento] TEXT(255) COLLATE NOCASE,
  [N° documento] TEXT(50) COLLATE NOCASE,
  Importo DOUBLE CHECK (Importo IS NULL OR typeof(Importo) IN ('integer', 'real')),
  Tipo TEXT(3) COLLATE NOCASE
);
CREATE INDEX scadenzario_tipo ON Scadenzario (Tipo, Scadenza, ID);
