add_unit_test(ImportDialog_test app)
