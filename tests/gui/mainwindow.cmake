add_unit_test(ProteinGel_test gui)
