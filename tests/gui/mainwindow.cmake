add_unit_test(ProteinGel_test gui)
add_unit_test(Axis_Setting_test gui)
add_unit_test(MOXStarter_test gui)
