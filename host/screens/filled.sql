-- A laboratory's database with long, realistic values, applied to a copy of
-- the delivered one: the screen check and the screenshots look at every
-- list with rows in it (enough of them that the lists scroll at every size);
-- e-mail and web addresses, a value of 200 letters and a soft hyphen among
-- them.
BEGIN;

WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 90)
INSERT INTO clienti (Codice, [Ragione sociale], Cognome, Nome, Indirizzo, cap, località, [Numero civico], Nazione,
                     telefono, cellulare, [e-mail], [Codice fiscale], [Partita Iva])
SELECT 'CL' || substr('00000' || i, -5),
       CASE i % 3 WHEN 0 THEN 'Officine Elettromeccaniche Bolognesi S.r.l. ' || i
                  WHEN 1 THEN 'Laboratorio Elettro' || char(173) || 'tecnica Santangelo & Figli'
                  ELSE '' END,
       CASE i % 5 WHEN 2 THEN 'Dellannunziatasantangelobartolomeicastellani' ELSE 'Dell''Annunziata Santangelo' END,
       'Maria Giovanna',
       'Via della Repubblica Cisalpina ' || i, '40017', 'San Giovanni in Persiceto', 'BO', 'Italia',
       '051 6812345', '347 1234567',
       CASE i % 2 WHEN 0 THEN 'amministrazione.contabilita@elettrobologna.it' ELSE 'maria.santangelo@officinebolognesi.it' END,
       'SNTMGV70A41A944X', '01234567890'
FROM k;
UPDATE clienti SET [Pagina web] = 'https://www.officineelettromeccaniche-bo.it/';

INSERT INTO fornitori (Codice, [Ragione sociale], Cognome, Nome, Indirizzo, cap, località, Nazione, telefono)
VALUES ('FO00001', 'Componenti Elettronici dell''Emilia-Romagna S.p.A.', 'Bartolomei', 'Gianfranco',
        'Viale Aldo Moro 128', '40127', 'Bologna', 'Italia', '051 4567890'),
       ('FO00002', 'Distribuzione Ricambi Professionali S.n.c.', 'Castellani', 'Annamaria',
        'Via Emilia Ponente 1024', '40133', 'Bologna', 'Italia', '051 3344556');

WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 90)
INSERT INTO articoli (Codice, CBarre, fornitore, Modello, [Descrizione estesa], [Scorta minima], [Scorta massima],
                      giacenza, riordino, [Costo base], [costo altri elementi], UM, Iva, Descrizione)
SELECT 'AR' || substr('00000' || i, -5), '80' || substr('0000000000' || (i * 7919), -11),
       'Componenti Elettronici dell''Emilia-Romagna S.p.A.', 'TX-' || (1000 + i),
       CASE i % 2 WHEN 0 THEN 'Ricambi per alimentatori switching e trasformatori toroidali' ELSE 'Ricambi' END,
       10, 120, CASE i % 3 WHEN 0 THEN 2 WHEN 1 THEN 1250 ELSE 8 + i END, 15,
       CASE i % 4 WHEN 0 THEN 192.9 WHEN 1 THEN 6.17 WHEN 2 THEN 1234.5 ELSE 12345.678 END, 0.5, 'pz', 22,
       CASE i WHEN 3 THEN 'Condensatore' || replace(printf('%.188c', 'x'), 'x', 'x')
              ELSE 'Condensatore elettrolitico ad alta temperatura 4700 µF 63 V serie ' || i END
FROM k;

INSERT INTO Listini (Codice, Descrizione) VALUES ('LI00001', 'Listino rivenditori e installatori autorizzati');
INSERT INTO ListiniArticoli (codice, codicearticolo, ricarico, sconto, imponibile, prezzofinale)
SELECT 'LI00001', Codice, 35.5, 12.25, [Costo base] * 1.355 * 0.8775, [Costo base] * 1.355 * 0.8775 * 1.22
FROM articoli;

INSERT INTO prestazioni (Codice, Prezzo, Iva, Descrizione)
VALUES ('PR00001', 1234.5, 22, 'Riparazione scheda di potenza con sostituzione dei componenti guasti'),
       ('PR00002', 45, 22, 'Diagnosi e preventivo');
INSERT INTO tariffe (Codice, Descrizione) VALUES ('LA00001', 'Tariffa notturna e festiva per interventi urgenti');
INSERT INTO tariffeprestazioni (codice, codicearticolo, ricarico, sconto, imponibile, prezzofinale)
VALUES ('LA00001', 'PR00001', 25, 5, 1465.97, 1788.48), ('LA00001', 'PR00002', 25, 5, 53.44, 65.19);

WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 90)
INSERT INTO fatture (data, [Tipo di documento], Destinatario, NDOC, CodCliente, Percentuale, importo, totale,
                     [Condizioni di pagamento], Annotazione)
SELECT date('2026-01-01', '+' || (i * 11) || ' days'), 'Fattura',
       'Officine Elettromeccaniche Bolognesi S.r.l. ' || i || char(13) || char(10) ||
       'Via della Repubblica Cisalpina ' || i || char(13) || char(10) || '40017 San Giovanni in Persiceto (BO)',
       i, 'CL' || substr('00000' || i, -5), 22, 123456.78 + i, 150617.27 + i,
       'Bonifico bancario a 60 giorni data fattura fine mese', 'Consegna presso la sede operativa'
FROM k;
WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 30)
INSERT INTO dettaglifatture (Codice, Descrizione, UM, quantita, prezzo, sconto, importo, iva, ndoc, [Tipo documento],
                             Upg)
SELECT 'AR' || substr('00000' || i, -5),
       'Condensatore elettrolitico ad alta temperatura 4700 µF 63 V serie ' || i, 'pz', 1250, 12345.67, 12.5,
       13503076.56, 22, '1', 'Fattura', '1'
FROM k;

WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 90)
INSERT INTO MagazzinoC (data, causale, codice, descrizione, [quantità], [costo di acquisto], imponibile, iva)
SELECT date('2026-01-01', '+' || (i * 7) || ' days'),
       CASE i % 2 WHEN 0 THEN '(Scarico) Vendita al banco' ELSE '(Carico) Acquisto da fornitore' END,
       'AR' || substr('00000' || (1 + i % 30), -5),
       'Condensatore elettrolitico ad alta temperatura 4700 µF 63 V serie ' || i, 1250, 12345.67, 15432.09, 22
FROM k;

INSERT INTO banche (Codice, [Ragione sociale], Abi, Cab, CC)
VALUES ('BA00001', 'Banca Popolare dell''Emilia Romagna', '05387', '36920', '000001234567');
INSERT INTO Casse (Codice, Descrizione) VALUES ('CA00001', 'Cassa principale del laboratorio');
WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 90)
INSERT INTO OperazioniCassa (Data, Descrizione, Operazione, Importo, PrimoConto, SelConto, Contropartita, Bilancio)
SELECT date('2026-01-01', '+' || (i * 5) || ' days'), 'Pagamento fattura fornitore componenti n. ' || i,
       CASE i % 2 WHEN 0 THEN 'Entrata' ELSE 'Uscita' END, CASE i % 3 WHEN 0 THEN 1234567.8 WHEN 1 THEN 6.5 ELSE 192.25 END,
       '(Cod. CA00001) Cassa principale del laboratorio', 'Cassa', 'Fornitori diversi', 'Acquisti'
FROM k;

WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 90)
INSERT INTO Soci (Codice, Nome, Cognome, Carica, Importanza, Indirizzo, cap, localita, provincia, [fino al],
                  tesserato)
SELECT 'SO' || substr('00000' || i, -5), 'Maria Giovanna', 'Dell''Annunziata Santangelo',
       CASE i % 3 WHEN 0 THEN 'Presidente del consiglio direttivo' WHEN 1 THEN 'Tesoriere' ELSE 'Socio ordinario' END,
       i, 'Via della Repubblica Cisalpina ' || i, '40017', 'San Giovanni in Persiceto', 'BO', '2027-12-31', '1'
FROM k;

WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 90)
INSERT INTO CalendarioEventi (luogo, [data inizio], [data fine], [ora inizio], [ora fine], descrizione, categoria,
                              importo)
SELECT 'Circolo ricreativo della Bassa Bolognese', date('2027-05-01', '+' || i || ' days'),
       date('2027-05-01', '+' || i || ' days'), '09:00:00', '18:30:00', 'Gita sociale al lago di Garda ' || i,
       'Gite', 1234.5
FROM k;
WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 30)
INSERT INTO EventiSoci (Codice, Nome, Cognome, Importo, Presente, IDE)
SELECT 'SO' || substr('00000' || i, -5), 'Maria Giovanna', 'Dell''Annunziata Santangelo',
       CASE i % 2 WHEN 0 THEN 1234.5 ELSE 45 END, i % 2, 1
FROM k;

WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 90)
INSERT INTO Lavori (Codice, data, [Data intervento], Descrizione, cliente, collaboratore, preventivo, acconto,
                    [importo intervento], ricarico, [totale intervento], spese, [netto da pagare], stato)
SELECT 'AP' || substr('00000' || i, -5), date('2026-02-01', '+' || i || ' days'),
       date('2026-02-10', '+' || i || ' days'), 'Riparazione scheda di potenza del gruppo di continuità',
       '(CL00001) Officine Elettromeccaniche Bolognesi S.r.l.', '(CO00001) Bartolomei Gianfranco', 1234.5, 200,
       1234.5, 10, 1357.95, 45.5, 1203.45, 'In lavorazione'
FROM k;

WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 90)
INSERT INTO Beni (Codice, Descrizione, Locazione, Prezzo, Categoria, Note)
SELECT 'BE' || substr('00000' || i, -5), 'Amplificatore valvolare da palco 2x50 W n. ' || i,
       'Magazzino della sede di San Giovanni in Persiceto', CASE i % 2 WHEN 0 THEN 1234567.5 ELSE 85 END,
       'Strumentazione', 'Revisionato'
FROM k;

COMMIT;
