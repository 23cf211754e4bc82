add_unit_test(CombiListTableModel_test gui Qt6::Test)
add_unit_test(ObservableListModel_test gui Qt6::Test)
