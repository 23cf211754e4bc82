add_unit_test(SaveObject_test io)
