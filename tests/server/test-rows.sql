-- A few rows for the request handler's tests, on top of src/server/schema.sql, and the roles
-- the host's tests connect as: one that can only read and some that can also write.
INSERT INTO genome VALUES
    (1, 'Alpha', 3),
    (2, 'O''Neil coccus', 1),
    (3, 'Empty', 0),
    (4, 'Uncounted', NULL);

INSERT INTO protein VALUES
    (10, 1, 'A10', 'alpA', 'alpha protein' || chr(10) || 'one'),
    (11, 1, 'A11', 'alpB', 'alpha protein two'),
    (12, 1, 'A12', 'alpC', 'no sequence'),
    (13, 1, 'A13', NULL, NULL),
    (14, 1, 'A14', 'nulC', 'null sequence'),
    (20, 2, 'Q20', 'onlQ', 'quoted organism protein');

INSERT INTO protein_state VALUES (100, 10), (110, 11), (111, 11), (120, 12), (130, 13),
                                 (140, 14), (200, 20);
INSERT INTO polypeptide VALUES
    (1000, 'MKV-LA*' || chr(10) || 'Q1'),
    (1100, 'MSTFIRST'),
    (1101, 'MSTSECOND'),
    (1200, ''),
    (1300, 'MNONAME'),
    (1400, NULL),
    (2000, 'MQUOTE');
INSERT INTO polypeptide2protein_state VALUES (100, 1000), (110, 1100), (111, 1101),
                                             (120, 1200), (130, 1300), (140, 1400),
                                             (200, 2000);
INSERT INTO gene VALUES (1), (2);

CREATE ROLE spotrix_reader LOGIN;
GRANT SELECT ON ALL TABLES IN SCHEMA public TO spotrix_reader;
CREATE ROLE spotrix_writer LOGIN;
GRANT SELECT ON ALL TABLES IN SCHEMA public TO spotrix_writer;
GRANT INSERT ON genome TO spotrix_writer;
CREATE ROLE spotrix_column_writer LOGIN;
GRANT SELECT ON ALL TABLES IN SCHEMA public TO spotrix_column_writer;
GRANT UPDATE (genome_name) ON genome TO spotrix_column_writer;
-- every role may create temporary tables in a new database unless this is taken back
DO $$ BEGIN
    EXECUTE format('REVOKE TEMPORARY ON DATABASE %I FROM PUBLIC', current_database());
END $$;
CREATE ROLE spotrix_temporary LOGIN;
GRANT SELECT ON ALL TABLES IN SCHEMA public TO spotrix_temporary;
DO $$ BEGIN
    EXECUTE format('GRANT TEMPORARY ON DATABASE %I TO spotrix_temporary', current_database());
END $$;
