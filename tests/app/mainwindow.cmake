add_unit_test(ProteinGel_test app)
add_unit_test(Axis_Setting_test app)
add_unit_test(MOXStarter_test app)
add_unit_test(StartWindow_test app)
