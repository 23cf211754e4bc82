add_unit_test(Prompter_test gui)
