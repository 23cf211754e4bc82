add_unit_test(TextLineReader_test io)
add_unit_test(FileType_test io)
add_unit_test(FASTAProteinParser_test io)
add_unit_test(StandardImporter_test io)
