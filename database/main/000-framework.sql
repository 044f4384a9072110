-- Record locks: one row per lock; the key is unique so taking a lock is a
-- single insert that cannot race with another workstation. Each lock
-- names the workstation and the running program that took it, so that a
-- lock whose program has ended can be cleared.
CREATE TABLE ID (
  Lock TEXT(255) COLLATE NOCASE NOT NULL UNIQUE,
  UserName TEXT(255) COLLATE NOCASE,
  [Date] TEXT(255) COLLATE NOCASE,
  Postazione TEXT(255) COLLATE NOCASE,
  Programma TEXT(255) COLLATE NOCASE
);
