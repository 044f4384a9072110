-- Report data: header and detail tables per document type are added by the
-- documents' own schema file. Version 2: every column text (older files
-- are brought up to it by the documents library when it writes).
PRAGMA user_version = 2;
