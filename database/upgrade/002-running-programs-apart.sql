-- Who is running on the database is kept in its side file
-- ("<database>.postazioni"), no longer in the table Programmi: its rows,
-- heartbeats of programs long ended, are no one's data, and a backup or a
-- restore carries none of them.
DROP TABLE IF EXISTS Programmi;
