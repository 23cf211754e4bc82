add_unit_test(ColorBar_test gui)
add_unit_test(GelPanel_test gui)
add_unit_test(PrintableGelPanel_test gui)
add_unit_test(ProteomeGel_test gui io)
