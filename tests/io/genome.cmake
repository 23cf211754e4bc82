add_unit_test(FlatFileSyntax_test io)
add_unit_test(EmblProteinParser_test io)
add_unit_test(GenBankProteinParser_test io)
add_unit_test(MOXExport_test io analysis)
