add_unit_test(IEPMWCalculator_test model Qt6::Test)
add_unit_test(Protein_test model)
add_unit_test(extProtein_test model)
