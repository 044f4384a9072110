-- What a laboratory starts its first day with: the Italian VAT rates, the
-- warehouse causes, the usual payment methods and units, one cash desk and
-- one bank account to complete, and the nations with Italia first. Only the
-- delivered database gets these rows; every row can be changed or deleted
-- in its editor under "Tabelle".

-- The article card lists rates in this order; the invoice reads the rate
-- as a number, the description is what the card shows.
INSERT INTO AliquoteIva (Codice, Descrizione, Iva) VALUES
  ('22', 'Iva 22%', 22),
  ('10', 'Iva 10%', 10),
  ('5', 'Iva 5%', 5),
  ('4', 'Iva 4%', 4),
  ('ES10', 'Esente art. 10 D.P.R. 633/72', 0);

-- A stock movement takes the first cause as its default: a purchase load.
INSERT INTO CausaliDiMagazzino (CaricoScarico, Descrizione) VALUES
  ('Carico', 'Acquisto'),
  ('Carico', 'Reso da cliente'),
  ('Carico', 'Rettifica inventario'),
  ('Scarico', 'Vendita'),
  ('Scarico', 'Reso a fornitore'),
  ('Scarico', 'Rettifica inventario');

INSERT INTO ModalitaDiPagamento (Codice, Descrizione) VALUES
  ('01', 'Contanti'),
  ('02', 'Bancomat'),
  ('03', 'Carta di credito'),
  ('04', 'Assegno'),
  ('05', 'Bonifico bancario vista fattura'),
  ('06', 'Bonifico bancario 30 gg d.f.f.m.'),
  ('07', 'Ri.Ba. 30 gg d.f.f.m.'),
  ('08', 'Ri.Ba. 60 gg d.f.f.m.'),
  ('09', 'Ri.Ba. 30/60 gg d.f.f.m.'),
  ('10', 'Rimessa diretta');

INSERT INTO UnitaDiMisura (Codice, Nome) VALUES
  ('pz', 'Pezzi'),
  ('nr', 'Numero'),
  ('cf', 'Confezioni'),
  ('kg', 'Chilogrammi'),
  ('g', 'Grammi'),
  ('m', 'Metri'),
  ('m2', 'Metri quadrati'),
  ('l', 'Litri'),
  ('h', 'Ore');

INSERT INTO Casse (Codice, Descrizione) VALUES ('01', 'Cassa contanti');

-- The account's bank details are the laboratory's own: left to fill in.
INSERT INTO banche (Codice, [Ragione sociale], Note) VALUES
  ('01', 'Conto corrente', 'Completare banca, ABI, CAB e IBAN');

INSERT INTO [Voci di bilancio] (Denominazione, [Entrata/Uscita]) VALUES
  ('Vendite e riparazioni', 'Entrata'),
  ('Altri incassi', 'Entrata'),
  ('Acquisti di merci', 'Uscita'),
  ('Affitto', 'Uscita'),
  ('Utenze', 'Uscita'),
  ('Spese generali', 'Uscita');

-- The pickers list nations by code: Italia's comes first.
INSERT INTO Nazioni (Codice, Nome) VALUES
  ('001', 'Italia'),
  ('002', 'Albania'),
  ('003', 'Argentina'),
  ('004', 'Australia'),
  ('005', 'Austria'),
  ('006', 'Belgio'),
  ('007', 'Brasile'),
  ('008', 'Bulgaria'),
  ('009', 'Canada'),
  ('010', 'Cina'),
  ('011', 'Cipro'),
  ('012', 'Città del Vaticano'),
  ('013', 'Croazia'),
  ('014', 'Danimarca'),
  ('015', 'Egitto'),
  ('016', 'Estonia'),
  ('017', 'Finlandia'),
  ('018', 'Francia'),
  ('019', 'Germania'),
  ('020', 'Giappone'),
  ('021', 'Grecia'),
  ('022', 'India'),
  ('023', 'Irlanda'),
  ('024', 'Islanda'),
  ('025', 'Lettonia'),
  ('026', 'Liechtenstein'),
  ('027', 'Lituania'),
  ('028', 'Lussemburgo'),
  ('029', 'Malta'),
  ('030', 'Marocco'),
  ('031', 'Moldavia'),
  ('032', 'Monaco'),
  ('033', 'Norvegia'),
  ('034', 'Paesi Bassi'),
  ('035', 'Polonia'),
  ('036', 'Portogallo'),
  ('037', 'Regno Unito'),
  ('038', 'Repubblica Ceca'),
  ('039', 'Romania'),
  ('040', 'San Marino'),
  ('041', 'Serbia'),
  ('042', 'Slovacchia'),
  ('043', 'Slovenia'),
  ('044', 'Spagna'),
  ('045', 'Stati Uniti'),
  ('046', 'Svezia'),
  ('047', 'Svizzera'),
  ('048', 'Tunisia'),
  ('049', 'Turchia'),
  ('050', 'Ucraina'),
  ('051', 'Ungheria');
