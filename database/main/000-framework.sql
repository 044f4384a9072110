-- Record locks: one row per lock; the key is unique so taking a lock is a
-- single insert that cannot race with another workstation.
CREATE TABLE ID (
  Lock TEXT(255) COLLATE NOCASE NOT NULL UNIQUE,
  UserName TEXT(255) COLLATE NOCASE,
  [Date] TEXT(255) COLLATE NOCASE
);
