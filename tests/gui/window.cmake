add_unit_test(Prompter_test gui)
add_unit_test(Icons_test gui)
