-- Report data: header and detail tables per document type are added by the
-- documents' own schema file.
PRAGMA user_version = 1;
