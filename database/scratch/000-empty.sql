-- The scratch database is delivered empty: Tmp is rebuilt by each print.
PRAGMA user_version = 1;
