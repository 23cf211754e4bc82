add_unit_test(SpotImportDialog_test expgel)
add_unit_test(SpotPanel_test expgel)
add_unit_test(chartArea_test expgel)
