-- The tables and columns the request handler reads, with the indexes its queries need.
-- Loaded by the test database, the benchmark database and deployments alike.
CREATE TABLE genome (genome_no integer PRIMARY KEY, genome_name text NOT NULL,
                     protein_number integer);
CREATE TABLE protein (protein_no integer PRIMARY KEY,
                      genome_no integer NOT NULL REFERENCES genome,
                      protein_acc text, short_name text, protein_name text);
CREATE TABLE protein_state (protein_state_no integer PRIMARY KEY,
                            protein_no integer NOT NULL REFERENCES protein);
CREATE TABLE polypeptide (polypeptide_no integer PRIMARY KEY, sequence text);
CREATE TABLE polypeptide2protein_state (
    protein_state_no integer NOT NULL REFERENCES protein_state,
    polypeptide_no integer NOT NULL REFERENCES polypeptide,
    PRIMARY KEY (protein_state_no, polypeptide_no));
CREATE TABLE gene (gene_no integer PRIMARY KEY);

CREATE INDEX genome_name_index ON genome (genome_name);
CREATE INDEX protein_genome_index ON protein (genome_no);
CREATE INDEX protein_acc_index ON protein (protein_acc);
CREATE INDEX protein_state_protein_index ON protein_state (protein_no);
