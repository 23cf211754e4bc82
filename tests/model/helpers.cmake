add_unit_test(NumberText_test model)
add_unit_test(BigEndian_test model)
add_unit_test(ObjectStream_test model)
add_unit_test(Workers_test model)
