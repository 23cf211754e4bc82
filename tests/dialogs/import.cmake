add_unit_test(ImportDialog_test app)
add_unit_test(XMLImportDialog2_test app)
add_unit_test(XMLImportDialog_test app)
