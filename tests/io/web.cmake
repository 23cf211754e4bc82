add_unit_test(Gzip_test io)
add_unit_test(ExchangeXml_test io)
