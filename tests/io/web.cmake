add_unit_test(Gzip_test io)
add_unit_test(ExchangeXml_test io)
add_unit_test(XMLImport_test io Qt6::Test Qt6::Network)
