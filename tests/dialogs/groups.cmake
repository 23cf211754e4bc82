add_unit_test(GroupFile_test dialogs)
