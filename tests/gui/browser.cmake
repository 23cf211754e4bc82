add_unit_test(simpleBrowser_test gui)
add_unit_test(BrowserControl_test gui)
